-- One-shot timeouts: when they run, the deletion rule, and the error forms.
local zelvo = require "zelvo"
local t = require "threadcheck"
t.startLog(zelvo)

local frame = 0
local ranAt = {}

t.eq(zelvo.thread.setTimeout(function() ranAt.zero = frame end, 0), nil, "setTimeout returns nothing")
-- The clock, not the frame it lands in, tells whether it waited: on a loaded machine the
-- first frame may already come after its time.
local setAt = zelvo.timer()
zelvo.thread.setTimeout(function() ranAt.later, ranAt.laterTime = frame, zelvo.timer() end, 0.2)
zelvo.thread.setTimeout(function() end)   -- usage line
zelvo.thread.setTimeout(5, 0)              -- not a function

-- Keys that are numbers but not the integer ids, and a numeric string, are removed too.
local tt = zelvo.thread.timeouts
local odd = 0
tt[1.5] = { [0] = function() odd = odd + 1 end, [1] = 0 }
tt["77"] = { [0] = function() odd = odd + 1 end, [1] = 0 }
-- A non-table entry is reported and removed.
tt[9999] = "junk"

-- A timeout that sets another: the new one waits for a later pass, nothing runs twice.
local chained = {}
zelvo.thread.setTimeout(function()
  chained[#chained + 1] = "outer@" .. frame
  zelvo.thread.setTimeout(function() chained[#chained + 1] = "inner@" .. frame end, 0)
end, 0)

-- An erroring timeout is reported and removed.
local errRuns = 0
zelvo.thread.setTimeout(function() errRuns = errRuns + 1; error("boom", 0) end, 0)

local ok, err = pcall(zelvo.thread.removeTimeout, 1)
t.eq(err, "PF_removeTimeout not implemented yet!", "removeTimeout raises")

-- Until the delayed timeout and the chained pair have run and a few frames more have
-- passed, with a clock deadline for the case that they never do.
local started, doneAt = zelvo.timer()
zelvo.run(function()
  frame = frame + 1
  if not doneAt and ranAt.later and #chained == 2 then doneAt = frame end
  if (doneAt and frame > doneAt + 3 and frame > 6) or zelvo.timer() - started > 20 then zelvo.exit() end
end)

local out = t.log(zelvo)
t.eq(ranAt.zero, 0, "setTimeout(f, 0) runs in the first frame's pass, before its display call")
t.check(ranAt.laterTime and ranAt.laterTime - setAt >= 0.2,
  "a delayed timeout runs once its delay has passed: after " .. tostring(ranAt.laterTime and ranAt.laterTime - setAt))
t.eq(odd, 2, "timeouts under 1.5 and \"77\" ran once and were removed")
t.eq(t.count(out, "FOUND A NON-TABLE OBJECT IN OUR TIMEOUT TABLE!\n"), 1, "non-table entry reported once")
t.eq(zelvo.thread.timeouts[9999], nil, "non-table entry removed")
t.eq(#chained, 2, "outer and inner timeouts each ran once: " .. table.concat(chained, " "))
if #chained == 2 then
  local o = tonumber(chained[1]:match("@(%d+)")); local i = tonumber(chained[2]:match("@(%d+)"))
  t.check(chained[1]:sub(1, 5) == "outer" and i > o, "a timeout set by a timeout waits a frame")
end
t.eq(errRuns, 1, "an erroring timeout runs once")
t.check(out:find("timeout execution: lua_pcall got error 2\n : boom\n", 1, true), "timeout error report")
t.check(out:find("usage: PF_setTimeout(function, delay)\n", 1, true), "usage line")
t.check(out:find("PF_setTimeout expected a function\n", 1, true), "non-function line")
local left = 0
for k in pairs(zelvo.thread.timeouts) do left = left + 1 end
t.eq(left, 0, "no timeout left")
t.finish()

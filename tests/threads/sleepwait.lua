-- sleep, wait, ids, a failing thread, and the calls made outside a thread.
local zelvo = require "zelvo"
local t = require "threadcheck"
t.startLog(zelvo)

local frames = 0
local log = {}
local function note(s) log[#log + 1] = s end

local id0 = zelvo.thread.fork(function()
  local start = zelvo.timer()
  local f0 = frames
  zelvo.thread.sleep(0.3)
  note("slept " .. tostring(zelvo.timer() - start >= 0.3) .. " " .. tostring(frames > f0))
end)
local idB = zelvo.thread.fork(function()
  for i = 1, 3 do zelvo.thread.sleep(0.05) end
  note("B done")
end)
local idA = zelvo.thread.fork(function()
  zelvo.thread.wait(idB)
  note("A after B")
end)
local idErr = zelvo.thread.fork(function()
  local x = nil
  return x.field
end)
local idOwn = zelvo.thread.fork(function()
  zelvo.thread.wait(99)
  note("wait 99 returned")
  zelvo.thread.wait(idA)   -- A ends later: this returns after it
  note("after A")
end)
t.eq(id0, 0, "first thread id")
t.eq(idB, 1, "second thread id")
t.eq(idA, 2, "third thread id")
t.eq(idErr, 3, "fourth thread id")
t.eq(idOwn, 4, "fifth thread id")
t.eq(#zelvo.thread.threads, 5, "every coroutine kept in zelvo.thread.threads")
t.eq(type(zelvo.thread.threads[1]), "thread", "threads holds coroutines")

-- Outside a script thread sleep and wait only report.
zelvo.thread.sleep(5)
zelvo.thread.wait(0)

local ok, err = pcall(zelvo.thread.fork)
t.eq(err, "PF_fork expected a parameter", "fork without argument")
ok, err = pcall(zelvo.thread.fork, 3)
t.eq(err, "PF_fork expected a function", "fork of a number")

-- Until the five notes are in, with a clock deadline for the case that they never come:
-- a fixed run time would race the sleeps against a loaded machine's slow frames.
local started = zelvo.timer()
zelvo.run(function()
  frames = frames + 1
  if #log == 5 or zelvo.timer() - started > 20 then zelvo.exit() end
end)

local out = t.log(zelvo)
local joined = table.concat(log, "|")
t.check(joined:find("slept true true", 1, true), "sleep woke after its time while frames ran: " .. joined)
local posB, posA = joined:find("B done", 1, true), joined:find("A after B", 1, true)
t.check(posB and posA and posB < posA, "wait ended only after the waited thread ended: " .. joined)
t.check(joined:find("wait 99 returned", 1, true), "wait on an unknown id returns at once")
local pAfter = joined:find("|after A", 1, true)
t.check(pAfter and posA and pAfter > posA, "wait on a thread that ends later returns after it: " .. joined)
t.check(out:find("PF_sleep called by an unknown thread\n", 1, true), "sleep outside a thread")
t.check(out:find("PF_wait called by an unknown thread\n", 1, true), "wait outside a thread")
t.check(out:find("PF_wait couldnt find thread 99\n", 1, true), "wait on a missing id")
t.check(out:find("run func: lua_pcall got error 2\n : ", 1, true), "failing thread reported with code 2")
t.check(out:find("attempt to index local 'x' (a nil value)\nLua stack trace:\n", 1, true),
  "failing thread's message and stack trace: " .. out)
t.finish()

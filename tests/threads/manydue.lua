-- 300 timeouts due in one frame: all run, 256 are removed, each of the other 44 is
-- reported and runs again in the next frame, where it is removed.
local zelvo = require "zelvo"
local t = require "threadcheck"
t.startLog(zelvo)

local frame = 0
local runs = {}
for i = 1, 300 do
  zelvo.thread.setTimeout(function() runs[i] = (runs[i] or 0) + 1 end, 0)
end
zelvo.run(function()
  frame = frame + 1
  if frame == 3 then zelvo.exit() end
end)

local out = t.log(zelvo)
local hist = { [0] = 0, 0, 0, 0 }
for i = 1, 300 do local n = runs[i] or 0; hist[n] = (hist[n] or 0) + 1 end
t.eq(hist[0], 0, "timeouts that never ran")
t.eq(hist[1], 256, "timeouts removed after one run")
t.eq(hist[2], 44, "timeouts run again in the next frame")
t.eq(t.count(out, "timeout delete list overflow!\n"), 44, "overflow lines")
t.eq(next(zelvo.thread.timeouts), nil, "no timeout left")
t.finish()

-- However many timeouts fall due in one frame (300, then 10,000), each runs exactly once
-- and the pass removes every one of them: the table is empty after it, and no later frame
-- runs one again.
local zelvo = require "zelvo"
local t = require "threadcheck"
t.startLog(zelvo)

local batches = {300, 10000}
local runs = {{}, {}}
local function setBatch(b)
  local r = runs[b]
  for i = 1, batches[b] do
    zelvo.thread.setTimeout(function() r[i] = (r[i] or 0) + 1 end, 0)
  end
end

local function histogram(b)
  local hist = {}
  for i = 1, batches[b] do local n = runs[b][i] or 0; hist[n] = (hist[n] or 0) + 1 end
  return hist
end

-- The first batch is due at the first frame's pass, the second at the pass after the
-- frame that sets it; each is checked in the frames after its pass.
local frame = 0
local emptyAfter = {}
setBatch(1)
zelvo.run(function()
  frame = frame + 1
  if frame == 1 then
    emptyAfter[1] = next(zelvo.thread.timeouts) == nil
    setBatch(2)
  elseif frame == 2 then
    emptyAfter[2] = next(zelvo.thread.timeouts) == nil
  elseif frame == 4 then
    zelvo.exit()
  end
end)

local out = t.log(zelvo)
for b = 1, 2 do
  local hist = histogram(b)
  t.eq(hist[0], nil, batches[b] .. ": timeouts that never ran")
  t.eq(hist[1], batches[b], batches[b] .. ": timeouts run exactly once")
  t.eq(hist[2], nil, batches[b] .. ": timeouts run twice")
  t.eq(emptyAfter[b], true, batches[b] .. ": the table is empty after the pass")
end
t.eq(t.count(out, "overflow"), 0, "no overflow line")
t.eq(next(zelvo.thread.timeouts), nil, "no timeout left")
t.finish()

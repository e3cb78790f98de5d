-- A thread in an endless loop is preempted and the frames go on; inside pcall, a
-- metamethod or a sort comparator it is never cut.
local zelvo = require "zelvo"
local t = require "threadcheck"

local frames = 0
local spins = 0
local slices = {}          -- frame numbers in which the endless loop made progress
zelvo.thread.fork(function()
  while true do
    spins = spins + 1
    slices[frames] = true
  end
end)

local function busy(seconds)
  local stop = zelvo.timer() + seconds
  while zelvo.timer() < stop do end
end

-- Each guarded section busy-waits well past the 3 ms slice; the frame counter must not
-- move while it runs, or the thread was yielded inside it.
local guarded = {}
local function record(name, f)
  zelvo.thread.fork(function()
    local before = frames
    local ok, result = f()
    guarded[name] = { before = before, after = frames, ok = ok, result = result }
  end)
end
record("pcall", function()
  local inside
  local ok = pcall(function() local f0 = frames; busy(0.03); inside = frames - f0 end)
  return ok, inside
end)
record("metamethod", function()
  local inside
  local m = setmetatable({}, { __index = function(_, k) local f0 = frames; busy(0.03); inside = frames - f0; return k * 2 end })
  local v = m[21]
  return v == 42, inside
end)
record("sort", function()
  local a = {}
  for i = 1, 200 do a[i] = (i * 7919) % 200 end
  local inside = 0
  table.sort(a, function(x, y)
    local f0 = frames
    local stop = zelvo.timer() + 0.0002
    while zelvo.timer() < stop do end
    inside = inside + (frames - f0)
    return x < y
  end)
  local sorted = true
  for i = 2, #a do if a[i - 1] > a[i] then sorted = false end end
  return sorted, inside
end)

zelvo.run(function()
  frames = frames + 1
  if frames == 40 then zelvo.exit() end
end)

t.eq(frames, 40, "frames ran while a thread loops forever")
local progressed = 0
for f = 1, 39 do if slices[f] then progressed = progressed + 1 end end
t.check(progressed >= 30, "the endless loop ran in most frames (" .. progressed .. " of 39)")
t.check(spins > 0, "the endless loop made progress")
for _, name in ipairs({ "pcall", "metamethod", "sort" }) do
  local g = guarded[name]
  t.check(g ~= nil, name .. " section finished")
  if g then
    t.check(g.ok, name .. " section gave the right result")
    t.eq(g.result, 0, name .. ": frames passed inside the section")
  end
end
t.finish()

-- Script threads and timeouts, one square each. A thread steps the first square's colour
-- and sleeps half a second in between; a counting thread grows the second square, and a
-- third thread waits for the counter to end before it turns the square green; timeouts
-- flash the third square once a second. A fourth thread loops forever without yielding:
-- it is cut into slices of a few milliseconds, so the frames go on.
require "zelvo"

local colours = {{1, 0.3, 0.2}, {1, 0.8, 0.2}, {0.3, 0.5, 1}}
local step, grown, counted, flash = 1, 0, false, 0
local spins = 0

zelvo.thread.fork(function()
    while true do
        step = step % #colours + 1
        zelvo.thread.sleep(0.5)
    end
end)

local counter = zelvo.thread.fork(function()
    for i = 1, 20 do
        grown = i / 20
        zelvo.thread.sleep(0.1)
    end
end)
zelvo.thread.fork(function()
    zelvo.thread.wait(counter)
    counted = true
    print("the counting thread has ended; threads forked so far: " .. #zelvo.thread.threads)
end)

local function blink()
    flash = 1
    zelvo.thread.setTimeout(function() flash = 0 end, 0.25)
    zelvo.thread.setTimeout(blink, 1)
end
blink()

zelvo.thread.fork(function()
    while true do spins = spins + 1 end
end)

local function square(x, size, r, g, b)
    gl.glColor(r, g, b)
    gl.glBegin(gl.GL_QUADS)
    gl.glVertex(x - size, -size, 0) gl.glVertex(x + size, -size, 0)
    gl.glVertex(x + size, size, 0)  gl.glVertex(x - size, size, 0)
    gl.glEnd()
end

function zelvo.display()
    local c = colours[step]
    square(-1.5, 0.5, c[1], c[2], c[3])
    if counted then square(0, 0.1 + 0.4 * grown, 0.2, 0.9, 0.3)
    else square(0, 0.1 + 0.4 * grown, 0.7, 0.7, 0.7) end
    square(1.5, 0.5, 0.2 + 0.8 * flash, 0.2 + 0.8 * flash, 0.3)
end

zelvo.run()
print("the endless thread ran " .. spins .. " loops")

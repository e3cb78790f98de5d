-- Runs an example for a second of frames and looks at what it put on the screen.
-- zelvo.run is wrapped: the example's display function is called under pcall, and once
-- a second has passed (and a few frames were presented) the window is read back from
-- the X server, so whatever drew counts: the scene, the GUI and the control panel. The
-- output names how many sampled pixels that differ from the clear colour. A start
-- script that only sets zelvo.display (init.lua, as the host program runs it) is run
-- the same way.
local zt = require "zelvotest"
require "zelvo"

local function drawnCount(win)
    local w, h = zelvo.dispSize()
    local img = zt.windowPixels(win, 0, 0, w, h, 2)
    if not img then return nil end
    local clear = gl.glGet(gl.GL_COLOR_CLEAR_VALUE)
    local cr, cg, cb = clear[1] * 255, clear[2] * 255, clear[3] * 255
    local drawn = 0
    for j = 0, img.h - 1 do
        for i = 0, img.w - 1 do
            local r, g, b = zt.pixel(img, i, j)
            if math.abs(r - cr) > 2 or math.abs(g - cg) > 2 or math.abs(b - cb) > 2 then
                drawn = drawn + 1
            end
        end
    end
    return drawn
end

local ran = false
local run = zelvo.run
zelvo.run = function()
    ran = true
    local display, frames = zelvo.display, 0
    local win = zt.window()
    local start = zelvo.timer()
    run(function()
        local ok, err = pcall(display)
        if not ok then
            io.write("<example error: " .. tostring(err) .. ">\n")
            zelvo.exit()
            return
        end
        frames = frames + 1
        if frames >= 5 and zelvo.timer() - start >= 1 then
            local drawn = win and drawnCount(win)
            io.write("<frames ran>\n<drawn " .. tostring(drawn) .. ">\n")
            zelvo.exit()
        end
    end)
end
dofile(arg[1])
if not ran then zelvo.run() end
io.stdout:flush()
zt.exit(0)

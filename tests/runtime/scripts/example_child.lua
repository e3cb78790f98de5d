-- Runs an example for 30 frames: zelvo.run is wrapped so that the example's display
-- function is called under pcall and the loop ends after 30 frames.
local zt = require "zelvotest"
require "zelvo"

local run = zelvo.run
zelvo.run = function()
    local display, frames = zelvo.display, 0
    run(function()
        local ok, err = pcall(display)
        if not ok then
            io.write("<example error: " .. tostring(err) .. ">\n")
            zelvo.exit()
        end
        frames = frames + 1
        if frames == 30 then
            io.write("<frames 30>\n")
            zelvo.exit()
        end
    end)
end
dofile(arg[1])
io.stdout:flush()
zt.exit(0)

-- Loads a model, then has F2 pressed while the frames run: the runtime restarts on
-- init.lua in a state of its own, which reports what the registry still holds.
local zt = require "zelvotest"
require "zelvo"

local path = "quad.obj"  -- in the working directory, beside init.lua
io.write("<loaded " .. tostring(zelvo.loadOBJ(path)) .. " " .. tostring(zelvo.loadOBJ("./" .. path)) .. ">\n")
local frames, sent = 0
zelvo.run(function()
    frames = frames + 1
    if frames == 2 then
        -- From inside the frame, and waited for: the key is on its way before the frame
        -- ends, and no keypress outlives this process.
        zt.focus(zt.window())
        zt.xdo("key F2")
        sent = zelvo.timer()
    elseif sent and zelvo.timer() - sent > 20 then
        zelvo.exit()  -- F2 never came: end anyway, the parent fails
    end
end)
io.write("<run returned>\n")
io.stdout:flush()
zt.exit(0)

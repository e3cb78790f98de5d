-- Loads a model, then has F2 pressed while the frames run: the runtime restarts on
-- init.lua in a state of its own, which reports what the registry still holds.
local zt = require "zelvotest"
require "zelvo"

local path = "quad.obj"  -- in the working directory, beside init.lua
io.write("<loaded " .. tostring(zelvo.loadOBJ(path)) .. " " .. tostring(zelvo.loadOBJ("./" .. path)) .. ">\n")
local frames = 0
zelvo.run(function()
    frames = frames + 1
    if frames == 2 then
        zt.focus(zt.window())
        os.execute("(sleep 1; xdotool key F2) >/dev/null 2>&1 &")
    end
    if frames > 2000 then zelvo.exit() end  -- F2 never came: end anyway, the parent fails
end)
io.write("<run returned>\n")
io.stdout:flush()
zt.exit(0)

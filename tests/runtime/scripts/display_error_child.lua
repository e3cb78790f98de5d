local zt = require "zelvotest"
require "zelvo"

local calls = 0
local function boom()
    error("display boom")
end

zelvo.run(function()
    calls = calls + 1
    io.write("<display " .. calls .. ">\n")
    if calls == 2 then
        zt.focus(zt.window())
        -- F2 arrives after this function has failed: the frames must still be running.
        os.execute("(sleep 1; xdotool key F2) >/dev/null 2>&1 &")
        boom()
    end
end)
io.write("<run returned: " .. tostring(zelvo ~= nil) .. ">\n")
io.stdout:flush()
zt.exit(0)

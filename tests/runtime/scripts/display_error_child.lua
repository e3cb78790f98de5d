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
        -- Sent and waited for before the failure; the loop takes the key in a later
        -- frame, after this function has failed: the frames must still be running.
        zt.xdo("key F2")
        boom()
    end
end)
io.write("<run returned: " .. tostring(zelvo ~= nil) .. ">\n")
io.stdout:flush()
zt.exit(0)

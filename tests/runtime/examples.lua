-- The example scripts run as they stand: 30 frames of each without an error.
local zt = require "zelvotest"

for _, name in ipairs {"spin", "keys", "panel"} do
    local example = zt.sourceDir() .. "/examples/" .. name .. ".lua"
    local out, status, err = zt.capture("cd " .. zt.quote(zt.sourceDir() .. "/examples") .. " && lua5.1 "
        .. zt.quote(zt.here("scripts/example_child.lua")) .. " " .. zt.quote(example) .. " 2>&1")
    zt.eq(status, 0, name .. " exit status")
    zt.contains(out, "<frames 30>", name .. " ran its frames")
    zt.notContains(out, "<example error", name .. " display errors")
end
zt.finish()

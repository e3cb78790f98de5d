-- Every example runs as it stands, from its own folder: a second of frames without an
-- error, and the window read back shows that it drew something (of every second pixel of
-- every second row, at least 20 differ from the clear colour).
local zt = require "zelvotest"

local dir = zt.sourceDir() .. "/examples"
local names = {}
for name in zt.capture("ls " .. zt.quote(dir)):gmatch("([%w_]+)%.lua\n") do names[#names + 1] = name end
zt.check(#names >= 9, "the examples are found: " .. table.concat(names, " "))

for _, name in ipairs(names) do
    local out, status = zt.capture("cd " .. zt.quote(dir) .. " && lua5.1 "
        .. zt.quote(zt.here("scripts/example_child.lua")) .. " " .. zt.quote(dir .. "/" .. name .. ".lua") .. " 2>&1")
    zt.eq(status, 0, name .. " exit status")
    zt.contains(out, "<frames ran>", name .. " ran its frames")
    zt.notContains(out, "<example error", name .. " display errors")
    zt.notContains(out, "got error", name .. " errors reported on the console")
    local drawn = tonumber(out:match("<drawn (%d+)>"))
    zt.check(drawn and drawn >= 20, name .. " drew something other than the clear colour: " .. tostring(drawn))
    io.write(name .. ": " .. tostring(drawn) .. " sampled pixels drawn\n")
end
zt.finish()

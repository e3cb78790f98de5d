-- Lines typed into the console (real keys through xdotool) run as Lua in the script's
-- state; "=expr" prints the value of expr.
local zt = require "zelvotest"

local out, status, err = zt.runLua(zt.here("scripts/console_child.lua"))
zt.eq(status, 0, "child exit status")
if status ~= 0 then io.stderr:write(err) end
zt.contains(out, "<all lines ran>", "the last typed line ran")
-- Each result on a line of its own, in the order typed.
local pos = 1
for _, want in ipairs {"\n3\n", "\n8\n", "\n-4\n", "\n2\n", "\n-2\n", "\n-2147483648\n", "\n42\n"} do
    local s, e = out:find(want, pos, true)
    zt.check(s ~= nil, "result " .. want:gsub("\n", "") .. " in order")
    if e then pos = e end
end
zt.contains(out, "exec got error: for including script code:\nprint(tostring(1+))\n\n we got some errors:\n",
    "a line that does not compile")
zt.contains(out, "script\"]:1: typed boom\nstack traceback:\n", "a line that raises")
-- Its report ends its line: the echo of the next typed line starts one of its own.
local boom = out:find("typed boom", 1, true)
local echo = boom and out:find("]done = true\n", boom, true)
zt.check(echo and out:sub(echo - 1, echo - 1) == "\n", "the next line's echo begins a line")
zt.notContains(out, "ProgSys::init failed", "F2 with special keys off")
zt.finish()

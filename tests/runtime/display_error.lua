-- A display function that fails is reported once with its traceback, is not called
-- again, and the frames go on: F2 then restarts the runtime on "init.lua" in an own
-- state, whose display function ends the loop; zelvo.run returns to the first script.
local zt = require "zelvotest"

zt.writeFile(zt.workdir() .. "/init.lua", [[
print("init.lua ran; run is " .. type(zelvo.run) .. ", print is zelvo.print: " .. tostring(print == zelvo.print))
local n = 0
function zelvo.display()
    n = n + 1
    if n == 3 then
        print("own display 3")
        zelvo.exit()
    end
end
]])

-- Once its display function failed the child runs nothing of its own: a lost F2 would
-- leave its frames running, so it has a deadline.
local out, status, err = zt.runLua(zt.here("scripts/display_error_child.lua"), nil, 30)
zt.eq(status, 0, "child exit status")
if status ~= 0 then io.stderr:write(err) end
zt.contains(out, "<display 2>\n", "the display ran until it failed")
zt.notContains(out, "<display 3>", "the failed display is not called again")
zt.contains(out, "display_error_child.lua:6: display boom\nstack traceback:\n\t[C]: in function 'error'\n",
    "message and traceback from the level that raised")
zt.contains(out, "in function 'boom'", "traceback names the failing function")
local line = "lua_pcall got error during ZelvoModule::displayFunc running zelvo.display\n"
zt.eq(zt.count(out, line), 1, "the failure line appears once")
zt.contains(out, "[C]: ?\n" .. line, "the traceback ends its line before the failure line")
zt.contains(out, "init.lua ran; run is nil, print is zelvo.print: true\n", "F2 ran init.lua in an own state")
zt.contains(out, "own display 3\n", "the own state's display function ran")
zt.contains(out, "<run returned: true>\n", "zelvo.run returned to the first script")
local a, b = out:find(line, 1, true), out:find("init.lua ran", 1, true)
zt.check(a and b and a < b, "the failure comes before the restart")
zt.finish()

-- Models stay loaded, and their handles valid, across an F2 reset of the script runtime:
-- the own state that init.lua runs in finds them by handle and by path without a reload.
local zt = require "zelvotest"

local work = zt.workdir()
zt.writeFile(work .. "/quad.obj", zt.readFile(zt.env("ZELVO_TEST_DATA") .. "/util/quad.obj"))
zt.writeFile(work .. "/init.lua", [[
io.write("<after reset: " .. tostring(zelvo.objVertexCount(0)) .. " " .. tostring(zelvo.objVertexCount(1))
    .. " " .. tostring(zelvo.loadOBJ("quad.obj")) .. " " .. tostring(zelvo.loadOBJ("./quad.obj")) .. ">\n")
zelvo.objVertex(2)
function zelvo.display() zelvo.exit() end
]])
-- After F2 only init.lua ends the frames; should it fail to, the deadline does.
local out, status, err = zt.runLua(zt.here("scripts/reset_child.lua"), nil, 40)
zt.eq(status, 0, "child exit status")
if status ~= 0 then io.stderr:write(err) end
zt.contains(out, "<loaded 0 1>\n", "two spellings, two models")
zt.contains(out, "<after reset: 4 4 0 1>\n", "handles and paths survive the reset")
zt.contains(out, "objVertex got a bad index: 2 should be between 0 and 1\n", "no model was added")
zt.contains(out, "<run returned>\n", "zelvo.run returned to the first script")
zt.finish()

-- The two deliverables: the plug-in takes the Lua API from the interpreter that loads it
-- (no liblua of its own), and the shared library exports the host entry points.
local zt = require "zelvotest"

local plugin = zt.buildDir() .. "/lua/zelvo.so"
local dyn, status = zt.capture("readelf -d " .. zt.quote(plugin))
zt.eq(status, 0, "readelf of the plug-in")
zt.contains(dyn, "(NEEDED)", "the plug-in's needed libraries")
zt.notContains(dyn, "liblua", "the plug-in links no Lua")
local pluginSyms = zt.capture("nm -D --defined-only " .. zt.quote(plugin))
zt.check(pluginSyms:find(" T luaopen_zelvo\n", 1, true), "the plug-in exports luaopen_zelvo")
local unresolved = zt.capture("nm -D --undefined-only " .. zt.quote(plugin))
zt.check(unresolved:find(" U lua_pcall\n", 1, true), "the plug-in takes lua_pcall from its host")

local lib = zt.buildDir() .. "/libzelvo.so"
local libDyn = zt.capture("readelf -d " .. zt.quote(lib))
zt.contains(libDyn, "liblua5.1", "the shared library links Lua")
local syms = zt.capture("nm -D --defined-only -C " .. zt.quote(lib))
for _, name in ipairs {"luaopen_zelvo", "sysBindSingletons()", "InitBase()", "InitBasePiecewise()",
        "LoopBasePiecewise()", "ShutdownBasePiecewise()", "RegisterApplication()"} do
    zt.check(syms:find(" T " .. name .. "\n", 1, true), "libzelvo exports " .. name)
end
for _, name in ipairs {"zelvoModule", "progSys", "sceneRot", "scenePos", "sceneLogScale", "clearFlags"} do
    zt.check(syms:find(" [BD] " .. name .. "\n"), "libzelvo exports " .. name)
end
zt.finish()

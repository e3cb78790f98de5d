-- The two deliverables: the plug-in takes the Lua API from the interpreter that loads it
-- (no liblua of its own) and exports only its Lua entries, and the shared library exports
-- the host entry points, what its installed headers declare, and nothing else of the engine.
local zt = require "zelvotest"

local plugin = zt.buildDir() .. "/lua/zelvo.so"
local dyn, status = zt.capture("readelf -d " .. zt.quote(plugin))
zt.eq(status, 0, "readelf of the plug-in")
zt.contains(dyn, "(NEEDED)", "the plug-in's needed libraries")
zt.notContains(dyn, "liblua", "the plug-in links no Lua")
local pluginSyms = zt.capture("nm -D --defined-only " .. zt.quote(plugin))
zt.check(pluginSyms:find(" T luaopen_zelvo\n", 1, true), "the plug-in exports luaopen_zelvo")
-- The defined functions of a library, demangled, one a line, sorted.
local function functions(path)
    local out = zt.capture("nm -D --defined-only -C " .. zt.quote(path))
    local names = {}
    for name in out:gmatch("%x+ [TW] ([^\n]+)") do names[#names + 1] = name end
    table.sort(names)
    return names
end
zt.eq(table.concat(functions(plugin), " "), "luaclose_menu luaopen_menu luaopen_zelvo",
    "the plug-in's functions are its Lua entries")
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
-- Besides the Lua entries, what the installed headers declare (base/hostentry.h,
-- system/system.h) and the standard library's templates that those use.
local declared = {
    ["InitBase()"] = true, ["InitBasePiecewise()"] = true, ["LoopBasePiecewise()"] = true,
    ["ShutdownBasePiecewise()"] = true, ["RegisterApplication()"] = true,
    ["sysBindSingletons()"] = true, ["sysGLGetProcAddress(char const*)"] = true,
    luaopen_zelvo = true, luaopen_menu = true, luaclose_menu = true,
}
local exported, others = functions(lib), {}
for _, name in ipairs(exported) do
    if not (declared[name] or name:find("^ISystem::") or name:find("^[%w_ ]*std::")) then
        others[#others + 1] = name
    end
end
zt.eq(#others, 0, "libzelvo's functions that its headers do not declare (the first: "
    .. tostring(others[1]) .. ")")
zt.check(#exported <= 200, "libzelvo exports at most 200 functions: " .. #exported)
for _, name in ipairs {"zelvoModule", "progSys", "sceneRot", "scenePos", "sceneLogScale", "clearFlags"} do
    zt.check(syms:find(" [BD] " .. name .. "\n"), "libzelvo exports " .. name)
end
zt.finish()

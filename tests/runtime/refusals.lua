-- The module entry refuses, before anything starts: a load from a coroutine, a global
-- gl or zelvo that is no table, a second load. Each case runs in a child lua5.1.
local zt = require "zelvotest"

local out, status, err = zt.runLua(zt.here("scripts/refusals_child.lua"))
zt.eq(status, 0, "child exit status")
if status ~= 0 then io.stderr:write(err) end
zt.contains(out, "<coroutine: zelvo must be loaded from the main Lua thread>", "coroutine load")
zt.contains(out, "<gl: name conflict for module 'gl'>", "global gl = 5")
zt.contains(out, "<zelvo: name conflict for module 'zelvo'>", "global zelvo = 'x'")
zt.contains(out, "<window before: none>", "no window opened by a refused load")
zt.contains(out, "<loaded: table>", "the main-thread load after the refusals")
zt.contains(out, "<window after: found>", "the window opened by the load")
zt.contains(out, "<again: zelvo is already loaded in this Lua state>", "second load")
zt.finish()

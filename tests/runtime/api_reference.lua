-- docs/api.md is complete: every function that the tables zelvo, zelvo.thread,
-- zelvo.menu, zelvo.gui, the scroll bars' metatable and gl hold at run time is named in
-- it, and so are the console's commands and variables, the classes zelvo.menu.new builds
-- and the hooks a Lua-driven widget may define. The other way round, every function the
-- reference writes as a call exists, and every key name it gives zelvo.kbd is known.
local zt = require "zelvotest"
require "zelvo"

local doc = zt.readFile(zt.sourceDir() .. "/docs/api.md")
zt.check(doc, "docs/api.md exists")
doc = doc or ""
local readme = zt.readFile(zt.sourceDir() .. "/README.md") or ""
zt.contains(readme, "(docs/api.md)", "the README links the reference")

local function escape(s) return (s:gsub("%p", "%%%0")) end
-- `qualified followed by something that cannot continue the name
local function written(qualified)
    return doc:find("`" .. escape(qualified) .. "[^%w_]") ~= nil
end
-- the name as a whole word anywhere
local function word(name)
    return doc:find("%f[%w_]" .. escape(name) .. "%f[^%w_]") ~= nil
end

local function functionsOf(t)
    local names = {}
    for k, v in pairs(t) do
        if type(k) == "string" and type(v) == "function" then names[#names + 1] = k end
    end
    table.sort(names)
    return names
end

local function expectAll(prefix, t, minimum)
    local names = functionsOf(t)
    zt.check(#names >= minimum, prefix .. " holds its functions: " .. #names)
    for _, k in ipairs(names) do
        zt.check(written(prefix .. k), "docs/api.md names " .. prefix .. k)
    end
end

expectAll("zelvo.", zelvo, 40)
expectAll("zelvo.thread.", zelvo.thread, 5)
expectAll("zelvo.menu.", zelvo.menu, 25)
expectAll("zelvo.gui.", zelvo.gui, 6)
for _, t in ipairs {"threads", "timeouts"} do
    zt.check(written("zelvo.thread." .. t), "docs/api.md names zelvo.thread." .. t)
end

-- The scroll bars' own methods: what their metatable holds beyond zelvo.menu.
local bar = zelvo.menu.new{class = "HorzScrollbar"}
local own = {}
for k, v in pairs(getmetatable(bar)) do
    if type(v) == "function" and zelvo.menu[k] ~= v then own[k] = v end
end
local barMethods = functionsOf(own)
zt.eq(#barMethods, 3, "scroll-bar methods")
for _, k in ipairs(barMethods) do zt.check(written("bar:" .. k), "docs/api.md names bar:" .. k) end
zelvo.menu.delete(bar)

local glNames = functionsOf(gl)
zt.check(#glNames > 150, "gl holds its functions: " .. #glNames)
for _, k in ipairs(glNames) do zt.check(word(k), "docs/api.md names gl." .. k) end

-- The classes of new and the hooks, from the code that knows them.
local bindings = zt.readFile(zt.sourceDir() .. "/libs/menu/luabindings/luabindings.cpp") or ""
local classes = 0
for class in bindings:gmatch('allocators%["(%w+)"%]') do
    classes = classes + 1
    zt.check(written('"' .. class .. '"'), "docs/api.md names the class " .. class)
end
zt.check(classes >= 6, "classes found in the code: " .. classes)
local widget = zt.readFile(zt.sourceDir() .. "/libs/menu/luabindings/luamenuobject.cpp") or ""
local hooks = 0
for hook in widget:gmatch('hookCall%("(%w+)"') do
    hooks = hooks + 1
    zt.check(written(hook .. "(self"), "docs/api.md names the hook " .. hook)
end
zt.check(hooks >= 5, "hooks found in the code: " .. hooks)

-- The console's commands and variables, as listcmds prints them.
zelvo.cvarExec("log")
zelvo.cvarExec("listcmds")
zelvo.cvarExec("log")
local listed = zt.readFile("console.txt") or ""
local commands = 0
for name in listed:gmatch("([%w_]+)\n") do
    commands = commands + 1
    zt.check(written(name), "docs/api.md names the console's " .. name)
end
zt.check(commands >= 20, "commands and variables listed: " .. commands)

-- The other way round: the calls the reference writes exist.
for prefix, t in pairs {["zelvo."] = zelvo, ["zelvo.thread."] = zelvo.thread,
        ["zelvo.menu."] = zelvo.menu, ["zelvo.gui."] = zelvo.gui} do
    for name in doc:gmatch("`" .. escape(prefix) .. "([%w_]+)%(") do
        if not (prefix == "zelvo." and name == "display") then  -- the script's own
            zt.check(type(t[name]) == "function", "the reference's " .. prefix .. name .. " exists")
        end
    end
end
for name in doc:gmatch("`(gl%u[%w_]*)%(") do
    zt.check(type(gl[name]) == "function", "the reference's gl." .. name .. " exists")
end
local kbdLine = doc:match("\n| `zelvo.kbd%(name%)`[^\n]*") or ""
local keys = 0
for key in kbdLine:gmatch("`([%u%d_]+)`") do
    keys = keys + 1
    zt.check(zelvo.kbd(key) ~= nil, "zelvo.kbd knows the key name " .. key)
end
zt.check(keys >= 20, "key names in the reference: " .. keys)
zt.finish()

-- Random calls of every function of gl, zelvo, zelvo.menu, zelvo.gui and zelvo.thread with
-- random arguments, from inside the frame, from script threads, timeouts and widget hooks.
-- The sequence depends on the seed alone (a generator of our own: C's rand() is shared with
-- the libraries). Before each call its description goes to the log, flushed, so after an
-- end of the process the log's last lines are the calls that led to it.
--
--   lua5.1 random_calls.lua [SEED] [CALLS] [LOG] [SKIP] [ONLY] [FOCUS]
--
-- defaults 1, 10000, random_calls.log; run it in a scratch folder (it writes fixtures and
-- textures there). SKIP names, comma-separated, functions left out ("gl.glCallList").
-- Each call draws its arguments from a generator seeded by SEED and its own number, so a
-- run of some of the calls alone, ONLY (a file of call numbers, one a line), makes those
-- calls as the full run did: a reproduction is shrunk by dropping calls while it still
-- ends the same way. Values earlier calls returned are kept by call number too.
-- FOCUS names functions (comma-separated) that half of the calls are drawn from.
-- Exit status 0 when every call returned or raised.
require "zelvo"

local seed = tonumber(arg and arg[1]) or 1
local total = tonumber(arg and arg[2]) or 10000
local logName = arg and arg[3] or "random_calls.log"
local skipText = arg and arg[4] or ""
local onlyName = arg and arg[5]
if onlyName == "" then onlyName = nil end
local focusText = arg and arg[6] or ""

-- Park-Miller: exact in doubles, the same on every machine.
local state = 1
local function reseed(n)
    state = (seed % 65521 * 32749 + n % 65521 * 48271 + n) % 2147483646 + 1
end
local function rnd()
    state = state * 16807 % 2147483647
    return state
end
local function pick(n) return rnd() % n + 1 end
local function chance(p) return rnd() < p * 2147483647 end
local function choose(t) return t[pick(#t)] end

-- Files the loaders are given: made here, so the run needs nothing beside the script.
local function writeFile(name, bytes)
    local f = assert(io.open(name, "wb"))
    f:write(bytes)
    f:close()
end
local function le32(v)
    return string.char(v % 256, math.floor(v / 256) % 256, math.floor(v / 65536) % 256,
        math.floor(v / 16777216) % 256)
end
local function ppm(w, h)
    local v = {}
    for i = 1, w * h * 3 do v[i] = tostring((i * 37) % 256) end
    return "P3\n# random\n" .. w .. " " .. h .. "\n255\n" .. table.concat(v, " ") .. "\n"
end
writeFile("img.ppm", ppm(4, 4))
writeFile("odd.ppm", ppm(3, 5))
writeFile("vol.raw", le32(2) .. le32(2) .. le32(2) .. string.rep("\1\2\3\4", 8))
writeFile("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    .. "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n")
writeFile("mat.obj", "mtllib mat.mtl\nusemtl m\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
    .. "f 1/1 2/2 3/3\n")
writeFile("mat.mtl", "newmtl m\nKd 1 0 0\nmap_Kd img.ppm\n")
writeFile("bad.obj", "v 1 2\nf 1 2 3 4 5\nf -9 0 99\nvt\nusemtl none\n")

local home = zelvo.getcwd()

-- Left out, with why:
local skip = {
    ["zelvo.run"] = true, ["zelvo.display"] = true,  -- the loop this runs in
    ["zelvo.exit"] = true,                            -- ends the run
}
for name in skipText:gmatch("[^,]+") do skip[name] = true end

local log = assert(io.open(logName, "w"))
local logged = 0
local function note(text)
    -- Kept short: a fresh file every 20000 lines keeps the last calls at hand.
    logged = logged + 1
    if logged % 20000 == 0 then
        log:close()
        log = assert(io.open(logName, "w"))
    end
    log:write(text, "\n")
    log:flush()
end

-- Values seen in results (textures, lists, widgets, handles) are given back as arguments,
-- each kept in the slot of the call that returned it.
local seen = {}
local seenSlots = 64
local current = 0
local function remember(v)
    if v ~= nil then seen[current % seenSlots + 1] = v end
end
local function seenValue() return seen[pick(seenSlots)] end

local constants = {}
for k, v in pairs(gl) do
    if type(v) == "number" then constants[#constants + 1] = v end
end
table.sort(constants)
-- The constants that steer state most, drawn as often as all the others together.
local hot = {}
for _, k in ipairs({"GL_VERTEX_ARRAY", "GL_NORMAL_ARRAY", "GL_COLOR_ARRAY", "GL_INDEX_ARRAY",
    "GL_TEXTURE_COORD_ARRAY", "GL_EDGE_FLAG_ARRAY", "GL_FOG_COORDINATE_ARRAY",
    "GL_SECONDARY_COLOR_ARRAY", "GL_POINTS", "GL_LINES", "GL_TRIANGLES", "GL_QUADS",
    "GL_POLYGON", "GL_COMPILE", "GL_COMPILE_AND_EXECUTE", "GL_ARRAY_BUFFER",
    "GL_ELEMENT_ARRAY_BUFFER", "GL_PIXEL_PACK_BUFFER", "GL_PIXEL_UNPACK_BUFFER", "GL_FLOAT",
    "GL_UNSIGNED_BYTE", "GL_UNSIGNED_INT", "GL_CLIENT_VERTEX_ARRAY_BIT",
    "GL_CLIENT_ALL_ATTRIB_BITS", "GL_TEXTURE_2D", "GL_TEXTURE_3D", "GL_TEXTURE_CUBE_MAP",
    "GL_RGBA", "GL_RGB", "GL_FRAMEBUFFER", "GL_RENDERBUFFER", "GL_SELECT", "GL_FEEDBACK",
    "GL_RENDER", "GL_3D", "GL_VERTEX_SHADER", "GL_FRAGMENT_SHADER", "GL_LINE", "GL_FILL",
    "GL_FRONT_AND_BACK", "GL_TEXTURE0", "GL_TEXTURE1", "GL_MAP1_VERTEX_3",
    "GL_MAP2_VERTEX_3", "GL_AUTO_NORMAL", "GL_LIGHTING", "GL_VERTEX_PROGRAM_ARB",
    "GL_STREAM_DRAW", "GL_STATIC_DRAW"}) do
    if gl[k] then hot[#hot + 1] = gl[k] end
end

local ints = {0, 1, 2, 3, 4, 5, 7, 8, 16, 17, 64, 255, 256, -1, -2, 2147483647, -2147483648,
    2147483648, 4294967295, 2 ^ 40, 1e300, -1e300, 0.5, -0.5, 1 / 0, -1 / 0, 0 / 0}
local strings = {"", "a", "img.ppm", "odd.ppm", "vol.raw", "quad.obj", "mat.obj", "bad.obj",
    "nosuch.png", "nosuch.obj", ".", "/", "/dev/zero", "x y", "%s%d%n", "regenNormals",
    "GL_TEXTURE_2D", "weight", "Object", "Text", "TextField", "HorzScrollbar",
    "VertScrollbar", "ScrollArea", "Lua", "a\0b", string.rep("w", 300), "uniform",
    "void main(){gl_FragColor=vec4(1);}", "void main(){gl_Position=ftransform();}",
    "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n"}
-- Console lines: every command but those that end the program (quit, exit, error throws
-- to the top) and Console, whose sizes another part of the suite owns.
local commands = {"listcmds", "listcmds c", "echo hi", "log", "log random_console.txt",
    "displayFPS 1", "displayFPS 0", "camKeys 1", "camSpeed -1", "camRot 1 2 3", "camZoom 0",
    "moveByZoom 1", "polygonMode 0", "polygonMode 1", "polygonMode 2", "cullFace 1",
    "cullFace 0", "depthTest 0", "depthTest 1", "clearColor 1 0 0", "ConsoleFont img.ppm",
    "ConsoleFont nosuch.png", "menuCount", "zNear 0", "zNear 1", "zFar -1", "zFar 100",
    "trackScale 0", "distMoveScale nan", "panMoveScale 1e30", "nosuchcommand"}
local globalNames = {"ra", "rb", "rc", "rf", "nosuch"}
local hookNames = {"class", "draw", "mouseDown", "mouseUp", "keyDown", "pos", "size", "text",
    "visible", "backgroundColor", "fontSize", "texture", "topmostPriority", "child"}

local calls = {}      -- {name, function} of every function called
local depth = 0        -- how deep inside callbacks a call is
local budget = 0       -- callback calls left in this top-level call

local value
-- A function for callbacks (texel functions, threads, timeouts, hooks): returns numbers,
-- nothing, raises, sleeps or makes one random call itself; each stops the call it is in
-- once the budget is spent, so a texel function over a large texture ends early.
local function callback()
    local kind = pick(6)
    local r = rnd() % 1000 / 1000
    return function(...)
        budget = budget - 1
        if budget < 0 then error("budget spent", 0) end
        if kind == 1 then return r, 1 - r, r * 0.5, 1 end
        if kind == 2 then return end
        if kind == 3 then error("raised by a callback", 0) end
        if kind == 4 then return zelvo.thread.sleep(r * 0.01) end
        if kind == 5 and depth < 2 then return calls.one() end
        return ...
    end
end

local function tableOf(n)
    local t = {}
    for i = 1, n do t[i] = value(1) end
    return t
end

-- One random argument; level limits nesting of tables.
function value(level)
    local k = pick(20)
    if k <= 5 then return choose(ints) end
    if k <= 6 then return choose(constants) end
    if k <= 8 then return choose(hot) end
    if k == 9 then return (rnd() % 20001 - 10000) / 100 end
    if k <= 11 then return choose(strings) end
    if k == 12 then return nil end
    if k == 13 then return chance(0.5) end
    if k == 14 and level < 2 then
        local t = {}
        for i = 1, pick(5) - 1 do t[i] = tableOf(pick(5) - 1) end
        return t
    end
    if k == 15 and level < 2 then return tableOf(pick(17) - 1) end
    if k == 16 and level < 2 then
        local t = {}
        for i = 1, pick(4) do t[choose(hookNames)] = value(level + 1) end
        if chance(0.5) then t.class = choose(strings) end
        return t
    end
    if k == 17 then return callback() end
    if k <= 19 then return seenValue() end
    return choose(globalNames)
end

local function describe(v)
    local t = type(v)
    if t == "string" then return string.format("%q", #v > 40 and v:sub(1, 40) .. "..." or v) end
    if t == "table" then
        local parts = {}
        for key, x in pairs(v) do
            if #parts >= 8 then parts[#parts + 1] = "..." break end
            local shown = type(x) == "table" and "{..}" or describe(x)
            parts[#parts + 1] = (type(key) == "number" and "" or tostring(key) .. "=") .. shown
        end
        return "{" .. table.concat(parts, ", ") .. "}"
    end
    if t == "number" then
        if v ~= v then return "0/0" end
        if v == 1 / 0 then return "1/0" end
        if v == -1 / 0 then return "-1/0" end
        return string.format("%.17g", v)
    end
    if t == "function" then return "fn" end
    return tostring(v)
end

-- The calls: every function of the five tables but the left-out ones, in name order.
local tables = {{"gl", gl}, {"zelvo", zelvo}, {"zelvo.menu", zelvo.menu},
    {"zelvo.gui", zelvo.gui}, {"zelvo.thread", zelvo.thread}}
for _, t in ipairs(tables) do
    local names = {}
    for name, f in pairs(t[2]) do
        if type(f) == "function" and not skip[t[1] .. "." .. name] then names[#names + 1] = name end
    end
    table.sort(names)
    for _, name in ipairs(names) do calls[#calls + 1] = {t[1] .. "." .. name, t[2][name]} end
end

local function pack(...) return {n = select("#", ...), ...} end

-- Arguments kept within what the renderer survives: Mesa makes an object for every list
-- name glGenLists hands out and visits every name of a deleted range, so a count near
-- 2^31 takes all memory or minutes (a legal call; OpenGL sets no limit).
local small = {0, 1, 2, 3, -1, 16}
-- glEvalMesh evaluates every point of the range it is given, as long as that takes.
local function meshRange(a)
    for i = 2, 5 do a[i] = rnd() % 129 - 64 end
end
local shape = {
    ["gl.glGenList"] = function(a) a[1] = choose(small) end,
    ["gl.glDeleteLists"] = function(a) a[2] = choose(small) end,
    ["gl.glEvalMesh"] = meshRange,
}

local focus = {}
for _, c in ipairs(calls) do
    if ("," .. focusText .. ","):find("," .. c[1] .. ",", 1, true) then focus[#focus + 1] = c end
end

local count = 0
function calls.one()
    local c = (#focus > 0 and chance(0.5)) and choose(focus) or calls[pick(#calls)]
    local name, f = c[1], c[2]
    local args = {}
    local n = pick(9) - 1
    -- Methods of widgets mostly get a widget first; cvarExec a console line.
    if name:match("^zelvo%.menu%.") and chance(0.7) then
        args[1] = seenValue()
    elseif name == "zelvo.cvarExec" and chance(0.9) then
        args[1] = choose(commands)
        n = 1
    end
    for i = #args + 1, n do args[i] = value(0) end
    if shape[name] then
        shape[name](args)
        n = math.max(n, #args)
    end
    -- Mesa's list compiler ends the process at glEndList after a glCallList of a name
    -- that is no list was compiled inside a primitive, and lists that call each other
    -- twice over run 2^64 calls deep; both legal, so no list is called while one is
    -- being compiled (nor where that cannot be asked, inside a primitive).
    -- Mesa's list compiler also reads through the null store of a buffer object without
    -- one when a draw of no elements (count 0 or less) is compiled: legal, as nothing is
    -- to be read, so no such draw is made while a list is compiled.
    local listed = (name == "gl.glCallList" or name == "gl.glDrawElements" or
        name == "gl.glDrawArrays") and gl.glGet(gl.GL_LIST_INDEX) ~= 0
    if listed and name ~= "gl.glCallList" then
        local countArg = name == "gl.glDrawElements" and args[2] or args[3]
        local c = tonumber(countArg)
        listed = not (c and c >= 1 and c < 2147483648)
    end
    if listed then
        note(string.rep("  ", depth) .. "#" .. current .. " " .. name .. " left out: a list is compiled")
        return
    end
    local shown = {}
    for i = 1, n do shown[i] = describe(args[i]) end
    note(string.rep("  ", depth) .. "#" .. current .. " " .. name .. "(" .. table.concat(shown, ", ") .. ")")
    depth = depth + 1
    local r = pack(pcall(f, unpack(args, 1, n)))
    depth = depth - 1
    if name == "zelvo.chdir" then zelvo.chdir(home) end
    for i = 2, math.min(r.n, 3) do
        if type(r[i]) ~= "string" then remember(r[i]) end
    end
    return unpack(r, 2, r.n)
end

local only
if onlyName then
    only = {}
    for line in io.lines(onlyName) do
        local n = tonumber(line)
        if n then only[#only + 1] = n end
    end
end

local perFrame = 100
zelvo.display = function()
    for _ = 1, perFrame do
        if count >= (only and #only or total) then
            note("done " .. count)
            zelvo.exit()
            return
        end
        count = count + 1
        current = only and only[count] or count
        reseed(current)
        budget = 200
        depth = 0
        calls.one()
    end
end

zelvo.run()
log:close()
print("random calls done: " .. count)

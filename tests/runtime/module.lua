-- What a script sees after require "zelvo": the tables, the replaced globals, the main
-- glue and framework functions, and zelvo.run's frame loop and refusals.
local zt = require "zelvotest"
local luaPrint = print

local z = require "zelvo"
zt.eq(type(z), "table", "require returns a table")
zt.eq(z, zelvo, "require returns the global zelvo")
zt.eq(type(z.run), "function", "zelvo.run")
zt.eq(package.loaded.zelvo, zelvo, "loaded-modules entry zelvo")
zt.eq(type(gl), "table", "global gl")
zt.eq(package.loaded.gl, gl, "loaded-modules entry gl")
zt.eq(os.exit, zelvo.exit, "os.exit is zelvo.exit")
zt.eq(print, zelvo.print, "print is zelvo.print")
zt.check(print ~= luaPrint, "print was replaced")
zt.eq(type(zelvo.thread), "table", "zelvo.thread")
zt.eq(require "zelvo", zelvo, "a second require returns the same table")

local functions = {
    "clearFlags", "mouse", "kbd", "timer", "dispSize", "exit", "ortho",
    "menuInputResponse", "allowSpecialKeys", "chdir", "getcwd", "print", "cvarExec",
    "bitand", "bitor", "bitxor", "bitnot", "bitshiftleft", "bitshiftright",
}
for _, name in ipairs(functions) do
    zt.eq(type(zelvo[name]), "function", "zelvo." .. name)
end

-- Bit functions: signed 32-bit arguments truncated toward zero, out of range and NaN
-- read -2147483648, shift counts mod 32, results signed.
local bits = {
    {"bitand(12, 10)", zelvo.bitand(12, 10), 8},
    {"bitshiftright(-8, 1)", zelvo.bitshiftright(-8, 1), -4},
    {"bitshiftleft(1, 33)", zelvo.bitshiftleft(1, 33), 2},
    {"bitnot(1.9)", zelvo.bitnot(1.9), -2},
    {"bitor(2^40)", zelvo.bitor(2^40), -2147483648},
    {"bitnot(0)", zelvo.bitnot(0), -1},
    {"bitshiftleft(1, 31)", zelvo.bitshiftleft(1, 31), -2147483648},
    {"bitxor(5, 3)", zelvo.bitxor(5, 3), 6},
    {"bitor(1, 2, 4, 8)", zelvo.bitor(1, 2, 4, 8), 15},
    {"bitand(-1, 255, 15)", zelvo.bitand(-1, 255, 15), 15},
    {"bitand()", zelvo.bitand(), 0},
    {"bitnot()", zelvo.bitnot(), -1},
    {"bitand('12', '10')", zelvo.bitand("12", "10"), 8},
    {"bitor(4294967295)", zelvo.bitor(4294967295), -2147483648},
    {"bitor(2147483647)", zelvo.bitor(2147483647), 2147483647},
    {"bitor(-2147483648.5)", zelvo.bitor(-2147483648.5), -2147483648},
    {"bitor(-1.9)", zelvo.bitor(-1.9), -1},
    {"bitor(0/0)", zelvo.bitor(0 / 0), -2147483648},
    {"bitor({}, 3)", zelvo.bitor({}, 3), 3},
    {"bitshiftright(-1, 31)", zelvo.bitshiftright(-1, 31), -1},
    {"bitshiftright(8, 33)", zelvo.bitshiftright(8, 33), 4},
    {"bitshiftleft(3, -1)", zelvo.bitshiftleft(3, -1), -2147483648},
}
for _, c in ipairs(bits) do zt.eq(c[2], c[3], c[1]) end

-- Working directory.
local here = zelvo.getcwd()
zt.eq(type(here), "string", "getcwd gives a string")
zelvo.chdir("/")
zt.eq(zelvo.getcwd(), "/", "chdir to /")
zelvo.chdir("/no/such/folder")
zt.eq(zelvo.getcwd(), "/", "a failed chdir changes nothing")
zelvo.chdir(here)
zt.eq(zelvo.getcwd(), here, "chdir back")
-- A working directory longer than 1023 characters gives no value.
local part = string.rep("d", 200)
local deep = zt.workdir() .. string.rep("/" .. part, 6)
os.execute("mkdir -p " .. zt.quote(deep))
for _ = 1, 6 do zelvo.chdir(part) end
zt.eq(select("#", zelvo.getcwd()), 0, "getcwd of a deep folder")
zelvo.chdir(here)
zt.eq(zelvo.getcwd(), here, "chdir back from the deep folder")
zt.eq(select("#", zelvo.chdir()), 0, "chdir without argument")

-- The setters return the value before the call.
zt.eq(zelvo.clearFlags(), 16640, "clearFlags at start")
zt.eq(zelvo.clearFlags(0), 16640, "clearFlags(0) returns the old mask")
zt.eq(zelvo.clearFlags(), 0, "clearFlags now 0")
zelvo.clearFlags(2^40)
zt.eq(zelvo.clearFlags(16640), -2147483648, "clearFlags out of range")
zt.eq(zelvo.ortho(), false, "ortho at start")
zt.eq(zelvo.ortho(0), false, "ortho(0) returns the old flag")
zt.eq(zelvo.ortho(), true, "0 is true")
zt.eq(zelvo.ortho(nil), true, "ortho(nil) returns the old flag")
zt.eq(zelvo.ortho(false), false, "ortho(nil) switched to perspective")
zt.eq(zelvo.allowSpecialKeys(), true, "allowSpecialKeys at start")
zt.eq(zelvo.allowSpecialKeys(false), true, "allowSpecialKeys(false)")
zt.eq(zelvo.allowSpecialKeys(true), false, "allowSpecialKeys back on")
zt.eq(zelvo.menuInputResponse(), false, "menuInputResponse at start")

-- Key names: case-insensitive, numbers by their text, unknown names give no value.
zt.eq(select("#", zelvo.kbd("shift")), 0, "kbd('shift') gives no value")
zt.eq(select("#", zelvo.kbd({})), 0, "kbd of a table gives no value")
zt.eq(select("#", zelvo.kbd()), 0, "kbd without argument gives no value")
for _, name in ipairs {"ESC", "esc", "Esc", "LSHIFT", "F2", "1", ""} do
    zt.eq(zelvo.kbd(name), false, "kbd(" .. name .. ") while up")
end
zt.eq(zelvo.kbd(1), false, "kbd(1) reads the key named 1")
zt.eq(type(zelvo.timer()), "number", "timer")

-- The frame loop: f becomes zelvo.display and runs every frame until exit; a nested
-- zelvo.run is refused without touching the loop.
local frames, nested, w, h = 0
local mode, persp, ortho
local function display()
    frames = frames + 1
    if frames == 2 then
        local ok, err = pcall(zelvo.run, function() end)
        nested = ok and "no error" or err
        w, h = zelvo.dispSize()
        mode = gl.glGet(gl.GL_MATRIX_MODE)
        persp = gl.glGet(gl.GL_MODELVIEW_MATRIX)
        zelvo.ortho(true)
    elseif frames == 3 then
        ortho = {gl.glGet(gl.GL_PROJECTION_MATRIX), gl.glGet(gl.GL_MODELVIEW_MATRIX)}
        zelvo.ortho(false)
    end
    if frames == 5 then os.exit() end
end
zelvo.run(display, 5)
zt.eq(frames, 5, "display ran every frame until exit")
zt.eq(zelvo.display, display, "the argument became zelvo.display")
zt.contains(nested, "zelvo.run called while the frame loop is running", "nested run")
-- The camera as the display function sees it: the modelview matrix current, the scene
-- moved by -scenePos = (0, 0, -5); orthographic: glOrtho(-a/2, a/2, -0.5, 0.5, -1, 1).
local function near(a, b) return type(a) == "number" and math.abs(a - b) < 1e-5 end
zt.eq(mode, gl.GL_MODELVIEW, "matrix mode in the display function")
zt.check(type(persp) == "table" and near(persp[1], 1) and near(persp[6], 1) and near(persp[11], 1)
    and near(persp[15], -5) and near(persp[16], 1), "perspective modelview: translation by -scenePos")
zt.check(ortho and near(ortho[1][1], 2 / (800 / 600)) and near(ortho[1][6], 2) and near(ortho[1][11], -1),
    "orthographic projection")
zt.check(ortho and near(ortho[2][1], 1) and near(ortho[2][15], -5), "orthographic modelview")
zt.eq(w, 800, "window width")
zt.eq(h, 600, "window height")

local ok, err = pcall(zelvo.run, display)
zt.check(not ok, "a second zelvo.run raises")
zt.contains(err, "zelvo.run called after the engine was shut down", "second run")
zt.eq(frames, 5, "the second run ran no frame")
zt.finish()

-- What a script meets as the reference states it: which wrong arguments raise and which
-- read as 0, the rows of a texture, which BMP files load, the window's size before the
-- frames start, what zelvo.timer counts from, and the coroutines fork keeps.
local zt = require "zelvotest"
local wall0 = os.time()
require "zelvo"
local t0 = zelvo.timer()
zt.check(t0 >= 0 and t0 <= os.time() - wall0 + 1, "the clock counts from require: " .. t0)
local w, h = zelvo.dispSize()
zt.eq(w, 0, "width before run")
zt.eq(h, 0, "height before run")

-- Raising forms: the message has the caller's position and does not name the function.
for _, c in ipairs {
    {'gl.glColor("red")', "expected a table"},
    {"gl.glVertex(1)", "expected a table"},
    {"gl.glTranslate(1, 2)", "expected table or 3 parameters"},
    {"gl.glLight{[0] = {difuse = {1, 1, 1, 1}}}", "found an unknown param: difuse"},
} do
    local ok, err = pcall(loadstring(c[1], "call"))
    zt.check(not ok, c[1] .. " raises")
    zt.eq(err, '[string "call"]:1: ' .. c[2], c[1])
end
-- Values of the wrong kind that read as 0, without an error.
local function silent(code)
    local ok, err = pcall(loadstring(code, "call"))
    zt.check(ok, code .. " does not raise: " .. tostring(err))
end
gl.glGetError()
gl.glNewList(gl.glGenList(), gl.GL_COMPILE)  -- the primitive is recorded, not drawn
silent('gl.glBegin("triangles") gl.glEnd()')
gl.glEndList()
zt.eq(gl.glGetError(), 0, 'glBegin("triangles") is glBegin(0), GL_POINTS')
silent('gl.glClearColor("red", 0.5, 0.5, 0.5)')
zt.eq(gl.glGet(gl.GL_COLOR_CLEAR_VALUE)[1], 0, "a string reads as 0")
silent('gl.glColor(1, "x", 0.5)')
local col = gl.glGet(gl.GL_CURRENT_COLOR)
zt.eq(col[2], 0, "a string among the numbers reads as 0")
zt.eq(col[3], 0.5, "the others as given")

-- Image files in the scratch folder, little-endian fields.
local function le(n, bytes)
    local s = {}
    for i = 1, bytes do s[i] = string.char(n % 256); n = math.floor(n / 256) end
    return table.concat(s)
end
-- A BMP file of width x height pixels: bits per pixel, compression, palette and the rows
-- (bottom first, padded) as given.
local function bmp(name, width, height, bits, compression, palette, rows)
    local info = le(40, 4) .. le(width, 4) .. le(height, 4) .. le(1, 2) .. le(bits, 2)
        .. le(compression, 4) .. le(#rows, 4) .. le(2835, 4) .. le(2835, 4)
        .. le(#palette / 4, 4) .. le(0, 4)
    if compression == 3 then info = info .. le(0xff0000, 4) .. le(0xff00, 4) .. le(0xff, 4) end
    local offset = 14 + #info + #palette
    local path = zt.workdir() .. "/" .. name
    zt.writeFile(path, "BM" .. le(offset + #rows, 4) .. le(0, 4) .. le(offset, 4) .. info .. palette .. rows)
    return path
end
local pal = "\255\0\0\0" .. "\0\0\255\0"  -- blue, red (B, G, R, 0)
-- 1 x 2 pixels, red above blue.
local files = {
    {"24-bit", bmp("rgb24.bmp", 1, 2, 24, 0, "", "\255\0\0\0" .. "\0\0\255\0"), true},
    {"1-bit", bmp("pal1.bmp", 1, 2, 1, 0, pal, "\0\0\0\0" .. "\128\0\0\0"), false},
    {"4-bit", bmp("pal4.bmp", 1, 2, 4, 0, pal, "\0\0\0\0" .. "\16\0\0\0"), false},
    {"8-bit", bmp("pal8.bmp", 1, 2, 8, 0, pal, "\0\0\0\0" .. "\1\0\0\0"), false},
    {"32-bit", bmp("rgb32.bmp", 1, 2, 32, 0, "", "\255\0\0\0" .. "\0\0\255\0"), false},
    {"32-bit bit fields", bmp("bf32.bmp", 1, 2, 32, 3, "", "\255\0\0\0" .. "\0\0\255\0"), false},
}
local ppm = zt.workdir() .. "/rows.ppm"
zt.writeFile(ppm, "P3\n1 2\n255\n255 0 0\n0 0 255\n")
files[#files + 1] = {"text PPM", ppm, true}
for _, f in ipairs(files) do
    local ok, tex = pcall(zelvo.createTex2D, f[2])
    if f[3] then
        zt.check(ok, f[1] .. " loads: " .. tostring(tex))
        -- The file's top row is the texture's first row, t = 0.
        local px = gl.glGetTexImage(gl.GL_TEXTURE_2D, 0)
        zt.eq(px[1], 1, f[1] .. ": red at t = 0")
        zt.eq(px[3], 0, f[1] .. ": not blue at t = 0")
        zt.eq(px[7], 1, f[1] .. ": blue at t = 1")
    else
        zt.check(not ok, f[1] .. " does not load")
        zt.eq(tex, "couldnt load the image file " .. f[2], f[1] .. ": the message")
    end
end

-- Every fork keeps its coroutine in the threads table, ended or not, until the state ends.
local forks = 200
collectgarbage("collect")
local before = collectgarbage("count")
for _ = 1, forks do zelvo.thread.fork(function() end) end
local frames = 0
zelvo.run(function()
    frames = frames + 1
    if frames == 3 then zelvo.exit() end
end)
collectgarbage("collect")
local kept, dead = 0, 0
for _, co in pairs(zelvo.thread.threads) do
    kept = kept + 1
    if coroutine.status(co) == "dead" then dead = dead + 1 end
end
zt.eq(kept, forks, "forked coroutines kept")
zt.eq(dead, forks, "all of them ended")
local perFork = (collectgarbage("count") - before) / forks
zt.check(perFork > 0.8 and perFork < 2, "about 1.2 KB a fork: " .. perFork)
zt.finish()

-- writeTex2D's write.bmp byte for byte (also under a script's pack state), its errors,
-- gluPickMatrix and gluUnProject against matrices worked out here, the sphere and the
-- cylinder drawn with the shared quadric, and vectorToAngleAxis.
package.path = debug.getinfo(1, "S").source:match("^@(.*)/") .. "/?.lua;" .. package.path
local U = require "utilcommon"
local zt = U.zt

local work = zt.workdir()

local function texture2D(w, h, value)
    local t = gl.glGenTexture()
    gl.glBindTexture(gl.GL_TEXTURE_2D, t)
    local bytes = {}
    for y = 0, h - 1 do
        for x = 0, w - 1 do
            for c = 0, 2 do bytes[#bytes + 1] = string.char(value(x, y, c)) end
        end
    end
    gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 1)  -- the rows are tight
    gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGB, w, h, 0, gl.GL_RGB, gl.GL_UNSIGNED_BYTE, table.concat(bytes))
    gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 4)
    return t
end

local function le(v, n)
    local s = {}
    for i = 1, n do
        s[i] = string.char(v % 256)
        v = math.floor(v / 256)
    end
    return table.concat(s)
end

-- The snapshot of a w x h texture of value(x, y, c), laid out here field by field.
local function expectedBmp(w, h, value)
    local row = math.ceil(3 * w / 4) * 4
    local rows = {}
    for y = 0, h - 1 do
        for x = 0, w - 1 do
            rows[#rows + 1] = string.char(value(x, y, 2), value(x, y, 1), value(x, y, 0))
        end
        rows[#rows + 1] = string.rep("\0", row - 3 * w)
    end
    local pixels = table.concat(rows)
    return "BM" .. le(54 + #pixels, 4) .. le(0, 4) .. le(54, 4) .. le(40, 4) .. le(w, 4) .. le(h, 4)
        .. le(1, 2) .. le(24, 2) .. le(0, 4) .. le(#pixels, 4) .. le(w, 4) .. le(h, 4)
        .. le(0, 4) .. le(0, 4) .. pixels
end

local function snapshot()
    return zt.readFile(work .. "/write.bmp")
end

local function mat4mul(a, b)  -- column-major 4 x 4 products
    local r = {}
    for c = 0, 3 do
        for rr = 0, 3 do
            local s = 0
            for k = 0, 3 do s = s + a[k * 4 + rr + 1] * b[c * 4 + k + 1] end
            r[c * 4 + rr + 1] = s
        end
    end
    return r
end

-- Solves m x = v by Gauss-Jordan elimination with partial pivoting (m column-major).
local function solve(m, v)
    local a = {}
    for r = 1, 4 do
        a[r] = {}
        for c = 1, 4 do a[r][c] = m[(c - 1) * 4 + r] end
        a[r][5] = v[r]
    end
    for c = 1, 4 do
        local p = c
        for r = c + 1, 4 do if math.abs(a[r][c]) > math.abs(a[p][c]) then p = r end end
        a[c], a[p] = a[p], a[c]
        for r = 1, 4 do
            if r ~= c then
                local f = a[r][c] / a[c][c]
                for k = c, 5 do a[r][k] = a[r][k] - f * a[c][k] end
            end
        end
    end
    local x = {}
    for r = 1, 4 do x[r] = a[r][5] / a[r][r] end
    return x
end

U.inFrame(function()
    -- The snapshot of a 5 x 2 texture against the committed file.
    local t = texture2D(5, 2, U.sample)
    gl.glBindTexture(gl.GL_TEXTURE_2D, 0)
    local text, r = U.console(zelvo.writeTex2D, t)
    zt.eq(r.n, 0, "writeTex2D returns nothing")
    local want = zt.readFile(U.data("write_5x2.bmp"))
    zt.check(want and #want == 86, "the expected file is there")
    zt.check(snapshot() == want, "write.bmp of 5 x 2 matches write_5x2.bmp byte for byte")
    zt.eq(gl.glGet(gl.GL_TEXTURE_BINDING_2D), t, "the written texture stays bound")

    -- A script's pack state: alignment 8, a row length, skips and a bound pack buffer.
    os.remove(work .. "/write.bmp")
    local buffer = gl.glGenBuffer()
    gl.glBindBuffer(gl.GL_PIXEL_PACK_BUFFER, buffer)
    gl.glBufferData(gl.GL_PIXEL_PACK_BUFFER, 256, nil, gl.GL_STREAM_READ)
    gl.glPixelStore(gl.GL_PACK_ALIGNMENT, 8)
    gl.glPixelStore(gl.GL_PACK_ROW_LENGTH, 7)
    gl.glPixelStore(gl.GL_PACK_SKIP_PIXELS, 1)
    gl.glPixelStore(gl.GL_PACK_SKIP_ROWS, 1)
    gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 2)
    zelvo.writeTex2D(t)
    zt.check(snapshot() == want, "write.bmp under a script's pack state")
    zt.eq(gl.glGet(gl.GL_PACK_ALIGNMENT), 8, "pack alignment kept")
    zt.eq(gl.glGet(gl.GL_PACK_ROW_LENGTH), 7, "pack row length kept")
    zt.eq(gl.glGet(gl.GL_PACK_SKIP_PIXELS), 1, "pack skip pixels kept")
    zt.eq(gl.glGet(gl.GL_UNPACK_ALIGNMENT), 2, "unpack alignment kept")
    gl.glBindBuffer(gl.GL_PIXEL_PACK_BUFFER, 0)
    gl.glPixelStore(gl.GL_PACK_ALIGNMENT, 4)
    gl.glPixelStore(gl.GL_PACK_ROW_LENGTH, 0)
    gl.glPixelStore(gl.GL_PACK_SKIP_PIXELS, 0)
    gl.glPixelStore(gl.GL_PACK_SKIP_ROWS, 0)
    gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 4)

    -- Other widths: no padding, and three bytes of it.
    for _, s in ipairs {{4, 1}, {1, 3}, {2, 2}} do
        local v = function(x, y, c) return (x * 50 + y * 90 + c * 7 + 1) % 256 end
        zelvo.writeTex2D(texture2D(s[1], s[2], v))
        U.sameBytes(U.bytesOf(snapshot()), U.bytesOf(expectedBmp(s[1], s[2], v)), "write.bmp of " .. s[1] .. " x " .. s[2])
    end
    zt.check(expectedBmp(5, 2, U.sample) == want, "the layout worked out here is the committed file's")

    -- Errors.
    zt.eq(U.raises("writeTex2D()", zelvo.writeTex2D), "didnt find a texture index to write out", "writeTex2D()")
    local cube = gl.glGenTexture()
    gl.glBindTexture(gl.GL_TEXTURE_CUBE_MAP, cube)
    gl.glBindTexture(gl.GL_TEXTURE_2D, t)
    zt.eq(U.raises("a cube map", zelvo.writeTex2D, cube), "texture " .. cube .. " is not a 2D texture", "writeTex2D of a cube map")
    zt.eq(gl.glGetError(), gl.GL_INVALID_OPERATION, "binding a cube map to 2D failed in OpenGL")
    zt.eq(U.raises("an empty texture", zelvo.writeTex2D, gl.glGenTexture()), "got a bad size: 0 0", "writeTex2D of an empty texture")
    os.execute("mkdir -p " .. zt.quote(work .. "/dir/write.bmp") .. " " .. zt.quote(work .. "/full"))
    os.execute("ln -sf /dev/full " .. zt.quote(work .. "/full/write.bmp"))
    zelvo.chdir(work .. "/dir")
    zt.eq(U.raises("write.bmp a folder", zelvo.writeTex2D, t), "failed to open the file write.bmp for binary writing",
        "writeTex2D where write.bmp is a folder")
    zelvo.chdir(work .. "/full")
    zt.eq(U.raises("a full disk", zelvo.writeTex2D, t), "failed to write the file write.bmp", "writeTex2D onto a full device")
    zelvo.chdir(work)

    -- gluPickMatrix: the projection it multiplies in.
    gl.glMatrixMode(gl.GL_PROJECTION)
    local picks = {
        {{30, 40, 10, 20, 0, 0, 200, 100}},
        {{15, 35, 4, 8, 10, 20, 64, 48}},
        {{1.5, 2.5, 0.5, 0.25, -5, 7, 33, 17}},
    }
    for _, p in ipairs(picks) do
        local a = p[1]
        gl.glLoadIdentity()
        zelvo.gluPickMatrix(unpack(a))
        local m = gl.glGet(gl.GL_PROJECTION_MATRIX)
        local sx, sy = a[7] / a[3], a[8] / a[4]
        local tx, ty = (a[7] - 2 * (a[1] - a[5])) / a[3], (a[8] - 2 * (a[2] - a[6])) / a[4]
        local e = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1}
        for i = 1, 16 do U.near(m[i], e[i], 1e-4 * math.max(1, math.abs(e[i])), "pick matrix " .. table.concat(a, " ") .. " [" .. i .. "]") end
    end
    gl.glLoadIdentity()
    zelvo.gluPickMatrix(10, 10, 0, 5, 0, 0, 100, 100)
    local m = gl.glGet(gl.GL_PROJECTION_MATRIX)
    zt.check(m[1] == 1 and m[6] == 1 and m[13] == 0, "a pick region of width 0 changes nothing")
    gl.glLoadIdentity()

    -- gluUnProject: the window point through the inverse of projection x model-view.
    local n, f, l, r, b, tp = 1, 10, -0.5, 0.7, -0.4, 0.6
    local proj = {2 * n / (r - l), 0, 0, 0, 0, 2 * n / (tp - b), 0, 0,
                  (r + l) / (r - l), (tp + b) / (tp - b), -(f + n) / (f - n), -1,
                  0, 0, -2 * f * n / (f - n), 0}
    local c, s = math.cos(0.3), math.sin(0.3)
    local model = {c, 0, -s, 0, 0, 2, 0, 0, s, 0, c, 0, 1, -2, -5, 1}
    local vp = {10, 20, 300, 200}
    for _, win in ipairs {{160, 120, 0.5}, {10, 20, 0}, {309, 219, 0.99}, {-50, 400, 0.25}} do
        local status, x, y, z = zelvo.gluUnProject(win, model, proj, vp)
        local ndc = {(win[1] - vp[1]) / vp[3] * 2 - 1, (win[2] - vp[2]) / vp[4] * 2 - 1, 2 * win[3] - 1, 1}
        local o = solve(mat4mul(proj, model), ndc)
        zt.eq(status, 1, "gluUnProject status")
        local what = "gluUnProject " .. table.concat(win, " ")
        U.near(x, o[1] / o[4], 1e-9, what .. " x")
        U.near(y, o[2] / o[4], 1e-9, what .. " y")
        U.near(z, o[3] / o[4], 1e-9, what .. " z")
    end
    local zero = {}
    for i = 1, 16 do zero[i] = 0 end
    local r0 = {zelvo.gluUnProject({1, 2, 3}, zero, proj, vp)}
    zt.eq(table.concat(r0, " "), "0 0 0 0", "a singular matrix: status 0 and the preset point")
    local ident = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
    local r1 = {zelvo.gluUnProject({50}, ident, ident, {0, 0, 100, 50})}
    zt.eq(table.concat(r1, " "), "1 0 -1 -1", "missing entries read 0")
    local r2 = {zelvo.gluUnProject({50, 25, 0.5}, ident, ident, {0, 0, 100, 50})}
    zt.eq(table.concat(r2, " "), "1 0 0 0", "the viewport's centre at depth 0.5")
    zt.check(U.raises("a number", zelvo.gluUnProject, 1, ident, ident, vp):find("attempt to index", 1, true),
        "a non-table raises Lua's indexing error")
    zt.check(U.raises("no viewport", zelvo.gluUnProject, {1, 2, 3}, ident, ident):find("attempt to index", 1, true),
        "a missing table raises Lua's indexing error")

    -- The sphere fills the middle of an orthographic view; the one-slice cylinder draws
    -- nothing.
    gl.glViewport(0, 0, 64, 64)
    gl.glMatrixMode(gl.GL_PROJECTION)
    gl.glLoadIdentity()
    gl.glOrtho(-2, 2, -2, 2, -2, 2)
    gl.glMatrixMode(gl.GL_MODELVIEW)
    gl.glLoadIdentity()
    gl.glDisable(gl.GL_LIGHTING)
    gl.glDisable(gl.GL_TEXTURE_2D)
    gl.glDisable(gl.GL_DEPTH_TEST)
    gl.glClearColor(0, 0, 0, 1)
    local function redAt(x, y) return gl.glReadPixels(x, y, 1, 1, gl.GL_RGB, gl.GL_FLOAT)[1] end
    gl.glClear(gl.GL_COLOR_BUFFER_BIT)
    gl.glColor(1, 1, 1)
    zelvo.drawSphere()
    zt.eq(redAt(32, 32), 1, "sphere at the centre")
    zt.eq(redAt(32 + 12, 32), 1, "sphere inside its radius")
    zt.eq(redAt(32 + 20, 32), 0, "nothing outside its radius")
    zt.eq(redAt(32, 32 - 20), 0, "nothing below it")
    gl.glClear(gl.GL_COLOR_BUFFER_BIT)
    gl.glRotate(90, 1, 0, 0)
    zelvo.drawCylinder()
    zelvo.drawSphere()
    local lit = 0
    local px = gl.glReadPixels(0, 0, 64, 64, gl.GL_RED, gl.GL_FLOAT)
    for i = 1, #px do if px[i] > 0 then lit = lit + 1 end end
    gl.glClear(gl.GL_COLOR_BUFFER_BIT)
    zelvo.drawCylinder()
    local px2 = gl.glReadPixels(0, 0, 64, 64, gl.GL_RED, gl.GL_FLOAT)
    local lit2 = 0
    for i = 1, #px2 do if px2[i] > 0 then lit2 = lit2 + 1 end end
    zt.check(lit > 500, "the sphere still draws after the cylinder")
    zt.eq(lit2, 0, "the one-slice cylinder covers no pixel")
    gl.glLoadIdentity()
    zt.eq(gl.glGetError(), 0, "no OpenGL error from the GLU helpers")

    -- vectorToAngleAxis: the rotation taking (0, 0, -1) to the direction.
    local function angleAxis(...) return {zelvo.vectorToAngleAxis(...)} end
    zt.eq(table.concat(angleAxis {0, 0, -1}, " "), "0 0 1 0", "straight ahead")
    zt.eq(table.concat(angleAxis {0, 0, 1}, " "), "0 1 0 180", "straight behind")
    zt.eq(table.concat(angleAxis {0, 0, 5}, " "), "0 1 0 180", "behind, not unit length")
    zt.eq(table.concat(angleAxis {0.01, 0, 1}, " "), "0 1 0 180", "nearly behind")
    for _, v in ipairs {{1, 0, 0}, {0, 2, -2}, {-1, 1, 1}, {0.3, -0.2, -0.9}, {0.1, 0, 1}} do
        local a = angleAxis(v)
        local len = math.sqrt(v[1] ^ 2 + v[2] ^ 2 + v[3] ^ 2)
        local u = {v[1] / len, v[2] / len, v[3] / len}
        -- Rodrigues: rotate (0, 0, -1) by the angle about the axis.
        local k, th = {a[1], a[2], a[3]}, math.rad(a[4])
        local p = {0, 0, -1}
        local kxp = {k[2] * p[3] - k[3] * p[2], k[3] * p[1] - k[1] * p[3], k[1] * p[2] - k[2] * p[1]}
        local kdp = k[1] * p[1] + k[2] * p[2] + k[3] * p[3]
        local what = "vectorToAngleAxis " .. table.concat(v, " ")
        U.near(k[1] ^ 2 + k[2] ^ 2 + k[3] ^ 2, 1, 1e-5, what .. ": unit axis")
        for i = 1, 3 do
            local rot = p[i] * math.cos(th) + kxp[i] * math.sin(th) + k[i] * kdp * (1 - math.cos(th))
            U.near(rot, u[i], 1e-4, what .. " [" .. i .. "]")
        end
    end
    local a = angleAxis {1, 0, 0}
    U.near(a[2], -1, 1e-6, "(1, 0, 0) turns about -y")
    U.near(a[4], 90, 1e-4, "(1, 0, 0) is a quarter turn")
    local text1, r1 = U.console(zelvo.vectorToAngleAxis)
    zt.eq(text1, "luaReadVec didnt get a table\n", "no argument: the console line")
    zt.eq(table.concat(r1, " "), "0 0 1 0", "no argument: no rotation")
    local text2, r2 = U.console(zelvo.vectorToAngleAxis, 5, {1, 0, 0})
    zt.eq(text2, "luaReadVec didnt get a table\n", "a number: the console line")
    zt.eq(table.concat(r2, " "), "0 0 1 0", "argument 1 is read, not the top")
    local text3, r3 = U.console(zelvo.vectorToAngleAxis, {0, 0, 0})
    zt.eq(text3, "", "a zero vector writes nothing")
    zt.eq(table.concat(r3, " "), "0 0 1 0", "a zero vector: no rotation")
    local r4 = angleAxis({1, 0, 0}, "extra")
    U.near(r4[4], 90, 1e-4, "a second argument is ignored")
end)

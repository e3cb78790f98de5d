-- The texture builders from Lua in a real window: every image form uploaded as what it is
-- (grey as luminance), read back with glGetTexImage; options, units, errors, the normal
-- map's bytes, cube maps, volumes, and the pixel-store state kept around each upload.
package.path = debug.getinfo(1, "S").source:match("^@(.*)/") .. "/?.lua;" .. package.path
local U = require "utilcommon"
local zt = U.zt

local forms = {
    {"img_grey.png", 1}, {"img_greyalpha.png", 2}, {"img_rgb.png", 3}, {"img_rgba.png", 4},
}

local function levelParam(target, pname)
    return gl.glGetTexLevelParameter(target, 0, pname)
end

-- The channel sizes that say which internal format a texture got.
local function checkForm(target, channels, what)
    local lum = levelParam(target, gl.GL_TEXTURE_LUMINANCE_SIZE)
    local red = levelParam(target, gl.GL_TEXTURE_RED_SIZE)
    local alpha = levelParam(target, gl.GL_TEXTURE_ALPHA_SIZE)
    zt.eq(lum > 0, channels <= 2, what .. ": luminance channel")
    zt.eq(red > 0, channels >= 3, what .. ": red channel")
    zt.eq(alpha > 0, channels == 2 or channels == 4, what .. ": alpha channel")
end

local function readFile(path)
    local f = assert(io.open(path, "rb"))
    local s = f:read("*a")
    f:close()
    return s
end

local function filled(n, px)
    local b = {}
    for i = 0, n - 1 do
        for c = 1, 4 do b[i * 4 + c] = px[c] end
    end
    return b
end

U.inFrame(function()
    -- createTex2D: each form, read back texel by texel.
    for _, f in ipairs(forms) do
        local name, w, h = zelvo.createTex2D(U.data(f[1]))
        zt.eq(w, 4, f[1] .. " width")
        zt.eq(h, 4, f[1] .. " height")
        zt.check(type(name) == "number" and name > 0, f[1] .. " name")
        zt.eq(gl.glGet(gl.GL_TEXTURE_BINDING_2D), name, f[1] .. " is bound")
        checkForm(gl.GL_TEXTURE_2D, f[2], "createTex2D " .. f[1])
        U.sameBytes(U.texels(gl.GL_TEXTURE_2D), U.expectedTexels(4, 4, f[2]), "createTex2D " .. f[1])
        -- Mipmaps down to 1 x 1.
        zt.eq(gl.glGetTexLevelParameter(gl.GL_TEXTURE_2D, 2, gl.GL_TEXTURE_WIDTH), 1, f[1] .. " level 2")
    end

    -- A script's pixel-store state neither stretches the image rows nor is lost; a bound
    -- unpack buffer is not taken as the image's source.
    local buffer = gl.glGenBuffer()
    local PIXEL_UNPACK_BUFFER = 0x88EC
    gl.glBindBuffer(PIXEL_UNPACK_BUFFER, buffer)
    gl.glBufferData(PIXEL_UNPACK_BUFFER, 256, nil, gl.GL_STREAM_DRAW)
    gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 8)
    gl.glPixelStore(gl.GL_UNPACK_ROW_LENGTH, 3)
    gl.glPixelStore(gl.GL_UNPACK_SKIP_ROWS, 1)
    gl.glPixelStore(gl.GL_UNPACK_SKIP_IMAGES, 1)
    gl.glPixelStore(gl.GL_UNPACK_IMAGE_HEIGHT, 3)
    gl.glPixelStore(gl.GL_PACK_ALIGNMENT, 2)
    for _, f in ipairs(forms) do
        local name = zelvo.createTex2D(U.data(f[1]))
        gl.glBindBuffer(PIXEL_UNPACK_BUFFER, 0)
        gl.glBindTexture(gl.GL_TEXTURE_2D, name)
        U.sameBytes(U.texels(gl.GL_TEXTURE_2D), U.expectedTexels(4, 4, f[2]),
            "createTex2D under a script's unpack state, " .. f[1])
        gl.glBindBuffer(PIXEL_UNPACK_BUFFER, buffer)
    end
    local nm = zelvo.createNormalMap(U.data("nm_bumps.png"))
    local rgb = U.data("img_rgb.png")
    local cubeUnder = zelvo.createTexCubeMap(rgb, rgb, rgb, rgb, rgb, rgb)
    local volUnder = zelvo.createTex3D(U.data("vol_2x2x2.raw"))
    gl.glBindBuffer(PIXEL_UNPACK_BUFFER, 0)
    gl.glBindTexture(gl.GL_TEXTURE_2D, nm)
    U.sameBytes(U.texels(gl.GL_TEXTURE_2D), U.bytesOf(readFile(U.data("nm_bumps_h1.expect"))),
        "createNormalMap under a script's unpack state")
    gl.glBindTexture(gl.GL_TEXTURE_CUBE_MAP, cubeUnder)
    U.sameBytes(U.texels(gl.GL_TEXTURE_CUBE_MAP_POSITIVE_X + 5), U.expectedTexels(4, 4, 3),
        "createTexCubeMap under a script's unpack state")
    gl.glBindTexture(gl.GL_TEXTURE_3D, volUnder)
    local slice = {}
    for i = 0, 15 do slice[i + 1] = U.sample(i % 8, math.floor(i / 8), 0) end
    U.sameBytes(U.texels(gl.GL_TEXTURE_3D), slice, "createTex3D under a script's unpack state")
    gl.glBindBuffer(PIXEL_UNPACK_BUFFER, buffer)
    zt.eq(gl.glGet(gl.GL_UNPACK_ALIGNMENT), 8, "unpack alignment kept")
    zt.eq(gl.glGet(gl.GL_UNPACK_ROW_LENGTH), 3, "unpack row length kept")
    zt.eq(gl.glGet(gl.GL_UNPACK_SKIP_ROWS), 1, "unpack skip rows kept")
    zt.eq(gl.glGet(gl.GL_PACK_ALIGNMENT), 2, "pack alignment kept")
    gl.glBindBuffer(PIXEL_UNPACK_BUFFER, 0)
    gl.glPixelStore(gl.GL_UNPACK_ALIGNMENT, 4)
    gl.glPixelStore(gl.GL_UNPACK_ROW_LENGTH, 0)
    gl.glPixelStore(gl.GL_UNPACK_SKIP_ROWS, 0)
    gl.glPixelStore(gl.GL_UNPACK_SKIP_IMAGES, 0)
    gl.glPixelStore(gl.GL_UNPACK_IMAGE_HEIGHT, 0)
    gl.glPixelStore(gl.GL_PACK_ALIGNMENT, 4)
    zt.eq(gl.glGetError(), 0, "no OpenGL error after the builders")

    -- The option table: a unit and filters; unit 0 is active afterwards.
    local name = zelvo.createTex2D {file = U.data("img_rgba.png"), unit = 2,
        minFilter = gl.GL_NEAREST, magFilter = gl.GL_NEAREST}
    zt.eq(gl.glGet(gl.GL_ACTIVE_TEXTURE), gl.GL_TEXTURE0, "unit 0 active again")
    gl.glActiveTexture(gl.GL_TEXTURE0 + 2)
    zt.eq(gl.glGet(gl.GL_TEXTURE_BINDING_2D), name, "bound on unit 2")
    U.sameBytes(U.texels(gl.GL_TEXTURE_2D), U.expectedTexels(4, 4, 4), "texture on unit 2")
    gl.glActiveTexture(gl.GL_TEXTURE0)

    local file = U.data("none.png")
    local errors = {
        {"no argument", {}, "expected at least 1 param"},
        {"table without file", {{unit = 1}}, "couldnt find the file parameter"},
        {"boolean", {true}, "couldnt find the filename"},
        {"file a table", {{file = {}}}, "couldnt find the filename"},
        {"missing file", {file}, "couldnt load the image file " .. file},
        {"missing file in a table", {{file = file}}, "couldnt load the image file " .. file},
    }
    for _, e in ipairs(errors) do
        zt.eq(U.raises("createTex2D " .. e[1], zelvo.createTex2D, unpack(e[2])), e[3], "createTex2D " .. e[1])
    end

    -- createNormalMap: the flat limit, the single-precision grey level, expected bytes.
    local function normalBytes(...)
        local n = zelvo.createNormalMap(...)
        gl.glBindTexture(gl.GL_TEXTURE_2D, n)
        return U.texels(gl.GL_TEXTURE_2D)
    end
    U.sameBytes(normalBytes(U.data("nm_flat128.png")), filled(16, {127, 127, 255, 128}), "normal map of grey 128")
    U.sameBytes(normalBytes(U.data("nm_grey7.png")), filled(16, {127, 127, 255, 6}), "normal map of grey 7")
    local h1 = U.bytesOf(readFile(U.data("nm_bumps_h1.expect")))
    U.sameBytes(normalBytes(U.data("nm_bumps.png")), h1, "normal map, height 1 by default")
    U.sameBytes(normalBytes(U.data("nm_bumps.png"), nil), h1, "normal map, nil height")
    U.sameBytes(normalBytes(U.data("nm_bumps.png"), 1), h1, "normal map, height 1")
    U.sameBytes(normalBytes {file = U.data("nm_bumps.png"), height = 0.25},
        U.bytesOf(readFile(U.data("nm_bumps_h0.25.expect"))), "normal map, height 0.25 in a table")
    -- Grey images give their grey byte, colour images their weighted colours (the RGBA
    -- fixture's colours are nm_bumps.png's).
    local greyExpect = U.bytesOf(readFile(U.data("nm_bumps_grey_h1.expect")))
    U.sameBytes(normalBytes(U.data("img_grey.png")), greyExpect, "normal map of a grey image")
    U.sameBytes(normalBytes(U.data("img_greyalpha.png")), greyExpect, "normal map of a grey and alpha image")
    U.sameBytes(normalBytes(U.data("img_rgb.png")), h1, "normal map of an RGB image")
    U.sameBytes(normalBytes(U.data("img_rgba.png")), h1, "normal map of an RGBA image")
    local greys = {}
    for i = 0, 15 do greys[i + 1] = U.sample(i % 4, math.floor(i / 4), 0) end
    for _, height in ipairs {0, 0 / 0} do
        local b = normalBytes(U.data("img_grey.png"), height)
        local want = {}
        for i = 1, 16 do
            for c, v in ipairs {127, 127, 255, greys[i]} do want[(i - 1) * 4 + c] = v end
        end
        U.sameBytes(b, want, "normal map, height " .. tostring(height))
    end
    local n = zelvo.createNormalMap {file = U.data("nm_bumps.png"), unit = 1}
    gl.glActiveTexture(gl.GL_TEXTURE1)
    zt.eq(gl.glGet(gl.GL_TEXTURE_BINDING_2D), n, "normal map bound on unit 1")
    gl.glActiveTexture(gl.GL_TEXTURE0)
    zt.eq(gl.glGet(gl.GL_ACTIVE_TEXTURE), gl.GL_TEXTURE0, "normal map: unit 0 active again")
    zt.eq(U.raises("createNormalMap()", zelvo.createNormalMap), "expected at least 1 param", "createNormalMap()")
    zt.eq(U.raises("createNormalMap{}", zelvo.createNormalMap, {}), "couldnt find the file parameter", "createNormalMap{}")
    zt.eq(U.raises("createNormalMap(false)", zelvo.createNormalMap, false), "couldnt find the filename", "createNormalMap(false)")
    zt.eq(U.raises("createNormalMap missing", zelvo.createNormalMap, file), "unable to load the image file " .. file,
        "createNormalMap of a missing file")

    -- createTexCubeMap: six faces of one form (a cube map's faces share their format).
    local paths = {}
    for _, f in ipairs(forms) do
        for i = 1, 6 do paths[i] = U.data(f[1]) end
        local cube = zelvo.createTexCubeMap(unpack(paths))
        zt.eq(gl.glGet(gl.GL_TEXTURE_BINDING_CUBE_MAP), cube, "cube map bound")
        for i = 1, 6 do
            local target = gl.GL_TEXTURE_CUBE_MAP_POSITIVE_X + i - 1
            checkForm(target, f[2], "cube face " .. i .. " of " .. f[1])
            U.sameBytes(U.texels(target), U.expectedTexels(4, 4, f[2]), "cube face " .. i .. " of " .. f[1])
        end
    end
    local cube = gl.glGet(gl.GL_TEXTURE_BINDING_CUBE_MAP)
    zt.eq(U.raises("five faces", zelvo.createTexCubeMap, unpack(paths, 1, 5)), "expected six filenames", "five faces")
    local bad = {paths[1], paths[2], {}, paths[4], paths[5], paths[6]}
    zt.eq(U.raises("face 3 a table", zelvo.createTexCubeMap, unpack(bad)), "couldnt find the filename 3", "face 3 a table")
    bad[3] = file
    zt.eq(U.raises("face 3 missing", zelvo.createTexCubeMap, unpack(bad)), "couldnt load the image file " .. file, "face 3 missing")
    local partial = gl.glGet(gl.GL_TEXTURE_BINDING_CUBE_MAP)
    zt.check(partial ~= cube and partial > 0, "the failed cube map keeps its name")
    zt.eq(levelParam(gl.GL_TEXTURE_CUBE_MAP_POSITIVE_X + 1, gl.GL_TEXTURE_WIDTH), 4, "faces before the failure were uploaded")
    zt.eq(levelParam(gl.GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2, gl.GL_TEXTURE_WIDTH), 0, "the failing face was not")

    -- createTex3D: the voxels of every slice; sizes checked before anything is read.
    local vol = zelvo.createTex3D(U.data("vol_2x2x2.raw"))
    zt.eq(gl.glGet(gl.GL_TEXTURE_BINDING_3D), vol, "volume bound")
    local want = {}
    for i = 0, 31 do want[i + 1] = U.sample(i % 8, math.floor(i / 8), 0) end
    zt.eq(levelParam(gl.GL_TEXTURE_3D, gl.GL_TEXTURE_DEPTH), 2, "volume depth")
    -- gl.glGetTexImage hands back the first slice only.
    U.sameBytes(U.texels(gl.GL_TEXTURE_3D), {unpack(want, 1, 16)}, "volume voxels of slice 0")
    local volumeErrors = {
        {"no argument", {}, "expected a filename"},
        {"two arguments", {U.data("vol_2x2x2.raw"), 1}, "expected a filename"},
        {"a table", {{}}, "couldnt find the filename"},
        {"missing file", {file}, "failed to open file " .. file},
        {"empty file", {U.data("vol_empty.raw")}, "got bad size 0 0 0 "},
        {"half a size", {U.data("vol_half_size.raw")}, "got bad size 2 0 0 "},
        {"negative width", {U.data("vol_negative.raw")}, "got bad size -1 2 2 "},
        {"sizes only", {U.data("vol_short.raw")}, "only read 0 of 4 bytes"},
        {"truncated voxels", {U.data("vol_truncated.raw")}, "only read 10 of 32 bytes"},
        {"largest volume, no voxels", {U.data("vol_max.raw")}, "only read 0 of 1073741824 bytes"},
        {"one slice more", {U.data("vol_over_max.raw")}, "failed to alloc buffer of size 1077936128"},
        {"2^31 - 1 cubed", {U.data("vol_huge.raw")}, "failed to alloc buffer of size 39614081201791936601413124092"},
    }
    for _, e in ipairs(volumeErrors) do
        zt.eq(U.raises("createTex3D " .. e[1], zelvo.createTex3D, unpack(e[2])), e[3], "createTex3D " .. e[1])
    end
    zt.eq(gl.glGetError(), 0, "no OpenGL error after the failures")
end)

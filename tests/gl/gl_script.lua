-- What a script run by lua5.1 sees of the gl table inside the frame loop: the
-- names, the constants, the argument rules, glGet's forms and a drawn triangle.
local zt = require "zelvotest"
local zelvo = require "zelvo"

local function raises(f, message, what)
    local ok, err = pcall(f)
    zt.check(not ok, what .. " raises")
    if not ok then
        zt.eq(tostring(err):sub(-#message), message, what)
    end
end

local function checks()
    -- Names of the naming rule only.
    for _, name in ipairs { "glVertex", "glRotate", "glGenTexture", "glActiveTexture",
                            "glMultiTexCoord", "glGet", "glTexImage3D" } do
        zt.eq(type(gl[name]), "function", name)
    end
    for _, name in ipairs { "glVertex2d", "glRotated", "glActiveTextureARB", "glGenTextures" } do
        zt.eq(gl[name], nil, name)
    end
    zt.eq(gl.GL_CLIENT_ALL_ATTRIB_BITS, -1, "GL_CLIENT_ALL_ATTRIB_BITS")
    zt.eq(gl.GL_ALL_ATTRIB_BITS, 1048575, "GL_ALL_ATTRIB_BITS")
    zt.eq(gl.GL_VERSION_2_0, 1, "GL_VERSION_2_0")
    zt.eq(gl.GL_LOGIC_OP, nil, "GL_LOGIC_OP")
    zt.eq(gl.GL_TEXTURE_COMPONENTS, nil, "GL_TEXTURE_COMPONENTS")
    zt.eq(gl.GL_SRC3_RGB, 0x8583, "GL_SRC3_RGB")
    zt.eq(gl.GL_SOURCE3_RGB, 0x8583, "GL_SOURCE3_RGB")
    zt.eq(gl.GL_OPERAND7_ALPHA, 0x859F, "GL_OPERAND7_ALPHA")
    zt.eq(gl.GL_RGBA_FLOAT32, 34836, "GL_RGBA_FLOAT32")

    -- Integer arguments through a texture binding read back as signed.
    for _, c in ipairs { { 7.9, 7 }, { -7.9, -7 }, { "12", 12 }, { 4294967295, -2147483648 },
                         { true, 0 }, { nil, 0 } } do
        gl.glBindTexture(gl.GL_TEXTURE_2D, c[1])
        zt.eq(gl.glGet(gl.GL_TEXTURE_BINDING_2D), c[2], "binding of " .. tostring(c[1]))
        gl.glBindTexture(gl.GL_TEXTURE_2D, 0)
        gl.glDeleteTexture(c[2])
    end
    -- Flags by Lua truth.
    gl.glDepthMask(0)
    zt.eq(gl.glGet(gl.GL_DEPTH_WRITEMASK), true, "glDepthMask(0)")
    gl.glDepthMask()
    zt.eq(gl.glGet(gl.GL_DEPTH_WRITEMASK), false, "glDepthMask()")
    gl.glDepthMask(true)

    raises(function() gl.glColor({ 1, 0 }) end,
           "single parameter got an unknown sized table, size 2", "glColor({1, 0})")
    raises(function() gl.glColor(1, 0) end, "expected table, 3, or 4 parameters", "glColor(1, 0)")
    raises(function() gl.glVertex(0.5) end, "expected a table", "glVertex(0.5)")
    raises(function() gl.glGet() end, "expected one parameter", "glGet()")
    zt.eq(select("#", gl.glGet(gl.GL_VENDOR)), 0, "glGet(GL_VENDOR)")

    -- Matrix state round trip.
    gl.glMatrixMode(gl.GL_MODELVIEW)
    gl.glPushMatrix()
    local src = { 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1 }
    gl.glLoadMatrix(src)
    local m = gl.glGet(gl.GL_MODELVIEW_MATRIX)
    zt.eq(#m, 16, "matrix size")
    for i = 1, 16 do zt.eq(m[i], src[i], "matrix entry " .. i) end
    gl.glPopMatrix()

    -- A triangle over the lower left corner, read back.
    gl.glViewport(0, 0, 64, 64)
    gl.glDisable(gl.GL_DEPTH_TEST, gl.GL_LIGHTING, gl.GL_TEXTURE_2D, gl.GL_BLEND, gl.GL_CULL_FACE)
    gl.glClearColor(0, 0, 1, 1)
    gl.glClear(gl.GL_COLOR_BUFFER_BIT)
    gl.glMatrixMode(gl.GL_PROJECTION); gl.glPushMatrix(); gl.glLoadIdentity()
    gl.glOrtho(0, 64, 0, 64, -1, 1)
    gl.glMatrixMode(gl.GL_MODELVIEW); gl.glPushMatrix(); gl.glLoadIdentity()
    gl.glColor(1, 0, 0)
    gl.glBegin(gl.GL_TRIANGLES)
    gl.glVertex(0, 0); gl.glVertex({ 64, 0 }); gl.glVertex(0, 32, 0)
    gl.glEnd()
    gl.glFinish()
    local px = gl.glReadPixels(0, 0, 64, 64, gl.GL_RGB)
    local wrong = 0
    for y = 0, 63 do
        for x = 0, 63 do
            local inside = (x + 0.5) + 2 * (y + 0.5) < 64
            local i = (y * 64 + x) * 3
            local r, g, b = px[i + 1], px[i + 2], px[i + 3]
            if inside and not (r == 1 and g == 0 and b == 0) then wrong = wrong + 1 end
            if not inside and not (r == 0 and g == 0 and b == 1) then wrong = wrong + 1 end
        end
    end
    zt.eq(wrong, 0, "pixels differing from the triangle")
    gl.glMatrixMode(gl.GL_PROJECTION); gl.glPopMatrix()
    gl.glMatrixMode(gl.GL_MODELVIEW); gl.glPopMatrix()
end

local frames = 0
zelvo.run(function()
    frames = frames + 1
    if frames == 2 then
        local ok, err = pcall(checks)
        zt.check(ok, "checks ran: " .. tostring(err))
        zelvo.exit()
    end
end)
zt.eq(frames, 2, "frames")
zt.finish()

-- What a script sees of the bulk-data wrappers through the plug-in: uploads read back,
-- pixels of a drawn scene, indexed draws, selection and feedback, and hostile input
-- that must end in a Lua error, never a crash. Runs its checks in the first frame.
local t = require "zelvotest"
require "zelvo"

-- Runs draw with the vertex array read from a new buffer object, whose data store holds
-- `bytes` (none when nil), as `size` values of `type` an element; then takes the array and
-- the buffer down again and raises what draw raised.
local function withBufferArray(bytes, size, type, draw)
    local b = gl.glGenBuffer()
    gl.glBindBuffer(gl.GL_ARRAY_BUFFER, b)
    if bytes then gl.glBufferData(gl.GL_ARRAY_BUFFER, bytes, nil, gl.GL_STATIC_DRAW) end
    gl.glVertexPointer(size, type, 0, 0)
    gl.glEnableClientState(gl.GL_VERTEX_ARRAY)
    local ok, err = pcall(draw)
    gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
    gl.glBindBuffer(gl.GL_ARRAY_BUFFER, 0)
    gl.glDeleteObject(b)
    error(err, 0)
end

-- A draw the store holds: refusing it raises a text of its own, not the refusal's.
local function drawsWhole(first, count, what)
    if not pcall(gl.glDrawArrays, gl.GL_POINTS, first, count) then error(what .. ": refused", 0) end
end

local function hostile()
    local cases = {
        {function() gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 65536, 65536, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, {}) end,
         "failed to alloc buffer for size=17179869184: w=65536 h=65536 components=4"},
        {function() gl.glReadPixels(0, 0, 2, 2, gl.GL_RGBA, gl.GL_FLOAT, 0) end,
         "expected a bound pixel pack buffer for the offset form"},
        {function() gl.glVertexPointer(3, gl.GL_FLOAT, 0, 0) end,
         "expected a bound array buffer for the offset form"},
        {function() gl.glVertexPointer({{1, 2}, {1, 2, 3}}) end,
         "i was reading vecs of length 2 when i found one of differing length 3"},
        {function()
            gl.glVertexPointer({{0, 0}, {1, 0}, {1, 1}})
            gl.glEnableClientState(gl.GL_VERTEX_ARRAY)
            local ok, err = pcall(gl.glDrawElements, gl.GL_TRIANGLES, 3, {0, 1, 2 ^ 31})
            gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
            error(err, 0)
         end, "draw reads past the client arrays"},
        -- Arrays in buffer objects: one with no data store at all (OpenGL would read
        -- element 7 of three floats at address 0x54), one with a store of one vertex.
        {function()
            withBufferArray(nil, 3, gl.GL_FLOAT, function() gl.glArrayElement(7) end)
         end, "draw reads past the client arrays"},
        {function()
            withBufferArray(12, 3, gl.GL_FLOAT, function()
                drawsWhole(0, 1, "the one vertex the store holds")
                gl.glDrawArrays(gl.GL_POINTS, 0, 100000)
            end)
         end, "draw reads past the client arrays"},
        -- Drawn where the renderer reads the arrays itself: into a list being compiled,
        -- in selection and in feedback mode, from a buffer with no data store.
        {function()
            local b = gl.glGenBuffer()
            gl.glBindBuffer(gl.GL_ARRAY_BUFFER, b)
            gl.glVertexPointer(3, gl.GL_FLOAT, 0, 0)
            gl.glBindBuffer(gl.GL_ARRAY_BUFFER, 0)
            gl.glEnableClientState(gl.GL_VERTEX_ARRAY)
            local errs = {}
            local list = gl.glGenList()
            gl.glNewList(list, gl.GL_COMPILE)
            errs[1] = select(2, pcall(gl.glDrawArrays, gl.GL_POINTS, 0, 8))
            gl.glEndList()
            gl.glSelectBuffer(64)
            gl.glRenderMode(gl.GL_SELECT)
            errs[2] = select(2, pcall(gl.glDrawArrays, gl.GL_POINTS, 0, 8))
            gl.glRenderMode(gl.GL_RENDER)
            gl.glFeedbackBuffer(64, gl.GL_3D)
            gl.glRenderMode(gl.GL_FEEDBACK)
            errs[3] = select(2, pcall(gl.glDrawArrays, gl.GL_POINTS, 0, 8))
            gl.glRenderMode(gl.GL_RENDER)
            gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
            gl.glDeleteLists(list, 1)
            gl.glDeleteObject(b)
            error(table.concat(errs, "|"), 0)
         end, "draw reads past the client arrays|draw reads past the client arrays|draw reads past the client arrays"},
        -- A packed type (GL_INT_2_10_10_10_REV) holds a whole element in four bytes: a
        -- 64-byte store gives 16 of them, the 17th is past it.
        {function()
            withBufferArray(64, 4, 0x8D9F, function()
                drawsWhole(0, 16, "the 16 packed elements the store holds")
                gl.glDrawArrays(gl.GL_POINTS, 0, 17)
            end)
         end, "draw reads past the client arrays"},
        {function() gl.glSelectBuffer(-1) end, "expected a size from 0 to 16777216"},
        {function() gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE,
                                    gl.glGetPointer(gl.GL_FOG_COORD_ARRAY_POINTER)) end,
         "light userdata does not point at pixel data"},
    }
    for i, c in ipairs(cases) do
        local ok, err = pcall(c[1])
        t.check(not ok, "hostile case " .. i .. " raised")
        t.contains(tostring(err), c[2], "hostile case " .. i)
    end
end

local function checks()
    gl.glMatrixMode(gl.GL_PROJECTION) gl.glLoadIdentity() gl.glOrtho(0, 64, 0, 64, -1, 1)
    gl.glMatrixMode(gl.GL_MODELVIEW) gl.glLoadIdentity()
    gl.glViewport(0, 0, 64, 64)
    gl.glDisable(gl.GL_DEPTH_TEST) gl.glDisable(gl.GL_LIGHTING) gl.glDisable(gl.GL_TEXTURE_2D)

    -- uploads, read back as floats: k / 255 comes back exactly
    local tex = gl.glGenTexture()
    gl.glBindTexture(gl.GL_TEXTURE_2D, tex)
    local s = string.char(0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255)
    gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, s)
    local back = gl.glGetTexImage(gl.GL_TEXTURE_2D, 0)
    t.eq(#back, 16, "string upload size")
    for k = 1, 16 do t.eq(math.floor(back[k] * 255 + 0.5), s:byte(k), "string byte " .. k) end
    gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE,
                    function(x, y) return x, y, 0.5, 1 end)
    back = gl.glGetTexImage(gl.GL_TEXTURE_2D, 0)
    t.eq(back[13], 1, "function pixel (1,1) red") t.eq(back[14], 1, "function pixel (1,1) green")
    t.eq(math.floor(back[15] * 255 + 0.5), 128, "function pixel blue")
    gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_LUMINANCE, 2, 1, 0, gl.GL_LUMINANCE, gl.GL_FLOAT, {0.2, 0.8})
    back = gl.glGetTexImage(gl.GL_TEXTURE_2D, 0)
    t.eq(math.floor(back[5] * 255 + 0.5), 204, "table upload")
    gl.glBindTexture(gl.GL_TEXTURE_2D, 0)
    gl.glDeleteTexture(tex)

    -- a drawn scene through indexed client arrays, read back
    gl.glClearColor(0, 0, 0, 1) gl.glClear(gl.GL_COLOR_BUFFER_BIT)
    gl.glVertexPointer({{0, 0}, {64, 0}, {64, 32}, {0, 32}})
    gl.glColorPointer({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}})
    gl.glEnableClientState(gl.GL_VERTEX_ARRAY) gl.glEnableClientState(gl.GL_COLOR_ARRAY)
    gl.glDrawElements(gl.GL_TRIANGLES, 6, {0, 1, 2, 0, 2, 3})
    gl.glDisableClientState(gl.GL_COLOR_ARRAY) gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
    local px = gl.glReadPixels(10, 10, 1, 1, gl.GL_RGB, gl.GL_FLOAT)
    t.eq(px[1], 0, "drawn red") t.eq(px[2], 1, "drawn green")
    px = gl.glReadPixels(10, 50, 1, 1, gl.GL_RGB, gl.GL_FLOAT)
    t.eq(px[2], 0, "above the quad")

    -- selection: the square under a 2 x 2 pick region around (48, 48)
    gl.glSelectBuffer(32)
    gl.glRenderMode(gl.GL_SELECT)
    gl.glInitNames() gl.glPushName(0)
    gl.glMatrixMode(gl.GL_PROJECTION) gl.glLoadIdentity()
    gl.glTranslate((64 - 2 * 48) / 2, (64 - 2 * 48) / 2, 0) gl.glScale(32, 32, 1)
    gl.glOrtho(0, 64, 0, 64, -1, 1)
    gl.glMatrixMode(gl.GL_MODELVIEW)
    gl.glLoadName(1) gl.glRect(0, 0, 20, 20)
    gl.glLoadName(2) gl.glRect(40, 40, 60, 60)
    local hits, buf = gl.glRenderMode(gl.GL_RENDER)
    t.eq(hits, 1, "one hit")
    t.eq(buf and buf[4], 2, "the second square's name")

    -- feedback: window coordinates of a point
    gl.glMatrixMode(gl.GL_PROJECTION) gl.glLoadIdentity() gl.glOrtho(0, 64, 0, 64, -1, 1)
    gl.glMatrixMode(gl.GL_MODELVIEW)
    gl.glFeedbackBuffer(8, gl.GL_2D)
    gl.glRenderMode(gl.GL_FEEDBACK)
    gl.glBegin(gl.GL_POINTS) gl.glVertex(12, 34) gl.glEnd()
    local n, fb = gl.glRenderMode(gl.GL_RENDER)
    t.eq(n, 3, "feedback values")
    t.eq(fb and fb[2], 12, "feedback x") t.eq(fb and fb[3], 34, "feedback y")

    hostile()
end

zelvo.run(function()
    local ok, err = pcall(checks)
    t.check(ok, "checks ran: " .. tostring(err))
    t.finish()
end)
t.fail("the display function never ran")
t.finish()

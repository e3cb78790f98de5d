-- Calls made while OpenGL is in a state a script can leave it in, and read-backs of sizes
-- that would exhaust memory. The states: a primitive open (after glBegin, or begun by a
-- display list, which no flag of the glBegin wrapper sees), client arrays enabled that the
-- call does not own (an edge-flag array with no pointer while polygons are drawn as lines,
-- fog-coordinate and secondary-colour arrays with none, colour, index and
-- texture-coordinate arrays over one-element tables), another texture unit active. Each call gives its error, or does its work and leaves the script's state
-- as it was; run under the sanitizer build too, where a stray read ends the test.
package.path = debug.getinfo(1, "S").source:match("^@(.*)/") .. "/?.lua;" .. package.path
local U = require "utilcommon"
local zt = U.zt

local work = zt.workdir()
local function copy(from, to) zt.writeFile(work .. "/" .. to, assert(zt.readFile(from))) end
local function objData(name) return zt.env("ZELVO_TEST_DATA") .. "/obj/" .. name end

-- The vertex, normal and texture-coordinate arrays are the model's own; the rest a
-- script may leave enabled.
local ownArrays = {"GL_VERTEX_ARRAY", "GL_NORMAL_ARRAY", "GL_TEXTURE_COORD_ARRAY"}
local otherArrays = {"GL_COLOR_ARRAY", "GL_EDGE_FLAG_ARRAY", "GL_INDEX_ARRAY",
    "GL_FOG_COORDINATE_ARRAY", "GL_SECONDARY_COLOR_ARRAY"}

local function enabled(name) return gl.glIsEnabled(gl[name]) end

U.inFrame(function()
    local img = U.data("img_rgb.png")
    local six = {img, img, img, img, img, img}
    copy(U.data("quad.obj"), "quad.obj")
    for _, f in ipairs({"textured.obj", "textured.mtl", "yellow.ppm"}) do copy(objData(f), f) end
    copy(objData("textured.obj"), "inside.obj")   -- first loaded inside a primitive
    local quad = zelvo.loadOBJ("quad.obj")
    local textured = zelvo.loadOBJ("textured.obj")
    zt.eq(quad, 0, "the quad loads")
    zt.eq(textured, 1, "the textured model loads")
    zelvo.objCreateAttributeArray(quad, "weight", 3)

    -- Ends in the middle of a primitive: calling it opens one as glBegin would.
    local beginsAPoint = gl.glGenList()
    gl.glNewList(beginsAPoint, gl.GL_COMPILE)
    gl.glBegin(gl.GL_POINTS)
    gl.glEndList()
    -- Compiled and executed while its primitive is open; a list a refused call could
    -- delete.
    local compiled = gl.glGenList()
    local spare = gl.glGenList()

    -- A texture as large as 2^26 texels, four floats each on reading back: one past 2^28.
    local big = gl.glGenTexture()
    gl.glBindTexture(gl.GL_TEXTURE_2D, big)
    gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_ALPHA, 8192, 8193, 0, gl.GL_ALPHA,
        gl.GL_UNSIGNED_BYTE, "")
    zt.eq(gl.glGetTexLevelParameter(gl.GL_TEXTURE_2D, 0, gl.GL_TEXTURE_HEIGHT), 8193,
        "the large texture exists")
    gl.glBindTexture(gl.GL_TEXTURE_2D, 0)

    local states = {
        begun = {
            enter = function() gl.glBegin(gl.GL_POINTS) end,
            leave = function() gl.glEnd() end,
        },
        listBegun = {
            enter = function() gl.glCallList(beginsAPoint) end,
            leave = function() gl.glEnd() end,
        },
        -- A primitive opened while a list is compiled and executed: glGetIntegerv still
        -- answers there, glGetString does not.
        listExecuted = {
            enter = function()
                gl.glNewList(compiled, gl.GL_COMPILE_AND_EXECUTE)
                gl.glBegin(gl.GL_POINTS)
                gl.glEvalPoint(16, 0)
            end,
            leave = function()
                gl.glEnd()
                gl.glEndList()
            end,
        },
        -- Every array a script can enable beside the model's: three with no pointer at
        -- all, two over a table of one element; the current colour is green.
        strayArrays = {
            enter = function()
                gl.glColorPointer({{1, 0, 0}})
                gl.glTexCoordPointer({{0.5, 0.5}})
                gl.glIndexPointer({3})
                gl.glEnableClientState(gl.GL_COLOR_ARRAY, gl.GL_TEXTURE_COORD_ARRAY,
                    gl.GL_EDGE_FLAG_ARRAY, gl.GL_INDEX_ARRAY, gl.GL_FOG_COORDINATE_ARRAY,
                    gl.GL_SECONDARY_COLOR_ARRAY)
            end,
            leave = function()
                for _, a in ipairs(otherArrays) do gl.glDisableClientState(gl[a]) end
                gl.glDisableClientState(gl.GL_TEXTURE_COORD_ARRAY)
            end,
        },
        -- Edge flags are read where polygons are drawn as lines; this one has no pointer.
        edgeFlagsInLines = {
            enter = function()
                gl.glPolygonMode(gl.GL_FRONT_AND_BACK, gl.GL_LINE)
                gl.glEnableClientState(gl.GL_EDGE_FLAG_ARRAY)
            end,
            leave = function()
                gl.glDisableClientState(gl.GL_EDGE_FLAG_ARRAY)
                gl.glPolygonMode(gl.GL_FRONT_AND_BACK, gl.GL_FILL)
            end,
        },
        unit1 = {
            enter = function()
                gl.glActiveTexture(gl.GL_TEXTURE1)
                gl.glColorPointer({{1, 0, 0}})
                gl.glEnableClientState(gl.GL_COLOR_ARRAY, gl.GL_EDGE_FLAG_ARRAY)
            end,
            leave = function()
                gl.glDisableClientState(gl.GL_COLOR_ARRAY, gl.GL_EDGE_FLAG_ARRAY)
                gl.glActiveTexture(gl.GL_TEXTURE0)
            end,
        },
    }

    -- Checks of a draw under strayArrays or unit1, made before the state is left: the
    -- model's own arrays end disabled, every other one enabled as the script left it.
    local function arraysAsLeft(others)
        return function(what)
            for _, a in ipairs(ownArrays) do
                if a ~= "GL_TEXTURE_COORD_ARRAY" or not others[a] then
                    zt.eq(enabled(a), false, what .. ": " .. a .. " disabled after the draw")
                end
            end
            for a in pairs(others) do
                zt.eq(enabled(a), true, what .. ": " .. a .. " enabled again")
            end
        end
    end
    local allOthers = {GL_COLOR_ARRAY = true, GL_EDGE_FLAG_ARRAY = true, GL_INDEX_ARRAY = true,
        GL_FOG_COORDINATE_ARRAY = true, GL_SECONDARY_COLOR_ARRAY = true}
    local strayLeft = arraysAsLeft(allOthers)
    -- A draw that reads no client arrays leaves every one of them as it was.
    local function strayUntouched(what)
        for a in pairs(allOthers) do zt.eq(enabled(a), true, what .. ": " .. a .. " untouched") end
        zt.eq(enabled("GL_TEXTURE_COORD_ARRAY"), true, what .. ": GL_TEXTURE_COORD_ARRAY untouched")
    end

    -- The quad covers the upper right quarter of the viewport; next to its first vertex
    -- (the centre) it shows the current colour, green, unless a colour array was read.
    local function greenAtTheCentre(what)
        local vp = gl.glGet(gl.GL_VIEWPORT)
        local x = vp[1] + math.floor(vp[3] / 2) + 2
        local y = vp[2] + math.floor(vp[4] / 2) + 2
        local p = gl.glReadPixels(x, y, 1, 1, gl.GL_RGB, gl.GL_FLOAT)
        zt.eq(string.format("%.2f %.2f %.2f", p[1], p[2], p[3]), "0.00 1.00 0.00",
            what .. ": the pixel beside the first vertex")
    end
    local function unit1Kept(what)
        zt.eq(gl.glGet(gl.GL_ACTIVE_TEXTURE), gl.GL_TEXTURE1, what .. ": unit 1 stays active")
        arraysAsLeft({GL_COLOR_ARRAY = true, GL_EDGE_FLAG_ARRAY = true})(what)
    end

    local function inside(fn) return fn .. " cannot be called between glBegin and glEnd" end
    local function alloc(size, w, h, c)
        return string.format("failed to alloc buffer for size=%d: w=%d h=%d components=%d",
            size, w, h, c)
    end
    local font = zt.sourceDir() .. "/consoledata/font.png"
    local fontNotLoaded = "ConsoleFont: couldnt load the image file " .. font .. "; the console keeps its font\n"
    local z = zelvo

    -- Each row: name, state (or none), call, then "error" and its message or the number
    -- of values returned; `before` checks run in the state, `after` ones once it is left.
    local cases = {
        {"createTex2D after glBegin", "begun", function() return z.createTex2D(img) end,
            "error", inside("createTex2D")},
        {"createTex2D in a list's primitive", "listBegun", function() return z.createTex2D(img) end,
            "error", inside("createTex2D")},
        {"createTex2D with a table", "begun", function() return z.createTex2D({file = img, unit = 1}) end,
            "error", inside("createTex2D")},
        {"createNormalMap after glBegin", "begun", function() return z.createNormalMap(img) end,
            "error", inside("createNormalMap")},
        {"createNormalMap in a list's primitive", "listBegun", function() return z.createNormalMap(img, 2) end,
            "error", inside("createNormalMap")},
        {"createTexCubeMap after glBegin", "begun", function() return z.createTexCubeMap(unpack(six)) end,
            "error", inside("createTexCubeMap")},
        {"createTexCubeMap in a list's primitive", "listBegun", function() return z.createTexCubeMap(unpack(six)) end,
            "error", inside("createTexCubeMap")},
        {"createTex2D in a list executed as compiled", "listExecuted", function() return z.createTex2D(img) end,
            "error", inside("createTex2D")},
        {"createNormalMap in a list executed as compiled", "listExecuted", function() return z.createNormalMap(img) end,
            "error", inside("createNormalMap")},
        {"createTexCubeMap in a list executed as compiled", "listExecuted", function()
            return z.createTexCubeMap(unpack(six))
        end, "error", inside("createTexCubeMap")},
        {"gluUnProject in a list executed as compiled", "listExecuted", function()
            return z.gluUnProject({0, 0, 0}, {}, {}, {0, 0, 4, 4})
        end, "error", inside("gluUnProject")},
        {"drawSphere in a list executed as compiled", "listExecuted", function() return z.drawSphere() end,
            "error", inside("drawSphere")},
        -- The mipmap step refuses by itself: the font is not made, which the command
        -- reports in a line; the old one stays.
        {"ConsoleFont in a list executed as compiled", "listExecuted", function()
            return z.cvarExec("ConsoleFont " .. font)
        end, 0, console = fontNotLoaded},
        {"glNewList after glBegin", "begun", function() return gl.glNewList(spare, gl.GL_COMPILE) end,
            "error", inside("glNewList")},
        {"glNewList in a list's primitive", "listBegun", function() return gl.glNewList(spare, gl.GL_COMPILE) end,
            "error", inside("glNewList")},
        {"glNewList in a list executed as compiled", "listExecuted", function()
            return gl.glNewList(spare, gl.GL_COMPILE)
        end, "error", inside("glNewList")},
        {"glEndList after glBegin", "begun", function() return gl.glEndList() end,
            "error", inside("glEndList")},
        {"glEndList in a list's primitive", "listBegun", function() return gl.glEndList() end,
            "error", inside("glEndList")},
        {"glEndList in a list executed as compiled", "listExecuted", function() return gl.glEndList() end,
            "error", inside("glEndList")},
        {"glGenList after glBegin", "begun", function() return gl.glGenList() end,
            "error", inside("glGenList")},
        {"glGenList in a list executed as compiled", "listExecuted", function() return gl.glGenList(2) end,
            "error", inside("glGenList")},
        {"glDeleteLists in a list's primitive", "listBegun", function() return gl.glDeleteLists(spare, 1) end,
            "error", inside("glDeleteLists")},
        {"glDeleteLists in a list executed as compiled", "listExecuted", function()
            return gl.glDeleteLists(spare, 1)
        end, "error", inside("glDeleteLists"), after = function(what)
            zt.eq(gl.glIsList(compiled), true, what .. ": the list compiled meanwhile exists")
        end},
        -- OpenGL allows a list to be called inside a primitive.
        {"glCallList after glBegin", "begun", function() return gl.glCallList(beginsAPoint) end, 0},
        {"gluPickMatrix after glBegin", "begun", function() return z.gluPickMatrix(1, 1, 2, 2, 0, 0, 4, 4) end,
            "error", inside("gluPickMatrix")},
        {"gluUnProject in a list's primitive", "listBegun", function()
            return z.gluUnProject({0, 0, 0}, {}, {}, {0, 0, 4, 4})
        end, "error", inside("gluUnProject")},
        {"drawSphere after glBegin", "begun", function() return z.drawSphere() end,
            "error", inside("drawSphere")},
        {"drawCylinder in a list's primitive", "listBegun", function() return z.drawCylinder() end,
            "error", inside("drawCylinder")},
        -- The font does not load, which the command reports in a line; the old font stays.
        {"ConsoleFont after glBegin", "begun", function() return z.cvarExec("ConsoleFont " .. font) end, 0,
            console = fontNotLoaded},
        {"ConsoleFont in a list's primitive", "listBegun", function() return z.cvarExec("ConsoleFont " .. font) end, 0,
            console = fontNotLoaded},
        -- A model first named inside a primitive: its material texture cannot be made
        -- (and is left out), its list is made at its first draw outside.
        {"drawOBJ loads a textured model after glBegin", "begun", function() return z.drawOBJ("inside.obj") end, 1,
            after = function(what)
                zt.eq(z.drawOBJ("inside.obj"), 2, what .. ": drawn again outside")
            end},
        {"objDrawWithArrays after glBegin", "begun", function() return z.objDrawWithArrays(quad) end, 1},
        {"objDrawWithArrays with stray arrays", "strayArrays", function() return z.objDrawWithArrays(quad) end, 1,
            before = function(what) greenAtTheCentre(what) strayLeft(what) end},
        {"objDrawWithArrays textured with stray arrays", "strayArrays", function() return z.objDrawWithArrays(textured) end, 1,
            before = strayLeft},
        {"objDrawWithArrays with edge flags in lines", "edgeFlagsInLines", function() return z.objDrawWithArrays(quad) end, 1,
            before = arraysAsLeft({GL_EDGE_FLAG_ARRAY = true})},
        {"objDrawWithArrays textured with edge flags in lines", "edgeFlagsInLines", function()
            return z.objDrawWithArrays(textured)
        end, 1, before = arraysAsLeft({GL_EDGE_FLAG_ARRAY = true})},
        {"objDrawWithArrays with unit 1 active", "unit1", function() return z.objDrawWithArrays(quad) end, 1,
            before = function(what) greenAtTheCentre(what) unit1Kept(what) end},
        {"objSetAttributeArray's array in a draw", "strayArrays", function()
            z.objSetAttributeArray(quad, "weight", 0, 1, 2, 3)
            z.objSetAttributeArray(quad, "weight", 3, 4, 5, 6)
            z.drawOBJ(quad)
            return z.objDrawWithArrays(quad)
        end, 1, before = function(what) greenAtTheCentre(what) strayLeft(what) end},
        {"drawOBJ by its list with stray arrays", "strayArrays", function() return z.drawOBJ(quad) end, 1,
            before = function(what) greenAtTheCentre(what) strayUntouched(what) end},
        -- Drawn while the script records a list: immediate mode, into that list.
        {"drawOBJ immediate with stray arrays", "strayArrays", function()
            local list = gl.glGenList()
            gl.glNewList(list, gl.GL_COMPILE_AND_EXECUTE)
            local r = z.drawOBJ("./quad.obj")
            gl.glEndList()
            gl.glDeleteLists(list, 1)
            return r
        end, 1, before = function(what) greenAtTheCentre(what) strayUntouched(what) end},
        {"drawOBJ textured with stray arrays", "strayArrays", function() return z.drawOBJ(textured) end, 1,
            before = strayUntouched},
        {"drawOBJ with edge flags in lines", "edgeFlagsInLines", function() return z.drawOBJ(quad) end, 1},
        {"drawSphere with edge flags in lines", "edgeFlagsInLines", function() return z.drawSphere() end, 0},
        {"drawSphere with stray arrays", "strayArrays", function() return z.drawSphere() end, 0,
            before = strayUntouched},
        {"drawCylinder with unit 1 active", "unit1", function() return z.drawCylinder() end, 0,
            before = unit1Kept},
        {"glReadPixels 20000 x 20000", nil, function() return gl.glReadPixels(0, 0, 20000, 20000, gl.GL_RED) end,
            "error", alloc(400000000, 20000, 20000, 1)},
        {"glReadPixels one value past 2^28", nil, function()
            return gl.glReadPixels(0, 0, 2 ^ 28 + 1, 1, gl.GL_ALPHA, gl.GL_FLOAT)
        end, "error", alloc(2 ^ 28 + 1, 2 ^ 28 + 1, 1, 1)},
        {"glReadPixels 2^29 values", nil, function()
            return gl.glReadPixels(0, 0, 16384, 16384, gl.GL_LUMINANCE_ALPHA, gl.GL_FLOAT)
        end, "error", alloc(2 ^ 29, 16384, 16384, 2)},
        {"glReadPixels 2 x 2", nil, function() return #gl.glReadPixels(0, 0, 2, 2, gl.GL_RGBA) end, 1},
        {"glGetTexImage 8192 x 8193", nil, function()
            gl.glBindTexture(gl.GL_TEXTURE_2D, big)
            return gl.glGetTexImage(gl.GL_TEXTURE_2D, 0)
        end, "error", alloc(8192 * 8193 * 4, 8192, 8193, 4)},
        {"glGetTexImage its 2 x 2 level", nil, function()
            gl.glBindTexture(gl.GL_TEXTURE_2D, big)
            gl.glTexImage2D(gl.GL_TEXTURE_2D, 12, gl.GL_ALPHA, 2, 2, 0, gl.GL_ALPHA,
                gl.GL_UNSIGNED_BYTE, "")
            return #gl.glGetTexImage(gl.GL_TEXTURE_2D, 12)
        end, 1, after = function(what)
            gl.glBindTexture(gl.GL_TEXTURE_2D, big)
            zt.eq(#gl.glGetTexImage(gl.GL_TEXTURE_2D, 12), 16, what .. ": 16 values")
        end},
    }

    for _, c in ipairs(cases) do
        local what, state, fn, kind = c[1], states[c[2]], c[3], c[4]
        gl.glMatrixMode(gl.GL_PROJECTION)
        gl.glLoadIdentity()
        gl.glMatrixMode(gl.GL_MODELVIEW)
        gl.glLoadIdentity()
        gl.glDisable(gl.GL_LIGHTING, gl.GL_DEPTH_TEST, gl.GL_CULL_FACE, gl.GL_TEXTURE_2D,
            gl.GL_BLEND)
        gl.glClearColor(0, 0, 0, 1)
        gl.glClear(gl.GL_COLOR_BUFFER_BIT)
        gl.glColor(0, 1, 0)
        if state then state.enter() end
        local text, r = U.console(function() return pcall(fn) end)
        if c.before then c.before(what) end
        if state then state.leave() end
        while gl.glGetError() ~= 0 do end  -- what OpenGL refused in the state is the script's
        local ok, err = r[1], r[2]
        -- The message without the position luaL_error puts before it (the row's function).
        if not ok then err = tostring(err):gsub("^[^:]*:%d+: ", "") end
        if kind == "error" then
            zt.check(not ok, what .. ": raises")
            zt.eq(not ok and err or nil, c[5], what .. ": error")
        else
            zt.check(ok, what .. ": raises nothing (" .. tostring(err) .. ")")
            zt.eq(r.n - 1, kind, what .. ": values")
        end
        zt.eq(text, c.console or "", what .. ": console")
        if c.after then c.after(what) end
        while gl.glGetError() ~= 0 do end
    end

    -- Outside any primitive the same calls work: nothing was left refusing.
    zt.eq(select("#", zelvo.createTex2D(img)), 3, "createTex2D outside a primitive")
    zt.eq(zelvo.createTexCubeMap(unpack(six)) ~= nil, true, "createTexCubeMap outside a primitive")
    gl.glNewList(spare, gl.GL_COMPILE)
    gl.glEndList()
    zt.eq(gl.glIsList(spare), true, "glNewList and glEndList outside a primitive")
    local more = gl.glGenList(2)
    zt.check(more > 0, "glGenList outside a primitive")
    gl.glDeleteLists(more, 2)
    gl.glDeleteLists(spare, 1)
    gl.glDeleteLists(compiled, 1)
    gl.glDeleteTexture(big)
    gl.glDeleteLists(beginsAPoint, 1)
end)

-- The OBJ model registry and the model functions from Lua: one model per path string,
-- handles or paths as argument 1, and every report as the exact console line with no
-- values returned and no Lua error raised.
package.path = debug.getinfo(1, "S").source:match("^@(.*)/") .. "/?.lua;" .. package.path
local U = require "utilcommon"
local zt = U.zt

local handleFunctions = {
    "drawOBJ", "objDrawWithArrays", "objVertexCount", "objNormalCount", "objTriCount",
    "objVertex", "objNormal", "objTriVertex", "objTriVtxIndex", "objTriNormal",
    "objCreateAttributeArray", "objSetAttributeArray",
}

-- Calls zelvo[name](...) in protected mode; returns the console text and the results.
local function call(name, ...)
    local text, r = U.console(pcall, zelvo[name], ...)
    zt.check(r[1], name .. " raised no Lua error: " .. tostring(r[2]))
    local results = {n = r.n - 1}
    for i = 2, r.n do results[i - 1] = r[i] end
    return text, results
end

-- The call writes exactly `line` and returns no values.
local function reports(line, name, ...)
    local text, r = call(name, ...)
    zt.eq(text, line, name .. " line")
    zt.eq(r.n, 0, name .. " returns no values after " .. line:gsub("\n", ""))
end

-- The call writes nothing and returns these values.
local function gives(want, name, ...)
    local text, r = call(name, ...)
    zt.eq(text, "", name .. " writes nothing")
    local got = {}
    for i = 1, r.n do got[i] = tostring(r[i]) end
    zt.eq(table.concat(got, " "), want, name .. " results")
end

U.inFrame(function()
    -- No model loaded yet: the range ends at 0 - 1 printed unsigned.
    for _, f in ipairs(handleFunctions) do
        reports(f .. " got a bad index: 0 should be between 0 and 4294967295\n", f, 0)
    end

    reports("loadOBJ expected a string as param 1\n", "loadOBJ")
    reports("loadOBJ expected a string as param 1\n", "loadOBJ", {})
    reports("loadOBJ expected a string as param 1\n", "loadOBJ", nil, "regenNormals")
    reports("doLoadOBJ failed to load file missing.obj\n", "loadOBJ", "missing.obj")
    reports("doLoadOBJ failed to load file missing.obj\n", "loadOBJ", "missing.obj")

    -- One model per path string: a second load, also after the file changed, is the first.
    local quadText = zt.readFile(U.data("quad.obj"))
    zt.writeFile(zt.workdir() .. "/model.obj", quadText)
    local _, r = call("loadOBJ", "model.obj")
    local quad = r[1]
    zt.eq(quad, 0, "the first model is handle 0")
    zt.writeFile(zt.workdir() .. "/model.obj", zt.readFile(U.data("tri.obj")))
    gives(tostring(quad), "loadOBJ", "model.obj")
    local text
    text, r = call("loadOBJ", "model.obj", "regenNormals")
    zt.eq(text, "regen'ing normals\n", "the option is still announced")
    zt.eq(r[1], quad, "the option does not reload")
    gives("4", "objVertexCount", "model.obj")
    gives("4", "objVertexCount", quad)
    -- Another spelling of the path is another model (now holding the triangle).
    local _, r2 = call("loadOBJ", "./model.obj")
    local tri = r2[1]
    zt.eq(tri, 1, "another spelling loads a second model")
    gives("3", "objVertexCount", tri)
    gives("2", "objTriCount", quad)
    -- A model named by a path it was not loaded under yet: loaded, drawn, its handle.
    local quadPath = U.data("quad.obj")
    local _, r3 = call("drawOBJ", quadPath)
    local third = r3[1]
    zt.eq(third, 2, "drawOBJ loads a new path")
    gives(tostring(third), "drawOBJ", quadPath)
    gives(tostring(third), "objDrawWithArrays", third)
    gives(tostring(third), "drawOBJ", third + 0.75)
    -- A string that reads as a number is a handle.
    gives("3", "objVertexCount", "1")
    gives("3", "objVertexCount", " 0x1 ")
    local count = 3

    -- The prologue's lines for every handle-or-path function.
    for _, f in ipairs(handleFunctions) do
        reports(f .. " expected an index number\n", f)
        reports(f .. " got a bad type\n", f, {})
        reports(f .. " got a bad type\n", f, true)
        reports(f .. " got a bad type\n", f, nil)
        reports(f .. " got a bad index: 3 should be between 0 and 2\n", f, count)
        reports(f .. " got a bad index: -1 should be between 0 and 2\n", f, -1)
        reports(f .. " got a bad index: -2147483648 should be between 0 and 2\n", f, 0 / 0)
        reports(f .. " got a bad index: -2147483648 should be between 0 and 2\n", f, 2 ^ 40)
        reports("doLoadOBJ failed to load file nowhere/none.obj\n", f, "nowhere/none.obj")
        reports(f .. " got a bad index: 3 should be between 0 and 2\n", f, "3")
    end

    -- Queries of the square (v 0 0 0, 1 0 0, 1 1 0, 0 1 0; faces 1 2 3 and 1 3 4).
    gives("4", "objVertexCount", third)
    gives("4", "objNormalCount", third)  -- the reader gives every vertex its normal
    gives("2", "objTriCount", third)
    gives("1 1 0", "objVertex", third, 2)
    gives("0 0 0", "objVertex", third)
    gives("0 1 0", "objVertex", third, 3.9)
    gives("0 0 1", "objNormal", third, 0)
    gives("3", "objTriVtxIndex", third, 1, 2)
    gives("2", "objTriVtxIndex", third, 0, 2)
    gives("0 1 0", "objTriVertex", third, 1, 2)
    gives("1 0 0", "objTriVertex", third, 0, 1)
    gives("0 0 1", "objTriNormal", third, 1, 1)
    local h = tostring(third)
    reports("objVertex object " .. h .. " got oob vtx index 4 of 0 to 4\n", "objVertex", third, 4)
    reports("objVertex object " .. h .. " got oob vtx index -1 of 0 to 4\n", "objVertex", third, -1)
    reports("objNormal object " .. h .. " got oob normal index 4 of 0 to 4\n", "objNormal", third, 4)
    for _, f in ipairs {"objTriVertex", "objTriVtxIndex", "objTriNormal"} do
        reports(f .. " object " .. h .. " got oob tri index 2 of 0 to 2\n", f, third, 2, 0)
        reports(f .. " object " .. h .. " got oob tri index -1 of 0 to 2\n", f, third, -1, 0)
        reports(f .. " object " .. h .. " got oob vertex index 3 of 0 to 2\n", f, third, 0, 3)
        reports(f .. " object " .. h .. " got oob vertex index -1 of 0 to 2\n", f, third, 1, -1)
    end

    -- Attribute arrays: created, set, and every refusal.
    local cr, set = "objCreateAttributeArray", "objSetAttributeArray"
    gives("", cr, third, "weight", 2)
    gives("", cr, third, "weight", 3)
    gives("", cr, third, 7, 1)
    gives("", cr, third, "empty", 0)
    gives("", set, third, "weight", 3, 0.5, 0.25)
    gives("", set, third, "weight", 0)
    gives("", set, third, "weight", 1, 1, 2, 3, 4, 5)
    gives("", set, third, 7, 2, 9)
    gives("", set, third, "empty", 3)
    reports(cr .. " expected a string as param 2\n", cr, third)
    reports(cr .. " expected a string as param 2\n", cr, third, {}, 2)
    reports(cr .. " expected a string as param 2\n", cr, third, false, 2)
    reports(cr .. " object " .. h .. " got a bad component count -1\n", cr, third, "neg", -1)
    reports(cr .. " object " .. h .. " got a bad component count 2147483647\n", cr, third, "huge", 2 ^ 31 - 1)
    reports(cr .. " object " .. h .. " got a bad component count 1073741824\n", cr, third, "big", 2 ^ 30)
    reports(cr .. " object " .. h .. " got a bad component count -2147483648\n", cr, third, "nan", 0 / 0)
    reports(set .. " couldnt find teh attrib named neg\n", set, third, "neg", 0)
    reports(set .. " couldnt find teh attrib named nothing\n", set, third, "nothing", 0, 1)
    reports(set .. " expected a string as param 2\n", set, third)
    reports(set .. " expected a string as param 2\n", set, third, {}, 0, 1)
    reports(set .. " object " .. h .. " got oob vtx index 4 of 0 to 4\n", set, third, "weight", 4, 1, 2)
    reports(set .. " object " .. h .. " got oob vtx index -1 of 0 to 4\n", set, third, "weight", -1, 1, 2)
    reports(set .. " object " .. h .. " got oob vtx index -2147483648 of 0 to 4\n", set, third, "weight", 2 ^ 33)
    reports(set .. " couldnt find teh attrib named weight\n", set, tri, "weight", 0)
    zt.eq(gl.glGetError(), 0, "no OpenGL error from the model functions")

    -- The square drawn by both paths covers the middle of an orthographic view.
    gl.glViewport(0, 0, 64, 64)
    gl.glMatrixMode(gl.GL_PROJECTION)
    gl.glLoadIdentity()
    gl.glOrtho(0, 1, 0, 1, -1, 1)
    gl.glMatrixMode(gl.GL_MODELVIEW)
    gl.glLoadIdentity()
    gl.glDisable(gl.GL_LIGHTING)
    gl.glDisable(gl.GL_TEXTURE_2D)
    gl.glDisable(gl.GL_DEPTH_TEST)
    gl.glDisable(gl.GL_CULL_FACE)
    for _, f in ipairs {"drawOBJ", "objDrawWithArrays"} do
        gl.glClearColor(0, 0, 0, 1)
        gl.glClear(gl.GL_COLOR_BUFFER_BIT)
        gl.glColor(1, 1, 1)
        zelvo[f](third)
        zt.eq(gl.glReadPixels(32, 32, 1, 1, gl.GL_RED, gl.GL_FLOAT)[1], 1, f .. " draws the square")
    end
end)

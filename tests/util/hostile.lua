-- Hostile arguments for the utility functions: negative, huge and NaN sizes, non-string
-- names, out-of-range vertices, metamethods that raise. Each gives its error or console
-- line and nothing else; run under the sanitizer build too, where a stray read or write
-- ends the test.
package.path = debug.getinfo(1, "S").source:match("^@(.*)/") .. "/?.lua;" .. package.path
local U = require "utilcommon"
local zt = U.zt

local work = zt.workdir()

local function le32(v)
    if v < 0 then v = v + 2 ^ 32 end
    local s = {}
    for i = 1, 4 do
        s[i] = string.char(v % 256)
        v = math.floor(v / 256)
    end
    return table.concat(s)
end

local function volume(name, w, h, d, tail)
    local path = work .. "/" .. name
    zt.writeFile(path, le32(w) .. le32(h) .. le32(d) .. (tail or ""))
    return path
end

local function raising(msg)
    return setmetatable({}, {__index = function() error(msg, 0) end})
end

local long = string.rep("p", 5000)

U.inFrame(function()
    local img = U.data("img_rgb.png")
    local grey = U.data("img_grey.png")
    zt.writeFile(work .. "/quad.obj", zt.readFile(U.data("quad.obj")))
    local h = zelvo.loadOBJ("quad.obj")
    zt.eq(h, 0, "the model loads")
    zelvo.objCreateAttributeArray(h, "w", 3)
    local six = {img, img, img, img, img, img}

    -- kind "error": the call raises exactly this message; "line": it writes exactly this
    -- console text and returns nothing; a number: it raises nothing, writes nothing and
    -- returns that many values.
    local cases = {
        {"createTex2D unit 2^40", "createTex2D", {{file = img, unit = 2 ^ 40}}, 3},
        {"createTex2D unit 2^31 - 1", "createTex2D", {{file = img, unit = 2 ^ 31 - 1}}, 3},
        {"createNormalMap unit 2^31 - 1", "createNormalMap", {{file = img, unit = 2 ^ 31 - 1}}, 1},
        {"createTex2D negative unit", "createTex2D", {{file = img, unit = -7, minFilter = -1, magFilter = 2 ^ 40}}, 3},
        {"createTex2D file a number", "createTex2D", {{file = 5}}, "error", "couldnt load the image file 5"},
        {"createTex2D file a function", "createTex2D", {{file = print}}, "error", "couldnt find the filename"},
        {"createTex2D a folder", "createTex2D", {"/"}, "error", "couldnt load the image file /"},
        {"createTex2D a NUL in the name", "createTex2D", {"none\0.png"}, "error", "couldnt load the image file none"},
        {"createTex2D a long name", "createTex2D", {long .. ".png"}, "error", "couldnt load the image file " .. long .. ".png"},
        {"createTex2D a raising table", "createTex2D", {raising("index boom")}, "error", "index boom"},
        {"createNormalMap height inf", "createNormalMap", {img, math.huge}, 1},
        {"createNormalMap height -inf", "createNormalMap", {img, -math.huge}, 1},
        {"createNormalMap height 1e-45", "createNormalMap", {img, 1e-45}, 1},
        {"createNormalMap height -1", "createNormalMap", {grey, -1}, 1},
        {"createNormalMap height 1e300", "createNormalMap", {grey, 1e300}, 1},
        {"createNormalMap height a table", "createNormalMap", {img, {}}, 1},
        {"createNormalMap height in a table NaN", "createNormalMap", {{file = grey, height = 0 / 0, unit = 2 ^ 31}}, 1},
        {"createNormalMap a raising table", "createNormalMap", {raising("height boom")}, "error", "height boom"},
        {"createTexCubeMap seven names", "createTexCubeMap", {img, img, img, img, img, img, img}, "error", "expected six filenames"},
        {"createTexCubeMap nil face", "createTexCubeMap", {img, img, img, img, img, nil, n = 6}, "error", "couldnt find the filename 6"},
        {"createTexCubeMap numbers", "createTexCubeMap", {1, 2, 3, 4, 5, 6}, "error", "couldnt load the image file 1"},
        {"createTexCubeMap six", "createTexCubeMap", six, 1},
        {"createTex3D nil", "createTex3D", {nil, n = 1}, "error", "couldnt find the filename"},
        -- Only a regular file is read, as the image readers do.
        {"createTex3D a folder", "createTex3D", {"/"}, "error", "failed to open file /"},
        {"createTex3D /dev/zero", "createTex3D", {"/dev/zero"}, "error", "failed to open file /dev/zero"},
        {"createTex3D 2^31 - 1 wide", "createTex3D", {volume("wide.raw", 0x7fffffff, 1, 1)}, "error", "failed to alloc buffer of size 8589934588"},
        {"createTex3D 2^32 voxels", "createTex3D", {volume("square.raw", 65536, 65536, 1)}, "error", "failed to alloc buffer of size 17179869184"},
        {"createTex3D 2^31 bytes", "createTex3D", {volume("bytes.raw", 65536, 8192, 1)}, "error", "failed to alloc buffer of size 2147483648"},
        {"createTex3D most negative depth", "createTex3D", {volume("neg.raw", 1, 1, -2147483648)}, "error", "got bad size 1 1 -2147483648 "},
        {"createTex3D too large for OpenGL", "createTex3D", {volume("flat.raw", 65536, 1, 1, string.rep("\1", 65536 * 4))}, 1},
        {"writeTex2D -1", "writeTex2D", {-1}, "error", "got a bad size: 0 0"},
        {"writeTex2D 2^40", "writeTex2D", {2 ^ 40}, "error", "got a bad size: 0 0"},
        {"writeTex2D a string", "writeTex2D", {"abc"}, "error", "got a bad size: 0 0"},
        {"writeTex2D nil", "writeTex2D", {nil, n = 1}, "error", "got a bad size: 0 0"},
        {"gluPickMatrix NaN and inf", "gluPickMatrix", {0 / 0, math.huge, -1, 1e308, 2 ^ 40, -2 ^ 40, 0 / 0, -1}, 0},
        {"gluPickMatrix nothing", "gluPickMatrix", {}, 0},
        {"gluUnProject strings and huge", "gluUnProject", {{"1", "x", {}}, {0 / 0}, {math.huge}, {2 ^ 40, -1, 0 / 0, "7"}}, 4},
        {"gluUnProject a raising table", "gluUnProject", {{1, 2, 3}, raising("matrix boom"), {}, {}}, "error", "matrix boom"},
        {"vectorToAngleAxis NaN", "vectorToAngleAxis", {{0 / 0, 0 / 0, 0 / 0}}, 4},
        {"vectorToAngleAxis inf", "vectorToAngleAxis", {{math.huge, 0, -math.huge}}, 4},
        {"vectorToAngleAxis beyond float", "vectorToAngleAxis", {{1e308, 1e308, 1e308}}, 4},
        {"vectorToAngleAxis short table", "vectorToAngleAxis", {{1}}, 4},
        {"vectorToAngleAxis a raising table", "vectorToAngleAxis", {raising("vec boom")}, "error", "vec boom"},
        {"vectorToAngleAxis a string", "vectorToAngleAxis", {"0 0 1"}, "line", "luaReadVec didnt get a table\n", 4},
        {"loadOBJ a long path", "loadOBJ", {long}, "line", "doLoadOBJ failed to load file " .. long .. "\n"},
        {"loadOBJ a function", "loadOBJ", {print}, "line", "loadOBJ expected a string as param 1\n"},
        {"loadOBJ a NUL in the path", "loadOBJ", {"quad.obj\0.png"}, 1},
        {"drawOBJ a coroutine", "drawOBJ", {coroutine.create(function() end)}, "line", "drawOBJ got a bad type\n"},
        {"drawOBJ a long path", "drawOBJ", {long .. ".obj"}, "line", "doLoadOBJ failed to load file " .. long .. ".obj\n"},
        {"objVertex -0.5", "objVertex", {-0.5, 0}, 3},
        {"objVertex index 2^40", "objVertex", {h, 2 ^ 40}, "line", "objVertex object 0 got oob vtx index -2147483648 of 0 to 4\n"},
        {"objNormal NaN", "objNormal", {h, 0 / 0}, "line", "objNormal object 0 got oob normal index -2147483648 of 0 to 4\n"},
        {"objTriVertex 2^31", "objTriVertex", {h, 2 ^ 31, 0}, "line", "objTriVertex object 0 got oob tri index -2147483648 of 0 to 2\n"},
        {"objTriNormal corner 2^32 + 1", "objTriNormal", {h, 0, 2 ^ 32 + 1}, "line", "objTriNormal object 0 got oob vertex index -2147483648 of 0 to 2\n"},
        {"objTriVtxIndex strings", "objTriVtxIndex", {"0", "1", "2"}, 1},
        {"objCreateAttributeArray 2^28 components", "objCreateAttributeArray", {h, "x", 2 ^ 28}, "line", "objCreateAttributeArray object 0 got a bad component count 268435456\n"},
        {"objCreateAttributeArray most negative", "objCreateAttributeArray", {h, "x", -2 ^ 31}, "line", "objCreateAttributeArray object 0 got a bad component count -2147483648\n"},
        {"objCreateAttributeArray a function name", "objCreateAttributeArray", {h, print, 1}, "line", "objCreateAttributeArray expected a string as param 2\n"},
        {"objCreateAttributeArray a long name", "objCreateAttributeArray", {h, long, 1}, 0},
        {"objSetAttributeArray a long name", "objSetAttributeArray", {h, long .. "!", 0}, "line", "objSetAttributeArray couldnt find teh attrib named " .. long .. "!\n"},
        {"objSetAttributeArray vertex 2^31 - 1", "objSetAttributeArray", {h, "w", 2 ^ 31 - 1, 1}, "line", "objSetAttributeArray object 0 got oob vtx index 2147483647 of 0 to 4\n"},
        {"objSetAttributeArray most negative vertex", "objSetAttributeArray", {h, "w", -2 ^ 31, 1}, "line", "objSetAttributeArray object 0 got oob vtx index -2147483648 of 0 to 4\n"},
        {"objSetAttributeArray vertex NaN", "objSetAttributeArray", {h, "w", 0 / 0}, "line", "objSetAttributeArray object 0 got oob vtx index -2147483648 of 0 to 4\n"},
        {"objSetAttributeArray the last vertex", "objSetAttributeArray", {h, "w", 3, 1, 2, 3, 4, 5, 6}, 0},
        {"objSetAttributeArray values not numbers", "objSetAttributeArray", {h, "w", 2, {}, "x", print}, 0},
        {"objSetAttributeArray a NUL in the name", "objSetAttributeArray", {h, "w\0x", 0}, "line", "objSetAttributeArray couldnt find teh attrib named w\n"},
        {"objSetAttributeArray a boolean name", "objSetAttributeArray", {h, true, 0}, "line", "objSetAttributeArray expected a string as param 2\n"},
    }
    for _, c in ipairs(cases) do
        local what, fn, args, kind = c[1], zelvo[c[2]], c[3], c[4]
        local text, r = U.console(function() return pcall(fn, unpack(args, 1, args.n or table.maxn(args))) end)
        local ok, err = r[1], r[2]
        if kind == "error" then
            zt.check(not ok, what .. ": raises")
            zt.eq(not ok and err or nil, c[5], what .. ": error")
            zt.eq(text, "", what .. ": console")
        elseif kind == "line" then
            zt.check(ok, what .. ": raises nothing (" .. tostring(err) .. ")")
            zt.eq(text, c[5], what .. ": console")
            zt.eq(r.n - 1, c[6] or 0, what .. ": values")
        else
            zt.check(ok, what .. ": raises nothing (" .. tostring(err) .. ")")
            zt.eq(text, "", what .. ": console")
            zt.eq(r.n - 1, kind, what .. ": values")
        end
        while gl.glGetError() ~= 0 do end  -- OpenGL's errors are the script's to read
    end
    zt.eq(zelvo.objVertexCount("quad.obj"), 4, "the model is intact")
end)

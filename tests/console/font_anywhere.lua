-- The console finds its font from any working directory: a script run from an empty
-- folder draws glyphs with the build tree's plug-in and with a plug-in installed under a
-- prefix other than the configured one. A plug-in with no font anywhere near it says
-- where it looked, and its text reads back as uniform blocks, which the glyph checks
-- tell apart.
local zt = require "zelvotest"

local work = zt.workdir()
local empty = work .. "/empty"
local prefix = work .. "/prefix"
local lonely = work .. "/lonely"
os.execute("rm -rf " .. zt.quote(empty) .. " " .. zt.quote(prefix) .. " " .. zt.quote(lonely)
    .. " && mkdir -p " .. zt.quote(empty) .. " " .. zt.quote(lonely .. "/lib"))
local child = zt.here("scripts/font_child.lua")

-- Runs the child from the empty folder with the plug-in of folder dir.
local function run(dir)
    local out, status = zt.capture("cd " .. zt.quote(empty) .. " && LUA_CPATH=" .. zt.quote(dir .. "/?.so")
        .. " lua5.1 " .. zt.quote(child) .. " 2>&1")
    local spread, mean, dot = out:match("<hash spread (%d+) mean ([%d.]+) dot mean ([%d.]+)>")
    return out, status, tonumber(spread), tonumber(mean), tonumber(dot)
end

local function glyphs(label, dir)
    local out, status, spread, mean, dot = run(dir)
    zt.eq(status, 0, label .. ": exit status")
    zt.notContains(out, "console font not found", label .. ": the font is found")
    -- A glyph has strokes and gaps; a missing font draws each cell as one grey block.
    zt.check(spread and spread >= 100, label .. ": a glyph's pixels differ: spread " .. tostring(spread))
    zt.check(mean and dot and mean > dot + 10,
        label .. ": '#' holds more ink than '.': " .. tostring(mean) .. " against " .. tostring(dot))
    if zt.failures > 0 then io.stderr:write(out) end
end

glyphs("build tree", zt.buildDir() .. "/lua")

local log, status = zt.capture("cmake --install " .. zt.quote(zt.buildDir()) .. " --prefix "
    .. zt.quote(prefix) .. " 2>&1")
zt.eq(status, 0, "install into a temporary prefix")
if status ~= 0 then io.stderr:write(log) end
local installed = zt.capture("find " .. zt.quote(prefix) .. " -name zelvo.so"):match("[^\n]+")
zt.check(installed and installed:find("/lua/5.1/zelvo.so$"), "the installed plug-in: " .. tostring(installed))
-- The build tree and the source tree are out of the installed plug-in's reach.
glyphs("installed", (installed or prefix):gsub("/zelvo.so$", ""))

-- Alone in a folder, with nothing near it: the console names every place it tried, on
-- one line, and draws blocks.
os.execute("cp " .. zt.quote(zt.buildDir() .. "/lua/zelvo.so") .. " " .. zt.quote(lonely .. "/lib/zelvo.so"))
local configured = zt.env("ZELVO_CONFIGURED_DATADIR") .. "/consoledata/font.png"
if zt.readFile(configured) then
    io.write("the configured folder holds a font (" .. configured .. "): the no-font case is not seen here\n")
else
    local out, status, spread, mean, dot = run(lonely .. "/lib")
    zt.eq(status, 0, "no font: exit status")
    local line = out:match("console font not found; tried [^\n]*\n")
    zt.check(line, "no font: one line says so")
    if line then
        -- The working directory's names, the copy beside a built plug-in or library, and
        -- the configured folder.
        for _, place in ipairs {"tried font.png, ", " font.bmp, ", " consoledata/font.png, ",
                " consoledata/font.bmp, ", lonely .. "/consoledata/font.png, ",
                lonely .. "/lib/consoledata/font.png, ", configured .. "\n"} do
            zt.contains(line, place, "no font: the line names " .. place)
        end
        -- The installed data folder as seen from an installed plug-in and from an installed
        -- library (where these lie depends on the install folders), and the configured one.
        zt.check(zt.count(line, "/share/zelvo/consoledata/font.png") >= 3,
            "no font: the line names the data folder from the plug-in's and the library's place")
    end
    zt.check(spread and spread < 100, "no font: the cells read as blocks: spread " .. tostring(spread))
    zt.check(mean and dot and math.abs(mean - dot) < 10, "no font: '#' and '.' read alike")
end
zt.finish()

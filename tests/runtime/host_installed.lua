-- An install under a temporary prefix, then moved to another folder, serves a host
-- program: the README's host example builds against it with pkg-config and with CMake's
-- find_package and runs an init.lua with no LD_LIBRARY_PATH, and so does the installed
-- zelvo-host. Of the headers, only those a host program includes are installed.
local zt = require "zelvotest"

local work = zt.workdir()
local first, moved, run = work .. "/prefix", work .. "/moved", work .. "/run"
os.execute("rm -rf " .. zt.quote(first) .. " " .. zt.quote(moved) .. " " .. zt.quote(run)
    .. " && mkdir -p " .. zt.quote(run))

local log, status = zt.capture("cmake --install " .. zt.quote(zt.buildDir()) .. " --prefix "
    .. zt.quote(first) .. " 2>&1")
zt.eq(status, 0, "install into a temporary prefix")
if status ~= 0 then io.stderr:write(log) end
zt.eq(os.execute("mv " .. zt.quote(first) .. " " .. zt.quote(moved)), 0, "move the installed tree")

local headers = zt.capture("cd " .. zt.quote(moved) .. " && find include -name '*.h' | sort")
zt.eq(headers, "include/zelvo/base/hostentry.h\ninclude/zelvo/math/vec.h\ninclude/zelvo/system/system.h\n",
    "the installed headers are the host program's")

local pc = zt.capture("find " .. zt.quote(moved) .. " -name zelvo.pc"):match("[^\n]+")
zt.check(pc, "zelvo.pc is installed")
local pcdir = (pc or moved):gsub("/zelvo.pc$", "")
local pkg = "PKG_CONFIG_PATH=" .. zt.quote(pcdir) .. " pkg-config "
local libdir = zt.capture(pkg .. "--variable=libdir zelvo"):match("[^\n]+")
zt.check(libdir and zt.readFile(libdir .. "/libzelvo.so") ~= nil,
    "libdir of zelvo.pc is the moved tree's: " .. tostring(libdir))
local datadir = zt.capture(pkg .. "--variable=datadir zelvo"):match("[^\n]+")
zt.check(datadir and zt.readFile(datadir .. "/consoledata/font.png") ~= nil,
    "datadir of zelvo.pc holds the font: " .. tostring(datadir))

-- The host example of the README, as it stands there, with its build line.
local readme = zt.readFile(zt.sourceDir() .. "/README.md")
local source = readme:match("## A host program.-```cpp\n(.-)```")
zt.check(source, "the README has a host example")
local buildLine = "g++ -std=c++17 main.cpp -o myhost $(pkg-config --cflags --libs zelvo)"
zt.contains(readme, "    " .. buildLine .. "\n", "the README's build line")
zt.writeFile(run .. "/main.cpp", source or "")
local out, built = zt.capture("cd " .. zt.quote(run) .. " && export PKG_CONFIG_PATH=" .. zt.quote(pcdir)
    .. " && " .. buildLine .. " 2>&1")
zt.eq(built, 0, "the host example builds")
if built ~= 0 then io.stderr:write(out) end

zt.writeFile(run .. "/init.lua", [[
print("installed host ran init.lua", type(gl), zelvo.run == nil)
function zelvo.display()
    print("installed host display")
    zelvo.exit()
end
]])
local function runHost(label, program)
    local out, status = zt.capture("cd " .. zt.quote(run) .. " && env -u LD_LIBRARY_PATH "
        .. zt.quote(program) .. " 2>&1")
    zt.eq(status, 0, label .. ": exit status")
    zt.contains(out, "installed host ran init.lua\ttable\ttrue\n", label .. ": init.lua ran")
    zt.contains(out, "installed host display\n", label .. ": its display function ran")
    zt.notContains(out, "console font not found", label .. ": the console font is found")
end
runHost("the README's host", run .. "/myhost")

-- The same program built by CMake against the moved tree's package.
local pkgdir = run .. "/pkg"
os.execute("mkdir -p " .. zt.quote(pkgdir))
zt.writeFile(pkgdir .. "/main.cpp", source or "")
zt.writeFile(pkgdir .. "/CMakeLists.txt", [[
cmake_minimum_required(VERSION 3.20)
project(myhost CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(zelvo 1.0 REQUIRED CONFIG)
add_executable(myhost main.cpp)
target_link_libraries(myhost PRIVATE zelvo::zelvo)
]])
local cmakeOut, cmakeStatus = zt.capture("cmake -S " .. zt.quote(pkgdir) .. " -B " .. zt.quote(pkgdir .. "/b")
    .. " -DCMAKE_PREFIX_PATH=" .. zt.quote(moved) .. " 2>&1 && cmake --build " .. zt.quote(pkgdir .. "/b")
    .. " 2>&1")
zt.eq(cmakeStatus, 0, "the host example builds with find_package(zelvo)")
if cmakeStatus ~= 0 then io.stderr:write(cmakeOut) end
runHost("the find_package host", pkgdir .. "/b/myhost")

local host = zt.capture("find " .. zt.quote(moved) .. " -name zelvo-host -type f"):match("[^\n]+")
zt.check(host, "zelvo-host is installed")
if host then
    local dyn = zt.capture("readelf -d " .. zt.quote(host))
    zt.check(dyn:find("%(RUNPATH%).-%[%$ORIGIN/"), "zelvo-host's run path is relative to itself")
    runHost("the installed zelvo-host", host)
end
zt.finish()

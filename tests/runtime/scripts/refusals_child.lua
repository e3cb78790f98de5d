local zt = require "zelvotest"

-- require leaves its loading mark behind when the loader fails; clear it for the next try.
local function try(label, f)
    local ok, err = pcall(f)
    package.loaded.zelvo = nil
    io.write("<" .. label .. ": " .. (ok and "no error" or tostring(err):gsub("^.-: ", "")) .. ">\n")
end

try("coroutine", function()
    return coroutine.wrap(function() return require "zelvo" end)()
end)
gl = 5
try("gl", function() return require "zelvo" end)
gl = nil
zelvo = "x"
try("zelvo", function() return require "zelvo" end)
zelvo = nil

-- The window manager properties of a new window may reach the server a little after
-- the load returns, so a window is looked for a few times before it counts as missing.
local function windowState(tries)
    for i = 1, tries do
        local out = zt.capture("xdotool search --pid " .. zt.pid() .. " 2>/dev/null")
        if out:match("%d+") then return "found" end
        if i < tries then os.execute("sleep 0.1") end
    end
    return "none"
end
io.write("<window before: " .. windowState(1) .. ">\n")
local z = require "zelvo"
io.write("<loaded: " .. type(z) .. ">\n")
io.write("<window after: " .. windowState(30) .. ">\n")
package.loaded.zelvo = nil
local loader = assert(package.loadlib(package.searchpath and package.searchpath("zelvo", package.cpath)
    or (zt.buildDir() .. "/lua/zelvo.so"), "luaopen_zelvo"))
local ok, err = pcall(loader)
io.write("<again: " .. (ok and "no error" or tostring(err)) .. ">\n")
io.stdout:flush()
zt.exit(0)

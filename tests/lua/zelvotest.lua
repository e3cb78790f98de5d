-- Helpers for Lua-level tests of zelvo: checks that count failures, child runs of lua5.1
-- with their console output captured, files in the test's scratch folder, and real X
-- input through xdotool. Load it before zelvo: it keeps the real os.exit.
local M = {}

local realExit = os.exit
M.failures = 0

local function show(v)
    if type(v) == "string" then return string.format("%q", v) end
    return tostring(v)
end

function M.check(cond, what)
    if not cond then
        M.failures = M.failures + 1
        io.stderr:write("FAIL: " .. tostring(what) .. "\n")
    end
    return cond
end

function M.eq(got, want, what)
    return M.check(got == want, tostring(what) .. ": got " .. show(got) .. ", want " .. show(want))
end

-- True when hay holds needle as plain text; reports both on failure.
function M.contains(hay, needle, what)
    local ok = type(hay) == "string" and hay:find(needle, 1, true) ~= nil
    if not ok then
        io.stderr:write("---- output ----\n" .. tostring(hay) .. "\n---- end ----\n")
    end
    return M.check(ok, tostring(what) .. ": missing " .. show(needle))
end

function M.notContains(hay, needle, what)
    return M.check(hay:find(needle, 1, true) == nil, tostring(what) .. ": unexpected " .. show(needle))
end

-- Number of plain occurrences of needle in hay.
function M.count(hay, needle)
    local n, i = 0, 1
    while true do
        local s, e = hay:find(needle, i, true)
        if not s then return n end
        n, i = n + 1, e + 1
    end
end

-- Ends the test: exit status 1 when a check failed.
function M.finish()
    if M.failures > 0 then
        io.stderr:write(M.failures .. " check(s) failed\n")
        io.stdout:flush()
        realExit(1)
    end
    io.stdout:write("all checks passed\n")
    io.stdout:flush()
    realExit(0)
end

function M.fail(what)
    M.check(false, what)
    M.finish()
end

M.exit = realExit

function M.env(name)
    local v = os.getenv(name)
    assert(v, "environment variable " .. name .. " is not set (run the test through ctest)")
    return v
end

function M.workdir() return os.getenv("ZELVO_TEST_WORKDIR") or "." end
function M.sourceDir() return M.env("ZELVO_SOURCE_DIR") end
function M.buildDir() return M.env("ZELVO_BUILD_DIR") end

function M.quote(s) return "'" .. tostring(s):gsub("'", "'\\''") .. "'" end

function M.writeFile(path, text)
    local f = assert(io.open(path, "wb"))
    f:write(text)
    f:close()
end

function M.readFile(path)
    local f = io.open(path, "rb")
    if not f then return nil end
    local s = f:read("*a")
    f:close()
    return s
end

-- Runs cmd through the shell and returns its standard output and exit status.
function M.capture(cmd)
    local p = assert(io.popen(cmd .. "; echo \"__status=$?\""))
    local out = p:read("*a")
    p:close()
    local status = tonumber(out:match("__status=(%d+)\n?$"))
    out = out:gsub("__status=%d+\n?$", "")
    return out, status
end

-- Runs a Lua script with lua5.1 in dir (default: the scratch folder); returns its
-- standard output (the console's text path), its exit status and its standard error.
-- With seconds, the script is stopped after that long (exit status 124): the deadline of
-- a child that cannot end itself once what it waits for failed to come.
function M.runLua(script, dir, seconds)
    local errfile = M.workdir() .. "/child-stderr.txt"
    local limit = seconds and ("timeout -k 5 " .. seconds .. " ") or ""
    local cmd = "cd " .. M.quote(dir or M.workdir()) .. " && " .. limit .. "lua5.1 " .. M.quote(script)
        .. " 2>" .. M.quote(errfile)
    local out, status = M.capture(cmd)
    return out, status, M.readFile(errfile) or ""
end

-- Path of a script beside the calling test file.
function M.here(name)
    local src = debug.getinfo(2, "S").source
    local dir = src:match("^@(.*)/[^/]*$") or "."
    return dir .. "/" .. name
end

-- This process's id (for finding its window).
function M.pid()
    local f = assert(io.open("/proc/self/stat", "r"))
    local s = f:read("*l")
    f:close()
    return tonumber(s:match("^(%d+)"))
end

-- Runs xdotool with the argument text; true when it succeeded.
function M.xdo(args)
    local r = os.execute("xdotool " .. args .. " >/dev/null 2>&1")
    return r == 0
end

-- The X window of process pid (default: this one), waiting until it exists.
function M.window(pid)
    local out = M.capture("timeout 10 xdotool search --sync --pid " .. (pid or M.pid())
        .. " 2>/dev/null | head -n 1")
    return tonumber(out:match("(%d+)"))
end

-- Gives the window the keyboard focus with the pointer inside it.
function M.focus(win)
    M.xdo("mousemove --window " .. win .. " 100 100")
    return M.xdo("windowfocus --sync " .. win)
end

-- The presented pixels of a rectangle of window win's content (x, y from the top left),
-- every step-th pixel of every step-th row (step 1 by default), read from the X server:
-- what the last frame put on the screen, the console and the GUI included. Returns an
-- image {w =, h =, data = R, G, B bytes} for zt.pixel, or nil when it cannot be read.
function M.windowPixels(win, x, y, w, h, step)
    step = step or 1
    local p = io.popen(M.quote(M.buildDir() .. "/tests/bin/zelvo-winpixels") .. " " .. win .. " "
        .. x .. " " .. y .. " " .. w .. " " .. h .. " " .. step .. " 2>/dev/null")
    if not p then return nil end
    local data = p:read("*a")
    p:close()
    local cols, rows = math.ceil(w / step), math.ceil(h / step)
    if #data ~= cols * rows * 3 then return nil end
    return {w = cols, h = rows, data = data}
end

-- The red, green and blue bytes of pixel (i, j) of an image from zt.windowPixels, 0-based.
function M.pixel(img, i, j)
    local at = (j * img.w + i) * 3 + 1
    return img.data:byte(at, at + 2)
end

-- Sleeps without a busy loop.
function M.sleep(seconds)
    os.execute("sleep " .. seconds)
end

return M

-- Shared pieces of the utility-binding tests: the frame the checks run in, console text
-- captured through the console's log file, texels read back as bytes and the fixtures.
local zt = require "zelvotest"
require "zelvo"

local M = {}

-- The fixture images' texels: the formula of tests/data/util/make_fixtures.py.
function M.sample(x, y, c)
    return (x * 37 + y * 71 + c * 101 + 13) % 256
end

function M.data(name)
    return zt.env("ZELVO_TEST_DATA") .. "/util/" .. name
end

-- The console also writes every line to its log once "log" is on; what a call wrote is
-- what the log grew by meanwhile.
local logPath = zt.workdir() .. "/console.txt"
zelvo.cvarExec("log")

local function logLength()
    local f = io.open(logPath, "rb")
    if not f then return 0 end
    local n = f:seek("end")
    f:close()
    return n
end

-- Runs fn(...) and returns the console text it wrote, then fn's results in a table (with
-- n set, so trailing nils count).
local function pack(...) return {n = select("#", ...), ...} end

function M.console(fn, ...)
    local before = logLength()
    local results = pack(fn(...))
    local f = assert(io.open(logPath, "rb"))
    f:seek("set", before)
    local text = f:read("*a")
    f:close()
    return text, results
end

-- The error message of a call that must fail, or a check failure when it did not.
function M.raises(what, fn, ...)
    local ok, err = pcall(fn, ...)
    zt.check(not ok, what .. ": raised no error")
    return ok and "" or tostring(err)
end

-- Level `level` of the texture bound to `target` as bytes, four a texel (OpenGL's RGBA
-- read-back: a luminance texel reads as red = grey, green = blue = 0, alpha 255 or its
-- own alpha).
function M.texels(target, level)
    local f = gl.glGetTexImage(target, level or 0)
    local b = {}
    for i = 1, #f do b[i] = math.floor(f[i] * 255 + 0.5) end
    return b
end

-- The bytes a w x h image of `channels` channels made from sample() reads back as.
function M.expectedTexels(w, h, channels)
    local b = {}
    for y = 0, h - 1 do
        for x = 0, w - 1 do
            local s = function(c) return M.sample(x, y, c) end
            local px
            if channels == 1 then px = {s(0), 0, 0, 255}
            elseif channels == 2 then px = {s(0), 0, 0, s(1)}
            elseif channels == 3 then px = {s(0), s(1), s(2), 255}
            else px = {s(0), s(1), s(2), s(3)} end
            for _, v in ipairs(px) do b[#b + 1] = v end
        end
    end
    return b
end

function M.bytesOf(s)
    local b = {}
    for i = 1, #s do b[i] = s:byte(i) end
    return b
end

-- True when the two byte lists are equal; reports the first difference.
function M.sameBytes(got, want, what)
    if #got ~= #want then return zt.eq(#got, #want, what .. ": length") end
    for i = 1, #want do
        if got[i] ~= want[i] then
            return zt.check(false, what .. ": byte " .. i .. " is " .. tostring(got[i])
                .. ", want " .. tostring(want[i]))
        end
    end
    return true
end

function M.near(got, want, eps, what)
    return zt.check(type(got) == "number" and math.abs(got - want) <= eps,
        what .. ": got " .. tostring(got) .. ", want " .. tostring(want))
end

-- Runs checks(zt) inside the first frame of a real window, then ends the test.
function M.inFrame(checks)
    local done = false
    zelvo.run(function()
        if done then return end
        done = true
        local ok, err = xpcall(function() checks(zt) end, debug.traceback)
        zt.check(ok, "checks raised: " .. tostring(err))
        zelvo.exit()
    end)
    zt.check(done, "the display function ran")
    zt.finish()
end

M.zt = zt
return M

-- Every example runs as it stands, from its own folder: a second of frames without an
-- error, and the window read back shows that it drew something (of every second pixel of
-- every second row, at least 20 differ from the clear colour).
local zt = require "zelvotest"

local dir = zt.sourceDir() .. "/examples"
local names = {}
for name in zt.capture("ls " .. zt.quote(dir)):gmatch("([%w_]+)%.lua\n") do names[#names + 1] = name end
zt.check(#names >= 9, "the examples are found: " .. table.concat(names, " "))

for _, name in ipairs(names) do
    local out, status = zt.capture("cd " .. zt.quote(dir) .. " && lua5.1 "
        .. zt.quote(zt.here("scripts/example_child.lua")) .. " " .. zt.quote(dir .. "/" .. name .. ".lua") .. " 2>&1")
    zt.eq(status, 0, name .. " exit status")
    zt.contains(out, "<frames ran>", name .. " ran its frames")
    zt.notContains(out, "<example error", name .. " display errors")
    zt.notContains(out, "got error", name .. " errors reported on the console")
    local drawn = tonumber(out:match("<drawn (%d+)>"))
    zt.check(drawn and drawn >= 20, name .. " drew something other than the clear colour: " .. tostring(drawn))
    io.write(name .. ": " .. tostring(drawn) .. " sampled pixels drawn\n")
end

-- The way a user runs them: scripts/example.sh, here against this build tree, which runs
-- init.lua through zelvo-host and the others through lua5.1. Each is watched from outside
-- for a second of its window: the window shows something besides its background colour
-- (the most common sampled colour), nothing went wrong on its output, and it still runs.
local function geometry(win)
    local g = zt.capture("xdotool getwindowgeometry --shell " .. win)
    return tonumber(g:match("WIDTH=(%d+)")), tonumber(g:match("HEIGHT=(%d+)"))
end

local function drawnBesidesBackground(img)
    local counts, most, mostCount = {}, nil, 0
    for j = 0, img.h - 1 do
        for i = 0, img.w - 1 do
            local key = string.char(zt.pixel(img, i, j))
            counts[key] = (counts[key] or 0) + 1
            if counts[key] > mostCount then most, mostCount = key, counts[key] end
        end
    end
    local br, bg, bb = most:byte(1, 3)
    local drawn = 0
    for j = 0, img.h - 1 do
        for i = 0, img.w - 1 do
            local r, g, b = zt.pixel(img, i, j)
            if math.abs(r - br) > 2 or math.abs(g - bg) > 2 or math.abs(b - bb) > 2 then drawn = drawn + 1 end
        end
    end
    return drawn
end

local function alive(pid) return os.execute("kill -0 " .. pid .. " 2>/dev/null") == 0 end

for _, name in ipairs(names) do
    local outFile = zt.workdir() .. "/example-" .. name .. ".out"
    local errFile = zt.workdir() .. "/example-" .. name .. ".err"
    local pid = tonumber(zt.capture("cd " .. zt.quote(zt.sourceDir()) .. " && (ZELVO_EXAMPLE_BUILD="
        .. zt.quote(zt.buildDir()) .. " bash scripts/example.sh " .. zt.quote("examples/" .. name .. ".lua")
        .. " >" .. zt.quote(outFile) .. " 2>" .. zt.quote(errFile) .. " & echo $!)"):match("%d+"))
    zt.check(pid, name .. " started by example.sh")
    local win = pid and zt.window(pid)
    zt.check(win, name .. " opened its window through example.sh")
    local drawn
    if win then
        local w, h = geometry(win)
        local start = os.time()
        -- A second of frames at least, and a deadline for the first picture.
        zt.sleep(1)
        repeat
            local img = w and h and zt.windowPixels(win, 0, 0, w, h, 2)
            drawn = img and drawnBesidesBackground(img)
            if drawn and drawn >= 20 then break end
            zt.sleep(0.2)
        until os.time() - start > 20
    end
    local running = pid and alive(pid)
    zt.check(running, name .. " still runs under example.sh")
    if pid then
        os.execute("kill " .. pid .. " 2>/dev/null")
        for _ = 1, 50 do
            if not alive(pid) then break end
            zt.sleep(0.1)
        end
        if alive(pid) then os.execute("kill -9 " .. pid .. " 2>/dev/null") end
    end
    local out, err = zt.readFile(outFile) or "", zt.readFile(errFile) or ""
    zt.check(drawn and drawn >= 20, name .. " drew through example.sh: " .. tostring(drawn))
    zt.notContains(out, "got error", name .. " errors reported on the console under example.sh")
    zt.notContains(out, "the script runtime is stopped", name .. " runtime stopped under example.sh")
    zt.notContains(err, "lua5.1:", name .. " Lua errors under example.sh")
    if name == "init" then
        zt.contains(out, "init.lua: F2 runs me again", "init.lua ran as zelvo-host's start script")
    end
    io.write(name .. " through example.sh: " .. tostring(drawn) .. " sampled pixels drawn\n")
end
zt.finish()

-- A chain of 100,000 widgets, each the only child of the next, built from a script: it
-- draws, a real click reaches the widget at its bottom, and deleting every wrapper lets
-- the collector free the whole chain, with no walk of the tree running out of stack.
local zt = require "zelvotest"
require "zelvo"

local N = 100000
local menu = zelvo.menu
local clicks = 0
local chain = {}
local rootChildren

local function build()
    -- The bottom widget is the only one that paints and the only one with a hook; the rest
    -- are transparent, so the frame's cost is the walk itself.
    local prev = menu.new{pos = {0, 0}, size = {10, 10}, backgroundColor = {1, 0, 0, 1},
                          borderColor = {0, 0, 0, 0}}
    function prev:mouseEvent(flags)
        if flags == 1 then clicks = clicks + 1 end
        return 1
    end
    chain[1] = prev
    for i = 2, N do
        local w = menu.new{pos = {0, 0}, size = {10, 10}}
        w:backgroundColor(0, 0, 0, 0)
        w:borderColor(0, 0, 0, 0)
        w:addChild(prev)
        chain[i] = w
        prev = w
    end
    -- The top of the chain stands clear of the panel, at cells (20, 5) to (30, 15).
    prev:pos(20, 5)
end

local function numbersOf(log, name)
    local out = {}
    for v in log:gmatch(name .. " := (%-?%d+)\n") do out[#out + 1] = tonumber(v) end
    return out
end

zelvo.cvarExec("log")
local frames, clickedAt, deletedAt, deletedFrame, deadline = 0, nil, nil, nil, nil
local childrenAtEnd
local depth = 0
zelvo.run(function()
    frames = frames + 1
    local now = zelvo.timer()
    if frames == 1 then
        rootChildren = menu.root():numChilds()
        build()
        local w = chain[1]
        while w:parent() do depth = depth + 1 w = w:parent() end
        deadline = now + 120
    elseif frames == 3 then
        -- Two frames have drawn the chain: the count of visited widgets says how deep.
        zelvo.cvarExec("menuCount")
        local win = zt.window()
        zt.focus(win)
        zt.xdo("mousemove --window " .. win .. " 300 120")
        zt.xdo("click 1")
        clickedAt = now
    elseif clickedAt and not deletedAt and (clicks > 0 or now > clickedAt + 20) then
        for i = 1, N do chain[i]:delete() end
        chain = nil
        deletedAt = now
        deletedFrame = frames
    elseif deletedAt and frames >= deletedFrame + 3 then
        -- The input passes since the deletes have collected the chain.
        zelvo.cvarExec("menuCount")
        childrenAtEnd = menu.root():numChilds()
        zelvo.exit()
    elseif deadline and now > deadline then
        zelvo.exit()
    end
end)
local log = zt.readFile("console.txt") or ""
zelvo.cvarExec("log")

zt.eq(depth, N, "the bottom widget hangs N levels below the root")
local counts = numbersOf(log, "menuCount")
zt.eq(#counts, 2, "menuCount was echoed twice")
-- The root, the panel's page and the chain were all visited.
zt.check(counts[1] and counts[1] > N, "the drawing visited the whole chain: " .. tostring(counts[1]))
zt.check(counts[2] and counts[2] < 100, "after the deletes the chain is gone: " .. tostring(counts[2]))
zt.eq(clicks, 1, "the click reached the bottom widget")
zt.eq(childrenAtEnd, rootChildren, "the root has the children it had before the chain")
zt.finish()

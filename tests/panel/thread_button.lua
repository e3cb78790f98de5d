-- A panel button made inside a script thread and clicked (a real click) while that thread
-- sleeps: its function runs to its end on the main state, and the thread wakes and ends.
local zt = require "zelvotest"
require "zelvo"

local log = {}
function go()
    log[#log + 1] = "go start"
    -- Long enough that a time slice of the thread scheduler would run out inside it.
    local n = 0
    for i = 1, 3000000 do n = n + i % 7 end
    log[#log + 1] = "go end"
end

-- The thread sleeps until the click has been handled, so the click always finds it asleep.
local sleeping, released, ended = false, false, false
local wakes = 0
zelvo.thread.fork(function()
    zelvo.gui.button("go")
    sleeping = true
    repeat
        zelvo.thread.sleep(0.1)
        wakes = wakes + 1
    until released
    ended = true
end)

local start = zelvo.timer()
local clickedAt, releasedAt, wakesAtClick
zelvo.run(function()
    local now = zelvo.timer()
    if sleeping and not clickedAt then
        -- The button is the page's first row: page cell (2, 1), window cell (3, 2).
        local win = zt.window()
        zt.focus(win)
        zt.xdo("mousemove --window " .. win .. " 41 30")
        zt.xdo("click 1")
        clickedAt = now
        wakesAtClick = wakes
    elseif clickedAt and not released and (#log == 2 or now > clickedAt + 10) then
        -- Some wakes of the thread after the click, then let it end.
        if wakes >= wakesAtClick + 3 or now > clickedAt + 10 then
            released = true
            releasedAt = now
        end
    elseif (releasedAt and ended) or now > start + 30 then
        zelvo.exit()
    end
end)

zt.check(clickedAt ~= nil, "clicked while the thread slept")
zt.eq(table.concat(log, ", "), "go start, go end", "the button's function ran once, to its end")
zt.check(wakes >= (wakesAtClick or 0) + 3, "the thread woke after the click")
zt.check(ended, "the thread ended")
zt.finish()

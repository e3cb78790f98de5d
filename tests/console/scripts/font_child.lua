-- Shows the console's last lines while it is hidden, prints a row of "#" then a row of
-- ".", and after a second of frames reads those cells back from the window. It reports,
-- for the "#" cells, the spread between their darkest and brightest pixel and their mean
-- brightness, and the mean brightness of the "." cells (red bytes, 0 to 255).
local zt = require "zelvotest"
require "zelvo"

local n = 8
zelvo.cvarExec("Console idlevis 1")
print(string.rep("#", n) .. string.rep(".", n))

-- The hidden console draws its input line at row 4 ("idledrop") and the last line of the
-- scroll-back on the row above; the console's 80 x 50 cells cover the window.
local row = 3

local win = zt.window()
local frames, start = 0, zelvo.timer()
zelvo.run(function()
    frames = frames + 1
    if frames < 5 or zelvo.timer() - start < 1 then return end
    local w, h = zelvo.dispSize()
    local cw, ch = w / 80, h / 50
    local y0, y1 = math.floor(row * ch), math.floor((row + 1) * ch) - 1
    local img = win and zt.windowPixels(win, 0, y0, math.floor(2 * n * cw), y1 - y0 + 1)
    if not img then
        io.write("<unreadable>\n")
        zelvo.exit()
        return
    end
    local lo, hi, sum, count, dotSum, dotCount = 255, 0, 0, 0, 0, 0
    for c = 0, 2 * n - 1 do
        -- The inside of the cell, a pixel in from each side: filtering may blur its edges.
        for i = math.floor(c * cw) + 1, math.floor((c + 1) * cw) - 2 do
            for j = 1, img.h - 2 do
                local r = zt.pixel(img, i, j)
                if c < n then
                    lo, hi, sum, count = math.min(lo, r), math.max(hi, r), sum + r, count + 1
                else
                    dotSum, dotCount = dotSum + r, dotCount + 1
                end
            end
        end
    end
    io.write(string.format("<hash spread %d mean %.1f dot mean %.1f>\n", hi - lo, sum / count,
        dotSum / dotCount))
    zelvo.exit()
end)
io.stdout:flush()
zt.exit(0)

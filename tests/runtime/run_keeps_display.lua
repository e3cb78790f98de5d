-- zelvo.run with an argument that is no function keeps the display function the script
-- set before, and os.exit inside it ends the loop after the current frame.
local zt = require "zelvotest"
require "zelvo"

local frames, after = 0, 0
function zelvo.display()
    frames = frames + 1
    if frames == 3 then
        os.exit()
        after = after + 1  -- the frame goes on after the exit request
    end
end
local display = zelvo.display
zelvo.run(5)
zt.eq(frames, 3, "the script's display function ran until exit")
zt.eq(after, 1, "exit lets the current frame finish")
zt.eq(zelvo.display, display, "zelvo.display kept")
zt.finish()

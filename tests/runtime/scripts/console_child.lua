local zt = require "zelvotest"
require "zelvo"

local lines = {
    "=1+2",
    "=zelvo.bitand(12, 10)",
    "=zelvo.bitshiftright(-8, 1)",
    "=zelvo.bitshiftleft(1, 33)",
    "=zelvo.bitnot(1.9)",
    "=zelvo.bitor(2^40)",
    "typed = 40 + 2",
    "=typed",
    "=1+",
    "error('typed boom')",
    "done = true",
}

local frame, start = 0
zelvo.run(function()
    frame = frame + 1
    if frame == 2 then
        zt.focus(zt.window())
        -- F2 is not handled while special keys are off (it would restart the runtime).
        zelvo.allowSpecialKeys(false)
        zt.xdo("key F2")
        zt.xdo("key grave")
        for _, l in ipairs(lines) do
            zt.xdo("type --delay 10 " .. zt.quote(l))
            zt.xdo("key Return")
        end
        zt.xdo("key grave")
        start = zelvo.timer()
    elseif start and (done or zelvo.timer() - start > 20) then
        if done then io.write("<all lines ran>\n") end
        zelvo.exit()
    end
end)
io.stdout:flush()
zt.exit(0)

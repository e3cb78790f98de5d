-- What a script sees of the control panel after require "zelvo": the two GUI tables, the
-- rows writing their globals at once, the row functions' error forms, and frames that
-- draw the open panel while zelvo.run runs.
local zt = require "zelvotest"
require "zelvo"

local names = {}
for k, v in pairs(zelvo.gui) do names[#names + 1] = k .. ":" .. type(v) end
table.sort(names)
zt.eq(table.concat(names, " "),
      "basis:function button:function checkbox:function color:function slider:function tex2D:function",
      "zelvo.gui holds the six row functions")
zt.eq(type(zelvo.menu), "table", "zelvo.menu is published")
zt.eq(zelvo.menu.__index, zelvo.menu, "zelvo.menu is the menu metatable")

zelvo.gui.checkbox("flag")
zt.eq(flag, false, "a checkbox with only a name writes false at once")
zelvo.gui.slider("speed", 0, 2.5, 10)
zt.eq(speed, 2.5, "a slider writes its value at once")
zelvo.gui.color("tint", {0.25, 0.5, 1})
zt.eq(table.concat(tint, ","), "0.25,0.5,1", "a colour row writes {r, g, b}")
zelvo.gui.basis("axes")
zt.eq(table.concat(axes, ","), "1,0,0,1", "a basis row writes the default basis")
zt.eq(select("#", zelvo.gui.button("nothing")), 0, "rows return no values")

local ok, err = pcall(zelvo.gui.color)
zt.check(not ok and err:find("PF_zelvogui_color expected a variable name", 1, true),
         "color without a name raises: " .. tostring(err))
ok, err = pcall(zelvo.gui.tex2D, true)
zt.check(not ok and err:find("PF_zelvogui_tex2D expected a variable name", 1, true),
         "tex2D without a name raises: " .. tostring(err))
zt.check(pcall(zelvo.gui.slider, "short", 1, 2), "slider with too few arguments does not raise")
zt.eq(short, nil, "and writes nothing")

local frames = 0
function zelvo.display()
    frames = frames + 1
    if frames == 3 then os.exit() end
end
zelvo.run()
zt.eq(frames, 3, "frames ran with the panel open")
zt.finish()

-- What a script sees of zelvo.menu inside the running program: widgets made in the
-- display function live on across frames until delete, a scroll bar keeps its methods,
-- and errors of the module's functions reach the script as Lua errors.
local zt = require "zelvotest"
require "zelvo"

zt.check(type(zelvo.menu) == "table", "zelvo.menu is a table")
zt.eq(zelvo.menu.__index, zelvo.menu, "zelvo.menu is the wrappers' metatable")

local frames, label, bar = 0, nil, nil
function zelvo.display()
    frames = frames + 1
    local menu = zelvo.menu
    if frames == 1 then
        label = menu.new{class = "Text", text = "hello", pos = {2, 3}}
        bar = menu.new{class = "HorzScrollbar"}
        zt.eq(getmetatable(label), menu, "a label has the menu metatable")
        zt.eq(getmetatable(bar).super, menu, "a bar's metatable reaches the menu one")
    elseif frames == 3 then
        local w, h = menu.sysSize()
        zt.check(w > 0 and h > 0, "the GUI has the window's size")
        zt.eq(label:text(), "hello", "the label lives on across frames")
        local x, y = label:pos()
        zt.eq(x, 2, "label x") zt.eq(y, 3, "label y")
        zt.eq(menu.root():child(menu.root():numChilds()), bar, "the bar is the root's last child")
        bar:sliderPos(40)
        zt.eq(bar:sliderPos(), 40, "slider position")
        local ok, err = pcall(menu.visible)
        zt.check(not ok, "a missing wrapper is an error")
        zt.contains(err, "usage: [current_value = ] PF_menu_visible(who [, new_value])\n", "usage line")
        label:delete()
        zt.eq(select("#", label:text()), 0, "a deleted wrapper gives no values")
    elseif frames == 5 then
        os.exit()
    end
end
zelvo.run()
zt.eq(frames, 5, "frames run")
zt.finish()

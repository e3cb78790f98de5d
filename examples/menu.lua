-- GUI widgets made with zelvo.menu: a label, a text field (click it and type), a scroll
-- bar whose slider turns the triangle, and a widget driven by Lua hooks that counts its
-- clicks. ESC hides and shows the whole GUI. The GUI measures 12 pixels a unit from the
-- window's top left; a key of new's table that names a function (pos, size, text, ...)
-- is called with the value, any other key (the hooks) is stored in the widget's table.
require "zelvo"

local menu = zelvo.menu

-- A label is as large as its size says (one unit a character at font size 1).
menu.new{class = "Text", text = "zelvo.menu", pos = {2, 2}, size = {10, 1}}
local field = menu.new{class = "TextField", pos = {2, 4}}
field:text("type here")
local bar = menu.new{class = "HorzScrollbar", pos = {2, 6}}
bar:range(0, 360)

local clicks = 0
local label = menu.new{class = "Text", text = "clicks: 0", pos = {2, 11}, size = {12, 1}}
local button = menu.new{
    pos = {2, 8}, size = {10, 2}, text = "click me",
    backgroundColor = {0.2, 0.3, 0.6, 1}, borderColor = {1, 1, 1, 1},
    -- flags: bit 1 left pressed, 2 left held, 4 left released (8, 16, 32 the right
    -- button, 64, 128, 256 the middle one); x and y in the widget's own units.
    mouseEvent = function(self, flags, x, y)
        if zelvo.bitand(flags, 1) ~= 0 then
            clicks = clicks + 1
            label:text("clicks: " .. clicks)
            self:backgroundColor(math.random(), math.random(), math.random(), 1)
        end
        return 1     -- taken: the camera does not see the click
    end,
}

function zelvo.display()
    gl.glPushMatrix()
    gl.glRotate(bar:sliderPos(), 0, 0, 1)
    gl.glBegin(gl.GL_TRIANGLES)
    gl.glColor(1, 0.5, 0.2) gl.glVertex(-1, -0.8, 0)
    gl.glColor(0.2, 1, 0.5) gl.glVertex(1, -0.8, 0)
    gl.glColor(0.5, 0.2, 1) gl.glVertex(0, 1, 0)
    gl.glEnd()
    gl.glPopMatrix()
end

zelvo.run()

-- Sliders, a checkbox, a button and a colour wheel in the control panel, each bound to a
-- global by name. ESC shows or hides the panel.
require "zelvo"

speed = 90          -- degrees a second, set by the slider
spin = true         -- set by the checkbox
tint = { 1, 0.6, 0.2 }
angle = 0

function reset() angle = 0 end   -- called by the button

zelvo.gui.slider("speed", -360, speed, 360)
zelvo.gui.checkbox("spin", spin)
zelvo.gui.button("reset")
zelvo.gui.color("tint", tint)

local last = zelvo.timer()
function zelvo.display()
    local now = zelvo.timer()
    if spin then angle = angle + (now - last) * speed end
    last = now
    gl.glPushMatrix()
    gl.glRotate(angle, 0, 0, 1)
    gl.glColor(tint[1], tint[2], tint[3])
    gl.glBegin(gl.GL_QUADS)
    gl.glVertex(-0.5, -0.5, 0) gl.glVertex(0.5, -0.5, 0)
    gl.glVertex(0.5, 0.5, 0)   gl.glVertex(-0.5, 0.5, 0)
    gl.glEnd()
    gl.glPopMatrix()
end

zelvo.run()

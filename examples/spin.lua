-- A coloured triangle that spins. Move the mouse up and down to change the speed.
-- Drag with the left button to turn the view, with the right one to pan it, with
-- shift and the right button to zoom. ` opens the console (try  =zelvo.timer() ).
require "zelvo"

local angle = 0
local last = zelvo.timer()

function zelvo.display()
    local now = zelvo.timer()
    local x, y = zelvo.mouse()          -- fractions of the window, from the bottom left
    angle = angle + (now - last) * 360 * (y - 0.5)
    last = now

    gl.glPushMatrix()
    gl.glRotate(angle, 0, 0, 1)
    gl.glBegin(gl.GL_TRIANGLES)
    gl.glColor(1, x, 0)    gl.glVertex(-1, -0.8, 0)
    gl.glColor(0, 1, x)    gl.glVertex(1, -0.8, 0)
    gl.glColor(x, 0, 1)    gl.glVertex(0, 1, 0)
    gl.glEnd()
    gl.glPopMatrix()
end

zelvo.run()
print("bye")

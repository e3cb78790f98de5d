-- Move a square with the arrow keys in a flat (orthographic) view; SPACE puts it back.
-- The window is as high as one unit; its width follows the window's shape. The camera
-- stands 5 units in front of the origin (at z = 5, looking down -z) and the flat view
-- keeps only what lies within 1 unit of the camera's depth, so the square is drawn at
-- z = 5: at z = 0 it would be cut away.
require "zelvo"

zelvo.ortho(true)
local x, y = 0, 0
local z = 5
local last = zelvo.timer()

function zelvo.display()
    local now = zelvo.timer()
    local step = (now - last) * 0.5     -- half a window height per second
    last = now
    if zelvo.kbd("LEFT") then x = x - step end
    if zelvo.kbd("RIGHT") then x = x + step end
    if zelvo.kbd("UP") then y = y + step end
    if zelvo.kbd("DOWN") then y = y - step end
    if zelvo.kbd("SPACE") then x, y = 0, 0 end

    gl.glColor(0.2, 0.8, 0.3)
    gl.glBegin(gl.GL_QUADS)
    gl.glVertex(x - 0.05, y - 0.05, z)
    gl.glVertex(x + 0.05, y - 0.05, z)
    gl.glVertex(x + 0.05, y + 0.05, z)
    gl.glVertex(x - 0.05, y + 0.05, z)
    gl.glEnd()
end

zelvo.run()

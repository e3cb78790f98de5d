-- The start script of the host program: run zelvo-host in this folder. It is also the
-- script F2 restarts any zelvo program on. Here zelvo.run does not exist: the script
-- sets zelvo.display and returns, then the frames start.
print("init.lua: F2 runs me again, ESC toggles the control panel")

function zelvo.display()
    local t = zelvo.timer()
    gl.glBegin(gl.GL_LINE_LOOP)
    for i = 0, 5 do
        local a = t + i * math.pi / 3
        gl.glColor(0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a), 1)
        gl.glVertex(math.cos(a), math.sin(a), 0)
    end
    gl.glEnd()
end

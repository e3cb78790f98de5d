-- An OBJ model (data/torus.obj, made by data/make_data.py) lit by one light and turning,
-- beside a sphere of the GLU helpers. The model is loaded once; its handle draws it.
-- Run it from this folder: the model is found by a relative path.
require "zelvo"

local torus = zelvo.loadOBJ("data/torus.obj")
print("data/torus.obj: handle " .. tostring(torus) .. ", " .. tostring(zelvo.objVertexCount(torus))
    .. " vertices, " .. tostring(zelvo.objTriCount(torus)) .. " triangles")

function zelvo.display()
    local t = zelvo.timer()
    gl.glEnable(gl.GL_LIGHTING, gl.GL_DEPTH_TEST, gl.GL_NORMALIZE)
    -- Lights and materials by named parameters: light 0, then the front faces.
    gl.glLight{[0] = {enable = true, position = {2, 2, 4, 0}, diffuse = {1, 0.9, 0.8, 1},
        ambient = {0.15, 0.15, 0.2, 1}, specular = {1, 1, 1, 1}}}
    gl.glMaterial{front = {diffuse = {0.9, 0.5, 0.2, 1}, specular = {0.6, 0.6, 0.6, 1},
        shininess = 40}}

    gl.glPushMatrix()
    gl.glTranslate(-0.6, 0, 0)
    gl.glRotate(40 * t, 1, 0.6, 0)
    zelvo.drawOBJ(torus)
    gl.glPopMatrix()

    gl.glMaterial{front = {diffuse = {0.3, 0.6, 1, 1}}}
    gl.glPushMatrix()
    gl.glTranslate(1.6, 0, 0)
    gl.glScale(0.5, 0.5, 0.5)
    zelvo.drawSphere()
    gl.glPopMatrix()

    gl.glDisable(gl.GL_LIGHTING, gl.GL_DEPTH_TEST, gl.GL_NORMALIZE)
end

zelvo.run()

-- A GLSL vertex and fragment shader: a sheet of quads waves, its colours follow the wave,
-- and the time reaches the shaders through a uniform set by name every frame. A shader
-- that does not compile or link prints its log.
require "zelvo"

local vertexSource = [[
uniform float time;
varying vec3 colour;
void main() {
    vec4 p = gl_Vertex;
    float wave = sin(3.0 * p.x + 2.0 * time) * cos(2.0 * p.y + time);
    p.z += 0.3 * wave;
    colour = vec3(0.5 + 0.5 * wave, 0.4 + 0.3 * p.y, 1.0 - 0.5 * (wave + 1.0) * 0.8);
    gl_Position = gl_ModelViewProjectionMatrix * p;
}
]]
local fragmentSource = [[
varying vec3 colour;
void main() { gl_FragColor = vec4(colour, 1.0); }
]]

local function shader(kind, source, what)
    local s = gl.glCreateShaderObject(kind)
    gl.glShaderSource(s, source)
    gl.glCompileShader(s)
    if gl.glGetObjectParameter(s, gl.GL_OBJECT_COMPILE_STATUS) == 0 then
        print(what .. " does not compile:\n" .. tostring(gl.glGetInfoLog(s)))
    end
    return s
end

local program = gl.glCreateProgramObject()
gl.glAttachObject(program, shader(gl.GL_VERTEX_SHADER, vertexSource, "the vertex shader"))
gl.glAttachObject(program, shader(gl.GL_FRAGMENT_SHADER, fragmentSource, "the fragment shader"))
gl.glLinkProgram(program)
if gl.glGetObjectParameter(program, gl.GL_OBJECT_LINK_STATUS) == 0 then
    print("the program does not link:\n" .. tostring(gl.glGetInfoLog(program)))
end

function zelvo.display()
    gl.glUseProgramObject(program)
    gl.glUniform("time", zelvo.timer())   -- by name, in the program in use
    gl.glPushMatrix()
    gl.glRotate(-50, 1, 0, 0)
    local n = 24
    for i = 0, n - 1 do
        gl.glBegin(gl.GL_QUAD_STRIP)
        for j = 0, n do
            local x, y = -1.5 + 3 * j / n, -1.5 + 3 * i / n
            gl.glVertex(x, y, 0)
            gl.glVertex(x, y + 3 / n, 0)
        end
        gl.glEnd()
    end
    gl.glPopMatrix()
    gl.glUseProgramObject(0)
end

zelvo.run()

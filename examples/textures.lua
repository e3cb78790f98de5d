-- Textures two ways, on two turning quads: zelvo.createTex2D loads an image file and
-- builds its mipmaps (data/tiles.png, made by data/make_data.py), and gl.glTexImage2D
-- takes its texels from a Lua function of (x, y, z) that returns each pixel's
-- components. Run it from this folder: the image is found by a relative path.
require "zelvo"

local tiles, w, h = zelvo.createTex2D{file = "data/tiles.png",
    minFilter = gl.GL_LINEAR_MIPMAP_LINEAR, magFilter = gl.GL_NEAREST}
print("data/tiles.png: " .. w .. " x " .. h .. " pixels, texture " .. tiles)

-- 64 x 64 rings, computed texel by texel (components from 0 to 1).
local rings = gl.glGenTexture()
gl.glBindTexture(gl.GL_TEXTURE_2D, rings)
gl.glTexParameter(gl.GL_TEXTURE_2D, gl.GL_TEXTURE_MIN_FILTER, gl.GL_LINEAR)
gl.glTexParameter(gl.GL_TEXTURE_2D, gl.GL_TEXTURE_MAG_FILTER, gl.GL_LINEAR)
gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGB, 64, 64, 0, gl.GL_RGB, gl.GL_FLOAT,
    function(x, y)
        local v = 0.5 + 0.5 * math.cos(0.6 * math.sqrt((x - 31.5) ^ 2 + (y - 31.5) ^ 2))
        return v, 0.3 + 0.5 * v, 1 - v
    end)

local function quad(texture, x, angle)
    gl.glPushMatrix()
    gl.glTranslate(x, 0, 0)
    gl.glRotate(angle, 0, 1, 0)
    gl.glBindTexture(gl.GL_TEXTURE_2D, texture)
    gl.glBegin(gl.GL_QUADS)
    gl.glTexCoord(0, 0) gl.glVertex(-0.8, -0.8, 0)
    gl.glTexCoord(1, 0) gl.glVertex(0.8, -0.8, 0)
    gl.glTexCoord(1, 1) gl.glVertex(0.8, 0.8, 0)
    gl.glTexCoord(0, 1) gl.glVertex(-0.8, 0.8, 0)
    gl.glEnd()
    gl.glPopMatrix()
end

function zelvo.display()
    local t = zelvo.timer()
    gl.glColor(1, 1, 1)              -- the texture's colours as they are (GL_MODULATE)
    gl.glEnable(gl.GL_TEXTURE_2D)
    quad(tiles, -1, 30 * math.sin(t))
    quad(rings, 1, -30 * math.sin(t))
    gl.glDisable(gl.GL_TEXTURE_2D)
end

zelvo.run()

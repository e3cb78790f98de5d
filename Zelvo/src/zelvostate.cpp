// The camera and display state of the module's frame step, with its values at load.
#include <GL/gl.h>

#include "zelvomodule.h"

int clearFlags = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
float sceneLogScale = 0;
bool sceneOrtho = false;
bool menuInputResponse = false;
_quat<float> sceneRot(0, 0, 0, 1);
_vec<3, float> scenePos(0.0f, 0.0f, 5.0f);
bool allowSpecialKeys = true;

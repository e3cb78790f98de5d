// Camera and display state of the module's frame step; the script reaches some of it
// through the main glue functions, a host program may set it directly.
#pragma once
#include "math/vec.h"

// Exported, so that a host program may set them.
#pragma GCC visibility push(default)
extern int clearFlags;
extern float sceneLogScale;
extern bool sceneOrtho;
extern bool menuInputResponse;
extern _quat<float> sceneRot;
extern _vec<3, float> scenePos;
// ESC and F2 are handled while true.
extern bool allowSpecialKeys;
#pragma GCC visibility pop

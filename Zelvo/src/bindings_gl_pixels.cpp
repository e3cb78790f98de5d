// gl table rows: pixels.
#include "bindings.h"

const luaL_Reg luaBindings_GL_pixels[] = {
    {nullptr, nullptr},
};

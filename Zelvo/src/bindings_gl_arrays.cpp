// gl table rows: arrays.
#include "bindings.h"

const luaL_Reg luaBindings_GL_arrays[] = {
    {nullptr, nullptr},
};

// gl table rows: core.
#include "bindings.h"

const luaL_Reg luaBindings_GL_core[] = {
    {nullptr, nullptr},
};

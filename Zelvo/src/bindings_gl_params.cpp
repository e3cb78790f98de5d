// gl table rows: params.
#include "bindings.h"

const luaL_Reg luaBindings_GL_params[] = {
    {nullptr, nullptr},
};

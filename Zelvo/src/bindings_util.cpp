// zelvo table: texture builders, GLU helpers and the OBJ model functions.
#include "bindings.h"

void luaBind_Util(lua_State*) {}

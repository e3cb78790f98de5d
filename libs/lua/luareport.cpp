// The console lines of reports.
#include "lua/luareport.h"

#include <string>

#include "base/console.h"

// Built as one string and written at once, so a line reaches the console whole.
void LuaReport::write(const char* message) const noexcept {
    const bool withText = message && sep;
    const char* tail = withText ? message : other;
    if (!tail) return;
    try {
        std::string line(head);
        if (subject) line += subject;
        if (withText) line += sep;
        line += tail;
        line += '\n';
        con.addString(line.c_str());
    } catch (...) {
        try {
            con.addString(head);
            con.addString("\n");
        } catch (...) {
        }
    }
}

void LuaReport::writeLuaError(lua_State* L, int idx) const noexcept {
    const char* text = lua_tostring(L, idx);
    write(text ? text : "(error object is not a string)");
}

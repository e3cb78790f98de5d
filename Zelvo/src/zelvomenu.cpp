// The control panel: an empty panel until the GUI toolkit is built.
#include "zelvomenu.h"

namespace {

class ZelvoMenu : public IZelvoMenu {
public:
    void init() override {}
    void shutdown() override {}
    void display() override {}
    bool getInput() override { return false; }
    void bind(lua_State*) override {}
};

ZelvoMenu g_zelvoMenu;

} // namespace

IZelvoMenu* const zelvoMenu = &g_zelvoMenu;

qiv::Object* zelvoMenuGuiRoot() { return nullptr; }

void recursivelyClearLuaStateFromMenus(qiv::Object*) {}

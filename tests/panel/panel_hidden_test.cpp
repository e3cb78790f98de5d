// Widgets that a script makes and deletes while the control panel is hidden are freed
// within a frame, as they are while it is shown: the process does not grow with them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "gc/gc.h"
#include "menu/sys.h"
#include "panel_frames.h"
#include "system/key.h"

using namespace panel;

namespace {

long residentBytes() {
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

int liveObjects() {
    gc::sys.validate();
    return gc::sys.instance->objects.size();
}

class HiddenPanel : public PanelTest {
protected:
    // Frames until the display function has made and deleted `count` widgets, and one
    // frame more, in which the last of them are collected.
    void churn(int count) {
        run("left = " + std::to_string(count));
        for (int i = 0; i < count && number("left") > 0; ++i) frame();
        EXPECT_EQ(number("left"), 0);
        frame();
        run("collectgarbage('collect')");
    }
};

TEST_F(HiddenPanel, WidgetsMadeAndDeletedWhileThePanelIsHiddenAreFreed) {
    type({Key::ESC});
    frame();
    // Hidden: a frame draws no widget of the GUI.
    const int drawn = qiv::menuCount;
    frame();
    ASSERT_EQ(static_cast<int>(qiv::menuCount), drawn) << "the panel is still shown";

    // The Lua-driven widget is the one made without a class.
    const char* classes[] = {"Object",    "Text",       "HorzScrollbar", "VertScrollbar",
                             "TextField", "ScrollArea", nullptr};
    for (const char* c : classes) {
        const std::string name = c ? c : "the Lua-driven widget";
        const std::string ctor = c ? std::string("{class = '") + c + "'}" : "{}";
        run("function zelvo.display()\n"
            "  local n = math.min(left, 500)\n"
            "  for i = 1, n do zelvo.menu.delete(zelvo.menu.new" +
            ctor +
            ") end\n"
            "  left = left - n\n"
            "end");
        churn(2000);
        const int objectsAfterFirst = liveObjects();
        const long bytesAfterFirst = residentBytes();
        churn(18000);
        EXPECT_EQ(liveObjects(), objectsAfterFirst) << name;
#ifndef __SANITIZE_ADDRESS__
        // (The address sanitizer keeps freed blocks in quarantine, so there its resident
        // size grows whatever is freed; the count of live objects above still holds.)
        EXPECT_LT(residentBytes() - bytesAfterFirst, 3L << 20) << name;
#else
        (void)bytesAfterFirst;
#endif
    }
    run("function zelvo.display() end");
    type({Key::ESC});
    frame();
}

}  // namespace

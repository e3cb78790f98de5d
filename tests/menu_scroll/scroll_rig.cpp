// Colour arithmetic, the listener recorder and the window for the scrolling tests.
#include "scroll_rig.h"

#include <cmath>
#include <cstdlib>

#include "menu/scrollbar.h"
#include "menu/sys.h"

namespace ms {

::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tol) {
    // The tolerance is inclusive and checked per channel, so errors in several channels do not add
    // up: with tol 3, a drawn blue of 125 still matches 128.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn " << got << ", expected " << want;
}

// The packed colour holds red in its lowest byte and alpha in its highest. 0x7f000000 over the
// blue backdrop gives 255 * (1 - 127/255) = 128 blue.
Rgb over(const Rgb& below, unsigned int color) {
    const float a = float((color >> 24) & 0xff) / 255.0f;
    const int src[3] = {int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff)};
    auto mix = [a](int s, int d) { return int(std::lround(s * a + d * (1.0f - a))); };
    return Rgb{mix(src[0], below.r), mix(src[1], below.g), mix(src[2], below.b)};
}

void Recorder::callback_onSliderChange(qiv::Scrollbar* bar) {
    log->push_back(Heard{name, bar, bar->getSliderPos()});
}

namespace {
::testing::Environment* const rig = zt::addGuiRig(W, H, false);
}  // namespace

// A fatal assertion inside the base SetUp only returns from that function, so it is checked here
// before menuSys is touched. 320 x 240 pixels at 16 per cell must give 20 x 15.
void ScrollTest::SetUp() {
    GuiCellTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(qiv::menuSys->getSize(), (_vec<2, float>(float(W) / cell, float(H) / cell)));
}

}  // namespace ms

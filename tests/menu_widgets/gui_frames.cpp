// The widget tests' window, opened without the console font.
#include "gui_frames.h"

namespace mw {
namespace {
::testing::Environment* const rig = zt::addGuiRig(W, H, false);
}  // namespace
}  // namespace mw

// OpenGL entry points that this benchmark defines in front of the library's, so that a
// switch can make every drawing and state call of a frame do nothing: what is left of a
// frame's time is then the code's own, with the renderer's taken out. They are a shared
// library of their own, in front of OpenGL's, so that the benchmark's loop and the GUI
// reach them the way both reach OpenGL: through the procedure linkage table.
#pragma once

namespace zb {
// While true, the calls return at once; queries still reach OpenGL, so that what the code
// reads back stays what it would be.
extern bool glSilent;
// The calls that the switch kept from OpenGL so far: a side whose silenced frame adds none
// is not reaching these entry points.
extern unsigned long glSilenced;
}  // namespace zb

// The core wrappers of gl by name, as the reference lists them: the gl table's tests and
// the tests of the whole table after the extension binders both check against it.
#pragma once

namespace zt {

// clang-format off
inline const char* const coreWrapperNames[] = {
    "glAccum", "glActiveTexture", "glAlphaFunc", "glArrayElement", "glBegin", "glBindTexture",
    "glBlendFunc", "glCallList", "glClear", "glClearAccum", "glClearColor", "glClearDepth",
    "glClearIndex", "glClearStencil", "glClipPlane", "glColor", "glColorMask",
    "glColorMaterial", "glCopyPixels", "glCopyTexImage1D", "glCopyTexImage2D",
    "glCopyTexSubImage1D", "glCopyTexSubImage2D", "glCullFace", "glDeleteLists",
    "glDeleteTexture", "glDepthFunc", "glDepthMask", "glDepthRange", "glDisable",
    "glDisableClientState", "glDrawArrays", "glDrawBuffer", "glEdgeFlag", "glEnable",
    "glEnableClientState", "glEnd", "glEndList", "glEvalCoord", "glEvalMesh", "glEvalPoint",
    "glFinish", "glFlush", "glFrontFace", "glFrustum", "glGenList", "glGenTexture", "glGet",
    "glGetClipPlane", "glGetError", "glGetPointer", "glGetString", "glGetTexLevelParameter",
    "glHint", "glIndex", "glIndexMask", "glInitNames", "glIsEnabled", "glIsList",
    "glIsTexture", "glLineStipple", "glLineWidth", "glListBase", "glLoadIdentity",
    "glLoadMatrix", "glLoadName", "glLogicOp", "glMatrixMode", "glMultiTexCoord",
    "glMultMatrix", "glNewList", "glNormal", "glOrtho", "glPassThrough", "glPixelStore",
    "glPixelTransfer", "glPixelZoom", "glPointSize", "glPolygonMode", "glPolygonOffset",
    "glPopAttrib", "glPopClientAttrib", "glPopMatrix", "glPopName", "glPrioritizeTextures",
    "glPushAttrib", "glPushClientAttrib", "glPushMatrix", "glPushName", "glRasterPos",
    "glReadBuffer", "glRect", "glRotate", "glScale", "glScissor", "glShadeModel",
    "glStencilFunc", "glStencilMask", "glStencilOp", "glTexCoord", "glTexEnv", "glTexGen",
    "glTexParameter", "glTranslate", "glVertex", "glViewport",
};
// clang-format on

}  // namespace zt

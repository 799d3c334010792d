#pragma once
// The GL entry points of this build: OpenGL 3.3 core through epoxy on the desktop, WebGL2
// (OpenGL ES 3.0) in the browser. The back end uses only what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

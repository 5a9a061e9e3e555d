#pragma once
// The one OpenGL rendering context of the program, current on MainWindowDC, into whose
// bitmap each viewport's GlBitmap is selected in turn; its pixel format and palette, and the
// projection every plane view draws with.
#include <cstdint>

#include "platform/gl/gl_surface.h"

inline int GLContext = 0;                          // 0 before the first set-up
inline int GLPalette = 0;                          // 0 when the format needed none
inline plat::gl::PixelFormatDescriptor GLPixelFormat;  // the request, then the chosen format

// Chooses and sets the pixel format on MainWindowDC and makes the context current there with
// the line stipple (1, 0xCCCC) and an identity model-view matrix. On failure: OpenGLOn off, the
// message queued, the menu check removed and the setting saved off.
void InitOpenGL();
// Builds and realises a logical palette for format n when the format needs one.
void SetupGLPalette(plat::Dc& dc, int n);
// No context current, and the context deleted.
void ReleaseOpenGL();
// The calls the viewport drawing makes on the current context.
void GLSetDepthTest(bool on);  // glEnable / glDisable(GL_DEPTH_TEST)
void GLFinish();               // glFinish
int GLGetError();              // glGetError: 0 when no error is pending
// The polygon stipple of transparency level 1..5 (TransparencyStipple1..5) enabled, or disabled
// for any other level.
void GLSetStippleLevel(int level);
// Deletes the palette (at shutdown).
void DeleteGLPalette();

// The plane views' projection for a client area of w x h: flat shading, identity projection,
// then an orthographic box so that the vertex (x, -y) lands on screen pixel (x, y) and depths
// up to FarDistance fit; the viewport covers the area.
void SetPlaneViewProjectionGL(int w, int h);
// The line stipple of dashed lines: two pixels on, two off.
inline constexpr std::uint16_t GLLineStipplePattern = 0xCCCC;

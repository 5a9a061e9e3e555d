#pragma once
// The OpenGL surface: OpenGL 1.1 drawing into the bitmap selected into a memory DC, through
// OSMesa. GL and the 2-D drawing share the pixels: rows top-down, 0x00RRGGBB, the alpha byte
// left alone. The DC offers pixel formats like a display driver (colour bits of the display,
// 32 depth bits asked for); a context is made on a DC and, once current, renders into whatever
// bitmap that DC has selected at each drawing call.
//
// Only the calls the viewports use are here, with GL's own enum values so a caller can pass
// any number (an invalid one sets GL_INVALID_ENUM as in GL).
#include <cstdint>
#include <vector>

namespace plat {
class Dc;
}

namespace plat::gl {

// ---- pixel formats ----
// Flags of a pixel format.
enum : std::uint32_t {
    PfdDoubleBuffer = 0x01,
    PfdDrawToWindow = 0x04,
    PfdDrawToBitmap = 0x08,
    PfdSupportGdi = 0x10,
    PfdSupportOpenGl = 0x20,
    PfdNeedPalette = 0x80,
};

// The 40-byte pixel format descriptor, field for field.
struct PixelFormatDescriptor {
    std::uint16_t size = 40, version = 1;
    std::uint32_t flags = 0;
    std::uint8_t pixelType = 0;  // 0 RGBA
    std::uint8_t colorBits = 0;
    std::uint8_t redBits = 0, redShift = 0, greenBits = 0, greenShift = 0, blueBits = 0, blueShift = 0;
    std::uint8_t alphaBits = 0, alphaShift = 0;
    std::uint8_t accumBits = 0, accumRedBits = 0, accumGreenBits = 0, accumBlueBits = 0, accumAlphaBits = 0;
    std::uint8_t depthBits = 0, stencilBits = 0, auxBuffers = 0;
    std::uint8_t layerType = 0, reserved = 0;
    std::uint32_t layerMask = 0, visibleMask = 0, damageMask = 0;
};
static_assert(sizeof(PixelFormatDescriptor) == 40);

// Bits per pixel of a DC: those of the screen (plat::Metric::ColorDepth).
int DcColorBits(const Dc& dc);

// The best format for the request (same colour bits, all requested flags): 1.., 0 for none.
int ChoosePixelFormat(Dc& dc, const PixelFormatDescriptor& request);
// Fills `out` with format n; false for a format that does not exist.
bool DescribePixelFormat(Dc& dc, int n, PixelFormatDescriptor& out);
bool SetPixelFormat(Dc& dc, int n);

// ---- logical palettes (only formats of 8 colour bits need one) ----
struct PaletteEntry {
    std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
};
// A handle, 0 on failure.
int CreatePalette(std::uint16_t version, const std::vector<PaletteEntry>& entries);
const std::vector<PaletteEntry>* PaletteEntries(int palette);
// Selects the palette into the DC (foreground) and realises it; false for an unknown handle.
bool SelectAndRealizePalette(Dc& dc, int palette);
void DeletePalette(int palette);

// ---- contexts ----
// A rendering context for a DC whose pixel format is set: a handle, 0 on failure.
int CreateContext(Dc& dc);
// Makes the context current on the DC (nullptr / 0: none current); false on failure.
bool MakeCurrent(Dc* dc, int context);
void DeleteContext(int context);
int CurrentContext();
int ContextCount();

// Test hook: the next calls of one kind fail as a driver can.
enum class Failure { None, ChooseFormat, SetFormat, CreateContext, MakeCurrent };
void SetFailureForTest(Failure f);

// ---- OpenGL 1.1 on the current context ----
enum : int {
    Points = 0x0000,
    Lines = 0x0001,
    LineLoop = 0x0002,
    LineStrip = 0x0003,
    Triangles = 0x0004,
    Polygon = 0x0009,
    DepthTest = 0x0B71,
    LineStipple = 0x0B24,
    PolygonStipple = 0x0B42,
    Flat = 0x1D00,
    Smooth = 0x1D01,
    ModelView = 0x1700,
    Projection = 0x1701,
};

void Enable(int cap);
void Disable(int cap);
void ShadeModel(int mode);
void MatrixMode(int mode);
void LoadIdentity();
void Ortho(double left, double right, double bottom, double top, double zNear, double zFar);
void Viewport(int x, int y, int w, int h);
void SetLineStipple(int factor, std::uint16_t pattern);
// 32 rows of 32 bits, row 0 the bottom row of the window, bit 0 its leftmost pixel.
void SetPolygonStipple(const std::uint32_t rows[32]);
void Color3d(double r, double g, double b);
// The diameter in pixels of the points drawn from now on.
void PointSize(double size);
// Sets the clear colour and clears the depth buffer alone (glClearColor, glClear of the depth bits).
void ClearDepthBuffer(double r, double g, double b, double a);
void Begin(int mode);
void End();
void Vertex2d(double x, double y);
void Vertex3d(double x, double y, double z);
void Finish();
// The oldest error code recorded (0 none), cleared by reading.
int GetError();

}  // namespace plat::gl

/*
 * Runs OpenGL through OSMesa directly on the pixels of the bitmap selected into a DC, and keeps
 * the handle tables for palettes and contexts. A caller sets a pixel format, creates a context on
 * that DC and makes it current; the drawing wrappers then forward to GL. Viewport, Begin and
 * ClearDepthBuffer first call Sync, which rebinds the context if the DC's bitmap has changed. The
 * current context, its DC and the bound bitmap are file-level state shared by the wrappers.
 */
#include "platform/gl/gl_surface.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <map>
#include <unordered_map>

#include "platform/gfx/dc.h"
#include "platform/ui/metrics.h"

namespace plat::gl {

namespace {

Failure failure = Failure::None;

// A scripted failure is used up by the first matching check, so it makes one call fail and leaves
// later ones alone.
bool Fails(Failure kind) {
    if (failure != kind) return false;
    failure = Failure::None;
    return true;
}

// The formats a DC offers: one per display depth, each drawing to a bitmap with GDI and OpenGL.
PixelFormatDescriptor Offered(int n) {
    PixelFormatDescriptor d;
    d.flags = PfdDrawToBitmap | PfdSupportGdi | PfdSupportOpenGl;
    d.depthBits = 32;
    switch (n) {
    case 1:
    case 2:
        d.colorBits = n == 1 ? 32 : 24;
        d.redBits = d.greenBits = d.blueBits = 8;
        d.redShift = 16, d.greenShift = 8, d.blueShift = 0;
        break;
    case 3:
        d.colorBits = 16;
        d.redBits = 5, d.greenBits = 6, d.blueBits = 5;
        d.redShift = 11, d.greenShift = 5, d.blueShift = 0;
        break;
    default:  // 4
        d.colorBits = 8;
        d.flags |= PfdNeedPalette;
        // Red sits in the low bits here: 3 + 3 + 2 bits at shifts 0, 3 and 6 fill one byte.
        d.redBits = 3, d.greenBits = 3, d.blueBits = 2;
        d.redShift = 0, d.greenShift = 3, d.blueShift = 6;
        break;
    }
    return d;
}
constexpr int OfferedCount = 4;

std::unordered_map<const Dc*, int> formatOfDc;

int nextPalette = 1;
std::map<int, std::vector<PaletteEntry>> palettes;
std::unordered_map<const Dc*, int> paletteOfDc;

struct Context {
    OSMesaContext mesa = nullptr;
};
int nextContext = 1;
std::map<int, Context> contexts;

// What the current context renders into; it follows the bitmap selected into the DC.
int current = 0;
Dc* currentDc = nullptr;
// Compared with the DC's bitmap to detect a change, not read through.
const void* boundPixels = nullptr;
int boundW = 0, boundH = 0;

bool Bind(Context& c, Dc& dc) {
    Bitmap* target = dc.Target();
    if (!target || target->Empty()) return false;
    if (!OSMesaMakeCurrent(c.mesa, target->Data(), GL_UNSIGNED_BYTE, target->Width(), target->Height()))
        return false;
    // This setting belongs to the current OSMesa context, so it has to follow OSMesaMakeCurrent.
    OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 at the top, as the bitmap holds it
    boundPixels = target->Data(), boundW = target->Width(), boundH = target->Height();
    return true;
}

// Before drawing: the DC may hold another bitmap since the last call.
void Sync() {
    if (!current || !currentDc) return;
    const Bitmap* target = currentDc->Target();
    if (!target || target->Empty()) return;
    // Address and size together identify the bound bitmap; while they are unchanged no rebind is
    // needed.
    if (target->Data() == boundPixels && target->Width() == boundW && target->Height() == boundH) return;
    // current is a key of contexts here, since MakeCurrent sets it after a lookup and
    // DeleteContext resets it, so operator[] adds no entry.
    Bind(contexts[current], *currentDc);
}

}  // namespace

int DcColorBits(const Dc&) { return GetSystemMetric(Metric::ColorDepth); }
void SetFailureForTest(Failure f) { failure = f; }

int ChoosePixelFormat(Dc& dc, const PixelFormatDescriptor& request) {
    if (Fails(Failure::ChooseFormat)) return 0;
    for (int n = 1; n <= OfferedCount; ++n) {
        const PixelFormatDescriptor d = Offered(n);
        // Requested flags must be a subset of the offered ones: 24 colour bits with
        // PfdDrawToBitmap gives 2, but adding PfdDoubleBuffer gives 0, as no format has it.
        if (d.colorBits == request.colorBits && (d.flags & request.flags) == request.flags) return n;
    }
    return 0;
}

bool DescribePixelFormat(Dc&, int n, PixelFormatDescriptor& out) {
    if (n < 1 || n > OfferedCount) return false;
    out = Offered(n);
    return true;
}

bool SetPixelFormat(Dc& dc, int n) {
    if (Fails(Failure::SetFormat) || n < 1 || n > OfferedCount) return false;
    formatOfDc[&dc] = n;
    return true;
}

int CreatePalette(std::uint16_t, const std::vector<PaletteEntry>& entries) {
    if (entries.empty()) return 0;
    palettes[nextPalette] = entries;
    return nextPalette++;
}

const std::vector<PaletteEntry>* PaletteEntries(int palette) {
    auto it = palettes.find(palette);
    // The pointer refers into the map and stays valid until that palette is deleted.
    return it == palettes.end() ? nullptr : &it->second;
}

bool SelectAndRealizePalette(Dc& dc, int palette) {
    if (!palettes.count(palette)) return false;
    paletteOfDc[&dc] = palette;  // the bitmaps hold true colour: realising maps nothing
    return true;
}

void DeletePalette(int palette) {
    palettes.erase(palette);
    for (auto it = paletteOfDc.begin(); it != paletteOfDc.end();)
        it = it->second == palette ? paletteOfDc.erase(it) : std::next(it);
}

int CreateContext(Dc& dc) {
    // The DC must have been through SetPixelFormat. That test comes first, so a DC without a
    // format leaves a scripted failure pending.
    if (!formatOfDc.count(&dc) || Fails(Failure::CreateContext)) return 0;
    // BGRA bytes read as a little-endian 32-bit word give 0xAARRGGBB, which puts the colours where
    // the bitmap has them. The list ends with 0.
    const int attributes[] = {OSMESA_FORMAT, OSMESA_BGRA, OSMESA_DEPTH_BITS, 32, OSMESA_STENCIL_BITS, 0,
                              OSMESA_ACCUM_BITS, 0, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
    OSMesaContext mesa = OSMesaCreateContextAttribs(attributes, nullptr);
    if (!mesa) return 0;
    contexts[nextContext].mesa = mesa;
    return nextContext++;
}

bool MakeCurrent(Dc* dc, int context) {
    if (!dc || context == 0) {
        // Releasing only clears the record kept here; the wrappers test current and so stop
        // forwarding.
        current = 0, currentDc = nullptr, boundPixels = nullptr;
        return true;
    }
    auto it = contexts.find(context);
    // Bind is tried last and current changes only after it, so a failed call leaves the recorded
    // context and DC as they were.
    if (Fails(Failure::MakeCurrent) || it == contexts.end() || !Bind(it->second, *dc)) return false;
    current = context, currentDc = dc;
    // Both settings are state of the GL context, so they have to come after the bind.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // the pixels' top byte stays 0
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);       // stipple bit 0 is the leftmost pixel
    return true;
}

void DeleteContext(int context) {
    auto it = contexts.find(context);
    if (it == contexts.end()) return;
    // Forgets the context before it is destroyed, so later wrapper calls cannot reach it.
    if (current == context) current = 0, currentDc = nullptr, boundPixels = nullptr;
    OSMesaDestroyContext(it->second.mesa);
    contexts.erase(it);
}

int CurrentContext() { return current; }
int ContextCount() { return static_cast<int>(contexts.size()); }

// Without a current context GL calls are dropped, as in GL.
#define QV_GL_CALL(call) \
    do {                 \
        if (!current) return; \
        call;            \
    } while (0)

void Enable(int cap) { QV_GL_CALL(glEnable(static_cast<GLenum>(cap))); }
void Disable(int cap) { QV_GL_CALL(glDisable(static_cast<GLenum>(cap))); }
void ShadeModel(int mode) { QV_GL_CALL(glShadeModel(static_cast<GLenum>(mode))); }
void MatrixMode(int mode) { QV_GL_CALL(glMatrixMode(static_cast<GLenum>(mode))); }
void LoadIdentity() { QV_GL_CALL(glLoadIdentity()); }
void Ortho(double l, double r, double b, double t, double n, double f) { QV_GL_CALL(glOrtho(l, r, b, t, n, f)); }
void Viewport(int x, int y, int w, int h) {
    QV_GL_CALL(Sync(); glViewport(x, y, w, h));
}
void SetLineStipple(int factor, std::uint16_t pattern) { QV_GL_CALL(glLineStipple(factor, pattern)); }
void SetPolygonStipple(const std::uint32_t rows[32]) {
    GLubyte bytes[128];
    // Lowest byte first matches GL_UNPACK_LSB_FIRST: a row value of 0x00000001 becomes the bytes
    // 1, 0, 0, 0 and sets the leftmost pixel.
    for (int y = 0; y < 32; ++y)
        for (int k = 0; k < 4; ++k) bytes[y * 4 + k] = static_cast<GLubyte>(rows[y] >> (8 * k));
    QV_GL_CALL(glPolygonStipple(bytes));
}
void Color3d(double r, double g, double b) { QV_GL_CALL(glColor3d(r, g, b)); }
void PointSize(double size) { QV_GL_CALL(glPointSize(static_cast<GLfloat>(size))); }
void ClearDepthBuffer(double r, double g, double b, double a) {
    QV_GL_CALL(Sync(); glClearColor(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b),
                                    static_cast<GLfloat>(a));
               glClear(GL_DEPTH_BUFFER_BIT));
}
// Any rebinding must happen before glBegin; the vertex calls do not check the bitmap again.
void Begin(int mode) { QV_GL_CALL(Sync(); glBegin(static_cast<GLenum>(mode))); }
void End() { QV_GL_CALL(glEnd()); }
void Vertex2d(double x, double y) { QV_GL_CALL(glVertex2d(x, y)); }
void Vertex3d(double x, double y, double z) { QV_GL_CALL(glVertex3d(x, y, z)); }
void Finish() { QV_GL_CALL(glFinish()); }
// Returns a value, so it cannot use the macro, whose return is bare.
int GetError() { return current ? static_cast<int>(glGetError()) : 0; }

#undef QV_GL_CALL

}  // namespace plat::gl

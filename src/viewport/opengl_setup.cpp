/*
 * Makes the program's OpenGL context usable on the main window's DC and offers thin wrappers
 * around the GL calls made on it. InitOpenGL selects a small temporary bitmap, and ChooseAndStart
 * then goes from pixel format to palette to context, each step relying on the one before.
 * GLPixelFormat, GLPalette and GLContext are shared state that the set-up fills and the release
 * functions clear in part. The wrappers act on whatever context is current, so they have an effect
 * only after a successful set-up.
 */
#include "viewport/opengl_setup.h"

#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/menu.h"
#include "ui/messages.h"
#include "viewport/viewport_settings.h"

namespace gl = plat::gl;

namespace {

// Part of the DC until the format is chosen: the DC needs a surface.
constexpr int SetupBitmapSize = 10;

gl::PixelFormatDescriptor Request(plat::Dc& dc) {
    gl::PixelFormatDescriptor d;
    d.flags = gl::PfdDrawToBitmap | gl::PfdSupportGdi | gl::PfdSupportOpenGl;
    d.pixelType = 0;
    d.colorBits = static_cast<std::uint8_t>(gl::DcColorBits(dc));
    d.depthBits = 32;
    d.layerType = 0;
    return d;
}

// Sets the format up and makes the context current; false with the message queued.
bool ChooseAndStart(plat::Dc& dc) {
    GLPixelFormat = Request(dc);
    const int format = gl::ChoosePixelFormat(dc, GLPixelFormat);
    if (format == 0) {
        QueueNoPixelFormatMessage();
        return false;
    }
    if (!gl::SetPixelFormat(dc, format)) {
        QueueSetPixelFormatMessage();
        return false;
    }
    // GLPixelFormat still holds the request here. This call overwrites it with the description of
    // the format actually set, and the palette is built from that description.
    SetupGLPalette(dc, format);
    GLContext = gl::CreateContext(dc);
    // Without a current context GL reports no error at all, so a context that cannot be made
    // or made current is refused like the format.
    if (GLContext == 0 || !gl::MakeCurrent(&dc, GLContext)) {
        // ReleaseOpenGL returns at once when the context is 0, so this one call covers both a
        // context that was not made and one that could not be made current.
        ReleaseOpenGL();
        QueueSetPixelFormatMessage();
        return false;
    }
    gl::SetLineStipple(1, GLLineStipplePattern);
    gl::MatrixMode(gl::ModelView);
    gl::LoadIdentity();
    return true;
}

}  // namespace

void InitOpenGL() {
    if (!MainWindowDC) return;
    plat::Dc& dc = *MainWindowDC;
    const plat::GdiHandle surface = plat::CreateCompatibleBitmap(SetupBitmapSize, SetupBitmapSize);
    const plat::GdiHandle previous = dc.Select(surface);
    // A trial context before the format is chosen, as drivers expect; it is not kept.
    if (const int trial = gl::CreateContext(dc)) gl::DeleteContext(trial);
    if (!ChooseAndStart(dc)) OpenGLOn = 0;
    // The bitmap has to leave the DC before it is deleted, because GDI does not delete a bitmap
    // that is still selected.
    if (previous) dc.Select(previous);
    plat::DeleteObject(surface);
    if (!OpenGLOn) {
        plat::CheckMenuItem(MainMenuBar, CommandOpenGL, false);
        CallDeskHook(DeskHooks.SaveSettingsFile, 0);
    }
}

void SetupGLPalette(plat::Dc& dc, int n) {
    gl::DescribePixelFormat(dc, n, GLPixelFormat);
    if (!(GLPixelFormat.flags & gl::PfdNeedPalette)) return;
    const int count = 1 << GLPixelFormat.colorBits;
    std::vector<gl::PaletteEntry> entries(static_cast<std::size_t>(count));
    // Stretches one colour field of the palette index to 0..255. A 3-bit field has max 7, so the
    // value 5 gives 5 * 255 / 7 = 182 and the value 7 gives 255.
    auto component = [](int i, int shift, int bits) {
        const int max = (1 << bits) - 1;
        return static_cast<std::uint8_t>(((i >> shift) & max) * 255 / max);
    };
    for (int i = 0; i < count; ++i) {
        entries[i].red = component(i, GLPixelFormat.redShift, GLPixelFormat.redBits);
        entries[i].green = component(i, GLPixelFormat.greenShift, GLPixelFormat.greenBits);
        entries[i].blue = component(i, GLPixelFormat.blueShift, GLPixelFormat.blueBits);
        entries[i].flags = 0;
    }
    GLPalette = gl::CreatePalette(0x300, entries);
    if (GLPalette) gl::SelectAndRealizePalette(dc, GLPalette);
}

void ReleaseOpenGL() {
    if (GLContext == 0) return;
    // The context is unbound before it is deleted, and the handle is then zeroed so that a second
    // call does nothing. GLPalette stays for DeleteGLPalette.
    gl::MakeCurrent(nullptr, 0);
    gl::DeleteContext(GLContext);
    GLContext = 0;
}

void GLSetDepthTest(bool on) { on ? gl::Enable(gl::DepthTest) : gl::Disable(gl::DepthTest); }
void GLFinish() { gl::Finish(); }
int GLGetError() { return gl::GetError(); }

void GLSetStippleLevel(int level) {
    static const std::vector<std::uint32_t>* const masks[5] = {&TransparencyStipple1, &TransparencyStipple2,
                                                               &TransparencyStipple3, &TransparencyStipple4,
                                                               &TransparencyStipple5};
    if (level < 1 || level > 5) {
        gl::Disable(gl::PolygonStipple);
        return;
    }
    gl::SetPolygonStipple(masks[level - 1]->data());
    gl::Enable(gl::PolygonStipple);
}

void DeleteGLPalette() {
    if (GLPalette) gl::DeletePalette(GLPalette);
    GLPalette = 0;
}

void SetPlaneViewProjectionGL(int w, int h) {
    gl::ShadeModel(gl::Flat);
    gl::MatrixMode(gl::Projection);
    gl::LoadIdentity();
    // The box measures w by h units, so one unit is one pixel: 100 x 50 gives x from -1 to 99 and
    // y from -49 to 1. The matrix mode returns to model-view afterwards, so later transforms leave
    // this projection alone.
    gl::Ortho(-1, w - 1, 1 - h, 1, -static_cast<double>(FarDistance), FarDistance);
    gl::Viewport(0, 0, w, h);
    gl::MatrixMode(gl::ModelView);
}

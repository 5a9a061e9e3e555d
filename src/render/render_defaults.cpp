/*
 * Assigns start values to the render globals. The four routines set separate variables and read
 * none, so their order among themselves does not matter here.
 */
#include "render/render_defaults.h"

#include "render/render_settings.h"
#include "render/render_window.h"

void InitRenderGlobalState() {
    RenderRunning = 0;
    RenderWindowOpen = 0;
    RenderWindowActive = 0;
    RenderWindowHandle = 0;
    RenderHScrollBar = RenderVScrollBar = 0;
    PlaybackOpen = 0;
    PlaybackPlaying = 0;
    QuickRenderMode = 0;
    FrameCacheFile.clear();
}

void InitRenderSessionState() {
    RenderFieldsFile = 0;
    RenderFieldsScreen = 0;
    FieldDominance = 0;
    JpgCompression = 10;
}

void SetRenderClosingDefaults() {
    ViewportOutputOn = 255;
    SparkleHeight = 40;
    SparkleThreshold = 0.8;
}

void SetRenderEditorDefaults() {
    MotionBlurOn = 0;
    MotionBlurInbetweens = 0;
    MotionBlurFrames = 5;

    AutostereoRender = 0;
    AutostereoMode = 0;
    AutostereoBitmap = "STRUCTUR.TGA";
    AutostereoTile = 1;
    AutostereoTileMode = 2;
    AutostereoPlaneDistance = 33;

    // Either this value or ShadeConstReal 1 keeps SparkleCounts from seeing the flat scan-line
    // render; sparkle still stays out while SparkleOn is 0.
    ShadeMode = 2;
    ShadowOn = 1;
    ReflectionOn = 1;
    ReflectionDepth = 1;
    TransparentOn = 1;
    TransparentDepth = 5;
    AntialiasOn = 0;
    AntialiasDepth = 1;
    ObjectTextureOn = 1;
    ShadeConstReal = 1;
    ObjectInterpolationOn = 1;
    ObjectShineOn = 1;
    // Lens effects and halos can start on at no cost in buffers: RunRenderCommand switches them
    // off for a render whose scene has none.
    LensReflectionOn = 1;
    ObjectHaloOn = 1;
    SparkleOn = 0;
    ParticleSystemOn = 0;
    PhotonMapOn = 0;
    PhotonMapPoolNo = 400;
    CausticPhotonMapPoolNo = 120;
    PhotonMapIllumination = 0;
    CausticPhotonMapOn = 1;
}

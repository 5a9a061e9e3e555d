#pragma once
// Render settings and the renderers' row and depth-layer buffers, with the
// values start-up gives them.
#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"

inline std::int32_t MaxImageSize = 6000;    // largest rendered width
inline std::int32_t MaxImageHeight = 6000;  // largest rendered height
inline std::int32_t AutostereoResolution = 70;
inline std::int16_t PixelLayerLast = 9;     // depth layers 0..9 of the scan-line renderer

// Row buffers [0..MaxImageSize]. The row being filled belongs to one thread: every thread that
// fills rows has its own buffers and layers (render/pixel_layers.h sizes a new thread's); the
// column coverage is reached through RowCoverage (raytrace/hit_search.h), which points at a
// worker's own.
inline thread_local std::vector<std::uint8_t> RowBufferR, RowBufferG, RowBufferB;
inline std::vector<std::uint8_t> RowColumnCoverage, RowSupersampled;
inline thread_local std::vector<double> RowCacheA, RowCacheB, RowCacheC;
// Depth layers per pixel column [0..MaxImageSize, 0..PixelLayerLast].
inline thread_local Table<std::int16_t, 2> PixelLayerObject;
inline thread_local Table<double, 2> PixelLayerDepth;
inline thread_local Table<std::uint8_t, 3> PixelLayerColor;  // [.., .., 0..2]
inline thread_local std::vector<std::int16_t> PixelLayerCount;  // [0..MaxImageSize]

// Render settings.
inline std::int16_t ShadeMode = 0;
inline std::int16_t ShadowOn = 0;
inline std::int16_t ReflectionOn = 0;
inline std::int16_t ReflectionDepth = 0;
inline std::int16_t TransparentOn = 0;
inline std::int16_t TransparentDepth = 0;
inline std::int16_t AntialiasOn = 0;
inline std::int16_t AntialiasDepth = 0;
inline std::int16_t ObjectTextureOn = 0;
inline std::int16_t ShadeConstReal = 0;
inline std::int16_t ObjectInterpolationOn = 0;
inline std::int16_t ObjectShineOn = 0;
inline std::int16_t LensReflectionOn = 0;
inline std::int16_t ObjectHaloOn = 0;
inline std::int16_t SparkleOn = 0;
inline std::int16_t ParticleSystemOn = 0;
inline std::int16_t PhotonMapOn = 0;
inline std::int32_t PhotonMapPoolNo = 0;
inline std::int32_t CausticPhotonMapPoolNo = 0;
inline std::int16_t PhotonMapIllumination = 0;
inline std::int16_t PhotonMapStatic = 0;  // the photon map is built once for an animation
inline std::int16_t CausticPhotonMapOn = 0;
inline std::int16_t SparkleHeight = 0;
inline double SparkleThreshold = 0;
inline std::uint8_t ViewportOutputOn = 0;
// Entry 0: 1 when the background object takes part in the render (the background
// is drawn); entry 1: bones are rendered.
inline std::vector<std::int16_t> RenderFlags = std::vector<std::int16_t>(2);

// Depth of field: the focus distance and the range around it that stays sharp (the switch is
// DepthOfFocusOn, the followed object DepthOfFocusObject).
inline double DepthOfFocus = 0;
inline double DepthOfFocusRange = 0;
// The picture the extrusion of a profile takes as its bitmap.
inline std::string ExtrudeBitmapFile;

// Fields, picture files, motion blur, animation render.
inline std::int16_t RenderFieldsFile = 0;
inline std::int16_t RenderFieldsScreen = 0;
inline std::int16_t FieldDominance = 0;
inline std::int32_t JpgCompression = 0;
inline std::int16_t MotionBlurOn = 0;
inline std::int16_t MotionBlurInbetweens = 0;
// Set while a render runs with motion blur or renders video fields.
inline std::uint8_t MotionBlurActive = 0;
inline std::uint8_t FieldRenderingActive = 0;
// Frames passed to the frame cache in this animation render; every field counts, so an even
// count is the first field of a video frame.
inline std::int32_t RenderedFrameCount = 0;
inline std::int16_t MotionBlurFrames = 0;
inline std::uint8_t AnimationRenderActive = 0;
// 1 while an animation preview renders, 2 while an animation is rendered to files.
inline std::int16_t RenderOutputKind = 0;
// Pass flags around the camera-space passes: the render keeps a depth buffer and runs the light
// effects; a viewport pass of an animation preview runs; the camera pass only projects, once.
inline std::uint8_t DepthBufferNeeded = 0;
inline std::uint8_t LightEffectsNeeded = 0;
inline std::uint8_t ViewportAnimationPass = 0;
inline std::uint8_t ProjectionPassOnly = 0;
// The camera's visibility in the current group while HideNonRenderObjects hides it.
inline std::uint8_t CameraVisibleSaved = 0;

// Autostereograms.
inline std::int16_t AutostereoRender = 0;
inline std::int16_t AutostereoMode = 0;
inline std::string AutostereoBitmap;
inline std::int16_t AutostereoTile = 0;
inline std::int16_t AutostereoTileMode = 0;
inline std::int32_t AutostereoPlaneDistance = 0;

// Render state.
inline std::uint8_t RenderRunning = 0;
// Size of the picture to render (the render window's picture and ImageBuffer are in
// render/render_window.h).
inline std::int32_t ImageWidth = 640;
inline std::int32_t ImageHeight = 480;
inline std::uint8_t ViewportRepaintPending = 0;  // a viewport paint came during a render
inline std::uint8_t RenderWindowOpen = 0;
inline std::uint8_t PlaybackOpen = 0;
inline std::uint8_t QuickRenderMode = 0;
// Set while the post effects run over a finished picture; the progress display then keeps its
// remaining-time estimate.
inline std::uint8_t PostEffectsRunning = 0;
// The picture rectangle covered by objects, set by the renderers; the post effects work inside it.
inline std::int16_t ObjectsTopRow = 0, ObjectsBottomRow = 0;
inline std::int16_t ObjectsLeftColumn = 0, ObjectsRightColumn = 0;
// Pass switches set around a call of the point shading: the shadow tests and the
// exporters want no normal perturbations and no reflection maps; the exporters
// also no procedural texture, landscape layers or non-colour bitmap layers.
inline thread_local std::uint8_t ShadowShadingPass = 0;
inline std::uint8_t ExportSampling = 0;
inline std::string FrameCacheFile;

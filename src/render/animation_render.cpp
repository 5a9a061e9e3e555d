// The animation render: checks, the frame cache and the render window, the selection and time
// stretching of the scene, the pre-roll of particles, stars and precipitation, the frame loop,
// and everything put back afterwards, ending in the playback of the cached frames.
#include "render/animation_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/frame_navigation.h"
#include "animation/key_recording.h"
#include "animation/particle_simulation.h"
#include "animation/particle_tables.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "environment/active_lights.h"
#include "environment/sky_values.h"
#include "environment/volumetric_spot_meshes.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "raytrace/image_pass.h"
#include "raytrace/photon_maps.h"
#include "raytrace/ray_hierarchy.h"
#include "render/fire_flicker.h"
#include "render/frame_cache.h"
#include "render/motion_blur.h"
#include "render/object_random_tables.h"
#include "render/on_off_keys.h"
#include "render/playback.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_run_state.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/scanline_renderer.h"
#include "render/scene_preparation.h"
#include "render/sky_preparation.h"
#include "render/still_render.h"
#include "shading/precipitation.h"
#include "shading/render_bitmaps.h"
#include "shading/star_field.h"
#include "shading/star_layer.h"
#include "tools/camera_matrix.h"
#include "ui/dialog_loop.h"
#include "ui/messages.h"
#include "viewport/camera_shaded.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

// A frame is drawn as two fields, so the range 1..10 runs as 1..19. UserFrame undoes this with a
// literal 2, which has to change together with this value.
constexpr int kFieldFactor = 2;

// What the render changes for its time and puts back at the end.
struct RenderMemo {
    // Taken in RenderAnimation before its checks overwrite the two switches.
    std::int16_t textureOn = 0, shadowOn = 0;
    // Taken in RenderPreparedRange just before the range is stretched, so they hold the user's own
    // frame numbers.
    std::int32_t frame = 0, start = 0, end = 0;
    bool single = false;
    bool stretched = false;         // the time line was stretched by the fields
    bool particlesStretched = false;  // by the fields or the motion blur
    std::int32_t lastBitmapFrame = -1;  // the user frame whose sequence pictures are loaded
};

// PrepareRange clears the mark, so a cancel from an earlier render cannot end the new one.
bool Stopped() { return CancelMark == "Q"; }

// Up to 1 the preview is a wireframe, from 2 it is shaded, and from 3 a quick render also collects
// lights. An empty viewport table counts as wireframe.
int PreviewShading() { return ViewportRecordTable.empty() ? 0 : ViewportRecordTable[0].Shading; }

// The renderer the settings choose, or the test's frame renderer in its place.
void RunChosenRenderer() {
    if (AnimationFrameRenderer)
        AnimationFrameRenderer();
    else
        RunRenderer();
}

// One frame as an S x frames-byte cache of 24-bit pictures with rows padded to 4 bytes.
bool FramesFitMemory() {
    // A row of 101 pixels has 303 bytes and takes 304: (2424 + 31) / 32 = 76 words of 4 bytes. The
    // 64-bit type keeps the products from overflowing.
    const std::int64_t row = (std::int64_t{ImageWidth} * 24 + 31) / 32 * 4;
    const std::int64_t frame = row * ImageHeight;
    // Both ends count, so 1..100 is 100 frames. The range is not yet stretched when this runs.
    const std::int64_t frames = std::int64_t{AnimEndFrame} - AnimStartFrame + 1;
    return std::int64_t{FreeMemoryCap} >= frame * frames;
}

// A particle system copies an object that cannot be one: missing, drawn as point spheres or not
// a mesh.
bool ParticleReferenceUnusable(int s) {
    // 0 stands for no reference object and is accepted; the range test must come before the tables
    // are indexed with ref.
    const int ref = ParticleRefObject[s];
    if (ref == 0) return false;
    if (ref < 0 || ref > ObjectCount) return true;
    return ObjectRecordTable[ref].PointsAsSpheres != 0 || ObjectKind[ref] != KindMesh;
}

// Decides ParticlesActive and seeds the systems; false (message 188) when a reference object is
// unusable.
bool PrepareParticles() {
    ParticlesActive = (ParticleSystemOn && ParticleSystemCount > 0) ? 255 : 0;
    // Without active particles the render still goes ahead, hence true.
    if (!(ParticlesActive & 1)) return true;
    std::fill(ParticleCopyFlag.begin(), ParticleCopyFlag.end(), std::uint8_t{0});
    ParticleObjectSerial = 0;
    // Systems are numbered from 1, so the last usable index is ParticleSlots - 1.
    const int last = std::min<int>(ParticleSystemCount, ParticleSlots - 1);
    for (int s = 1; s <= last; ++s) {
        // The seed depends on the stored ParticleRandom alone, so a repeated render starts from
        // the same one: 0.5 gives floor(885937.5) = 885937.
        if (s < static_cast<int>(ParticleSeed.size()))
            ParticleSeed[s] = static_cast<std::int32_t>(std::floor(ParticleRandom[s] * 1771875));
        // Start frame and count are set anew, so nothing generated in an earlier render carries
        // over.
        ParticleNextFrame[s] = ParticleStartFrame[s];
        ParticleGenCount[s] = 0;
        if (ParticleReferenceUnusable(s)) {
            QueueMessage188();
            ParticlesActive = 0;
            return false;
        }
    }
    return true;
}

// Flags here are set to 255 for on, and bit 0 is the one tested.
bool ParticlesOn() { return (ParticlesActive & 1) != 0; }

// The pre-roll and the frame loop share this step, so a system reaches the first rendered frame by
// the same calls, in the same order, as it goes on afterwards.
void ParticleFrameStep() {
    AddSourceMovementToParticles();
    MoveParticles();
    GenerateParticles();
    StoreParticleSourceFrames();
}

// Entry 2 is read as the flag for a star field, unlike entry 0, which PrepareRange treats as a
// failed load.
bool StarsDrawn() { return (BitmapLoadError[2] & 1) != 0; }
bool StarsMove() { return StarsDrawn() && StarFieldMoveOn; }
bool PrecipitationRuns() { return PrecipitationOn && RenderOutputKind == 2; }

// Frame 0 makes the call with 0, later frames the call with 1 while PrecipitationActive is set,
// and CloseRender the one with 2. A range that begins later therefore needs the pre-roll to pass
// through frame 0.
void PrecipitationFrameStep() {
    if (!PrecipitationRuns()) return;
    if (CurrentFrame == 0) UpdatePrecipitation(0);
    else if (PrecipitationActive) UpdatePrecipitation(1);
}

// The particles, a moving star field and precipitation are simulated from their start up to the
// frame before the range; nothing is rendered.
void PreRoll() {
    const bool particles = ParticlesOn();
    if (!(AnimStartFrame > 0 && particles) && !StarsMove() && !PrecipitationRuns()) return;
    int first = AnimStartFrame;
    if (particles) {
        PreRollStartFrame = AnimStartFrame;
        const int last = std::min<int>(ParticleSystemCount, ParticleSlots - 1);
        // Takes the earliest start among the systems that still reach the range. With a range from
        // 50, a system running 10..80 moves the start to 10, while one running 5..40 has ended and
        // is ignored.
        for (int s = 1; s <= last; ++s)
            if (ParticleEndFrame[s] >= AnimStartFrame && ParticleStartFrame[s] < PreRollStartFrame)
                PreRollStartFrame = ParticleStartFrame[s];
        first = PreRollStartFrame;
    }
    // Stars and precipitation build up from frame 0, which may lie before the particles' first
    // frame; the loop holds the particles back until PreRollStartFrame.
    if (StarsMove() || PrecipitationRuns()) first = 0;
    if (first >= AnimStartFrame) return;
    // The loop is left with break and not with return, so the flag is cleared after a cancel too.
    PrecalculationActive = 255;
    for (CurrentFrame = first; CurrentFrame <= AnimStartFrame - 1; ++CurrentFrame) {
        // The scene is evaluated before the step so that the sources stand where this frame puts
        // them. Stars and precipitation advance without it.
        if (particles && CurrentFrame >= PreRollStartFrame) {
            EvaluateAnimation();
            UpdateProjectionConstants();
            ParticleFrameStep();
        }
        // At frame 0 the field is still as UpdateStarField(0) set it up, so the movement begins
        // with frame 1.
        if (StarsMove() && CurrentFrame > 0) UpdateStarField(1);
        PrecipitationFrameStep();
        // The progress is given in picture rows: from 10 with a range start of 50, frame 29 is 20
        // of 40 steps, or row 240 of 480.
        const double done = double(CurrentFrame - first + 1) / double(AnimStartFrame - first);
        UpdateRenderProgress(static_cast<int>(std::lround(done * ImageHeight)));
        if (MessageState != 0 || Stopped()) break;
    }
    PrecalculationActive = 0;
}

void ClearStarBackground() {
    BackgroundImageR.Fill(0);
    BackgroundImageG.Fill(0);
    BackgroundImageB.Fill(0);
}

// The animation preview's frame, drawn as the camera view of view slot 0 shows it.
void DrawPreviewFrame(const RenderMemo& memo) {
    BuildCameraMatrix();
    const int shading = PreviewShading();
    // Both branches end by turning the scene back to world space, which the next frame's
    // evaluation starts from.
    if (shading <= 1) {
        ViewportAnimationPass = 255;
        DrawObjectsWireframe();
        TransformWireframeSceneToWorld();
    } else {
        ProjectIntoRenderSlot();
        PreviewDepthOn = 255;
        ShadedCameraDrawing = 255;
        if (OpenGLOn) DrawObjectsShadedGL();
        else DrawObjectsShaded();
        ShadedCameraDrawing = 0;
        TransformSceneToWorld();
        PreviewDepthOn = 0;
    }
    // The OpenGL picture is fetched from the window into the image first, since the display and
    // the cache follow from there.
    if (OpenGLOn) CaptureDCToImage(MainWindowDC);
    DrawRenderImage(-1);
    // A single frame has no cache to go to, as PrepareRange creates none for it.
    if (!memo.single) AppendFrameToCache();
    UpdateRenderProgress(0);
}

// The user's frame number of the stretched CurrentFrame, for picture sequences.
std::int32_t UserFrame() {
    std::int32_t f = CurrentFrame;
    // Blur was stretched after the fields, so it is undone first. With 2 in-betweens, frames 2, 3
    // and 4 all give 2: the in-betweens count towards the frame they lead up to.
    if (MotionBlurActive) f = (f + MotionBlurInbetweens - 1) / (MotionBlurInbetweens + 1) + 1;
    // Two neighbouring fields share a user frame: 3 and 4 both give 2.
    if (FieldRenderingActive) f = (f - 1) / 2 + 1;
    return f;
}

void LoadSequencePictures(RenderMemo& memo) {
    if (!MotionBlurActive && !FieldRenderingActive) {
        LoadAnimatedBitmapFrames(CurrentFrame);
        return;
    }
    const std::int32_t f = UserFrame();
    // Several stretched frames fall on one user frame, so the pictures are loaded again just when
    // that number changes.
    if (f == memo.lastBitmapFrame) return;
    LoadAnimatedBitmapFrames(f);
    memo.lastBitmapFrame = f;
}

// The picture is cleared and shown blank before the next frame.
void ClearForNextFrame() {
    ClearImageBuffer(ImageBuffer, RenderWindowImageWidth, RenderWindowImageHeight);
    if (SparkleBufferNeeded) SparkleBuffer.Fill(0);
    if (ObjectIdBufferNeeded) ObjectIdBuffer.Fill(0);
    RenderWindowBlank = 255;
    DrawRenderImage(-1);
    RenderWindowBlank = 0;
}

void DrawFullFrame(RenderMemo& memo) {
    ProgressRow = 0;
    LoadSequencePictures(memo);
    if (MotionBlurActive) MarkMotionBlurSubframe();
    // Loading the pictures can leave a message state; the frame is then skipped and FrameLoop ends
    // after it.
    if (MessageState == 0) {
        RenderAnimationFrame();
        PostEffectsRunning = 255;
        // Blending comes before the append, so that the cache receives the blended picture.
        if (MotionBlurActive && !Stopped()) BlendMotionBlur();
        // In-between pictures of the blur serve the blend and are not cached as frames of their
        // own.
        if (!memo.single && !(MotionBlurActive && MotionBlurSubframeOnly)) AppendFrameToCache();
        // The last picture, or the one a cancel left, stays on show because the clearing is
        // skipped.
        if (CurrentFrame != AnimEndFrame && !Stopped()) ClearForNextFrame();
        UpdateRenderProgress(0);
        PostEffectsRunning = 0;
    }
    // Stands outside the test above so that the mark is also removed when the frame was skipped.
    ClearMotionBlurSubframeMark();
}

void FrameLoop(RenderMemo& memo) {
    // A cancel in the pre-roll ends the loop here; the caller still puts the scene back.
    if (Stopped()) return;
    MessageState = 0;
    FrameLoopActive = 255;
    for (CurrentFrame = AnimStartFrame; CurrentFrame <= AnimEndFrame; ++CurrentFrame) {
        EvaluateAnimation();
        UpdateProjectionConstants();
        // The calls with 0 and 1 bracket the frame. The test for a stop comes after the second
        // one, so a cancelled frame is closed as well.
        ApplyOnOffKeys(0);
        if (ParticlesOn()) ParticleFrameStep();
        if (StarsDrawn() && CurrentFrame > 0) {
            ClearStarBackground();
            if (StarFieldMoveOn) UpdateStarField(1);
        }
        PrecipitationFrameStep();
        // A quick preview below shading 3 does without the collected lights.
        if (!(QuickRenderMode && PreviewShading() < 3)) CollectActiveLights();
        if (RenderOutputKind == 1) DrawPreviewFrame(memo);
        else if (RenderOutputKind == 2) DrawFullFrame(memo);
        ApplyOnOffKeys(1);
        if (MessageState != 0 || Stopped()) break;
    }
    FrameLoopActive = 0;
}

// "scene.avi | 640 x 480 | 100 Frames (4.00s)": the project's name up to its last "." with
// "avi", the picture size, the frames and their running time.
std::string ComposePlaybackCaption() {
    // Just the last dot counts: "a.b.x" becomes "a.b.avi". A name without a dot leaves plain
    // "avi".
    const std::size_t dot = ProjectName.rfind('.');
    const std::string name = dot == std::string::npos ? "avi" : ProjectName.substr(0, dot + 1) + "avi";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", CachedFrameInterval * FrameCacheFrameCount);
    return name + " | " + std::to_string(ImageWidth) + " x " + std::to_string(ImageHeight) + " | " +
           std::to_string(FrameCacheFrameCount) + " Frames (" + seconds + "s)";
}

void StartPlaybackOfRender(const RenderMemo& memo) {
    // An early cancel can leave a single cached frame, which gives nothing to play.
    if (memo.single || FrameCacheFrameCount <= 1) return;
    CachedFramesPerSecond = AnimationFrameRate();
    // Must be set before the caption is composed, which multiplies it by the frame count: 0.04 x
    // 100 gives 4.00s.
    CachedFrameInterval = 1.0 / CachedFramesPerSecond;
    PlaybackCaption = ComposePlaybackCaption();
    StartPlayback();
    if (RenderOutputKind == 2) AnimationNotSaved = 255;
}

// The objects selected, the time line stretched, the pre-roll and the frames, and everything
// put back; the render window shows the result.
void RenderPreparedRange(RenderMemo& memo) {
    if (RenderOutputKind == 2) {
        if (!AutostereoRender) FillObjectRandomTables(1, ObjectCount);
    } else if (RenderOutputKind == 1 && PreviewShading() < 2) {
        ViewportAnimationPass = 255;
    }
    // Must run before the stretching, which touches marked objects alone. The marks may not change
    // until the keys are stretched back, or some keys would keep the wrong frames.
    SelectRenderRelevantObjects();
    memo.frame = CurrentFrame;
    // At frame 0 the scene on show is the modelling state, from which every frame is rebuilt;
    // evaluated there first, every render starts from the same state.
    if (CurrentFrame == 0) {
        StoreAllAnimationBases();
        EvaluateModellingState();
    }
    memo.start = AnimStartFrame;
    memo.end = AnimEndFrame;
    // Keeps the user's last frame, as AnimEndFrame itself may be stretched below.
    DisplayEndFrame = AnimEndFrame;
    // The copy has to be taken before either stretch, since restoring puts back whatever was saved
    // here.
    if (ParticlesOn()) SaveParticleSettings();
    memo.particlesStretched = false;
    if (FieldRenderingActive) {
        // The range follows the same rule as the keys, so a key keeps its place within it.
        AnimStartFrame = (AnimStartFrame - 1) * kFieldFactor + 1;
        AnimEndFrame = (AnimEndFrame - 1) * kFieldFactor + 1;
        StretchKeyFrames(kFieldFactor);
        if (ParticlesOn()) StretchParticleSettings(kFieldFactor), memo.particlesStretched = true;
        memo.stretched = true;
    }
    if (MotionBlurActive) {
        SetUpMotionBlur();
        if (ParticlesOn()) memo.particlesStretched = true;
    }
    PreRoll();
    FrameLoop(memo);
    // A static photon map is carried from frame to frame and is still held here.
    if (PhotonMapsBuilt) {
        PhotonMapsBuilt = 0;
        ReleasePhotonMaps();
    }
    ReleaseRayHierarchies();
    // Deletes from the last live particle downwards and relies on DeleteParticle lowering the
    // count. It must precede the clearing of ParticlesActive, which ParticlesOn reads.
    if (ParticlesOn())
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
    // The blur was stretched last and is undone first, then the fields; the range itself comes
    // back from the memo.
    if (MotionBlurActive) StretchMotionBlurBack();
    AnimStartFrame = memo.start;
    AnimEndFrame = memo.end;
    if (memo.stretched) StretchKeyFramesBack(kFieldFactor);
    if (memo.particlesStretched) RestoreParticleSettings();
    ParticlesActive = 0;
    CurrentFrame = memo.frame;
    // Evaluated after the keys and the frame number are back, so that the scene shows the user's
    // frame again.
    EvaluateAnimation();
    ViewportAnimationPass = 0;
    FinishRenderDisplay();
    RenderRunning = 0;
    DrawRenderStatusFrames();
    // Viewport repaints noted as pending are caught up on here, once RenderRunning is off.
    if (ViewportRepaintPending) {
        ViewportRepaintPending = 0;
        RedrawAllViewports();
    }
    StartPlaybackOfRender(memo);
}

// The checks and preparations before the range; false when nothing is to be rendered.
bool PrepareRange(const RenderMemo& memo) {
    if (!AutostereoRender && !PrepareParticles()) return false;
    CancelMark.clear();
    MessageState = 0;
    // Cleared before loading, because a value found afterwards is taken as a failure.
    BitmapLoadError[0] = 0;
    if (RenderOutputKind == 2) {
        LoadRenderBitmaps();
        UpdateStarField(0);
    }
    if (BitmapLoadError[0] || StarFieldTooLarge) return false;
    SetUpRenderViewSlot();
    if (QuickRenderMode) {
        bool failed = false;
        SetUpPreviewView(failed);
        if (failed) return false;
    }
    CurrentViewport = 0;
    // An open playback is ended before CreateFrameCache sets up the cache for the new frames.
    if (PlaybackOpen) {
        StopPlaybackReading();
        PlaybackOpen = 0;
        if (RenderWindowOpen) RemovePlaybackControls();
    }
    if (!memo.single && !CreateFrameCache()) return false;
    return true;
}

// Also runs when PrepareRange gave up halfway, so these calls must cope with a render that was
// only partly set up.
void CloseRender() {
    if (RenderOutputKind == 2) UpdateStarField(2);
    UpdatePrecipitation(2);
    if (RenderOutputKind == 2) FreeRenderBitmaps();
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    if (QuickRenderMode && !OpenGLOn && PreviewShading() > 1 && !ViewportRecordTable.empty())
        std::vector<std::int32_t>().swap(ViewportRecordTable[0].DepthBuffer);
    // States 11 and 43 become messages here; other values are dropped by the reset below.
    if (MessageState == 11) QueueFileErrorMessage();
    else if (MessageState == 43) QueueMessage185();
    MessageState = 0;
    UpdateRenderWindowMenu();
}

}  // namespace

void RenderAnimation() {
    RenderMemo memo;
    // Saved before the two tests below can switch them off, and put back at the end on each path.
    memo.textureOn = ObjectTextureOn;
    memo.shadowOn = ShadowOn;
    if (HoverShown) HighlightHoveredControl(HoverWindow, 0, 0, 0);
    if (ShadeConstReal == 0) ObjectTextureOn = 0;
    if (ShadowOn == 1 && ShadeMode != 2) ShadowOn = 0;
    // Decided on the user's range, before any stretching; a single frame gets neither fields nor a
    // cache.
    memo.single = AnimStartFrame == AnimEndFrame;
    const int fieldSetting = RenderOutputKind == 2 ? RenderFieldsFile : RenderOutputKind == 1 ? RenderFieldsScreen : 0;
    FieldRenderingActive = (!memo.single && fieldSetting) ? 255 : 0;
    MotionBlurActive = (!AutostereoRender && MotionBlurOn == 1 && RenderOutputKind == 2) ? 255 : 0;

    // Tested before anything is prepared, so this path needs no CloseRender.
    if (!FramesFitMemory()) {
        QueueFrameMemoryMessage();
        MessageState = 0;
    } else {
        if (PrepareRange(memo)) {
            RenderRunning = 255;
            ResetRenderProgress();
            PrepareRenderWindow();
            UpdateRenderWindowMenu();
            // Without an image buffer there is nothing to draw into, so the main window is enabled
            // again and the range is skipped.
            if (ImageBuffer.empty()) {
                EnableMainWindowForRender(true);
                RenderRunning = 0;
            } else {
                RenderPreparedRange(memo);
            }
        }
        CloseRender();
    }
    FieldRenderingActive = 0;
    ParticlesActive = 0;
    MotionBlurActive = 0;
    ObjectTextureOn = memo.textureOn;
    ShadowOn = memo.shadowOn;
}

void RenderAnimationFrame() {
    ProjectIntoRenderSlot();
    // Live particles are the last objects of the list: with 50 objects and 10 particles, tables
    // 41..50 are filled.
    if (ParticlesOn() && LiveParticleCount > 0)
        FillObjectRandomTables(ObjectCount - LiveParticleCount + 1, ObjectCount);
    // The cached shadow casters belong to the previous frame, and the objects may have moved
    // since.
    ShadowCacheFacet.Fill(0);
    ShadowCacheObject.Fill(0);
    if (!AutostereoRender) {
        // These two calls are made in world space and undone in reverse order below, once the
        // scene is back there.
        PrepareVolumetricSpotMeshes(0);
        FlickerFireLamps(1);
    }
    TransformSceneToCamera();
    // Photons must share the space of the scene they light, so they change with it.
    if (PhotonMapsBuilt) TransformPhotonsToCamera();
    PrepareSkyForRender();
    PrepareSceneForRender();
    RunChosenRenderer();
    TransformSceneToWorld();
    if (PhotonMapsBuilt) {
        // A static map returns to world space for the next frame; another kind is released, so the
        // next frame cannot use outdated photons.
        if (PhotonMapStatic) {
            TransformPhotonsToWorld();
        } else {
            PhotonMapsBuilt = 0;
            ReleasePhotonMaps();
        }
    }
    if (!AutostereoRender) {
        FlickerFireLamps(0);
        PrepareVolumetricSpotMeshes(1);
    }
}

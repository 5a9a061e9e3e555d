/*
 * Gives the global variables and work tables of many parts of the program their first values, in
 * separate steps. Some steps depend on others: SetLibraryDefaults reads the ScreenHeight that
 * ReadScreenSize stores, and DimWorkTables zeroes NoiseOctaveAmplitudes, so it belongs before
 * SetEditorDefaults, which calls FillNoiseOctaveAmplitudes. Within a step, capacities are set
 * before the tables dimensioned from them. Calling a step again discards what its tables held.
 */
#include "model/startup_defaults.h"

#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "environment/sky_tables.h"
#include "generators/generator_settings.h"
#include "materials/library_settings.h"
#include "meshops/mesh_edit_settings.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/matrix.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/ui/metrics.h"
#include "project/project_state.h"
#include "project/project_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shading/shading_tables.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"
#include "shell/viewport_layout.h"
#include "shell/viewport_mouse.h"
#include "tools/tool_settings.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_settings.h"

namespace {

// The index follows the order of the second index of LibraryFolders: 0 projects, 1 materials, 2
// backgrounds, 3 landscapes, 4 colour maps. A new library needs an entry in both.
void SetLibrary(int index, int thumbWidth, int thumbHeight, int rows, int columns) {
    LibraryLayout& l = LibraryLayouts[index];
    l.OpenFolder.clear();
    l.ThumbWidth = thumbWidth;
    l.ThumbHeight = thumbHeight;
    l.Rows = rows;
    l.Columns = columns;
    l.FirstShown = 1;
}

}  // namespace

void InitGlobalState() {
    DimVector(QueuedMessage, QueuedMessageCapacity);
    QueuedMessageCount = 0;
    DimVector(DialogItemControl, 300);
    DefaultMaterialColor1[0] = DefaultMaterialColor1[1] = DefaultMaterialColor1[2] = 1.0;
    DefaultMaterialColor2[0] = DefaultMaterialColor2[1] = DefaultMaterialColor2[2] = 0.5;
    FacetObjectColor = 1;

    SceneModified = 0;
    UndoRequested = 0;
    RedoRequested = 0;
    MouseCaptured = 0;
    RenderRunning = 0;
    RenderWindowOpen = 0;
    RenderWindowActive = 0;
    RenderWindowHandle = 0;
    RenderHScrollBar = RenderVScrollBar = 0;
    PlaybackOpen = 0;
    PlaybackPlaying = 0;
    QuickRenderMode = 0;
    PreviewSceneBuild = 0;
    MaterialFileLoad = 0;
    WriteWithoutAnimation = 0;
    FrameCacheFile.clear();
    SkipObjectNaming = 0;
    InitSessionState();
}

void InitSessionState() {
    AutoPreview = 1;
    PreviewQuality = 2;
    PreviewSmall = 0;
    // Full weight on the scale of the skin lists, where 32767 stands for 1.0.
    SkinBrushWeight = 32767;
    SkinMode = 0;
    SkinEditKind = 0;
    AxesColorIndex = 3;
    RenderFieldsFile = 0;
    RenderFieldsScreen = 0;
    FieldDominance = 0;
    JpgCompression = 10;
    GridOn = 1;
    GridStep = 100.0;
    SaveViewports = 1;
    DrawPathMode = 0;  // 1 once a settings file was read
    DrawPathChildren = 0;
    TempFolderMode = 0;
    UndoMax = 20;
    UndoMemMax = 500;
    // Set before the three tables that take it as their bound. The bound is inclusive, so they get
    // slots 0..99, well above the 20 of UndoMax.
    UndoCapacity = 99;
    DimVector(UndoStepFile, UndoCapacity);
    DimVector(UndoStepName, UndoCapacity);
    DimVector(UndoStepSize, UndoCapacity);
    UndoPosition = 0;
    UndoStepCount = 0;
    AnimRangeAnchorFrame = 1;
    AboutFrameCount = 12;
}

void InitEarlyTables() {
    StarTypeTable.assign(4, StarTypeRecord{});
    SetIdentityMatrix3(MatchMatrix);
}

void ResetRasterState() { StippleLevel = 0; }

// Has to run before SetLibraryDefaults, which chooses a row count by ScreenHeight.
void ReadScreenSize() {
    ScreenWidth = plat::GetSystemMetric(plat::Metric::ScreenWidth);
    ScreenHeight = plat::GetSystemMetric(plat::Metric::ScreenHeight);
}

void SetLibraryDefaults(const std::string& folder) {
    // The names are appended without adding a separator, so a folder that lacks its final one
    // would run together with the library's name.
    BackgroundLibraryRoot = folder + "BACKGROUND\\";
    ColorMapLibraryRoot = folder + "COLORMAPS\\";
    ProjectLibraryRoot = folder + "PROJECTS\\";
    MaterialLibraryRoot = folder + "MATERIAL\\";
    LandscapeLibraryFolder = folder + "LANDSCAPES\\";

    ThumbnailWidth = 80;
    ThumbnailHeight = 60;
    // A screen 1024 pixels high gets 5 rows, one of 1080 gets 6. A height not yet read, still 0,
    // would give 5.
    SetLibrary(0, ThumbnailWidth, ThumbnailHeight, ScreenHeight > 1024 ? 6 : 5, 3);  // projects
    SetLibrary(1, 80, 60, 6, 3);   // materials
    SetLibrary(2, 80, 60, 6, 3);   // backgrounds
    SetLibrary(3, 80, 80, 4, 3);   // landscapes
    SetLibrary(4, 100, 24, 5, 3);  // colour maps

    // Eight folder slots for each of five libraries. Slot 0 takes the library's root, which is why
    // every folder count starts at 1.
    LibraryFolders.Dim(7, 4);
    LibraryFolders(0, 0) = ProjectLibraryRoot;
    LibraryFolders(0, 1) = MaterialLibraryRoot;
    LibraryFolders(0, 2) = BackgroundLibraryRoot;
    LibraryFolders(0, 3) = LandscapeLibraryFolder;
    LibraryFolders(0, 4) = ColorMapLibraryRoot;
    LibraryFolderCount.assign(5, 1);
    LibraryFileList.assign(1, std::string());
    // Three values for each pixel of an 80 by 60 thumbnail, 14400 in all. The size is written out,
    // so it must be changed together with ThumbnailWidth and ThumbnailHeight.
    ProjectThumbnail.assign(80 * 60 * 3, 0);
}

void InitViewportColors() {
    ViewportColors.Dim(7, 3);
    const double slots[8][3] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                {0.25, 0.25, 0.25}, {0, 0, 0}, {1, 1, 0}, {1, 0.5, 0}};
    // The colour components go to indices 1..3, so the 1 of slot 2 lands in ViewportColors(2, 1),
    // and index 0 stays zero.
    for (int k = 0; k <= 7; ++k)
        for (int c = 0; c < 3; ++c) ViewportColors(k, c + 1) = slots[k][c];
    // The assignment copies bounds as well as values, so the stored table needs no Dim of its own,
    // but it must come after the loop.
    ViewportColorsStored = ViewportColors;
}

void DimWorkTables() {
    // Viewport drawing.
    DimVector(PolyPointListA, 1599);
    DimVector(PolyPointListB, 1599);
    DimVector(PolyPointListC, 1599);
    // DimVector takes the highest index, not a count: 7 makes eight elements and 8 makes nine.
    for (auto* v : {&ScreenPolygonX, &ScreenPolygonY, &ScreenPolygonZ}) DimVector(*v, 7);
    for (auto* v : {&ClipListX, &ClipListY, &ClipListZ, &ClipListX2, &ClipListY2, &ClipListZ2}) DimVector(*v, 8);
    ClipVertexValuesA.Dim(8, 2);
    ClipVertexValuesB.Dim(8, 2);
    IndexedColor.Dim(255, 2);

    // Profile editor and formula calculator.
    DimVector(CalculatorRegister, 100);

    // Tools and deformer.
    DimVector(IkStack, 95);
    SelectionBoxPoints.Dim(7, 2);
    // Four by four by four lattice points with three coordinates each, 192 values.
    DeformLattice.Dim(3, 3, 3, 2);

    // Shading and environment.
    StarRayPoints.Dim(7, 2);
    DimVector(SunLightList, 1);
    CloudDensityTables.Dim(11, 1023);
    // Unlike DimVector and Dim, assign takes a count, so the elements are 0..12.
    NoiseOctaveAmplitudes.assign(13, 0.0);
}

void SetClosingApplicationDefaults() {
    ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1.0;
    // Must stay in 1..8: the selection code shifts by ObjectGroup - 1, and 0 would make that shift
    // negative.
    ObjectGroup = 1;
    PickViewType = 1;
    ToolMode = 1;
    MoveToolKind = 2;

    MagnetRadius = 0.15;
    MeshEditPick = 0;
    MeshPointDragAllowed = 0;

    ViewportOutputOn = 255;
    SparkleHeight = 40;
    SparkleThreshold = 0.8;
}

void SetEditorDefaults() {
    FarDistance = 16777216;
    // Derived from FarDistance, so it has to follow it: 16777216 / 2 = 8388608.
    WorldLimit = FarDistance / 2;

    CoordMapping = 0.01;
    ViewPanX = ViewPanY = ViewPanZ = 0;

    AntialiasThreshold = 0.08;

    ClearFormula();

    MotionBlurOn = 0;
    MotionBlurInbetweens = 0;
    MotionBlurFrames = 5;
    CurrentFrame = 0;
    RememberedFrame = 1;
    AnimFramesPerSecond = 25;
    // Start, end and count describe the same range of one frame (1 - 1 + 1 = 1) and must change
    // together.
    AnimStartFrame = 1;
    AnimEndFrame = 1;
    AnimFrameCount = 1;
    AnimationRenderActive = 0;
    AnimEditorFirstFrame = 1;
    AnimUndoCapacity = 50;
    DimVector(AnimUndoFile, AnimUndoCapacity);

    // ParticleRefObject has 100 elements, so 99 is its last index; a higher capacity needs that
    // vector lengthened too.
    ParticleSystemCapacity = 99;
    ParticleSystemCount = 0;
    DimVector(ParticleSystemName, ParticleSystemCapacity);
    DimVector(ParticleSeed, ParticleSystemCapacity);
    LiveParticle.Dim(MaxObjects, 2);
    ParticleSlotExtraPoints = 10;
    ParticleTrailerPoints = 5;
    LiveParticleCount = 0;
    ReadLanguageSection(46, 1, 2);
    ParticleDefaultNameText = LanguageLine[1];
    ParticleDefaultDescriptionText = LanguageLine[2];
    // Slot 0 lies outside 1..ParticleSystemCount, so this adds no system to the scene. It comes
    // after the particle tables are dimensioned and the default texts are read.
    InitParticleSystem(0);

    TextObjectString = "abc";
    TextFontPointSize = 24;
    // Converts 24 points to pixels at 72 points an inch: at 96 pixels per inch, 96 * 24 / 72 = 32,
    // stored as -32. Windows takes a negative font height as the character height without internal
    // leading. Multiplying first matters, since 24 / 72 alone is 0 in integers. The 24 repeats
    // TextFontPointSize.
    TextFontHeight = -(plat::GetSystemMetric(plat::Metric::PixelsPerInch) * 24 / 72);
    TextFontWeight = 400;
    TextFontFace = "Arial";

    NurbsMaxSubdivision = 15;

    AutostereoRender = 0;
    AutostereoMode = 0;
    AutostereoBitmap = "STRUCTUR.TGA";
    AutostereoTile = 1;
    AutostereoTileMode = 2;
    AutostereoPlaneDistance = 33;

    FillNoiseOctaveAmplitudes();
    FillBuiltinColorMaps();
    FillNoiseOffsetsAndFlakeMasks();

    ResetLandscapeParameters();
    // The bounds are inclusive, so this holds 101 by 101 heights, the corners of 100 by 100 cells.
    LandscapeHeights.Dim(100, 100);
    DimVector(LandscapeUndoFiles, 10);

    SunDistance = 536870.912;
    LightGizmoSteps = 4;
    VolumetricSpotlightOn = 1;
    VolumetricSpotlightReflection = 0.5;
    VolumetricSpotlightIteration = 30;

    DepthOfFocusOn = 0;
    FillSmoothKernels();

    FillSoftShadowSamples();
    SoftShadowOn = 1;
    FocalWheelStep = 5.0;

    ShadeMode = 2;
    ShadowOn = 1;
    ReflectionOn = 1;
    ReflectionDepth = 1;
    TransparentOn = 1;
    TransparentDepth = 5;
    // The depth gets a value although the switch is off, so turning antialiasing on later finds
    // one already set.
    AntialiasOn = 0;
    AntialiasDepth = 1;
    ObjectTextureOn = 1;
    ShadeConstReal = 1;
    ObjectInterpolationOn = 1;
    ObjectShineOn = 1;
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

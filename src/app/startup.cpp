#include "app/startup.h"

#include <clocale>

#include "animation/animation_settings.h"
#include "app/program_setup.h"
#include "app/startup_defaults.h"
#include "environment/sky_tables.h"
#include "generators/generator_defaults.h"
#include "generators/generator_settings.h"
#include "materials/library_defaults.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/sys/paths.h"
#include "platform/ui/metrics.h"
#include "project/default_scene.h"
#include "project/project_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/pixel_layers.h"
#include "render/render_menu_texts.h"
#include "render/render_settings.h"
#include "shading/render_bitmaps.h"
#include "shell/program_exit.h"
#include "shell/settings_file.h"
#include "shell/shell_defaults.h"
#include "shell/shell_state.h"
#include "shell/startup_services.h"
#include "shell/tool_bars.h"
#include "shell/viewport_layout.h"
#include "tools/tool_settings.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"
#include "viewport/opengl_setup.h"
#include "viewport/viewport_defaults.h"

namespace {

std::string CommandLine;

// The fixed capacities the tables below are sized from; set first, because the memory
// check and every later table read them.
void SetCapacityConstants() {
    AutostereoResolution = 70;
    MaxImageSize = 6000;
    MaxImageHeight = 6000;
    ObjectCount = 0;
    ViewportCapacity = 10;
    TemplateWorkPointLimit = 999;
    ProfileContourLimit = 300;
    ModeToolBarRows = 38;
    ToolButtonIdSpan = 1119;
    CaptionHeight = plat::GetSystemMetric(plat::Metric::CaptionHeight);
}

// The tool-button tables, with the tool-bar layout filled, and the small work tables.
void DimToolButtonAndWorkTables() {
    DimVector(ToolButtonControl, ToolButtonIdSpan);
    DimVector(ToolButtonCommand, ToolButtonIdSpan);
    MenuCommandWaiting = 0;
    FillModeToolBarLayout();
    DimVector(CustomColorTable, 15);
    DimVector(SortStack, 100);
    DimVector(LineBuffer, 765);
}

// The dialog layout tables; no dialog has a saved position yet (-1111).
void DimDialogTables() {
    DimVector(DrawRect, 16);
    DimVector(WorkRect, 3);
    LanguageLine.assign(LanguageLineLast + 1, std::string());
    DialogPosition.Dim(56, 1);
    for (int k = 0; k <= 56; ++k) DialogPosition(k, 0) = -1111;
}

// The renderers' row buffers, one entry per pixel of the widest picture, and the ten depth
// layers of the scan-line renderer.
void DimRenderBuffers() {
    PixelLayerLast = 9;
    for (auto* v : {&RowBufferR, &RowBufferG, &RowBufferB, &RowColumnCoverage, &RowSupersampled})
        DimVector(*v, MaxImageSize);
    for (auto* v : {&RowCacheA, &RowCacheB, &RowCacheC}) DimVector(*v, MaxImageSize);
    PixelLayerObject.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerDepth.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerColor.Dim(MaxImageSize, PixelLayerLast, 2);
    DimVector(PixelLayerCount, MaxImageSize);
    DimPixelLayerTables();
}

// The texts every box and the title bar need before the first window opens: the standard
// button captions (section 130) and the program title (section 0).
void ReadStartUpTexts() {
    ReadLanguageSection(130, 1, 5);
    AlertOkText = LanguageLine[1];
    StandardButtonText2 = LanguageLine[2];
    StandardButtonText3 = LanguageLine[3];
    StandardButtonText4 = LanguageLine[4];
    StandardButtonText5 = LanguageLine[5];
    ReadLanguageSection(0, 1, 2);
    ProgramTitle = LanguageLine[1];
    ProgramTitleSuffix = " " + LanguageLine[2];
}

// The viewport slots, without backdrops, and their dirty bits.
void DimViewportSlots() {
    DimVector(ViewportRecordTable, ViewportCapacity);
    DimVector(ViewportBitmapFile, 10, std::string("test.tga"));
    ViewportBitmapFile[0].clear();
    for (int k = 1; k <= 10; ++k) {
        ViewportRecordTable[k].BackdropOn = 0;
        ViewportRecordTable[k].BackdropPixels.clear();
    }
    ViewportDirty.assign(11, false);
}

// Every table that is not sized yet, once the pools and key tables exist; the tables with
// built-in data are filled as they are made.
void DimRemainingTables() {
    DimObjectColumns();
    DimRenderBitmapTables();
    FillCellTables();
    ImagePlaneCorners.Dim(3, 2);
    ShadowFilterColor.Dim(10, 2);
    CloudLayerTable.assign(10, CloudLayerRecord{});
    DimVector(SplineControlX, 3);
    DimVector(SplineControlY, 3);
    DimVector(SplineControlZ, 3);
    DimWorkTables();
    FillRandomTables();
    FillCalculatorFunctionNames();
}

}  // namespace

std::string CommandLineText(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

std::int64_t StartUpMemoryNeeded() {
    const std::int64_t w = ScreenWidth;
    const std::int64_t h = ScreenHeight;
    const std::int64_t image = MaxImageSize;
    return w * h * 6 + 2000000 + image * 25 + image * 7 + w * 2 + MaxObjects * ObjectTableBytes + 21 * KeyBytes +
           1050 * KeyObjectBytes;
}

bool StartUpMemorySufficient() {
    return std::int64_t{FreeMemoryEstimate()} - StartUpMemoryNeeded() >= StartUpMemoryMargin;
}

bool CheckStartUpMemory() {
    if (StartUpMemorySufficient()) return true;
    ShowAlertBox("Insufficient memory |for this configuration!", "  OK  ");
    return false;
}

void CheckSmallScreen() {
    if (ScreenWidth < 1024 || ScreenHeight < 768) ShowSmallScreenMessage();
}

bool InitApplication() {
    SetCapacityConstants();
    DimToolButtonAndWorkTables();
    if (!CheckStartUpMemory()) return false;
    DimDialogTables();
    DimRenderBuffers();
    InitViewportColors();
    Zoom = 1.0;

    // The program folder and the file named on the command line.
    DroppedFilePending = 0;
    TakeCommandLineFile(CommandLine);
    ProgramFolderPath = plat::ProgramFolder();
    ProjectFilePath = ProgramFolderPath;

    LanguageFilePath = (LanguageCode == "D") ? ":de" : ":gb";
    BuildLanguageIndex();
    if (LanguageSectionOffset.empty()) return false;

    BuildProgramPaths(ProgramFolderPath);
    SceneNeedsFileName = 255;
    SetLibraryDefaults(ProgramFolderPath);
    ProjectFilePath += "*.*";
    ReadStartUpTexts();

    DimViewportSlots();
    RecentProjectMaxIndex = 5;
    RecentProjectCapacity = 9;
    DimVector(RecentProject, 9);

    OpenGLOn = 0;
    LoadSettingsFile();
    if (!OpenGLAvailable) OpenGLOn = 0;
    const int bits = plat::GetSystemMetric(plat::Metric::ColorDepth);
    if (bits > 0 && bits <= 8) {
        QueueMessage206();
        OpenGLOn = 0;
    }
    LoadPrimitiveBitmaps();
    ShowSplashWindow();
    CreateMainWindows(0);
    if (OpenGLOn) InitOpenGL();
    CreateMainWindows(1);

    if (!EnsureMeshCapacity(-1, -1)) return false;
    DimSceneTables();
    if (!EnsureAnimationKeyCapacity(50, -1, 29, false)) return false;
    DimRemainingTables();
    CheckSmallScreen();
    SetClosingApplicationDefaults();
    SetGeneratorDefaults();
    return true;
}

bool StartUpChain() {
    WireProgram();
    InitEarlyTables();
    BuildHatchStipple();
    ResetRasterState();
    BuildTransparencyStipples();
    ReadScreenSize();
    InitControlTables();
    ReadSystemColors();
    if (!InitApplication()) return false;
    ReadRenderWindowMenuTexts();
    SetEditorDefaults();
    LoadObjectSelectBitmaps();
    CreateDefaultSceneObjects();
    BuildNoiseLattice();
    ReadIndexedColors();
    return true;
}

int StartUp() {
    if (!StartUpChain()) return StartUpFailureExitCode;
    RunMainModeLoop();
}

void PrepareRun(int argc, char** argv) {
    // Numbers and texts convert with the decimal point "." whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    InitGlobalState();
    LanguageCode = "GB";
    ProgramVersionText = "10.05";
    FreeMemoryCap = FreeMemoryCapDefault;
    CommandLine = CommandLineText(argc, argv);
}

int RunProgram(int argc, char** argv) {
    PrepareRun(argc, argv);
    try {
        return StartUp();
    } catch (const ProgramEnd& end) {
        // The one way the program ends after start-up: the shutdown has given everything back.
        return end.ExitCode;
    }
}

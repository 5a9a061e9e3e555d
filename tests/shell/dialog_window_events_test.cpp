// The shared dialog windows' events: the close box as a request to the running dialog loop,
// painting only the invalid part by owner, the editors' small preview frame, the object
// information icon, menu events by owner and the landscape editor's clean-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "generators/generator_settings.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "icon_fixture.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "model/call_record.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/host/headless.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "shell/dialog_window_events.h"
#include "shell/main_menu.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"

namespace {

constexpr std::uint32_t kMagenta = 0xFF00FF;

class DialogWindows : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        InitControlTables();
        InstallLabelProcedures();
        DimSceneTables();
        DimObjectColumns();
        MakeMainWindowDcs();
        StandInCalls.clear();
        PreviewSmall = 0;
        DialogCloseRequested = 0;
    }
    void TearDown() override {
        CloseSharedDialogWindow(4);
        CloseSharedDialogWindow(8);
        host_.reset();
    }

    plat::WindowId Open(int number, std::int16_t owner) {
        plat::WindowParams p;
        p.style = plat::kStyleDialog;
        p.rect = {100, 100, 600, 500};
        const plat::WindowId w = OpenSharedDialogWindow(number, p);
        (number == 4 ? Win4DialogId : Win8DialogId) = owner;
        host_->RunUntilIdle();
        return w;
    }
    // Fills the client area with magenta behind the painter's back, then has the window system
    // paint the area (all of it when null) without erasing.
    void RepaintOver(plat::WindowId w, const plat::Rect* area) {
        plat::WindowDC(w).FillRectColor(plat::GetClientRect(w), plat::Rgb(255, 0, 255));
        plat::InvalidateRect(w, area, false);
        plat::UpdateWindow(w);
    }
    static std::uint32_t At(plat::WindowId w, int x, int y) { return plat::GetWindowPixel(w, x, y); }
    static bool AllMagenta(plat::WindowId w, const plat::Rect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (At(w, x, y) != kMagenta) return false;
        return true;
    }
    // Chooses the first item of a pop-up owned by the window, as the user would.
    void ChooseFromPopupOf(plat::WindowId w, int command) {
        const plat::MenuId menu = plat::CreatePopupMenu();
        plat::AppendMenuItem(menu, 0, command, "item");
        host_->SetIdleHandler([this] {
            const plat::Rect r = plat::PopupItemScreenRect(0);
            host_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        plat::TrackPopupMenu(menu, 200, 200, w, 0, true);
        host_->SetIdleHandler(nullptr);
        host_->RunUntilIdle();
        plat::DestroyMenu(menu);
    }

    std::unique_ptr<plat::HeadlessHost> host_;
};

// The close box keeps the window; the dialog loop gets its close command on its next turn.
TEST_F(DialogWindows, CloseBoxBecomesTheLoopsCloseCommand) {
    for (int number : {4, 8}) {
        const plat::WindowId w = Open(number, number == 4 ? OwnerMaterialEditor : OwnerMergeOptions);
        const plat::Rect outer = plat::GetWindowRect(w);
        const plat::Rect client = plat::GetClientAreaOnScreen(w);
        const int frame = client.left - outer.left;
        const int caption = client.top - outer.top - frame;
        host_->Click(outer.right - frame - 2 - (caption - 2) / 2, outer.top + frame + caption / 2);
        int command = 0;
        DialogLoopSpec spec;
        spec.window = w;
        spec.closeCommand = 33;
        spec.handler = [&] {
            command = DialogCommand;
            DialogLoopState = 0;
        };
        RunDialogLoop(spec);
        EXPECT_EQ(command, 33) << "Win_" << number;
        EXPECT_TRUE(plat::WindowExists(w)) << "Win_" << number;
        EXPECT_EQ(DialogCloseRequested, 0);
        CloseSharedDialogWindow(number);
    }
}

// Only the part the window system asks for is painted again.
TEST_F(DialogWindows, PaintCoversOnlyTheInvalidPart) {
    for (int number : {4, 8}) {
        const plat::WindowId w = Open(number, number == 4 ? OwnerTreeWindow : OwnerObjectPicker);
        CreateLabel(w, 10, 10, "MMMM");
        CreateLabel(w, 10, 200, "MMMM");
        plat::UpdateWindow(w);  // the labels' own first paint
        const plat::Rect part{0, 0, 300, 60};
        RepaintOver(w, &part);
        EXPECT_FALSE(AllMagenta(w, {10, 10, 60, 30})) << "Win_" << number;
        EXPECT_TRUE(AllMagenta(w, {0, 60, 300, 260})) << "Win_" << number;
        CloseSharedDialogWindow(number);
    }
}

// The editors' preview frame: controls only without PreviewSmall; with it a sunken frame, its
// grey inside and the shadow strips of the 160 x 120 preview at (left + 40, top + 30).
TEST_F(DialogWindows, SmallPreviewFrameOfTheEditors) {
    const plat::WindowId w = Open(4, OwnerMaterialEditor);
    PreviewFrameLeft = 20;
    PreviewFrameTop = 20;
    PreviewFrameRight = 300;
    PreviewFrameBottom = 220;
    RepaintOver(w, nullptr);
    EXPECT_TRUE(AllMagenta(w, {20, 20, 301, 221}));

    PreviewSmall = 1;
    RepaintOver(w, nullptr);
    const std::uint32_t grey = 0x8E8E8E, shadow = 0x575757;
    EXPECT_EQ(At(w, 20, 100), static_cast<std::uint32_t>((UiShadowRgb.r << 16) | (UiShadowRgb.g << 8) | UiShadowRgb.b));
    EXPECT_EQ(At(w, 22, 22), grey);
    EXPECT_EQ(At(w, 100, 100), grey);  // the preview itself
    EXPECT_EQ(At(w, 219, 100), grey);
    for (int x : {220, 221, 222}) EXPECT_EQ(At(w, x, 100), shadow) << x;
    EXPECT_EQ(At(w, 221, 52), grey);
    EXPECT_EQ(At(w, 221, 53), shadow);
    EXPECT_EQ(At(w, 223, 100), grey);
    for (int y : {170, 171, 172}) EXPECT_EQ(At(w, 100, y), shadow) << y;
    EXPECT_EQ(At(w, 62, 171), grey);
    EXPECT_EQ(At(w, 63, 171), shadow);
    EXPECT_EQ(At(w, 100, 173), grey);
}

// The object information dialog shows the current object's kind icon in its first group box.
TEST_F(DialogWindows, ObjectInformationShowsTheKindIcon) {
    const plat::WindowId w = Open(8, OwnerObjectInfo);
    const shell_test::RedMeshIcon icon;
    ObjectCount = 1;
    ObjectGroup = 1;
    CurrentObject[1] = 1;
    ObjectInfoGroupBox = static_cast<std::int16_t>(CreateGroupBox(w, 10, 10, 200, 100, "info", 0, 0));
    RepaintOver(w, nullptr);
    const int x = ControlRight[static_cast<std::size_t>(ObjectInfoGroupBox)] - 24;
    const int y = ControlTop[static_cast<std::size_t>(ObjectInfoGroupBox)] + 8;
    EXPECT_EQ(At(w, x, y), shell_test::kIconRed);
    EXPECT_EQ(At(w, x + 15, y + 15), shell_test::kIconRed);
    EXPECT_NE(At(w, x - 1, y), shell_test::kIconRed);
    ObjectInfoGroupBox = 0;
}

// Menu events reach the owner that holds the window; other owners let them pass.
TEST_F(DialogWindows, MenuEventsGoToTheirOwner) {
    const struct {
        int number;
        std::int16_t owner;
        std::vector<std::string> calls;
    } cases[] = {
        {8, OwnerColorRangeEditor, {}},  // the colour-map library's recent root 2 (below)
        {8, OwnerObjectInfo, {}},
        {8, 0, {}},
        {4, OwnerAnimationEditor, {}},  // item 2 deletes the chosen tracks: none here (tests/animation)
        {4, OwnerProjectLibrary, {}},   // the project library's recent root 2 (below)
        {4, OwnerBackgroundEditor, {}},  // the background library's recent root 2 (below)
        {4, OwnerMaterialEditor, {}},   // the material library's recent root 2 (below)
        {4, OwnerLandscapeEditor, {}},  // the landscape library's recent root 2 (below)
        {4, OwnerLightEditor, {}},
    };
    // A recent root made current writes the settings file: none in this bare program.
    const std::string settingsBefore = SettingsFile;
    SettingsFile.clear();
    LibraryFolders.Dim(7, 4);
    for (int library : {ProjectLibrary, MaterialLibrary, BackgroundLibrary, LandscapeLibrary, ColorMapLibrary}) {
        LibraryFolderCountOf(library) = 3;
        for (int e = 0; e < 3; ++e)
            LibraryFolders(e, library) = "/lib" + std::to_string(library) + "/" + std::to_string(e) + "/";
    }
    ProjectLibraryRoot = LibraryFolders(0, ProjectLibrary);
    MaterialLibraryRoot = LibraryFolders(0, MaterialLibrary);
    BackgroundLibraryRoot = LibraryFolders(0, BackgroundLibrary);
    ColorMapLibraryRoot = LibraryFolders(0, ColorMapLibrary);
    LandscapeLibraryFolder = LibraryFolders(0, LandscapeLibrary);
    for (const auto& c : cases) {
        const plat::WindowId w = Open(c.number, c.owner);
        StandInCalls.clear();
        ChooseFromPopupOf(w, 2);
        EXPECT_EQ(StandInCalls, c.calls) << "Win_" << c.number << " owner " << c.owner;
        CloseSharedDialogWindow(c.number);
    }
    EXPECT_EQ(ProjectLibraryRoot, "/lib0/2/");
    EXPECT_EQ(MaterialLibraryRoot, "/lib1/2/");
    EXPECT_EQ(BackgroundLibraryRoot, "/lib2/2/");
    EXPECT_EQ(ColorMapLibraryRoot, "/lib4/2/");
    EXPECT_EQ(LandscapeLibraryFolder, "/lib3/2/");
    SettingsFile = settingsBefore;
    QueuedMessageCount = 0;
}

// Moving over the landscape editor's window outside its preview ends the preview's mouse work:
// the brush outline goes (the scaled picture is drawn again), a running stroke is recorded, the
// height readout is cleared.
TEST_F(DialogWindows, LandscapeEditorCleansUpWhenThePointerLeavesThePreview) {
    const plat::WindowId w = Open(4, OwnerLandscapeEditor);
    BrushOutlineShown = LandscapeBrushActive = HeightReadoutShown = 255;
    // A 20 x 20 preview in the window's corner holding a scaled picture of (1, 2, 3).
    LandscapeGridX = LandscapeGridZ = 100;
    LandscapeImage.assign(100 * 100 * 3, 0);
    PreviewWidth = PreviewHeight = 20;
    PreviewBuffer.assign(20 * 20 * 3, 0);
    for (std::size_t k = 0; k < PreviewBuffer.size(); ++k) PreviewBuffer[k] = static_cast<std::uint8_t>(k % 3 + 1);
    PreviewWindow = w;
    const plat::Rect c = plat::GetClientAreaOnScreen(w);
    host_->MouseMove(c.left + 30, c.top + 30);
    host_->RunUntilIdle();
    EXPECT_EQ(plat::GetWindowPixel(w, 10, 10), 0x010203u);
    PreviewWindow = 0;
    PreviewBuffer.clear();
    PreviewWidth = PreviewHeight = 0;
    LandscapeImage.clear();
    EXPECT_EQ(LandscapeUndoCount, 1);  // the stroke became a step of the landscape's history
    EXPECT_EQ(LandscapeUndoPosition, 1);
    DeleteLandscapeUndoFiles();
    EXPECT_EQ(BrushOutlineShown, 0);
    EXPECT_EQ(LandscapeBrushActive, 0);
    EXPECT_EQ(HeightReadoutShown, 0);
}

}  // namespace

// The photon progress form: what it shows when it opens, where it opens, what its setters do,
// and its Cancel button answered both ways, driven through the headless host.
#include "../render/render_window_fixture.h"

#include "platform/ui/controls_basic.h"
#include "raytrace/photon_progress.h"
#include "ui/standard_texts.h"

namespace render_test {
namespace {

class PhotonProgressTest : public RenderWindowTest {
protected:
    void SetUp() override {
        RenderWindowTest::SetUp();
        ReadLanguageSection(130, 1, 5);
        StandardButtonText2 = LanguageLine[2];
        LanguageCode = "GB";
    }
    void TearDown() override {
        ClosePhotonProgress();
        RenderWindowTest::TearDown();
    }

    static plat::WindowId Find(const char* name) { return plat::FindWindowByName(name); }
    static std::string Text(const char* name) { return plat::GetControlText(Find(name)); }
    // Clicks the Cancel button as the user would; the click reaches the form at the next pumps.
    void ClickCancel() {
        const plat::WindowId button = Find("PhotonProgressCancel");
        ASSERT_NE(button, 0u);
        const plat::Point at = plat::ClientToScreen(button, Centre(plat::GetClientRect(button)));
        host_->Click(at.x, at.y);
    }
    // The shooting's pumps: the bar moves on and pending events are handled.
    void Pump(int turns) {
        for (int i = 1; i <= turns; ++i) SetPhotonProgressValue(i);
    }
};

const char* const kControls[] = {"PhotonProgressLabel", "PhotonProgressBar", "lbl2", "LblGlobalPhotons",
                                 "lbl3", "LblCausticPhotons", "LblPhotonProcessingTime", "PhotonProgressCancel"};

TEST_F(PhotonProgressTest, TheFormOpensWithItsCaptionEmptyCountsAndZeroTime) {
    StartRender(64, 48);
    ShowPhotonProgress("Photon maps");
    const plat::WindowId form = Find("PhotonProgress");
    ASSERT_NE(form, 0u);
    EXPECT_TRUE(plat::IsVisible(form));
    EXPECT_EQ(plat::GetTitle(form), "Photon maps");
    EXPECT_EQ(plat::TopWindow(), form);
    EXPECT_EQ(Text("PhotonProgressLabel"), "");
    EXPECT_EQ(Text("LblGlobalPhotons"), "");
    EXPECT_EQ(Text("LblCausticPhotons"), "");
    EXPECT_EQ(Text("LblPhotonProcessingTime"), "00:00:00");
    EXPECT_EQ(Text("PhotonProgressCancel"), "Cancel");
    EXPECT_EQ(Text("lbl2"), "Global photons:");
    EXPECT_EQ(Text("lbl3"), "Caustic photons:");
    EXPECT_EQ(plat::GetProgressValue(Find("PhotonProgressBar")), 0);
    // Every control lies inside the client area, and none covers another.
    const plat::Rect client = plat::GetClientRect(form);
    std::vector<plat::Rect> rects;
    for (const char* name : kControls) {
        const plat::WindowId c = Find(name);
        ASSERT_NE(c, 0u) << name;
        EXPECT_EQ(plat::GetParent(c), form) << name;
        const plat::Rect r = plat::GetWindowRect(c);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom) << name;
        for (const plat::Rect& o : rects)
            EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) << name;
        rects.push_back(r);
    }
    // The time is painted: its label holds text pixels on the button face.
    const plat::WindowId time = Find("LblPhotonProcessingTime");
    const plat::Rect tr = plat::GetClientRect(time);
    const std::uint32_t face = plat::PixelFromColor(plat::GetSysColor(plat::SysColor::ButtonFace));
    int ink = 0;
    for (int y = 0; y < tr.Height(); ++y)
        for (int x = 0; x < tr.Width(); ++x) ink += plat::GetWindowPixel(time, x, y) != face;
    EXPECT_GT(ink, 20);
    // The German text gives the fixed labels in German.
    ClosePhotonProgress();
    EXPECT_EQ(Find("PhotonProgress"), 0u);
    LanguageCode = "D";
    ShowPhotonProgress("Photonenkarten");
    EXPECT_EQ(Text("lbl2"), "Globale Photonen:");
    EXPECT_EQ(Text("lbl3"), "Kaustik-Photonen:");
}

TEST_F(PhotonProgressTest, TheSettersFillTheLabelsAndTheBar) {
    StartRender(64, 48);
    ShowPhotonProgress("Photon maps");
    SetPhotonProgressStatus("Shooting 10000 photons from Lamp");
    SetGlobalPhotonLabel(1234567);
    SetCausticPhotonLabel(0);
    SetPhotonProcessingTime("01:02:03");
    EXPECT_EQ(Text("PhotonProgressLabel"), "Shooting 10000 photons from Lamp");
    EXPECT_EQ(Text("LblGlobalPhotons"), "1234567");
    EXPECT_EQ(Text("LblCausticPhotons"), "0");
    EXPECT_EQ(Text("LblPhotonProcessingTime"), "01:02:03");
    const plat::WindowId bar = Find("PhotonProgressBar");
    SetPhotonProgressMaximum(10000);
    SetPhotonProgressValue(2500);
    EXPECT_EQ(plat::GetProgressMax(bar), 10000);
    EXPECT_EQ(plat::GetProgressValue(bar), 2500);
    // A new maximum starts the bar again; a maximum of 0 (an empty phase) still makes a bar.
    SetPhotonProgressMaximum(0);
    EXPECT_EQ(plat::GetProgressMax(bar), 1);
    EXPECT_EQ(plat::GetProgressValue(bar), 0);
    // Closed (or gone with the render window that owns it), the setters change nothing and
    // the bar's setter still lets the events through.
    plat::DestroyWindow(RenderWindowHandle);
    EXPECT_EQ(Find("PhotonProgress"), 0u);
    SetPhotonProgressStatus("x");
    SetGlobalPhotonLabel(1);
    SetPhotonProgressMaximum(5);
    const plat::Point at = plat::ClientToScreen(MainWindow, {500, 300});
    host_->Click(at.x, at.y);
    SetPhotonProgressValue(1);
    SetPhotonProgressValue(2);
    SetPhotonProgressValue(3);
    EXPECT_EQ(host_->ScriptedInputLeft(), 0u);
    ClosePhotonProgress();
}

// The form's outer top-left corner lies 4 character widths (9 pixels) right of and 4 character
// heights (15 pixels) below the render window's, whatever its size.
TEST_F(PhotonProgressTest, TheFormOpensFromTheRenderWindowsCorner) {
    struct Case {
        const char* what;
        int left, top;  // where the render window is moved; -1: left where it opened
        bool minimised, closed;
        int formLeft, formTop;  // -1: the render window's corner + (36, 60)
    } cases[] = {
        {"where the render window opened", -1, -1, false, false, -1, -1},
        {"a moved render window", 100, 40, false, false, 136, 100},
        {"a minimised one: where it comes back", 300, 200, true, false, 336, 260},
        {"no render window: the screen's corner", -1, -1, false, true, 36, 60},
    };
    StartRender(64, 48);
    ShowPhotonProgress("Photon maps");
    const plat::Rect first = plat::GetWindowRect(Find("PhotonProgress"));
    ClosePhotonProgress();
    for (const Case& c : cases) {
        ResetRenderWindowState();
        StartRender(64, 48);
        const plat::Rect rw = plat::GetWindowRect(RenderWindowHandle);
        if (c.left >= 0) plat::MoveWindow(RenderWindowHandle, c.left, c.top, rw.Width(), rw.Height());
        if (c.minimised) plat::SetShowState(RenderWindowHandle, plat::ShowState::Minimized);
        const plat::Rect corner = c.minimised ? plat::GetRestoredRect(RenderWindowHandle)
                                              : plat::GetWindowRect(RenderWindowHandle);
        if (c.closed) ResetRenderWindowState();
        ShowPhotonProgress("Photon maps");
        const plat::WindowId form = Find("PhotonProgress");
        ASSERT_NE(form, 0u) << c.what;
        const plat::Rect r = plat::GetWindowRect(form);
        EXPECT_EQ(r.left, c.formLeft >= 0 ? c.formLeft : corner.left + 36) << c.what;
        EXPECT_EQ(r.top, c.formTop >= 0 ? c.formTop : corner.top + 60) << c.what;
        EXPECT_EQ(r.Width(), first.Width()) << c.what;
        EXPECT_EQ(r.Height(), first.Height()) << c.what;
        EXPECT_TRUE(plat::IsVisible(form)) << c.what;
        ClosePhotonProgress();
    }
}

TEST_F(PhotonProgressTest, CancelAsksTheStopQuestionAndOnlyTheSecondAnswerStops) {
    StartRender(64, 48);
    ReadLanguageSection(268, 1, 4);
    const std::vector<std::string> lines(LanguageLine.begin() + 1, LanguageLine.begin() + 5);
    ShowPhotonProgress(lines[0]);
    answers_ = {0};
    ClickCancel();
    Pump(3);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "\nStop rendering?");
    EXPECT_EQ(boxes_[0].captions, (std::vector<std::string>{"&Go on", "&Stop"}));
    EXPECT_EQ(boxes_[0].defaultButton, 1);
    EXPECT_TRUE(CancelMark.empty());
    // The build's own texts are still there for the next emitter's status line.
    EXPECT_EQ(std::vector<std::string>(LanguageLine.begin() + 1, LanguageLine.begin() + 5), lines);
    // The second answer stops; the form stays until the build closes it.
    answers_ = {1};
    ClickCancel();
    Pump(3);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_NE(Find("PhotonProgress"), 0u);
    // A box nobody answers keeps its default button: stop.
    CancelMark.clear();
    ClickCancel();
    Pump(3);
    EXPECT_EQ(CancelMark, "Q");
}

// During a material preview the confirmed stop shows what the preview holds so far.
TEST_F(PhotonProgressTest, ConfirmedCancelRedrawsARunningEditorPreview) {
    StartEditorPreview();
    ShowPhotonProgress("Photon maps");
    answers_ = {0};
    ClickCancel();
    Pump(3);
    EXPECT_NE(plat::GetWindowPixel(PreviewWindow, 5, 29), 0x00C8C8C8u);
    answers_ = {1};
    ClickCancel();
    Pump(3);
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_EQ(plat::GetWindowPixel(PreviewWindow, 5, 29), 0x00C8C8C8u);
    ClosePhotonProgress();
    EditorPreviewRender = 0;
    plat::DestroyWindow(PreviewWindow);
}

}  // namespace
}  // namespace render_test

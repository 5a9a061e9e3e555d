// The background editor driven through its window in the headless program: opening and closing
// with its undo step, the ground plane and the sky camera, the preview with its settings and
// the deferred renders, and the type panel with its tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "background_editor_fixture.h"
#include "environment/background_page_rules.h"
#include "environment/background_type_panel.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/call_record.h"
#include "model/key_tables.h"
#include "project/project_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_tables.h"
#include "platform/image/imaging.h"
#include "shell/viewport_layout.h"
#include "tools/camera_services.h"
#include "tools/tool_choices.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace environment_test {
namespace {

using Editor = BackgroundEditorTest;

int CountOf(int kind) {
    int n = 0;
    for (int o = 1; o <= ObjectCount; ++o) n += ObjectKind[o] == kind;
    return n;
}

// TrackKeyCount is the number of the last key, not a total: key 0 always exists, so the loop runs
// up to and including the count. On a track with no further keys it still looks at the rest key.
bool HasKeyAt(int object, int track, int frame) {
    const int r = object - 1;
    for (int k = 0; k <= TrackKeyCount(r, track); ++k)
        if (KeyFrame(k, r, track) == frame) return true;
    return false;
}

// ---- Opening and closing -------------------------------------------------------------------

TEST_F(Editor, OpensOnTheLastCloudLayerAndAnUnchangedCloseKeepsTheFlag) {
    // Running with the flag both clear and set shows that an unchanged close neither raises nor
    // lowers it.
    for (const std::uint8_t before : {0, 1}) {
        SCOPED_TRACE(before);
        CloudLayerLast = 2;
        // Deliberately differs from CloudLayerLast, so the 2 seen below must come from opening the
        // editor.
        CurrentCloudLayer = 5;
        SceneModified = before;
        const int steps = UndoStepCount;
        int layer = -1, owner = -1;
        // The steps are queued and run while the editor is open, and OpenWith returns after the
        // closing click. What holds only in the open window therefore has to be copied out in a
        // check step.
        OpenWith([&] { ThenCheck([&] { layer = CurrentCloudLayer, owner = Win4DialogId; }); });
        EXPECT_EQ(layer, 2);
        EXPECT_EQ(owner, 28);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(SceneModified, before);
        EXPECT_EQ(Win4DialogId, 0);
        EXPECT_EQ(DialogWindowHandle, 0);
    }
}

TEST_F(Editor, AChangeIsOneUndoStepNamedByCommonText52) {
    const int steps = UndoStepCount;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 10);   // hides the background
        ThenClick(&DialogWindowHandle, 113);  // and a setting that is no scene change
    });
    EXPECT_EQ(UndoStepCount, steps + 1);
    // The step count is also the index of the newest step's name.
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[52]);
    EXPECT_EQ(ObjectVisible(ObjectGroup, BackgroundObject), 0);
}

TEST_F(Editor, HelpKeyOpensPage170) {
    OpenWith([&] { ThenKey(plat::vk::F1); });
    EXPECT_TRUE(HelpOpened(170));
}

// ---- Ground plane and sky camera -----------------------------------------------------------

TEST_F(Editor, TheGroundPlaneIsAFlatGridAndDirtiesEveryViewport) {
    const int before = ObjectCount;
    bool disabled = false;
    OpenWith([&] {
        // ASSERT_TRUE leaves just this lambda when it fails; the steps after it still run and the
        // editor still closes.
        ThenCheck([&] { ASSERT_TRUE(ControlEnabled[Slot(100)]); });
        ThenClick(&DialogWindowHandle, 100);
        ThenCheck([&] {
            disabled = !ControlEnabled[Slot(100)];
            // Cleared after the plane has been made, so the marks found at the end were set on the
            // way out of the editor.
            std::fill(ViewportDirty.begin(), ViewportDirty.end(), false);
        });
    });
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    EXPECT_EQ(ObjectKind[n], KindPlane);
    EXPECT_EQ(ObjectName[n], "PLANE");
    // 49 points are a 7 x 7 grid; its 6 x 6 cells of two triangles each give 72 facets.
    EXPECT_EQ(ObjectPointCount[n], 49);
    EXPECT_EQ(ObjectFacetCount[n], 72);
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) EXPECT_NEAR(PointY[p], 0, 1e-6);
    EXPECT_TRUE(disabled);
    // Viewports are numbered from 1, so slot 0 is left out.
    for (int v = 1; v <= ViewportCount; ++v) EXPECT_TRUE(ViewportDirty[v]) << v;

    // A scene with a plane opens with the button disabled; a second plane is named apart.
    bool disabledAtOpening = false;
    OpenWith([&] { ThenCheck([&] { disabledAtOpening = !ControlEnabled[Slot(100)]; }); });
    EXPECT_TRUE(disabledAtOpening);
}

TEST_F(Editor, AtTheObjectLimitTheGroundPlaneGivesMessage137AndNothing) {
    const int before = ObjectCount;
    const int steps = UndoStepCount;
    OpenWith([&] {
        // Raising the count alone imitates a full scene. It is put back before the editor closes,
        // so that no later loop up to ObjectCount walks over objects that were not made.
        ThenCheck([&] { ObjectCount = MaxObjects; });
        ThenClick(&DialogWindowHandle, 100);
        ThenCheck([&, before] { ObjectCount = before; });
    });
    EXPECT_EQ(ObjectCount, before);
    EXPECT_EQ(UndoStepCount, steps);
    ASSERT_FALSE(boxes_.empty());
    // Comparing the first 12 characters is enough to tell which message was shown.
    EXPECT_NE(boxes_.back().find(MessageSectionText(137, 1).substr(0, 12)), std::string::npos) << boxes_.back();
}

TEST_F(Editor, TheSkyCameraKeysTheCameraAtTheCurrentFrame) {
    // A frame other than 0 keeps the new keys apart from the rest keys, which sit at frame 0.
    CurrentFrame = 10;
    // Set so that the last checks can show the command leaves it as it was.
    ForceTrackTree = 1;
    bool disabled = false;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 101);
        ThenCheck([&] { disabled = !ControlEnabled[Slot(101)]; });
    });
    EXPECT_DOUBLE_EQ(CameraPositionX, 0);
    EXPECT_DOUBLE_EQ(CameraPositionY, 1875);
    EXPECT_DOUBLE_EQ(CameraPositionZ, -6250);
    EXPECT_DOUBLE_EQ(CameraAngleX, -2.5);
    EXPECT_DOUBLE_EQ(CameraAngleY, 0);
    EXPECT_DOUBLE_EQ(CameraAngleZ, 0);
    EXPECT_DOUBLE_EQ(CameraFocus, 35);
    // The camera's object record must follow the camera's position; component 1 is the height.
    EXPECT_DOUBLE_EQ(ObjectCenter(CameraObject, 1), 1875);
    // These are the three tracks that IsTrackAllowed grants the camera.
    for (int track : {0, 1, 3}) EXPECT_TRUE(HasKeyAt(CameraObject, track, 10)) << track;
    EXPECT_EQ(ForceTrackTree, 1);
    EXPECT_TRUE(disabled);
}

// ---- Preview -------------------------------------------------------------------------------

TEST(BackgroundPreviewTable, QualityChoosesRendererShadowAndSmoothing) {
    const struct {
        int quality;
        PreviewQualitySettings expected;
    } cases[] = {{0, {1, 0, 0}}, {1, {2, 0, 0}}, {2, {2, 1, 0}}, {3, {2, 1, 1}}};
    for (const auto& c : cases) {
        const PreviewQualitySettings s = PreviewSettingsOfQuality(c.quality);
        EXPECT_EQ(s.shadeMode, c.expected.shadeMode) << c.quality;
        EXPECT_EQ(s.shadowOn, c.expected.shadowOn) << c.quality;
        EXPECT_EQ(s.antialiasOn, c.expected.antialiasOn) << c.quality;
    }
}

TEST_F(Editor, ThePreviewModeChoosesWhatIsRendered) {
    const int plane = AddPlane();
    const int mesh = AddMesh();
    const int spot = AddLight(3), parallel = AddLight(1), ambient = AddLight(0);
    // The modes repeat in threes: 0 and 3 keep the background and the ambient and parallel lights,
    // 1 and 4 add planes, 2 and 5 keep everything. A spot light is treated like a mesh, not like
    // the other lights.
    const struct {
        int object;
        bool kept[6];
    } cases[] = {
        {BackgroundObject, {1, 1, 1, 1, 1, 1}},
        {ambient, {1, 1, 1, 1, 1, 1}},
        {parallel, {1, 1, 1, 1, 1, 1}},
        {plane, {0, 1, 1, 0, 1, 1}},
        {mesh, {0, 0, 1, 0, 0, 1}},
        {spot, {0, 0, 1, 0, 0, 1}},
    };
    for (const auto& c : cases)
        for (int mode = 0; mode < 6; ++mode)
            EXPECT_EQ(KeptInSkyPreview(c.object, mode), c.kept[mode]) << "object " << c.object << " mode " << mode;
}

// What a preview render must put back.
struct RenderStateBytes {
    // Whole numbers and fractions are all widened to double, so one comparison covers them. A
    // setting missing from the list in TakeRenderState is not checked.
    std::vector<double> values;
    // Entry i belongs to object i + 1, in the current group.
    std::vector<std::uint8_t> visible;
    // Vector equality includes the length, so an object added or left behind by a render also
    // counts as a difference.
    bool operator==(const RenderStateBytes&) const = default;
};
RenderStateBytes TakeRenderState() {
    RenderStateBytes s;
    s.values = std::vector<double>{double(ShadeMode),
                                   double(ShadowOn),
                                   double(AntialiasOn),
                                   double(AntialiasDepth),
                                   double(ReflectionOn),
                                   double(ReflectionDepth),
                                   double(TransparentOn),
                                   double(TransparentDepth),
                                   double(DepthOfFocusOn),
                                   double(SoftShadowOn),
                                   double(PhotonMapOn),
                                   double(ObjectTextureOn),
                                   double(ImageWidth),
                                   double(ImageHeight),
                                   CameraPositionX,
                                   CameraPositionY,
                                   CameraPositionZ,
                                   CameraAngleX,
                                   CameraAngleY,
                                   CameraAngleZ,
                                   CameraFocus,
                                   double(EditorPreviewRender),
                                   double(BackgroundPreviewRender)};
    for (int n = 1; n <= ObjectCount; ++n) s.visible.push_back(ObjectVisible(ObjectGroup, n));
    return s;
}

TEST_F(Editor, AColourRangeRendersItsOneColourAndEverySettingComesBack) {
    BackgroundType = 0;
    BackgroundColorMap = ColorMapRecord{};
    // The first number is the entry's position and the other three its red, green and blue. With a
    // single entry the whole picture must have that colour.
    BackgroundColorMap.Entries[0] = {1, 10, 200, 30};
    // Atmosphere and sun distortion would alter the plain colour, and preview mode 0 keeps planes
    // and meshes out of the picture.
    AtmosphereOn = 0;
    SunDistortionOn = 0;
    SkyPreviewMode = 0;
    // With automatic previews off the render button is enabled, and the click on it makes the
    // picture.
    AutoPreview = 0;
    // Shadows and smoothing are on because both tested qualities turn them off for the preview, so
    // a setting that is not put back shows up.
    ShadeMode = 2, ShadowOn = 1, AntialiasOn = 1, ReflectionDepth = 4, CameraFocus = 50;
    const RenderStateBytes before = TakeRenderState();
    for (const int quality : {0, 1}) {
        SCOPED_TRACE(quality);
        std::vector<std::uint8_t> picture;
        RenderStateBytes after;
        OpenWith([&] {
            // The quality buttons have consecutive commands, 112 for quality 0 and 113 for quality
            // 1.
            ThenClick(&DialogWindowHandle, 112 + quality);
            ThenClick(&DialogWindowHandle, 51);
            ThenCheck([&] {
                picture = PreviewBuffer;
                // Taken with the editor still open: the settings must be back after the render
                // itself, not just after closing.
                after = TakeRenderState();
            });
        });
        // Three bytes per pixel. The assertion also guards the loop below, which reads three bytes
        // at a time.
        ASSERT_EQ(picture.size(), 240u * 180 * 3);
        std::size_t wrong = 0;
        // Counting the wrong pixels gives one failure line instead of up to 43,200.
        for (std::size_t p = 0; p < picture.size(); p += 3)
            wrong += picture[p] != 10 || picture[p + 1] != 200 || picture[p + 2] != 30;
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(after == before);
    }
}

TEST_F(Editor, AHiddenBackgroundBlackensTheFrameAndSkipsDeferredRenders) {
    AutoPreview = 1;
    std::int64_t afterHide = 0, afterPending = 0, afterRender = 0;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 10);  // hidden: renders at once, into a blackened frame
        ThenCheck([&] {
            afterHide = PreviewRenderCount;
            // Asks for a deferred render; the next check runs after the editor has had a turn to
            // act on it.
            PendingPreviewUpdate = 1;
        });
        ThenCheck([&] { afterPending = PreviewRenderCount; });
        // Automatic previews must go off first, because the render button is disabled while they
        // are on.
        ThenClick(&DialogWindowHandle, 52);  // automatic previews off: the render button works
        ThenClick(&DialogWindowHandle, 51);
        ThenCheck([&] { afterRender = PreviewRenderCount; });
    });
    // The deferred request was dropped for the hidden background, while the button below renders
    // regardless and adds exactly one.
    EXPECT_EQ(afterPending, afterHide);
    EXPECT_EQ(afterRender, afterHide + 1);
    EXPECT_EQ(ObjectVisible(ObjectGroup, BackgroundObject), 0);
}

TEST_F(Editor, HeldButtonsDeferThePreviewAndTheCloudTablesToTheRelease) {
    AutoPreview = 1;
    std::int64_t start = 0, whileHeld = 0, released = 0;
    bool dirtyWhileHeld = false;
    OpenWith([&] {
        ThenCheck([&] {
            start = PreviewRenderCount;
            host_->MouseDown(1, 2, 2);  // held outside the controls
        });
        // Ten requests are made while the button is down. The pointer alternates between x = 3 and
        // x = 4, so that each step really moves it.
        for (int step = 0; step < 10; ++step)
            ThenCheck([&] {
                PendingPreviewUpdate = 1;
                CloudTablesDirty = 1;
                host_->MouseMove(3 + step % 2, 2);
            });
        ThenCheck([&] {
            whileHeld = PreviewRenderCount;
            // Read before the release, since the release is what lets the tables be rebuilt.
            dirtyWhileHeld = CloudTablesDirty;
            host_->MouseUp(1, 3, 2);
        });
        // Needs a step of its own: the render happens in the editor's turn after the release.
        ThenCheck([&] { released = PreviewRenderCount; });
    });
    EXPECT_EQ(whileHeld, start);
    EXPECT_TRUE(dirtyWhileHeld);
    // All ten requests end in a single render.
    EXPECT_EQ(released, start + 1);
    EXPECT_EQ(CloudTablesDirty, 0);
}

TEST_F(Editor, ListClicksDuringAPreviewRenderSnapBack) {
    SkyPreviewMode = 1;
    BackgroundType = 2;
    int modeEntry = -1, typeEntry = -1;
    OpenWith([&] {
        ThenCheck([&] {
            // Raised by hand to stand for a render in progress. The click handlers are called
            // directly, and the flag is lowered within the same step so that the editor carries on
            // normally.
            EditorPreviewRender = 1;
            plat::SetListIndex(ComboSkyPrevMode, 4);
            ComboSkyPrevMode_Click();
            plat::SetListIndex(d28h1Combo, 0);
            d28h1Combo_Click();
            EditorPreviewRender = 0;
            modeEntry = plat::GetListIndex(ComboSkyPrevMode);
            typeEntry = plat::GetListIndex(d28h1Combo);
        });
    });
    EXPECT_EQ(modeEntry, 1);
    EXPECT_EQ(SkyPreviewMode, 1);
    // Type 2, the sky with clouds, stands at list entry 1, so the list returns there while the
    // type stays 2.
    EXPECT_EQ(typeEntry, 1);
    EXPECT_EQ(BackgroundType, 2);
}

TEST_F(Editor, AutoPreviewSwitchesTheRenderButton) {
    AutoPreview = 1;
    // Each starts at the opposite of what is expected, so a check that never ran would fail the
    // test.
    bool enabledOff = false, enabledOn = true;
    std::int64_t before = 0, after = 0;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 52);
        ThenCheck([&] {
            enabledOff = ControlEnabled[Slot(51)];
            before = PreviewRenderCount;
        });
        ThenClick(&DialogWindowHandle, 52);
        ThenCheck([&] {
            enabledOn = ControlEnabled[Slot(51)];
            after = PreviewRenderCount;
        });
    });
    EXPECT_TRUE(enabledOff);
    EXPECT_FALSE(enabledOn);
    EXPECT_EQ(after, before + 1);  // switched on: one render once the button is up
    EXPECT_EQ(AutoPreview, 1);
}

TEST_F(Editor, ThePreviewSizeTogglesBackToTheSameFrame) {
    PreviewSmall = 0;
    std::vector<plat::Rect> frames;
    std::vector<int> sizes;
    OpenWith([&] {
        // The loop just queues three checks with a click between them. The steps run after it has
        // ended, so none of them may use i.
        for (int i = 0; i < 3; ++i) {
            ThenCheck([&] {
                frames.push_back(plat::GetWindowRect(BackgroundRenderFrame));
                // Packs both sizes into one number: 240 x 180 becomes 240180.
                sizes.push_back(PreviewWidth * 1000 + PreviewHeight);
            });
            if (i < 2) ThenClick(&DialogWindowHandle, 116);
        }
    });
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(sizes, (std::vector<int>{240180, 160120, 240180}));
    // The small frame stays centred in the large one: (240 - 160) / 2 = 40 and (180 - 120) / 2 =
    // 30.
    EXPECT_EQ(frames[1].left, frames[0].left + 40);
    EXPECT_EQ(frames[1].top, frames[0].top + 30);
    EXPECT_EQ(frames[2], frames[0]);
    EXPECT_EQ(PreviewSmall, 0);
}

// ---- The type panel ------------------------------------------------------------------------

TEST_F(Editor, TheTypeListSwitchesTypeAndThePictureLayer) {
    // Entry 0 means type 0 and entry 2 means type 5. Entry 1 covers both skies and the cloud
    // switch decides: type 2 with clouds on, type 1 with them off.
    const struct {
        std::int16_t type, clouds;
        int entry;
        std::int16_t expected;
    } cases[] = {
        {0, 1, 1, 2}, {0, 0, 1, 1}, {5, 1, 0, 0}, {2, 1, 2, 5}, {1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        BackgroundType = c.type;
        SkyCloudsOn = c.clouds;
        // The picture layer starts in line with the type, so the case that begins at type 5 checks
        // that leaving it turns the layer off.
        BitmapLayerTable(0, BackgroundObject).On = c.type == 5;
        SceneModified = 0;
        const int steps = UndoStepCount;
        int shown = -1;
        OpenWith([&] {
            ThenPick(&d28h1Combo, c.entry);
            ThenCheck([&] { shown = plat::GetListIndex(d28h1Combo); });
        });
        EXPECT_EQ(BackgroundType, c.expected);
        EXPECT_EQ(BitmapLayerTable(0, BackgroundObject).On, c.expected == 5 ? 1 : 0);
        EXPECT_EQ(shown, c.entry);
        // Type and picture layer change together in one undo step.
        EXPECT_EQ(UndoStepCount, steps + 1);
    }
}

TEST_F(Editor, TheCurrentTypesEntryChangesNothingAndBothSkiesShowEntry1) {
    for (const std::int16_t type : {1, 2}) {
        BackgroundType = type;
        // The cloud switch has to match the type: with clouds on, picking entry 1 from type 1
        // would mean type 2 and count as a change.
        SkyCloudsOn = type == 2 ? 1 : 0;
        SceneModified = 0;
        const int steps = UndoStepCount;
        int shown = -1;
        OpenWith([&] {
            ThenCheck([&] { shown = plat::GetListIndex(d28h1Combo); });
            ThenPick(&d28h1Combo, 1);
        });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(BackgroundType, type);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(SceneModified, 0);
    }
}

TEST_F(Editor, TheTabRowsChangePlacesOnlyForAPageOfTheOtherRowAndEveryCaptionFits) {
    BackgroundType = 2;
    SkyEditorPage = 0;
    const int cw = CharWidth, ch = CharHeight, h = CharHeight / 2;
    // Where a row stands: its left edge, its top and the width its tabs span together, each tab
    // overlapping its left neighbour by one pixel.
    struct RowPlace {
        int left, top, span;
    };
    // The back row stands ch + 5 pixels above the front row.
    const int frontY = 6 * ch + h + 5, backY = 5 * ch + h;
    const RowPlace aFront{cw, frontY, 27 * cw - 1}, bFront{cw, frontY, 27 * cw - 1};
    // A row at the back is indented and narrower: row A then ends at 27 cw and row B at about 27.5
    // cw, against 28 cw - 1 for a front row.
    const RowPlace aBack{2 * cw, backY, 25 * cw}, bBack{cw + cw / 2, backY, 26 * cw};
    // Commands in order from left to right; the loop in expectRow relies on it.
    const std::vector<int> rowA = {124, 126, 131}, rowB = {125, 127, 205, 208};
    const auto expectRow = [&](const std::vector<int>& tabs, const RowPlace& place) {
        int left = place.left;
        for (int command : tabs) {
            SCOPED_TRACE(command);
            const int s = Slot(command);
            // The right edge belongs to the control, hence the + 1.
            const int width = ControlRight[s] - ControlLeft[s] + 1;
            EXPECT_EQ(ControlLeft[s], left);
            EXPECT_EQ(ControlTop[s], place.top);
            // The caption clear of the tab's slanted edges (four pixels on each side).
            EXPECT_LE(ControlTextExtent(DialogWindowHandle, ControlCaption[s]).cx + 8, width) << ControlCaption[s];
            left += width - 1;
        }
        // The last step leaves left on the last tab's right edge. Two tabs 10 wide starting at 0
        // move it to 9 and then 18, and the span is 19.
        EXPECT_EQ(left + 1, place.left + place.span);
    };
    const auto expectRows = [&](const RowPlace& a, const RowPlace& b, const char* when) {
        SCOPED_TRACE(when);
        expectRow(rowA, a);
        expectRow(rowB, b);
    };
    // Initial values are the reverse of the expected ones, so a skipped check cannot pass.
    bool colorPageOnOpening = false, colorPageOnPage2 = true, atmosphereOnPage2 = false, atmosphereOnPage1 = true;
    OpenWith([&] {
        ThenCheck([&] {
            expectRows(aFront, bBack, "opened on page 0");
            // Slot gives 0 for a command that has no control in the window. Command 177 stands on
            // page 0 and command 88 on page 2.
            colorPageOnOpening = Slot(177) != 0;
        });
        ThenClick(&DialogWindowHandle, 126);  // page 2: same row
        ThenCheck([&] {
            expectRows(aFront, bBack, "page 2");
            colorPageOnPage2 = Slot(177) != 0;
            atmosphereOnPage2 = Slot(88) != 0;
        });
        // Neither the current tab nor a tab of the same row may move the rows; the click on 125
        // after them is what brings row B to the front.
        ThenClick(&DialogWindowHandle, 126);  // the current page's tab
        ThenClick(&DialogWindowHandle, 124);
        ThenClick(&DialogWindowHandle, 125);  // page 1: the other row
        ThenCheck([&] {
            expectRows(aBack, bFront, "page 1");
            atmosphereOnPage1 = Slot(88) != 0;
        });
    });
    EXPECT_EQ(SkyEditorPage, 1);
    // Each page stands only while its tab is chosen.
    EXPECT_TRUE(colorPageOnOpening);
    EXPECT_FALSE(colorPageOnPage2);
    EXPECT_TRUE(atmosphereOnPage2);
    EXPECT_FALSE(atmosphereOnPage1);
}

TEST(SkyPageText, EachPageStartsAtItsLanguageLine) {
    const struct {
        // Pages 1 to 5 share section 36, so lines added there shift the start of the pages further
        // down, while pages 0 and 6 have sections of their own.
        int page, section, line;
    } cases[] = {{0, 40, 1}, {1, 36, 1}, {2, 36, 25}, {3, 36, 36}, {4, 36, 60}, {5, 36, 67}, {6, 48, 1}};
    for (const auto& c : cases) {
        const SkyPageText t = SkyPageLanguageStart(c.page);
        EXPECT_EQ(t.section, c.section) << c.page;
        EXPECT_EQ(t.line, c.line) << c.page;
    }
}

TEST_F(Editor, APictureNameOf28CharactersShowsItsTailAndReachesLayer0) {
    BackgroundType = 5;
    const std::string name = "a_very_long_picture_name.jpg";
    ASSERT_EQ(name.size(), 28u);
    const std::string path = (library_ / name).string();
    std::ofstream(path) << "picture";  // the picture dialog takes only a file that exists
    std::string caption;
    // The answer is prepared before the click that opens the chooser.
    AnswerFolderChooser(path);
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 13);
        ThenCheck([&] { caption = ControlCaption[Slot(13)]; });
    });
    // The last 13 of the 28 characters remain, giving "...ture_name.jpg".
    EXPECT_EQ(caption, "..." + name.substr(15));
    // The name is stored without its folder, both in the background's own setting and in bitmap
    // layer 0.
    EXPECT_EQ(BackgroundBitmapFile, name);
    EXPECT_EQ(BitmapLayerFile(0, BackgroundObject), name);
}

// A new scene's background picture ships with the program: choosing the kind "Picture" shows
// it at once, without a message that it is missing.
TEST_F(Editor, ThePictureKindStartsWithTheShippedPicture) {
    // The two assertions pin down the start scene, since the entry picked below means the picture
    // only in the list as the start scene fills it.
    ASSERT_EQ(BackgroundBitmapFile, "SUNSET.JPG");
    ASSERT_EQ(BackgroundType, 2);
    QueuedMessageCount = 0;  // the start-up's note on the missing settings file
    boxes_.clear();
    int shownType = -1;
    OpenWith([&] {
        ThenPick(&d28h1Combo, 2);  // from a sky with clouds, entry 2 is the picture
        ThenCheck([&] { shownType = BackgroundType; });
    });
    EXPECT_EQ(shownType, 5);
    // The text after << is evaluated only when the check fails, and then there is a box for
    // front() to return.
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_EQ(QueuedMessageCount, 0);
    // The picture lies where the scene's pictures are looked for, and it is a picture.
    std::string path;
    ASSERT_TRUE(FindBitmapFile(0, static_cast<std::int16_t>(BackgroundObject), path));
    plat::ImageSource* source = plat::ISOpenFileSource(path);
    ASSERT_NE(source, nullptr) << path;
    int w = 0, h = 0, bits = 0;
    // A plain EXPECT lets the test go on after a failure, so the source is closed in either case.
    EXPECT_TRUE(plat::ISGetDims(source, plat::ImageFormat::Jpg, w, h, bits));
    plat::ISCloseSource(source);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

TEST_F(Editor, AnAngleOf190IsStoredAsMinus170WithAKey) {
    BackgroundType = 0;
    ColorRangeAngle = 0;
    // At frame 0 the typed value goes into the rest key, which the last checks read.
    CurrentFrame = 0;
    const int r = BackgroundObject - 1;
    std::string shown;
    OpenWith([&] {
        ThenType(&DialogWindowHandle, 11, "190");
        ThenCheck([&] { shown = ControlValueText[Slot(11)]; });
    });
    // Angles are brought into the range around 0 by a full turn: 190 - 360 = -170. The field shows
    // the stored value, not the typed one.
    EXPECT_DOUBLE_EQ(ColorRangeAngle, -170);
    EXPECT_EQ(shown, "-170.0");
    // The rest key of the background's data track holds the angle (component 6).
    EXPECT_EQ(KeyFrame(0, r, 3), 0);
    EXPECT_DOUBLE_EQ(KeyBackgroundValues(0, 6), -170);
}

TEST(DisplayFormats, FixedDecimalsInTheirWidths) {
    // The less obvious cases are a tiny negative number, which loses its minus sign, and values
    // that round up: 179.96 to 180.0 and 0.0005 to 0.001.
    const struct {
        std::string (*format)(double);
        double x;
        const char* text;
    } cases[] = {
        {TwoDecimalsText, 0.25, "0.25"},    {TwoDecimalsText, 1, "1.00"},         {TwoDecimalsText, -0.0001, "0.00"},
        {OneDecimalText, -180, "-180.0"},   {OneDecimalText, 12.34, "12.3"},      {OneDecimalText, 179.96, "180.0"},
        {ThreeDecimalsText, 0.35, "0.350"}, {ThreeDecimalsText, 0.0005, "0.001"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.format(c.x), c.text) << c.x;
}

}  // namespace
}  // namespace environment_test

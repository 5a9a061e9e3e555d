// The 3-D text dialog driven from menu command 56 the way a user works it: its first look, the
// clamps of its fields, the point count, the live preview while typing, Create and its undo
// step, the font chooser, Enter and the window's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "../shell/dialog_fixture.h"
#include "generators/generator_settings.h"
#include "generators/glyph_outlines.h"
#include "generators/text_preview.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/host/headless.h"
#include "platform/ui/dialogs_common.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kText3D = 56;

class TextDialogTest : public shell_test::ShellDialogTest {
protected:
    static std::string Value(int command) { return ControlValueText[SlotOf(DialogWindowHandle, command)]; }
    static std::string Caption(int command) { return ControlCaption[SlotOf(DialogWindowHandle, command, KindButton)]; }
    static int Pressed(int command) { return ControlValue[SlotOf(DialogWindowHandle, command, KindButton)]; }
    static std::string CountLabel() { return ControlCaption[TextPointLabel]; }
    // Section 72's line k as the English text has it.
    static std::string Line(int k) {
        ReadLanguageSection(72, 1, 12);
        return LanguageLine[k];
    }
    // A mark on the preview's first pixel that only a repaint of the preview removes.
    static void MarkPreview() { plat::WindowDC(FontRenderFrame).SetPixel(0, 0, plat::Rgb(1, 2, 3)); }
    static bool MarkKept() { return plat::WindowDC(FontRenderFrame).GetPixel(0, 0) == plat::Rgb(1, 2, 3); }
};

TEST_F(TextDialogTest, FirstOpeningShowsTheDefaults) {
    std::string text, font, steps, bevel, title;
    int front = -1, back = -1, points = -1;
    plat::Rect opened{};
    int glyphs = 0;
    ThenCheck([&] {
        title = plat::GetTitle(DialogWindowHandle);
        text = Value(3), font = Caption(0), steps = Value(15), bevel = Value(16);
        front = Pressed(1), back = Pressed(2), points = Pressed(8);
        opened = plat::GetWindowRect(DialogWindowHandle);
        glyphs = GlyphCharCount;
    });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(kText3D);
    EXPECT_EQ(title, Line(1));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(font, Line(2) + ": Arial");
    EXPECT_EQ(steps, "3");
    EXPECT_EQ(bevel, "10");
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(points, 1);
    EXPECT_EQ(glyphs, 3);  // the preview has read the text
    EXPECT_LE(std::abs((opened.left + opened.right) / 2 - ScreenWidth / 2), 1);
    EXPECT_LE(std::abs((opened.top + opened.bottom) / 2 - ScreenHeight / 2), 1);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(Win4DialogId, 0);
    EXPECT_TRUE(GlyphX.empty());  // the glyph tables live only while the dialog is open
}

TEST_F(TextDialogTest, TypedValuesAreClampedToTheirRanges) {
    struct Case {
        int command;
        std::string typed, shown;
    } cases[] = {{15, "0", "1"}, {15, "12", "9"}, {16, "30", "25"}, {16, "0", "1"}};
    for (const Case& c : cases) {
        std::string shown;
        ThenType(&DialogWindowHandle, c.command, c.typed);
        ThenCheck([&] { shown = Value(c.command); });
        ThenKey(plat::vk::Return, 13);
        RunMenuCommand(kText3D);
        EXPECT_EQ(shown, c.shown) << c.typed;
    }
    EXPECT_EQ(TextSplineSteps, 9);
    EXPECT_EQ(TextBevelPercent, 1);
}

// A bevel adds one ring of the outline points to the estimate; the preview is not drawn again.
TEST_F(TextDialogTest, ABevelRaisesThePointCountWithoutRepaintingThePreview) {
    std::string before, after;
    int points = 0;
    bool kept = false;
    ThenCheck([&] {
        before = CountLabel();
        points = GlyphPointCount;
        MarkPreview();
    });
    ThenClick(&DialogWindowHandle, 1);
    ThenCheck([&] {
        after = CountLabel();
        kept = MarkKept();
    });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(kText3D);
    ASSERT_GT(points, 0);
    const std::string head = Line(7).substr(0, Line(7).find(':') + 1);
    EXPECT_EQ(before, head + " " + std::to_string(2 * points));
    EXPECT_EQ(after, head + " " + std::to_string(3 * points));
    EXPECT_TRUE(kept);
    EXPECT_EQ(TextBevelFront, 1);
}

// Every key typed into the text field redraws the preview from the text so far; a text of
// blanks leaves Create disabled.
TEST_F(TextDialogTest, ThePreviewFollowsTheTypingAndBlanksDisableCreate) {
    int afterH = -1, afterI = -1;
    bool repainted = false;
    int enabledBlank = -1, enabledText = -1;
    const int objects = ObjectCount;
    Then([this] {
        const int slot = SlotOf(DialogWindowHandle, 3);
        const plat::Point p = SlotPoint(slot, (ControlValueLeft[slot] + ControlValueRight[slot]) / 2,
                                        (ControlTop[slot] + ControlBottom[slot]) / 2);
        host_->Click(p.x, p.y);
    });
    Then([this] {
        MarkPreview();
        for (int i = 0; i < 4; ++i) host_->Key(plat::vk::Back, 8);
        host_->Type("H");
    });
    ThenCheck([&] {
        afterH = GlyphCharCount;
        repainted = !MarkKept();
    });
    Then([this] { host_->Type("i"); });
    ThenCheck([&] { afterI = GlyphCharCount; });
    ThenKey(plat::vk::Return, 13);
    ThenType(&DialogWindowHandle, 3, "   ");
    ThenCheck([&] { enabledBlank = ControlEnabled[SlotOf(DialogWindowHandle, 11)]; });
    ThenClick(&DialogWindowHandle, 11);
    ThenType(&DialogWindowHandle, 3, "Hi");
    ThenCheck([&] { enabledText = ControlEnabled[SlotOf(DialogWindowHandle, 11)]; });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(kText3D);
    EXPECT_EQ(afterH, 1);
    EXPECT_TRUE(repainted);
    EXPECT_EQ(afterI, 2);
    EXPECT_EQ(enabledBlank, 0);
    EXPECT_NE(enabledText, 0);
    EXPECT_EQ(ObjectCount, objects);  // Enter closed without building
    EXPECT_EQ(TextObjectString, "Hi");
}

// The rows that hold ink of a text drawn in the interface font where nothing clips it: the
// measure a field's text must keep on the screen. Columns from 0 to `columns` - 1 only.
int InkRowsUnclipped(const std::string& text, int columns) {
    plat::Dc* dc = plat::CreateMemoryDc();
    const plat::GdiHandle bitmap = plat::CreateCompatibleBitmap(400, 80);
    const plat::GdiHandle old = dc->Select(bitmap);
    const plat::ColorRef white = plat::Rgb(255, 255, 255);
    dc->FillRectColor(plat::Rect{0, 0, 400, 80}, white);
    dc->SetBkMode(plat::BkTransparent);
    dc->SetTextColor(plat::Rgb(0, 0, 0));
    dc->TextOut(0, 30, text);
    int rows = 0;
    for (int y = 0; y < 80; ++y) {
        bool ink = false;
        for (int x = 0; x < columns && !ink; ++x) ink = dc->GetPixel(x, y) != white;
        rows += ink;
    }
    dc->Select(old);
    plat::DeleteObject(bitmap);
    plat::DeleteDc(dc);
    return rows;
}

// The rows of a screen rectangle with pixels other than its background (sampled at its
// top-left corner), over columns left .. left + columns - 1.
int InkRowsOnScreen(const plat::HeadlessHost& host, const plat::Rect& r, int columns) {
    const std::uint32_t back = host.Pixel(r.left, r.top);
    int rows = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        bool ink = false;
        for (int x = r.left; x < r.left + columns && x < r.right && !ink; ++x) ink = host.Pixel(x, y) != back;
        rows += ink;
    }
    return rows;
}

// A text with a capital's dots above, an underscore and a descender below keeps every row of
// its ink in the text field: in the edit box while it is typed and in the value box afterwards.
TEST_F(TextDialogTest, TheTextFieldShowsTheWholeHeightOfItsText) {
    const std::string text = "Sphere_3 \xC3\x84g";  // "Sphere_3 Äg"
    const std::string measured = "Sphere_3 \xC3\x84";  // the caret stands beyond it
    int columns = 0, expected = 0, editing = -1, shown = -1;
    Then([&] {
        const int slot = SlotOf(DialogWindowHandle, 3);
        const plat::Point p = SlotPoint(slot, (ControlValueLeft[slot] + ControlValueRight[slot]) / 2,
                                        (ControlTop[slot] + ControlBottom[slot]) / 2);
        host_->Click(p.x, p.y);
    });
    Then([&] {
        for (int i = 0; i < 4; ++i) host_->Key(plat::vk::Back, 8);
        host_->Type(text);
    });
    ThenCheck([&] {
        ASSERT_NE(EditBox, 0);
        const plat::Rect box = plat::GetClientAreaOnScreen(EditBox);
        columns = plat::WindowDC(EditBox).TextExtent(measured).cx;
        expected = InkRowsUnclipped(measured, columns);
        // From the box's left edge, past its padding, to the end of the measured text.
        editing = InkRowsOnScreen(*host_, box, columns + 4);
    });
    ThenKey(plat::vk::Return, 13);
    ThenCheck([&] {
        const int slot = SlotOf(DialogWindowHandle, 3);
        const plat::Point a = SlotPoint(slot, ControlValueLeft[slot], ControlTop[slot] + 2);
        const plat::Point b = SlotPoint(slot, ControlValueRight[slot], ControlBottom[slot] - 1);
        shown = InkRowsOnScreen(*host_, plat::Rect{a.x, a.y, b.x, b.y}, columns + 2);
    });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(kText3D);
    EXPECT_GT(expected, 10);
    EXPECT_EQ(editing, expected);
    EXPECT_EQ(shown, expected);
}

// Eight characters, a capital with dots and a euro sign among them, fit the preview whole: the
// outlines keep a margin on both sides and stand centred across it.
TEST_F(TextDialogTest, ThePreviewFitsTheWholeTextIntoItsFrame) {
    int first = -1, last = -1, width = 0, rows = 0, top = -1, bottom = -1, glyphs = 0;
    ThenType(&DialogWindowHandle, 3, "Hello \xC3\x84\xE2\x82\xAC");  // "Hello Ä€"
    ThenCheck([&] {
        plat::Dc& dc = plat::WindowDC(FontRenderFrame);
        const plat::Rect client = plat::GetClientRect(FontRenderFrame);
        width = client.right;
        rows = client.bottom;
        glyphs = GlyphCharCount;
        const plat::ColorRef pen =
            plat::Rgb(SelectedPointerGridColorR, SelectedPointerGridColorG, SelectedPointerGridColorB);
        for (int x = 0; x < client.right; ++x)
            for (int y = 0; y < client.bottom; ++y)
                if (dc.GetPixel(x, y) == pen) {
                    if (first < 0) first = x;
                    last = x;
                    if (top < 0 || y < top) top = y;
                    bottom = std::max(bottom, y);
                }
    });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(kText3D);
    ASSERT_GE(first, 0);
    EXPECT_EQ(glyphs, 8);
    EXPECT_GE(first, 5);
    EXPECT_LE(last, width - 6);
    EXPECT_LE(std::abs(first - (width - 1 - last)), 3);  // centred across
    EXPECT_GT(last - first, width / 2);                 // scaled to the frame, not shrunk to a dot
    EXPECT_GE(top, 1);
    EXPECT_LE(bottom, rows - 2);
}

TEST_F(TextDialogTest, CreateBuildsTheTextClosesAndRecordsTheStep) {
    const int objects = ObjectCount, steps = UndoStepCount;
    ThenType(&DialogWindowHandle, 3, "Hi");
    ThenClick(&DialogWindowHandle, 11);
    ThenKey(plat::vk::Return, 13);  // the name box offers the text
    SetAllViewportsDirty(false);
    RunMenuCommand(kText3D);
    ASSERT_EQ(ObjectCount, objects + 1);
    const int n = ObjectCount;
    EXPECT_EQ(ObjectName[n], "Hi");
    EXPECT_NEAR(ObjectBox(3, n) - ObjectBox(2, n), 150, 1e-6);
    EXPECT_EQ(ObjectSelected(ObjectGroup, n), 1);
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], "New object Hi");
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    EXPECT_TRUE(AnyViewportDirty());
}

// The chooser changes the face: the button's caption and the preview follow.
// The name typed into the name box after Create names the object and leaves the dialog's text
// (and so the next Create) as it was.
TEST_F(TextDialogTest, TypingTheNewObjectsNameLeavesTheTextAlone) {
    ThenType(&DialogWindowHandle, 3, "Hi");
    ThenClick(&DialogWindowHandle, 11);
    Then([this] {
        host_->Type("Ball");
        host_->Key(plat::vk::Return, 13);
    });
    RunMenuCommand(kText3D);
    EXPECT_EQ(ObjectName[ObjectCount], "HiBall");
    EXPECT_EQ(TextObjectString, "Hi");
}

TEST_F(TextDialogTest, TheFontChooserChangesCaptionAndPreview) {
    std::string caption;
    int before = 0, after = 0;
    ThenCheck([&] { before = GlyphPointCount; });
    Then([this] { ClickSlot(SlotOf(DialogWindowHandle, 0, KindButton)); });  // the font button
    Then([this] {
        ASSERT_NE(plat::CommonDialogControl("Face"), 0u);
        host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
        host_->Type("DejaVu Serif");
        host_->Key(plat::vk::Return, 13);
    });
    ThenCheck([&] {
        caption = Caption(0);
        after = GlyphPointCount;
    });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(kText3D);
    EXPECT_EQ(caption, Line(2) + ": DejaVu Serif");
    EXPECT_EQ(TextFontFace, "DejaVu Serif");
    EXPECT_GT(before, 0);
    EXPECT_NE(after, before);
}

TEST_F(TextDialogTest, F1OpensTheHelpAndTheDialogReopensWhereItWasClosed) {
    plat::Rect moved{}, reopened{};
    LastHelpPage.clear();
    ThenKey(plat::vk::F1);
    ThenCheck([] { EXPECT_TRUE(HelpOpened(58)) << LastHelpPage; });
    ThenDragCaption(&DialogWindowHandle, 60, -40);
    ThenCheck([&] { moved = plat::GetWindowRect(DialogWindowHandle); });
    ThenCloseBox(&DialogWindowHandle);
    RunMenuCommand(kText3D);
    ThenCheck([&] { reopened = plat::GetWindowRect(DialogWindowHandle); });
    ThenCloseBox(&DialogWindowHandle);
    RunMenuCommand(kText3D);
    EXPECT_EQ(reopened.left, moved.left);
    EXPECT_EQ(reopened.top, moved.top);
}

}  // namespace

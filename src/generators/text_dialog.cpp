// The 3-D text dialog in window 4: the text, its font, the sampling of curved outlines, the
// bevels and a live preview of the outlines; Create builds the text object.
#include "generators/text_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/viewport_mouse.h"
#include "generators/generator_dialogs.h"
#include "generators/generator_settings.h"
#include "generators/glyph_outlines.h"
#include "generators/text_object.h"
#include "generators/text_preview.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/font/font.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/dialogs_font.h"
#include "platform/ui/events.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/sliders.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"

namespace {

// Runs the 3-D text dialog from opening to teardown and records the result. Controls write
// straight into shared text settings through HandleTextObjectCommand, which the dialog loop calls,
// and the handler repaints the preview or refreshes the point count where a change calls for it.
// Slots holds the control numbers between build and teardown, so the change functions work only in
// that span. Create ends the loop when an object was made; after the window is gone,
// DialogModified decides whether the viewports are redrawn and an undo step is pushed.
constexpr int kDialogId = 45;  // owner id of Win_4 and slot of DialogPosition
constexpr int kHelpTopic = 58;
constexpr int kNewObjectText = 54;
constexpr int kPreviewHeight = 200;
constexpr int kStepsMin = 1, kStepsMax = 9;
constexpr int kBevelMin = 1, kBevelMax = 25;

// Given to the controls when they are built and returned in DialogCommand. FontCommand is 0, so a
// zero there is a real command; whether one is waiting is told by DialogLoopState alone.
enum Command : int {
    FontCommand = 0,
    BevelFrontCommand = 1,
    BevelBackCommand = 2,
    TextCommand = 3,
    PointsCommand = 8,
    CloseCommand = 10,
    CreateCommand = 11,
    BevelSliderCommand = 13,
    StepsSliderCommand = 14,
    StepsFieldCommand = 15,
    BevelFieldCommand = 16,
};

// Slots of the controls that the commands change.
struct TextDialogSlots {
    // Zero means the control has not been built, which UpdateTextCreateButton relies on.
    int font = 0, front = 0, back = 0, points = 0, text = 0, create = 0;
    int stepsSlider = 0, stepsField = 0, bevelSlider = 0, bevelField = 0;
};
TextDialogSlots Slots;
// Mirrors the state of the Create button, so that EnableControl is called only when the state
// really changes.
bool CreateEnabled = false;

// The sum follows the rows laid out in BuildTextObjectDialog, so a changed row there must be
// changed here too. With CharHeight 16 it is 16 + 13 + 33 + 240 + 88 + 56 = 446, less the frame
// height.
int ClientHeight() {
    const int ch = CharHeight, half = CharHeight / 2;
    const int rows =
        ch + (ch - 3) + (half + ch + 9) + (half + 2 * ch + kPreviewHeight) + (4 * ch + 3 * half) + (3 * ch + 8);
    return rows - plat::GetSystemMetric(plat::Metric::FixedFrameHeight);
}

// Cuts a caption after its first colon, so "Font: Arial" gives "Font:" and a new value can be
// appended without piling up old ones. A caption without a colon is returned whole.
std::string CaptionHead(const std::string& caption) {
    const std::size_t colon = caption.find(':');
    return colon == std::string::npos ? caption : caption.substr(0, colon + 1);
}

int CheckFlags(int on) { return ButtonCheckBox | (on ? ButtonCreatedOn : 0); }

void CreatePreviewFrame(plat::WindowId w, int x, int y, int width) {
    plat::ControlSpec spec;
    spec.parent = w;
    spec.rect = {x, y, x + width, y + kPreviewHeight};
    spec.name = "FontRenderFrame";
    FontRenderFrame = plat::CreateFrame(
        spec, plat::Rgb(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue), true);
    // Bound only when the frame exists; without it the dialog still opens, just with no preview
    // window.
    if (FontRenderFrame)
        plat::Bind(FontRenderFrame, plat::EventKind::Paint, [](plat::Event&) { FontRenderFrame_Paint(); });
}

void ChooseFont() {
    // Points to pixels at 72 points an inch: 36 points at 96 pixels an inch give 48, and the
    // height is stored as -48.
    const int pixels = plat::LogPixelsPerInch * TextFontPointSize / 72;
    TextFontHeight = -pixels;
    TextFontWeight = 400;
    plat::FontDialogSpec spec;
    spec.owner = DialogWindowHandle;
    spec.font.face = TextFontFace;
    spec.font.height = TextFontHeight;
    spec.font.weight = TextFontWeight;
    spec.font.italic = TextFontItalic != 0;
    // Minimum and maximum equal the current size, which leaves one size to choose. That is why
    // only face, weight and italic are taken from the result.
    spec.pointSize = spec.minSize = spec.maxSize = TextFontPointSize;
    const plat::FontDialogResult chosen = plat::RunFontDialog(spec);
    if (!chosen.ok) return;
    TextFontFace = chosen.font.face;
    TextFontWeight = chosen.font.weight;
    TextFontItalic = chosen.font.italic ? 1 : 0;
    // The old face name is cut off at the colon before the new one is added.
    SetControlCaption(Slots.font, CaptionHead(ControlCaption[Slots.font]) + " " + TextFontFace);
    InvalidateControl(DialogWindowHandle, Slots.font);
    FontRenderFrame_Paint();
}

// A slider or field value for a setting within lo..hi; true when the setting changed.
bool TakeValue(std::int32_t& setting, double value, int lo, int hi) {
    // Rounds first, then clamps: within 1..9, 2.6 becomes 3 and 12 becomes 9. The false for an
    // unchanged setting lets callers skip the slider update and the repaint.
    const std::int32_t v = std::clamp(static_cast<std::int32_t>(std::lround(value)), lo, hi);
    if (v == setting) return false;
    setting = v;
    return true;
}

void StepsChanged(bool fromField) {
    const double typed = fromField ? std::clamp(FieldValue, double(kStepsMin), double(kStepsMax)) : FieldValue;
    // Writes the limited value back to the shared FieldValue, so it no longer holds the
    // out-of-range entry.
    if (fromField) FieldValue = typed;
    if (TakeValue(TextSplineSteps, typed, kStepsMin, kStepsMax)) {
        SetSliderValue(Slots.stepsSlider, TextSplineSteps);
        FontRenderFrame_Paint();
    }
    // Runs even when the setting did not change. If 12 is typed while the setting is 9, the value
    // is clamped to 9 and counts as unchanged, yet the field still has to be rewritten from 12 to
    // 9.
    SetFieldText(Slots.stepsField, std::to_string(TextSplineSteps));
}

void BevelChanged(bool fromField) {
    const double typed = fromField ? std::clamp(FieldValue, double(kBevelMin), double(kBevelMax)) : FieldValue;
    if (fromField) FieldValue = typed;
    // Works like the steps, except that a new bevel percentage moves the slider without repainting
    // the preview.
    if (TakeValue(TextBevelPercent, typed, kBevelMin, kBevelMax)) SetSliderValue(Slots.bevelSlider, TextBevelPercent);
    SetFieldText(Slots.bevelField, std::to_string(TextBevelPercent));
}

void CreateText() {
    // The count before the build is the only way to tell success here, as the result of
    // CreateTextObject is not used.
    const int before = ObjectCount;
    CreateTextObject();
    if (ObjectCount == before) return;  // nothing made: the dialog stays open
    DialogLoopState = 0;
    // Kept for RunTextObjectDialog, which adds it to the undo text after the window has closed.
    UndoCaption = ObjectName[ObjectCount];
}

}  // namespace

// Text made up of blanks counts as empty and disables Create. Calling it before the button exists,
// or when nothing changed, has no effect.
void UpdateTextCreateButton() {
    const bool on = !TrimTextBlanks(TextObjectString).empty();
    if (!Slots.create || on == CreateEnabled) return;
    CreateEnabled = on;
    EnableControl(Slots.create, on);
}

void BuildTextObjectDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, half = CharHeight / 2;
    const int buttonHeight = ch + 6;
    // The button row is measured upwards from the real client height and the other rows run
    // downwards from the top, so a height that is too small shows up as an overlap above the
    // buttons.
    const int clientHeight = plat::GetClientRect(w).bottom;
    const int buttonTop = clientHeight - buttonHeight - ch;
    const int groupBottom = buttonTop - half - 2;

    const int group = CreateGroupBox(w, cw, ch, 58 * cw, groupBottom - ch, "", 0, 0);
    int y = ch + half + 2;
    Slots.font = CreateButton(w, FontCommand, 2 * cw, y, 56 * cw, buttonHeight, LanguageLine[2] + ": " + TextFontFace,
                              0, 0, "", "");
    y += buttonHeight + half + 2;
    Slots.front =
        CreateButton(w, BevelFrontCommand, 2 * cw, y, 0, ch, LanguageLine[3], CheckFlags(TextBevelFront), 0, "", "");
    Slots.back =
        CreateButton(w, BevelBackCommand, 15 * cw, y, 0, ch, LanguageLine[4], CheckFlags(TextBevelBack), 0, "", "");
    Slots.points =
        CreateButton(w, PointsCommand, 32 * cw, y, 0, ch, LanguageLine[5], CheckFlags(TextShowPoints), 0, "", "");
    y += ch + half + 2;
    CreatePreviewFrame(w, 2 * cw, y, 56 * cw);
    y += kPreviewHeight + half + 2;
    CreateLabel(w, 2 * cw, y + 2, LanguageLine[6]);
    Slots.stepsSlider =
        CreateSlider(w, StepsSliderCommand, 10 * cw, y, 20 * cw, ch + 4, kStepsMin, kStepsMax, TextSplineSteps, 1, 0);
    Slots.stepsField = CreateEditField(w, StepsFieldCommand, 0, 0, 2, 1, 31 * cw, 0, y, "",
                                       std::to_string(TextSplineSteps), KindNumericField, 1);
    // The full caption is kept beside the label, whose text is its head plus a number that starts
    // at 0.
    TextPointCaption = LanguageLine[7];
    TextPointLabel = CreateDimLabel(w, 36 * cw, y + 2, CaptionHead(TextPointCaption) + " 0");
    y += ch + half + 4;
    CreateLabel(w, 2 * cw, y + 2, LanguageLine[8]);
    Slots.bevelSlider =
        CreateSlider(w, BevelSliderCommand, 10 * cw, y, 20 * cw, ch + 4, kBevelMin, kBevelMax, TextBevelPercent, 1, 0);
    Slots.bevelField = CreateEditField(w, BevelFieldCommand, 0, 0, 2, 2, 31 * cw, 0, y, "",
                                       std::to_string(TextBevelPercent), KindNumericField, 1);
    y += ch + half + 4;
    Slots.text = CreateEditField(w, TextCommand, 0, group, TextMaxLength, 51, 2, 1, y, LanguageLine[9],
                                 TextObjectString, KindTextField, 0);
    CreateButton(w, CloseCommand, 6 * cw, buttonTop, 23 * cw, buttonHeight, LanguageLine[10], ButtonDefault, 0, "", "");
    Slots.create =
        CreateButton(w, CreateCommand, 31 * cw, buttonTop, 23 * cw, buttonHeight, LanguageLine[11], 0, 0, "", "");
    // Matches the button as just created. If false were left over from an earlier run with blank
    // text, another blank text would compare as unchanged and leave the new button enabled.
    CreateEnabled = true;
}

void HandleTextObjectCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
        case FontCommand:
            ChooseFont();
            break;
        case BevelFrontCommand:
            // The state is read from the control's value and not toggled here, so setting and
            // check mark cannot drift apart.
            TextBevelFront = ControlValue[Slots.front] == 1 ? 1 : 0;
            ShowTextPointCount();
            break;
        case BevelBackCommand:
            TextBevelBack = ControlValue[Slots.back] == 1 ? 1 : 0;
            ShowTextPointCount();
            break;
        case PointsCommand:
            TextShowPoints = ControlValue[Slots.points] == 1 ? 1 : 0;
            // Showing points alters the preview picture, hence a repaint, while the bevel switches
            // above only refresh the point count.
            FontRenderFrame_Paint();
            break;
        case TextCommand:
            TextObjectString = FieldText;
            SetFieldText(Slots.text, TextObjectString);
            UpdateTextCreateButton();
            break;
        case StepsSliderCommand:
        case StepsFieldCommand:
            // Slider and field both deliver their number in FieldValue; the flag marks a typed
            // one, which may lie out of range.
            StepsChanged(DialogCommand == StepsFieldCommand);
            break;
        case BevelSliderCommand:
        case BevelFieldCommand:
            BevelChanged(DialogCommand == BevelFieldCommand);
            break;
        case CloseCommand:
            DialogLoopState = 0;
            break;
        case CreateCommand:
            CreateText();
            break;
        default:
            break;
    }
}

void RunTextObjectDialogLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = CloseCommand;
    // Text kept from an earlier run may be blank, so the button state must not wait for the first
    // TextCommand.
    spec.prepare = [] { UpdateTextCreateButton(); };
    spec.handler = HandleTextObjectCommand;
    RunDialogLoop(spec);
}

void RunTextObjectDialog() {
    // Set before the window is opened, so it has to be cleared again if opening fails.
    Win4DialogId = kDialogId;
    ReadLanguageSection(72, 1, 11);
    const int width = 60 * CharWidth + 6;
    const plat::WindowId w =
        OpenDialogWindow(DialogWindowNumbers[0], LanguageLine[1], width, ClientHeight(), kDialogId);
    if (w == 0) {
        Win4DialogId = 0;
        return;
    }
    Win4DialogId = kDialogId;
    // Cleared before the loop so that the test after closing speaks for this run alone.
    DialogModified = 0;
    Slots = {};
    BuildTextObjectDialog();
    DialogCloseRequested = 0;
    // The glyph tables last as long as the loop: they are allocated once the controls stand and
    // released right after it ends. An added exit in between must release them as well.
    AllocateTextGlyphTables(true);
    RunTextObjectDialogLoop();

    ReleaseMainWindow();
    AllocateTextGlyphTables(false);
    DestroyWindowControls(w);
    // Existence is checked because the stored handle may outlive its window; it is zeroed next so
    // that later code finds no stale frame.
    if (FontRenderFrame && plat::WindowExists(FontRenderFrame)) plat::DestroyWindow(FontRenderFrame);
    FontRenderFrame = 0;
    TextPointLabel = 0;
    Slots = {};
    CloseDialogWindow(DialogWindowNumbers[0], kDialogId);
    Win4DialogId = 0;

    // A run that changed nothing ends here, without a redraw or an undo step.
    if (!DialogModified) return;
    SetAllViewportsDirty(true);
    ToolStateDirty = 1;
    SceneChanged = 1;
    // Comes after the viewports are marked, since it posts paints to those marked dirty.
    PostPaintToDirtyViewports();
    PushUndoStep(CommonText[kNewObjectText] + UndoCaption);
}

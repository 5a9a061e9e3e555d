// The primitive dialog in window 4.
#include "generators/primitive_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "generators/analytic_primitives.h"
#include "generators/generator_services.h"
#include "generators/mesh_primitives.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_redraw.h"

namespace {

// Opening and closing the window must name the same slot.
constexpr int kPositionSlot = 15;
// The fields use commands 1 to 3, their index plus one, so the slider takes the next number.
constexpr int kSliderCommand = 4, kCreateCommand = 21, kCloseCommand = 20;
constexpr int kAnalyticHelpTopic = 35, kMeshHelpTopic = 79;
constexpr int kNewObjectText = 54;
constexpr int kPictureSize = 50;
constexpr double kFieldMin = 1, kFieldMax = 999.99;

// A field that is left out still hands its value to make, so its default must be one that make can
// take.
struct FieldSpec {
    double value;  // the default
    int line;      // label line of the kind's section; 0: no such field
};

// One kind of the two primitive menus.
struct PrimitiveKind {
    int command;
    // The label lines of the fields and the slider must lie within the lines read here.
    int section, lines;       // language section and the lines read
    int width;                // in CharWidth
    int extraLines, extraPx;  // extra height in CharHeight and pixels
    const char* picture;
    FieldSpec fields[3];
    int sliderLine, sliderMin, sliderMax, sliderDefault;  // sliderLine 0: no slider
    // Gets the three field values by position and the slider's whole number, or 0 without a
    // slider; each entry passes on what its shape needs.
    void (*make)(double f1, double f2, double f3, int s);
};

// The dialog's analytic cylinders and tubes: a height that halves to 0 would build them flat.
void AnalyticCylinderOfHeight(double r1, double r2, double h) {
    // When the height is refused no object is added, and CreatePrimitive sees that from the
    // unchanged object count.
    if (HeightMakesSolid(h))
        CreateAnalyticCylinder(r1, r2, h);
    else
        QueueNoSolidMessage(NoSolidFlatHeight);
}

// One entry per menu command. A height stays in the third field even when the second is left out:
// with its defaults, 124 calls CreateCylinderOrCone(20, 0, 100, 25).
const PrimitiveKind kKinds[] = {
    {121,
     212,
     4,
     27,
     4,
     12,
     "BOX",
     {{65, 2}, {65, 3}, {65, 4}},
     0,
     0,
     0,
     0,
     [](double a, double b, double c, int) { CreateBox(a, b, c); }},
    {122,
     213,
     3,
     30,
     7,
     4,
     "ASPHERE",
     {{50, 2}, {0, 0}, {0, 0}},
     3,
     4,
     50,
     15,
     [](double a, double, double, int s) { CreateSphereOrEllipsoid(a, a, a, s); }},
    {123,
     214,
     5,
     30,
     7,
     12,
     "AELLIPSOID",
     {{80, 2}, {50, 3}, {80, 4}},
     5,
     4,
     50,
     15,
     [](double a, double b, double c, int s) { CreateSphereOrEllipsoid(a, b, c, s); }},
    {124,
     215,
     4,
     30,
     7,
     8,
     "ACYLCLOSE",
     {{20, 2}, {0, 0}, {100, 3}},
     4,
     3,
     100,
     25,
     [](double a, double, double c, int s) { CreateCylinderOrCone(a, 0, c, s); }},
    {125,
     216,
     5,
     30,
     7,
     8,
     "ACYLOPEN",
     {{20, 2}, {25, 3}, {100, 4}},
     5,
     3,
     100,
     25,
     [](double a, double b, double c, int s) { CreateCylinderOrCone(a, b, c, s); }},
    {126,
     220,
     5,
     30,
     7,
     8,
     "AHYPERBO",
     {{60, 2}, {40, 3}, {100, 4}},
     5,
     4,
     50,
     12,
     [](double a, double b, double c, int s) { CreateHyperboloid(a, b, c, s); }},
    {127,
     217,
     4,
     30,
     7,
     8,
     "ACONE",
     {{40, 2}, {0, 0}, {100, 3}},
     4,
     3,
     100,
     25,
     [](double a, double, double c, int s) { CreateCylinderOrCone(a, 0, c, s); }},
    {128,
     218,
     5,
     30,
     7,
     8,
     "ATCONE",
     {{20, 2}, {40, 3}, {80, 4}},
     5,
     3,
     100,
     25,
     [](double a, double b, double c, int s) { CreateCylinderOrCone(a, b, c, s); }},
    {129,
     219,
     4,
     33,
     7,
     8,
     "ATORUS",
     {{100, 2}, {20, 3}, {0, 0}},
     4,
     3,
     100,
     30,
     [](double a, double b, double, int s) { CreateTorus(a, b, s); }},
    {130,
     208,
     4,
     39,
     6,
     0,
     "ASPHERE",
     {{50, 4}, {0, 0}, {0, 0}},
     0,
     0,
     0,
     0,
     [](double a, double, double, int) { CreateAnalyticSphere(a); }},
    {131,
     209,
     4,
     39,
     6,
     0,
     "ADISC",
     {{50, 4}, {0, 0}, {0, 0}},
     0,
     0,
     0,
     0,
     [](double a, double, double, int) { CreateAnalyticDisc(a); }},
    {132,
     210,
     5,
     39,
     6,
     0,
     "ACYLCLOSE",
     {{20, 4}, {0, 0}, {100, 5}},
     0,
     0,
     0,
     0,
     [](double a, double, double c, int) { AnalyticCylinderOfHeight(a, 0, c); }},
    {133,
     211,
     6,
     39,
     7,
     0,
     "ACYLOPEN",
     {{20, 4}, {25, 5}, {100, 6}},
     0,
     0,
     0,
     0,
     [](double a, double b, double c, int) { AnalyticCylinderOfHeight(a, b, c); }},
};

// Points into kKinds and owns nothing. It has to be set before the dialog is built, since the
// building code reads it unchecked.
const PrimitiveKind* CurrentKind = nullptr;
double FieldValues[3] = {0, 0, 0};
// Slot 0 means that the current kind has no such control; the handlers test for it before using a
// slot.
int FieldSlots[3] = {0, 0, 0};
int SliderSlot = 0, CountLabel = 0;

// Gives null for a command outside the table, on which RunPrimitiveDialog returns without opening
// anything.
const PrimitiveKind* KindOf(int command) {
    for (const PrimitiveKind& k : kKinds)
        if (k.command == command) return &k;
    return nullptr;
}

// Rests on the numbering of kKinds: entries from 130 up are the analytic ones, so a new mesh kind
// needs a number below that.
bool Analytic(const PrimitiveKind& k) { return k.command >= 130; }

std::string TwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The slider may stand between whole numbers; rounding down gives both the count text and make the
// same segment number.
int Segments() { return SliderSlot ? static_cast<int>(std::floor(ControlDetailTable[SliderSlot].SliderValue)) : 0; }

// Takes the entry from the shared FieldValue and writes the limited number back, so the field
// shows what will be built: 0.5 becomes 1.00 and 1200 becomes 999.99.
void StoreField(int k) {
    FieldValues[k] = std::clamp(FieldValue, kFieldMin, kFieldMax);
    SetFieldText(FieldSlots[k], TwoDecimals(FieldValues[k]));
    // The open cylinder's shape, and so its counts, follows its two radii.
    ShowPrimitiveCounts();
}

void MoveSlider() {
    // Moves within one whole number are dropped: from 15.2 to 15.8 the segment count stays 15 and
    // nothing is redrawn.
    if (std::floor(FieldValue) == std::floor(ControlDetailTable[SliderSlot].SliderValue)) return;
    SetSliderValue(SliderSlot, FieldValue);
    ShowPrimitiveCounts();
}

void CreatePrimitive() {
    // At the object limit the dialog stays open, because DialogLoopState is not touched on this
    // path.
    if (ObjectCount > MaxObjects - 1) {
        QueueOutOfMemoryMessage();
        return;
    }
    // make returns nothing, so a grown object count is the only sign of success. Without it there
    // is no selection and no undo step, though the dialog still closes.
    const int before = ObjectCount;
    CurrentKind->make(FieldValues[0], FieldValues[1], FieldValues[2], Segments());
    if (ObjectCount > before) {
        const int n = ObjectCount;
        // Read by RunPrimitiveDialog after the loop, which then marks the scene as changed.
        TreeChanged = 1;
        SelectSingleObject(n);
        PushUndoStep(CommonText[kNewObjectText] + ObjectName[n]);
    }
    DialogLoopState = 0;
}

}  // namespace

std::string PrimitiveCountText(int kind, int s, double field1, double field2) {
    long points = 0, facets = 0, shown = s;
    switch (kind) {
        case 122:
        case 123:
            // Rings of 2s points, s - 2 of them, and two poles: s = 15 gives 2 x 15 x 13 + 2 = 392
            // points and 780 facets, shown as 30 segments.
            points = 2L * s * (s - 2) + 2, facets = 4L * s * (s - 2), shown = 2 * s;
            break;
        case 124:
        case 127:
        case 128:
            // Two rings and two more points: s = 25 gives 52 points and 100 facets.
            points = 2L * s + 2, facets = 4L * s;
            break;
        case 125:
            // Equal radii count as a single wall, different ones as a tube with thickness: s = 25
            // gives 50 points and 50 facets, or 100 and 200.
            points = field1 == field2 ? 2L * s : 4L * s, facets = field1 == field2 ? 2L * s : 8L * s;
            break;
        case 129: {
            // The tube's own ring has about half as many points, kept within 3 to 30: s = 30 gives
            // 15, so 450 points and 900 facets, while s = 3 is raised to 3 and s = 100 held at 30.
            const long p = std::lround(std::nearbyint(std::min(30.0, std::max(3.0, s / 2.0))));
            points = s * p, facets = 2 * s * p;
            break;
        }
        case 126:
            // s = 12 gives 2 x 144 + 2 = 290 points and 576 facets, shown as 24 segments.
            points = 2L * s * s + 2, facets = 4L * s * s, shown = 2 * s;
            break;
        default:
            break;
    }
    return (LanguageCode == "D" ? "Pkt: " : "Pnt: ") + std::to_string(points) + "     Fac: " + std::to_string(facets) +
           "     Seg: " + std::to_string(shown);
}

void ShowPrimitiveCounts() {
    // StoreField calls this for every kind, including those without a slider, which have no count
    // label.
    if (!CountLabel || !CurrentKind) return;
    SetLabelText(CountLabel, PrimitiveCountText(CurrentKind->command, Segments(), FieldValues[0], FieldValues[1]));
}

// Needs CurrentKind, the open window and the kind's language section, all prepared by
// RunPrimitiveDialog.
void BuildPrimitiveDialog() {
    const PrimitiveKind& k = *CurrentKind;
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight;
    const int inner = k.width * cw - 2 * cw;
    const int clientHeight = plat::GetClientRect(w).bottom;
    // Measured up from the bottom edge: the button is ch + 6 high, which leaves half a line free
    // below it.
    const int buttonTop = clientHeight - ch - 6 - ch / 2;
    const std::string title = Analytic(k) ? LanguageLine[2] + LanguageLine[3] : std::string();
    // The box first, so that its controls are drawn over it.
    CreateGroupBox(w, cw, 2, inner + cw / 2, buttonTop - 8, title, 0, GroupBoxFrame);
    // Analytic kinds have a title in the box frame, so their content starts lower.
    int y = Analytic(k) ? ch + 4 : ch / 2 + 6;
    CreatePicture(w, 2 * cw - cw / 2, y, kPictureSize, kPictureSize, std::string(k.picture) + ".BMP", "");
    const int fieldX = 2 * cw + kPictureSize, fieldWidth = inner - kPictureSize - 2 * cw;
    // Fields stack beside the picture with their own height counter; a field that is left out
    // takes no room.
    int fy = y;
    for (int i = 0; i < 3; ++i) {
        FieldSlots[i] = 0;
        FieldValues[i] = k.fields[i].value;
        // The skip comes after the value is stored, so make finds the default in that position.
        if (k.fields[i].line == 0) continue;
        FieldSlots[i] = CreateEditField(w, i + 1, 0, 0, 8, 8, fieldX, fieldWidth, fy,
                                        LanguageLine[static_cast<std::size_t>(k.fields[i].line)],
                                        TwoDecimals(FieldValues[i]), KindNumericField, 1);
        fy += ch + 8;
    }
    // Cleared before anything is created, so that a kind without a slider keeps 0 in both.
    SliderSlot = CountLabel = 0;
    if (k.sliderLine) {
        // Starts below whichever reaches further down. With a line height of 16, one field ends at
        // y + 24 and the picture decides with y + 54; three fields end at y + 72.
        y = std::max(y + kPictureSize + 4, fy);
        CreateLabel(w, 2 * cw - cw / 2, y, LanguageLine[static_cast<std::size_t>(k.sliderLine)]);
        y += ch + 2;
        SliderSlot = CreateSlider(w, kSliderCommand, 2 * cw - cw / 2, y, inner - cw, ch, k.sliderMin, k.sliderMax,
                                  k.sliderDefault, 1, 1);
        y += ch + 2;
        CountLabel = CreateLabel(w, 2 * cw - cw / 2, y, "0");
        // Replaces the label's first text at once; it needs the slider to exist already, since the
        // segment number is read from it.
        ShowPrimitiveCounts();
    }
    // The two buttons share the width of the group box with a gap of about one character; the
    // right one is placed from the box's right edge.
    const int half = (inner + cw / 2 - cw) / 2;
    CreateButton(w, kCreateCommand, cw, buttonTop, half, ch + 6, StandardButtonText3, ButtonDefault, 0, "", "");
    CreateButton(w, kCloseCommand, cw + inner + cw / 2 - half, buttonTop, half, ch + 6, StandardButtonText2, 0, 0, "",
                 "");
}

void HandlePrimitiveCommand() {
    // Acts only on a waiting command, and not once the kind has been cleared.
    if (DialogLoopState != DialogCommandPending || !CurrentKind) return;
    switch (DialogCommand) {
        case 1:
        case 2:
        case 3:
            if (FieldSlots[DialogCommand - 1]) StoreField(DialogCommand - 1);
            break;
        case kSliderCommand:
            if (SliderSlot) MoveSlider();
            break;
        case kCreateCommand:
            CreatePrimitive();
            break;
        case kCloseCommand:
            // State 0 ends the loop without creating anything.
            DialogLoopState = 0;
            break;
        default:
            break;
    }
}

void RunPrimitiveDialogLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = Analytic(*CurrentKind) ? kAnalyticHelpTopic : kMeshHelpTopic;
    spec.closeCommand = kCloseCommand;
    spec.handler = HandlePrimitiveCommand;
    RunDialogLoop(spec);
}

void RunPrimitiveDialog(int command) {
    const PrimitiveKind* kind = KindOf(command);
    if (!kind) return;
    CurrentKind = kind;
    PrimitiveDialogKind = static_cast<std::int16_t>(command);
    // Comes before the window is opened, because the window title and the labels are taken from
    // these lines.
    ReadLanguageSection(kind->section, 1, kind->lines);
    const int cw = CharWidth, ch = CharHeight;
    const int frame = plat::GetSystemMetric(plat::Metric::FixedFrameHeight);
    // Outer height: caption, one frame, four lines, 6 pixels and the kind's extra height.
    const int clientHeight = 4 * ch + 6 + kind->extraLines * ch + kind->extraPx - frame;
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], kind->width * cw + 6, clientHeight, kPositionSlot);
    if (w == 0) return;
    Win4DialogId = OwnerPrimitiveDialog;
    // Both flags start at 0, so after the loop they tell what happened while this dialog was open.
    DialogModified = 0;
    TreeChanged = 0;
    BuildPrimitiveDialog();
    DialogCloseRequested = 0;
    RunPrimitiveDialogLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    CloseDialogWindow(4, kPositionSlot);
    CurrentKind = nullptr;
    // With the slots at 0, a late call to ShowPrimitiveCounts or Segments does not reach a control
    // that is gone.
    FieldSlots[0] = FieldSlots[1] = FieldSlots[2] = SliderSlot = CountLabel = 0;

    if (DialogModified) SetAllViewportsDirty(true);
    if (TreeChanged) {
        ToolStateDirty = 1;
        SceneChanged = 1;
    }
    // Comes last, so that viewports marked just above are included.
    if (AnyViewportDirty()) PostPaintToDirtyViewports();
}

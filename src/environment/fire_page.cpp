// The fire section of a fire lamp's page.
#include "environment/fire_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_page_slots.h"
#include "materials/color_range_editor.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"

namespace {

constexpr int ColoursButton = 75, IterationsSlider = 80, IterationsField = 81;
// Shape k has the command FirstShape + k, so the eight buttons take 105 to 112, clear of the
// slider and field commands in RealRows.
constexpr int FirstShape = 105, ShapeCount = 8;

// The real values: slider and field commands, caption line and the value of the fire object.
struct RealRow {
    int slider, field, line;
    // A pointer to a member, so one row of the table serves the record of whichever fire object is
    // being edited.
    float SurfaceRecord::*value;
};
constexpr std::array<RealRow, 7> RealRows = {{
    {58, 59, 21, &SurfaceRecord::FireScale},
    {114, 115, 22, &SurfaceRecord::FireCluster},
    {85, 86, 24, &SurfaceRecord::FireRandom},
    {77, 78, 25, &SurfaceRecord::FireQ},
    {88, 89, 26, &SurfaceRecord::FireTurbulence},
    {102, 103, 27, &SurfaceRecord::FireVelocity},
    {98, 99, 28, &SurfaceRecord::FireFlicker},
}};

// The fire object of EditedLight: its parent when the lamp is a fire lamp under a fire object.
int FireObject() {
    // Returns 0 when there is no fire to edit. Both indices are range-checked before a table is
    // read, and the parent is looked up anew on each call, so a lamp moved elsewhere in the tree
    // stops matching.
    const int n = EditedLight;
    if (n < 1 || n > ObjectCount || !ObjectRecordTable[static_cast<std::size_t>(n)].FireChild) return 0;
    const int p = ParentObjectOf(n);
    if (p < 1 || p > ObjectCount || !ObjectRecordTable[static_cast<std::size_t>(p)].IsFire) return 0;
    return p;
}

std::string TwoDecimals(double v) { return LightTwoDecimals(v); }

void MoveSlider(int command, double v) {
    if (LightPageAlive(command)) SetSliderValue(LightPageSlot(command), v);
}

// For changes that alter the fire itself: the scene counts as modified and the preview is asked to
// redraw.
void Changed() {
    SceneModified = 1;
    PendingPreviewUpdate = 1;
}

// Takes a value from the slider or from its field. A typed value is clamped to 0.01..1, the same
// range the slider is built with.
void RealCommand(const RealRow& row, bool typed, SurfaceRecord& s) {
    float& value = s.*row.value;
    double v = FieldValue;
    if (typed) v = std::clamp(v, 0.01, 1.0);
    // The comparison is made in float, the type of the record. A double 0.3 never equals a stored
    // float 0.3, so comparing in double would report a change each time the same value came in.
    if (static_cast<float>(v) != value) {
        value = static_cast<float>(v);
        MoveSlider(row.slider, value);
        Changed();
    }
    // Written even when nothing changed, so that a clamped or oddly typed entry is replaced by the
    // stored value.
    ShowLightPageText(row.field, TwoDecimals(value));
}

void IterationsCommand(bool typed, SurfaceRecord& s) {
    // Rounded first and clamped second: 2.6 becomes 3 and 9 becomes 4. The result therefore fits
    // the 8-bit field.
    const long v = std::clamp(std::lround(FieldValue), 1L, 4L);
    if (v != s.FireIterations) {
        s.FireIterations = static_cast<std::uint8_t>(v);
        MoveSlider(IterationsSlider, v);
        Changed();
    }
    ShowLightPageText(IterationsField, LightWhole(s.FireIterations));
}

void ColoursCommand(int fire) {
    bool changed = false;
    RunColorRangeEditor(DialogWindowHandle, TextureColorMap[static_cast<std::size_t>(fire)], changed);
    // Comes before the test of `changed`, so the light editor is activated again after a cancelled
    // edit too, provided its window still exists.
    if (DialogWindowHandle && plat::WindowExists(DialogWindowHandle)) plat::ActivateWindow(DialogWindowHandle);
    if (!changed) return;
    // The button paints the colour map itself, so it has to be redrawn when the colours change.
    if (LightPageAlive(ColoursButton)) InvalidateControl(DialogWindowHandle, LightPageSlot(ColoursButton));
    Changed();
}

}  // namespace

void BuildFireSection(int x, int y, int width) {
    const int fire = FireObject();
    if (fire == 0) return;
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, pitch = ch + 5;
    const SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(fire)];
    const auto line = [](int n) { return LanguageLine[static_cast<std::size_t>(n)]; };
    KeepLightPageControl(-1, CreateSeparator(w, x, y, width));
    y += ch / 2;
    KeepLightPageControl(-1, CreateDimLabel(w, x, y + 2, line(20)));
    const int mapLeft = x + 12 * cw;
    const int map = KeepLightPageControl(ColoursButton, CreateButton(w, ColoursButton, mapLeft, y, x + width - mapLeft,
                                                                     ch + 4, "", ButtonColorMap, 0, "", ""));
    // The button gets the address of the fire's own table entry and not a copy, so it shows the
    // edited colours as soon as it is redrawn.
    ControlDetailTable[static_cast<std::size_t>(map)].ColorMap = &TextureColorMap[static_cast<std::size_t>(fire)];
    ControlTooltip[static_cast<std::size_t>(map)] = StandardButtonText5;
    y += pitch;
    const int fieldWidth = 5 * cw, sliderLeft = x + 12 * cw;
    // The slider fills what is left between caption and field. With cw = 8, x = 0 and width = 300
    // it runs from 96 to 252, and the field from 260 to 300.
    const int sliderWidth = x + width - fieldWidth - cw - sliderLeft;
    // Adds one row of label, slider and field. It captures y by reference and moves it on, so the
    // order of the calls is the order on the page.
    const auto row = [&](int slider, int field, int caption, double lo, double hi, double step, double value,
                         const std::string& text, std::uint32_t style) {
        KeepLightPageControl(-1, CreateLabel(w, x, y + 2, line(caption)));
        KeepLightPageControl(slider,
                             CreateSlider(w, slider, sliderLeft, y, sliderWidth, ch + 2, lo, hi, value, step, style));
        KeepLightPageControl(
            field, CreateEditField(w, field, 0, 0, 4, 4, x + width - fieldWidth, 0, y, "", text, KindNumericField, 1));
        y += pitch;
    };
    const auto real = [&](const RealRow& r) {
        const double v = s.*r.value;
        row(r.slider, r.field, r.line, 0.01, 1, 0.01, v, TwoDecimals(v), 1);
    };
    real(RealRows[0]);
    real(RealRows[1]);
    row(IterationsSlider, IterationsField, 23, 1, 4, 1, s.FireIterations, LightWhole(s.FireIterations), 0);
    for (std::size_t i = 2; i < RealRows.size(); ++i) real(RealRows[i]);
    KeepLightPageControl(-1, CreateLabel(w, x, y + 4, line(29)));
    const int group = NextOptionGroup(w);
    // The buttons are placed from the right edge in steps of 23, each 21 wide. With x = 0 and
    // width = 300 the first starts at 116 and the last at 277.
    for (int k = 0; k < ShapeCount; ++k) {
        const std::string picture = "fz" + std::to_string(k + 1) + ".bmp";
        KeepLightPageControl(FirstShape + k,
                             CreateButton(w, FirstShape + k, x + width - (ShapeCount - k) * 23, y, 21, 21, "",
                                          ButtonImage | ButtonOption | (s.FireShape == k ? ButtonCreatedOn : 0), group,
                                          picture, "d" + picture));
    }
}

// The commands come from DialogCommand and are matched against the same numbers the section was
// built with. Without a fire parent `handled` stays false, so the caller can try other handlers.
void HandleFirePageCommand(bool& handled) {
    handled = false;
    const int fire = FireObject();
    if (fire == 0) return;
    SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(fire)];
    const int command = DialogCommand;
    for (const RealRow& r : RealRows) {
        if (command != r.slider && command != r.field) continue;
        handled = true;
        RealCommand(r, command == r.field, s);
        return;
    }
    if (command == IterationsSlider || command == IterationsField) {
        handled = true;
        IterationsCommand(command == IterationsField, s);
    } else if (command >= FirstShape && command < FirstShape + ShapeCount) {
        handled = true;
        // The range test above keeps the difference within 0 to 7. Picking the current shape again
        // still marks the scene as modified.
        s.FireShape = static_cast<std::uint8_t>(command - FirstShape);
        Changed();
    } else if (command == ColoursButton) {
        handled = true;
        ColoursCommand(fire);
    }
}

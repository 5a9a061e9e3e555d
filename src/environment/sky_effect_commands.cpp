// The command switch of the sky pages 2 to 6: the precipitation's and the star field's switches
// first, then the atmosphere, fog and rainbow pages' own: switches, colour swatches, value rows,
// the fog heights that keep each base below its top, and the bases taken from the scene.
#include <algorithm>
#include <cmath>

#include "environment/background_editor.h"
#include "environment/background_page_rules.h"
#include "environment/sky_effect_pages.h"
#include "environment/sky_effect_rows.h"
#include "environment/sky_pages.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "tools/tool_choices.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"

using namespace sky_effects;

namespace {

constexpr int HighestGeometricKind = 110;

int Slot(int command) { return BackgroundEditorSlot(command); }

void Changed(PreviewCondition preview) {
    SceneModified = 1;
    if (preview()) PendingPreviewUpdate = 1;
}

void SwitchCommand(const SwitchRow& r) {
    const int slot = Slot(r.command);
    *r.value = static_cast<std::int16_t>(slot && ControlValue[slot] ? 1 : 0);
    Changed(r.preview);
}

void SwatchCommand(const SwatchRow& r) {
    if (ChooseBackgroundColourKeyed(Slot(r.command), *r.r, *r.g, *r.b)) Changed(r.preview);
}

void SliderCommand(const SliderRow& r, int command) {
    SliderFieldValue s;
    s.low = r.low;
    s.high = r.high;
    s.sliderSlot = Slot(r.slider);
    s.fieldSlot = Slot(r.field);
    s.keyed = r.keyed;
    s.format = r.format;
    const bool slider = command == r.slider;
    bool stored = false;
    if (r.value) {
        s.value = r.value;
        stored = slider ? SliderMoved(s, FieldValue) : FieldTyped(s, FieldValue);
    } else {
        // The iterations are a whole number: a typed value is rounded before it is clamped.
        double whole = GroundFogVolIterate;
        s.value = &whole;
        const double v = std::round(FieldValue);
        stored = slider ? SliderMoved(s, v) : FieldTyped(s, v);
        GroundFogVolIterate = static_cast<std::int16_t>(whole);
    }
    if (stored) Changed(r.preview);
}

// A new height for the row: clamped, stored with one key when it differs (a top carries its
// base below it), and shown.
void StoreHeight(const HeightRow& r, double typed) {
    const double limit = WorldLimit;
    const double high = r.top ? *r.top - 1 : limit;
    const double v = std::clamp(typed, -limit, std::max(-limit, high));
    bool baseMoved = false;
    if (v != *r.value && ChangeBackgroundKeyed([&] {
            *r.value = v;
            if (r.base && *r.value - 1 < *r.base) {
                *r.base = *r.value - 1;
                baseMoved = true;
            }
        })) {
        if (baseMoved && Slot(r.baseField)) SetFieldText(Slot(r.baseField), HeightText(*r.base));
        Changed(r.preview);
    }
    if (Slot(r.field)) SetFieldText(Slot(r.field), HeightText(*r.value));
}

// The lowest point of the visible geometric objects of the current group; 0 when there is none.
double LowestVisiblePoint() {
    double h = FarDistance;
    bool found = false;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!ObjectVisible(ObjectGroup, n) || ObjectKind[n] > HighestGeometricKind) continue;
        if (ObjectBox(2, n) < h) {
            h = ObjectBox(2, n);
            found = true;
        }
    }
    return found ? h : 0;
}

void SceneBaseCommand(const SceneBaseRow& b) {
    if (ObjectCount <= 0) return;
    const HeightRow* r = HeightRowOf(b.field);
    if (r) StoreHeight(*r, LowestVisiblePoint());
}

}  // namespace

void HandleSkyEffectCommands() {
    if (BackgroundEditorEvent != DialogCommandPending) return;
    HandlePrecipitationCommands();
    HandleStarFieldCommands();
    const int page = SkyEffectPageBuilt();
    if (page < 0) return;
    const int command = DialogCommand;
    switch (command) {
        case 43:
        case 171:
        case 129:
        case 152:
        case 137:
        case 139:
        case 120:
        case 156:
        case 117:
        case 190:
            if (const SwitchRow* r = SwitchRowOf(page, command)) SwitchCommand(*r);
            break;
        case 118:
        case 172:
        case 73:
            if (const SwatchRow* r = SwatchRowOf(page, command)) SwatchCommand(*r);
            break;
        case 134:
        case 135:
        case 138:
        case 136:
            if (const HeightRow* r = HeightRowOf(command); r && page == FogPage) StoreHeight(*r, FieldValue);
            break;
        case 92:
        case 121:
            if (const SceneBaseRow* b = SceneBaseRowOf(command); b && page == FogPage) SceneBaseCommand(*b);
            break;
        default:
            if (const SliderRow* r = SliderRowOf(page, command)) SliderCommand(*r, command);
            break;
    }
}

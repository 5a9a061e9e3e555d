// The scale tool's texture-layer face: its controls, the layer list, the typed scales, the
// "1:1" button and the drag.
#include "tools/scale_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "desk/tool_bars.h"  // CreateDropDownList
#include "desk/viewport_mouse.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/move_panel.h"
#include "tools/scale_panel.h"
#include "tools/scale_tool.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr double ScaleMin = 0.01, ScaleMax = 9999.99;
constexpr int TextureStepText = 10;
constexpr int ProceduralSize = 100;  // the size the procedural texture's drag measures against

// The slots this face made, so that removing it leaves nothing behind.
std::vector<int> TextureSlots;

int Current() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }
bool BitmapLayer() { return TextureLayerIndex >= 1; }
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// The table is shared with the objects face. Numbers such as 31, 34, 40 and 61 exist in both and
// lead to the control that was kept last.
int Slot(int id) { return id >= 0 && id < static_cast<int>(ScalePanelSlot.size()) ? ScalePanelSlot[id] : 0; }

void Keep(int id, int slot) {
    if (slot <= 0) return;
    TextureSlots.push_back(slot);
    if (id > 0 && id < static_cast<int>(ScalePanelSlot.size())) ScalePanelSlot[id] = slot;
}

std::string TwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A field that does not exist is skipped, as with field 34 while the procedural texture is edited.
void ShowField(int id, double v) {
    if (const int slot = Slot(id); slot > 0) SetFieldText(slot, TwoDecimals(v));
}

void ShowFieldText(int id, const std::string& text) {
    if (const int slot = Slot(id); slot > 0) SetFieldText(slot, text);
}

// The scales the face edits: the procedural texture's one, a bitmap layer's two.
double& LayerScaleX(int c) { return BitmapLayerTable(TextureLayerIndex - 1, c).ScaleX; }
// TextureLayerIndex counts bitmap layers from 1 and the table from 0, so layer 0 would give index
// -1. Callers check BitmapLayer() first. The result is a reference, and assigning to it changes
// the layer.
double& LayerScaleY(int c) { return BitmapLayerTable(TextureLayerIndex - 1, c).ScaleY; }

// The number is checked against 1..ObjectCount before any table is read. The object must also be
// selected, of a kind numbered below KindLight, and not marked as fire.
bool Editable(int n) {
    if (n <= 0 || n > ObjectCount) return false;
    if (ObjectSelected(ObjectGroup, n) != 1 || ObjectKind[n] >= KindLight) return false;
    return ObjectRecordTable[static_cast<std::size_t>(n)].IsFire == 0;
}

// The factor bounded so that the scale times it stays within 0.01..9999.99.
double Bounded(double f, double scale) {
    // With scale 0.02 and factor 0.25 the product 0.005 is too small, so 0.01 / 0.02 = 0.5 is
    // returned and the scale lands on 0.01. A negative factor, from a step larger than the
    // picture, ends at the same limit. The scale itself must not be 0, since it is the divisor.
    if (scale * f < ScaleMin) return ScaleMin / scale;
    if (scale * f > ScaleMax) return ScaleMax / scale;
    return f;
}

// The one factor of two: the smaller when growing, the larger when shrinking.
double NearerOne(double f1, double f2, double d) { return d > 0 ? std::min(f1, f2) : std::max(f1, f2); }

// A picture size the drag can divide by: a size of 0 or less (a damaged header) counts as an
// unreadable picture.
int UsableSize(int size) { return size > 0 ? size : ProceduralSize; }

void FirstGroup(int x, int width, int top) {
    const int h = CharHeight;
    Keep(0, CreateGroupBox(MainWindow, x, top, width, 2 * h + 2 * (h / 2) + 3, Line(1), 0, 2));
    // Copied now because BitmapGroup loads another section over the language lines.
    TextureLayerFirstEntry = Line(2);
    // The list is a window, not a control slot, so it is not passed to Keep and
    // LayoutTextureScaleButtons destroys it separately.
    d7h10Combo = CreateDropDownList(MainWindow, ToolPanelButtonX, top + h + 3, 15 * CharWidth, "d7h10Combo", 3);
    plat::Bind(d7h10Combo, plat::EventKind::Click, [](plat::Event&) { d7h10Combo_Click(); });
}

void LockButtonsAt(int y) {
    struct Lock {
        int id, column, lock;
        const char* picture;
    };
    static constexpr Lock locks[] = {{40, 0, 0, "scale3.bmp"}, {41, 1, 1, "scale4.bmp"}, {43, 2, 3, "move4.bmp"}};
    const int group = NextOptionGroup(MainWindow);
    for (int k = 0; k < 3; ++k) {
        const Lock& l = locks[k];
        const int flags = ButtonImage | ButtonOption | (TextureScaleLock == l.lock ? ButtonCreatedOn : 0);
        const int slot = CreateButton(MainWindow, l.id, ToolPanelButtonX + 32 * l.column, y, 28, 28, "", flags, group,
                                      l.picture, std::string("d") + l.picture);
        if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(k + 1);
        Keep(l.id, slot);
    }
}

void BitmapGroup(int x, int width, int top) {
    const int h = CharHeight, u = CharWidth;
    Keep(0, CreateGroupBox(MainWindow, x, top, width, h / 2 + h + 33 + 2 * (h + 4) + h / 2, Line(4), 0, 2));
    ReadLanguageSection(13, 1, 3);
    LockButtonsAt(top + h + 3);
    const int fieldY = top + h + 3 + h / 2 + 28;
    Keep(31, CreateSpinFieldAt(MainWindow, 31, 1, 7, ToolPanelButtonX, fieldY, 11 * u, "&X ", "1.00", 0.01));
    Keep(34, CreateSpinFieldAt(MainWindow, 34, 1, 7, ToolPanelButtonX, fieldY + h + 4, 11 * u, "&Y ", "1.00", 0.01));
    Keep(61, CreateButton(MainWindow, 61, ToolPanelButtonX + 12 * u, fieldY, 4 * u, 2 * h + 8, "1:1", 0, 0, "", ""));
}

void ProceduralGroup(int x, int width, int top) {
    const int h = CharHeight;
    Keep(0, CreateGroupBox(MainWindow, x, top, width, h / 2 + 2 * h + 7, Line(3), 0, 2));
    Keep(31,
         CreateSpinFieldAt(MainWindow, 31, 1, 7, ToolPanelButtonX, top + h + 3, 16 * CharWidth, Line(5), "1.00", 0.01));
}

void RedrawAfterTyping() { RedrawPlaneViewports(); }

void TypedScale(int id) {
    const int c = Current();
    // With nothing to scale, the typed text is replaced by what ShowTextureScale puts in the
    // fields.
    if (SelectionExists != 1 || c == 0) {
        ShowTextureScale();
        return;
    }
    if (id == 34 && !BitmapLayer()) return;
    PendingPreviewUpdate = 255;
    // Out-of-range input is pulled to the nearest limit: 0 becomes 0.01 and 12000 becomes 9999.99.
    // Writing the value back below shows the user what was stored, rounded to two decimals; the
    // stored value is not rounded.
    const double v = std::clamp(FieldValue, ScaleMin, ScaleMax);
    if (id == 34)
        LayerScaleY(c) = v;
    else if (BitmapLayer())
        LayerScaleX(c) = v;
    else
        TextureScale[static_cast<std::size_t>(c)] = v;
    ShowField(id, v);
    RedrawAfterTyping();
}

void OneToOne() {
    const int c = Current();
    if (SelectionExists != 1 || c == 0 || !BitmapLayer()) return;
    LayerScaleX(c) = 1;
    LayerScaleY(c) = 1;
    ShowTextureScale();
    RedrawPlaneViewports();
    // The step is pushed after both scales are set. If the common texts do not reach its entry,
    // the step gets an empty name instead of an index past the end.
    PushUndoStep(CommonText.size() > TextureStepText ? CommonText[TextureStepText] : std::string());
}

void RebuildForLayerKind() {
    // Compares the kind of layer, not its number: going from layer 1 to 2 keeps the controls,
    // going from 0 to 1 rebuilds them.
    if ((TextureLayerIndex == 0) == (TextureScalePanelLayer == 0)) return;
    const std::int16_t layer = TextureLayerIndex;
    // The old controls are removed under the index they were built for. The new index must be back
    // before building, which chooses the field group by it. The layer list is remade too, so the
    // caller has to fill it again.
    TextureLayerIndex = TextureScalePanelLayer;
    LayoutTextureScaleButtons(0);
    TextureLayerIndex = layer;
    LayoutTextureScaleButtons(1);
}

}  // namespace

void ClampTextureLayerIndex() {
    const int c = Current();
    if (!Editable(c)) {
        TextureLayerIndex = 0;
        return;
    }
    const int count = SurfaceRecordTable[static_cast<std::size_t>(c)].BitmapLayerCount;
    // Index 3 on an object with two bitmap layers becomes 2. The inner max keeps the upper bound
    // from falling below 0, which std::clamp requires.
    TextureLayerIndex = static_cast<std::int16_t>(std::clamp<int>(TextureLayerIndex, 0, std::max(0, count)));
}

// Building relies on ToolPanelRowY and ToolPanelButtonX having been set by the scale panel, and on
// TextureLayerIndex already being within range, as it selects the group to make. The list is
// created empty, and callers fill it afterwards.
void LayoutTextureScaleButtons(int create) {
    if (create == 0) {
        for (int slot : TextureSlots) {
            for (int& s : ScalePanelSlot)
                if (s == slot) s = 0;
            DestroyControl(slot);
        }
        TextureSlots.clear();
        if (d7h10Combo) plat::DestroyWindow(d7h10Combo);
        d7h10Combo = 0;
        return;
    }
    if (create != 1) return;
    ReadLanguageSection(12, 1, 5);
    const int x = CharWidth / 2, width = 18 * CharWidth;
    int top = CharHeight / 2 + ToolPanelRowY + 2;
    FirstGroup(x, width, top);
    // Repeats the height FirstGroup gives its box, plus a gap of 3, so the two sums must be
    // changed together.
    top += 2 * CharHeight + 2 * (CharHeight / 2) + 3 + 3;
    if (BitmapLayer())
        BitmapGroup(x, width, top);
    else
        ProceduralGroup(x, width, top);
    TextureScalePanelLayer = TextureLayerIndex;
}

void d7h10Combo_Click() {
    const int a = d7h10Combo ? plat::GetListIndex(d7h10Combo) : -1;
    // A list without a choice, or a click on the layer already being edited, changes nothing. List
    // positions are used directly as layer numbers, with 0 for the procedural texture.
    if (a < 0 || a == TextureLayerIndex) return;
    TextureLayerIndex = static_cast<std::int16_t>(a);
    ToolStateDirty = 255;
    if (ActiveViewportWindow) plat::SetFocus(ActiveViewportWindow);
    UpdateScaleTool();
}

// The order matters: the object controls go first because both faces use the same place and some
// of the same ids, the layer is clamped before the build that depends on it, and the list is
// filled once it exists.
void SwitchScaleToTexture() {
    LayoutScaleToolButtons(0);
    ClampTextureLayerIndex();
    LayoutTextureScaleButtons(1);
    FillTextureLayerCombo(d7h10Combo);
    TextureMode = 1;
    PrepareTextureLayerEdit(-1);
    if (SelectionExists == 1 && HasSubSelection) {
        // Dropping the sub-selections affects all viewports; without any, redrawing the plane
        // viewports is enough.
        ClearSubSelections(true);
        SetAllViewportsDirty(true);
        RedrawAllViewports();
    } else {
        RedrawPlaneViewports();
    }
    ShowTextureScale();
    EnableTextureScaleField();
}

void RefreshScaleTexturePanel() {
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    ClampTextureLayerIndex();
    // Comes after clamping, which may have changed the kind of layer, and before filling, because
    // a rebuild makes a new list.
    RebuildForLayerKind();
    FillTextureLayerCombo(d7h10Combo);
    PrepareTextureLayerEdit(-1);
    ShowTextureScale();
    EnableTextureScaleField();
}

// The lock commands just store the constraint, which the next drag step reads. Other ids are
// ignored.
void RunScaleTextureCommand(int id) {
    switch (id) {
        case 31:
        case 34:
            TypedScale(id);
            break;
        case 40:
            TextureScaleLock = 0;
            break;
        case 41:
            TextureScaleLock = 1;
            break;
        case 43:
            TextureScaleLock = 3;
            break;
        case 61:
            OneToOne();
            break;
        default:
            break;
    }
}

void ShowTextureScale() {
    const int c = Current();
    if (SelectionExists != 1 || c == 0) {
        ShowFieldText(31, "1.00");
        if (BitmapLayer()) ShowFieldText(34, "1.00");
        return;
    }
    if (BitmapLayer()) {
        ShowField(31, LayerScaleX(c));
        ShowField(34, LayerScaleY(c));
    } else {
        ShowField(31, TextureScale[static_cast<std::size_t>(c)]);
    }
}

void EnableTextureScaleField() {
    const int slot = Slot(31);
    if (slot <= 0) return;
    // A bitmap layer's fields are made enabled; without a selection the layer is the
    // procedural texture's.
    if (SelectionExists == 1 && BitmapLayer()) return;
    const bool on = SelectionExists == 1;
    // The procedural field is switched only when its state differs from the wanted one.
    if ((ControlEnabled[static_cast<std::size_t>(slot)] != 0) != on) EnableControl(slot, on);
}

void DragTextureScale() {
    const int c = Current();
    if (DragInProgress && c != 0 && Zoom > 0) {
        DragFirstStep = 0;
        // The mouse step is divided by the zoom, and y is reversed so that moving up grows the
        // texture. The larger step wins, dy on a tie. At zoom 2, 20 pixels to the right give d =
        // 10, so a procedural scale of 1.00 is multiplied by 110 / 100 and becomes 1.10.
        const double dx = (MouseX - DragPreviousX) / Zoom, dy = (DragPreviousY - MouseY) / Zoom;
        const double d = std::fabs(dy) < std::fabs(dx) ? dx : dy;
        const bool bitmap = BitmapLayer();
        const double h = bitmap ? UsableSize(TextureLayerPictureHeight) : ProceduralSize;
        const double w = bitmap ? UsableSize(TextureLayerPictureWidth) : ProceduralSize;
        double f1 = (h + d) / h, f2 = (w + d) / w;
        if (!bitmap) {
            double& t = TextureScale[static_cast<std::size_t>(c)];
            t *= Bounded(NearerOne(f1, f2, d), t);
        } else {
            // A factor of 1 leaves the locked-out scale as it is, unless it lies outside the
            // limits, in which case Bounded still brings it back. With lock 3 both scales get one
            // factor but are bounded separately, so their ratio can change at a limit.
            if (TextureScaleLock == 0) f2 = 1;
            if (TextureScaleLock == 1) f1 = 1;
            if (TextureScaleLock == 3) f1 = f2 = NearerOne(f1, f2, d);
            LayerScaleX(c) *= Bounded(f1, LayerScaleX(c));
            LayerScaleY(c) *= Bounded(f2, LayerScaleY(c));
        }
    }
    // Updated even when no scaling took place, so the next step is measured from here and does not
    // jump.
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
    ShowTextureScale();
    RedrawPlaneViewports();
}

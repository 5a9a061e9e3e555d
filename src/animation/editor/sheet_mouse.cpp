// The dope sheet's mouse: frame and track clicks, the key drag and the splitter.
#include "animation/editor/sheet_mouse.h"

#include <algorithm>
#include <cmath>

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_selection.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/editor/key_operations.h"
#include "animation/track_services.h"
#include "desk/dialog_windows.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "desk/viewport_mouse.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/mouse_state.h"

namespace {

// Turns mouse events on the sheet and the editor window into selections, key moves and new panel
// widths. A left press sets KeyDragArmed; a move while it is set may start the key drag, which
// clears it, and a left release that still finds it set counts as a click and selects a track or a
// frame. The key drag and the splitter drag each run a loop of their own that polls the pointer
// until the button is up. Moving keys also moves CurrentFrame and AnimRangeAnchorFrame, so the
// range travels with its keys.
constexpr int LastFrame = 9999;

int RowHeight() { return std::max(CharHeight, 16); }
int Pixels() { return std::max(AnimEditorFramePixels, 1); }
// The frame under x of the sheet (x at or right of the first frame column).
int FrameAt(int x) { return (x - AnimEditorSheetLeft) / Pixels() + AnimEditorFirstFrame; }

// The editor's modifier code from an event's keys: Shift 1, Ctrl 4, Alt 8.
std::int16_t ModifierOf(int shift) {
    return static_cast<std::int16_t>(((shift & plat::kShiftBit) ? 1 : 0) | ((shift & plat::kCtrlBit) ? 4 : 0) |
                                     ((shift & plat::kAltBit) ? 8 : 0));
}

// The modifier keys of a click while it is handled; the value before it afterwards (the editor's
// loop records the keys for the object tree).
class ClickModifier {
public:
    explicit ClickModifier(int shift) : kept_(SelectionModifier) { SelectionModifier = ModifierOf(shift); }
    ~ClickModifier() { SelectionModifier = kept_; }
    ClickModifier(const ClickModifier&) = delete;
    ClickModifier& operator=(const ClickModifier&) = delete;

private:
    std::int16_t kept_;
};

const ObjectRecord& Record(int o) { return ObjectRecordTable[static_cast<std::size_t>(o)]; }

// The row under the name column at y: the track row's object and track, or nothing.
void SelectTrackAt(int y) {
    // Rows count from 0, and c below is the last row passed. At row height 16, y 40 gives (40 - 3)
    // / 16 = 2, the third row when TreeFirstRow is 0.
    const int target = TreeFirstRow + (y - 3) / RowHeight();
    int c = -1;
    for (int i = 1; i <= ObjectCount && c < target;) {
        const int o = TreeObjectAt[static_cast<std::size_t>(i)];
        const ObjectRecord& rec = Record(o);
        // An object without tracks still takes one row, where a click selects nothing; otherwise
        // it takes one row for each set bit of TrackMask.
        if (rec.TrackCount == 0) {
            ++c;
        } else {
            for (int t = 0; t < 7 && c < target; ++t) {
                if (!((rec.TrackMask >> t) & 1u)) continue;
                if (++c == target) SelectTrackRow(o, t);
            }
        }
        // At fold 2 the count goes on after the object's subtree; without this jump it would
        // include the folded rows and a click further down would pick the wrong track.
        i = TreeRowState[static_cast<std::size_t>(i)].fold == 2 && i < ObjectCount ? LastRowOfSubtree(i) + 1 : i + 1;
    }
    AnimEditorDirty = 255;
    while (plat::MouseButtons() != 0) plat::WaitEvents();
}

// The keyed tracks the drag moves: selected objects' selected rows with keys.
template <typename F>
void ForDraggedTracks(F f) {
    for (int o = 1; o <= ObjectCount; ++o) {
        if (AnimEditorRowObject[static_cast<std::size_t>(o)] != 1) continue;
        const std::uint32_t both = Record(o).TrackMask & Record(o).ShownTrackMask;
        for (int t = 0; t < 7; ++t)
            if (((both >> t) & 1u) && TrackKeyCount(o - 1, t) > 0) f(o, t);
    }
}

struct DragBounds {
    int before = 0, after = LastFrame;
    bool keysInRange = false;
};

// Finds the closest keys outside the range over the dragged tracks together, so one crowded track
// limits the others too. Keys at 5, 10 and 20 with range 8 to 12 give before 5 and after 20, and
// DragKeys then accepts moves from -2 to 7.
DragBounds FindDragBounds(int lo, int hi) {
    DragBounds b;
    ForDraggedTracks([&](int o, int t) {
        for (int k = 1; k <= TrackKeyCount(o - 1, t); ++k) {
            const int f = KeyFrame(k, o - 1, t);
            if (f < lo) b.before = std::max(b.before, f);
            if (f > hi) b.after = std::min(b.after, f);
            if (f >= lo && f <= hi) b.keysInRange = true;
        }
    });
    return b;
}

void MoveKeys(int lo, int hi, int d) {
    ForDraggedTracks([&](int o, int t) {
        for (int k = 1; k <= TrackKeyCount(o - 1, t); ++k) {
            int& f = KeyFrame(k, o - 1, t);
            // Each key is tested on its old frame and moved at most once. Frames rise, so the
            // first key beyond hi ends the track; the order survives because DragKeys lets neither
            // end of the range reach a neighbouring key.
            if (f > hi) break;
            if (f >= lo) f += d;
        }
    });
}

// One frame of edge scrolling when x passed an edge of the key area; the pointer goes back.
void ScrollAtEdge(int x, int y) {
    const int S = AnimEditorSheetLeft, X = AnimEditorSheetWidth, p = Pixels();
    int step = 0, backX = x;
    if (x < S + 1) {
        step = -1;
        backX = static_cast<int>(std::lround(S + p / 2.0));
    } else if (x > X - p - 1) {
        step = 1;
        backX = static_cast<int>(std::lround(X - p / 2.0 - 1));
    }
    if (step == 0) return;
    // The upper limit lets the last visible frame be 9999 at most: with 40 visible frames the
    // first one stops at 9960.
    AnimEditorFirstFrame = std::clamp(AnimEditorFirstFrame + step, 1, 10000 - AnimEditorVisibleFrames);
    if (d35h51Scroll && plat::WindowExists(d35h51Scroll)) plat::SetScrollValue(d35h51Scroll, AnimEditorFirstFrame);
    const plat::Point back = plat::ClientToScreen(AnimBoxFrame, {backX, y});
    plat::SetCursorPos(back.x, back.y);
}

void FollowLength() {
    const int larger = std::max(CurrentFrame, AnimRangeAnchorFrame);
    if (larger <= AnimFrameCount) return;
    // Compared before the length changes, because an end frame that sat on the old length moves
    // with it. Length and end 100 with the range reaching 110 make both 110; an end of 80 stays.
    const bool endAtLength = AnimFrameCount == AnimEndFrame;
    AnimFrameCount = static_cast<std::int16_t>(larger);
    if (endAtLength) AnimEndFrame = AnimFrameCount;
    ShowAnimationLength(0);
}

void DragKeys(int x) {
    int lo = std::min(CurrentFrame, AnimRangeAnchorFrame), hi = std::max(CurrentFrame, AnimRangeAnchorFrame);
    if (x < AnimEditorSheetLeft) return;
    int g = FrameAt(x);
    // The early returns here leave KeyDragArmed set, so a press outside the range, or on a range
    // without keys, can still end as a plain click.
    if (g < lo || g > hi) return;
    const DragBounds b = FindDragBounds(lo, hi);
    if (!b.keysInRange) return;

    // The release that ends the drag finds it disarmed and selects nothing.
    KeyDragArmed = 0;
    plat::SetCapture(AnimBoxFrame);
    bool moved = false;
    int lastX = x;
    while (plat::MouseButtons() != 0 && AnimBoxFrame && plat::WindowExists(AnimBoxFrame)) {
        const plat::Point c = plat::ScreenToClient(AnimBoxFrame, plat::CursorPos());
        if (c.x != lastX) {
            const int g2 = FrameAt(c.x);
            const int d = g2 - g;
            // g2 - d is g, so the two middle tests ask that the pointer's previous frame lay in
            // the range. With range 10 to 12 and the pointer going from 11 to 14, d is 3 and the
            // range becomes 13 to 15. After a refused move g still follows the pointer, which must
            // then return into the range before keys move again.
            if (d != 0 && lo + d <= g2 && g2 <= hi + d && b.before < lo + d && hi + d < b.after) {
                MoveKeys(lo, hi, d);
                lo += d;
                hi += d;
                // Both ends move by the same d, so lo and hi stay their minimum and maximum. The
                // bounds in b stay valid as well, since keys outside the range do not move.
                CurrentFrame += d;
                AnimRangeAnchorFrame += d;
                FollowLength();
                ScrollAtEdge(c.x, c.y);
                DrawDopeSheet();
                moved = true;
            }
            g = g2;
            lastX = c.x;
        }
        plat::WaitEvents();
    }
    if (plat::GetCapture() == AnimBoxFrame) plat::ReleaseCapture();
    AnimEditorDirty = 255;
    // Moved keys are a change of the scene: closing the editor evaluates and records it.
    if (moved) DialogModified = 255;
}

}  // namespace

void AnimBoxFrame_Paint() {
    if (AnimBoxFrame && plat::WindowExists(AnimBoxFrame)) DrawDopeSheet();
}

void AnimBoxFrame_MouseDown(int button, int, int x, int y) {
    MouseX = static_cast<std::int16_t>(x);
    MouseY = static_cast<std::int16_t>(y);
    // A press only arms; selecting waits for the release, so that the same press can still turn
    // into a drag.
    KeyDragArmed = 0;
    if (button == plat::kLeftButton) KeyDragArmed = 255;
    if (button == plat::kRightButton) ShowAnimEditorPopup(true, 0);
}

void AnimBoxFrame_MouseDblClick(int button, int, int, int) {
    if (button != plat::kLeftButton) return;
    // The range becomes the whole length. The drag is not armed here, so a release that follows
    // without another press leaves this range alone.
    CurrentFrame = 1;
    AnimRangeAnchorFrame = AnimFrameCount;
    UpdateKeyButtons();
    DrawDopeSheet();
    AnimEditorDirty = 255;
}

void AnimBoxFrame_MouseMove(int, int, int x, int) {
    if (KeyDragArmed != 0) DragKeys(x);
}

void AnimBoxFrame_MouseUp(int button, int shift, int x, int y) {
    MouseX = static_cast<std::int16_t>(x);
    MouseY = static_cast<std::int16_t>(y);
    const bool armed = KeyDragArmed != 0;
    KeyDragArmed = 0;
    if (!armed || button != plat::kLeftButton) return;
    const ClickModifier keys(shift);
    if (x < AnimEditorSheetLeft)
        SelectTrackAt(y);
    else
        SelectFrameByClick(FrameAt(x));
}

void BindAnimBoxFrameEvents() {
    using plat::EventKind;
    plat::Bind(AnimBoxFrame, EventKind::MouseDown,
               [](plat::Event& e) { AnimBoxFrame_MouseDown(e.button, e.shift, e.x, e.y); });
    plat::Bind(AnimBoxFrame, EventKind::DblClick,
               [](plat::Event& e) { AnimBoxFrame_MouseDblClick(plat::kLeftButton, e.shift, e.x, e.y); });
    plat::Bind(AnimBoxFrame, EventKind::MouseMove,
               [](plat::Event& e) { AnimBoxFrame_MouseMove(e.buttons, e.shift, e.x, e.y); });
    plat::Bind(AnimBoxFrame, EventKind::MouseUp,
               [](plat::Event& e) { AnimBoxFrame_MouseUp(e.button, e.shift, e.x, e.y); });
}

// ---- Clicks in the editor window and the splitter ---------------------------------------------

namespace {

const auto& Panel(int n) { return PanelRect[static_cast<std::size_t>(n)]; }

void MoveZoomSpinner(int dx) {
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& r = ControlRegistry[static_cast<std::size_t>(e)];
        if (r[RegistryWindow] != static_cast<std::int32_t>(DialogWindowHandle) || r[RegistryCommand] != 54) continue;
        const auto s = static_cast<std::size_t>(r[RegistrySlot]);
        // Left and right edges shift by the same amount, so widths stay; caption, value and
        // spinner areas have their own positions and must follow.
        for (auto* edge : {&ControlLeft[s], &ControlRight[s], &ControlCaptionLeft[s], &ControlCaptionRight[s],
                           &ControlValueLeft[s], &ControlValueRight[s]})
            *edge = static_cast<std::int16_t>(*edge + dx);
        ControlDetailTable[s].SpinnerLeft += dx;
        ControlDetailTable[s].SpinnerRight += dx;
        InvalidateControl(DialogWindowHandle, static_cast<int>(s));
        return;
    }
}

void MoveSplitter(int x) {
    // Taken before AnimEditorSplitX is overwritten; afterwards the difference would be 0.
    const int dx = x - AnimEditorSplitX;
    const auto& p1 = Panel(1);
    AnimEditorSplitX = x;
    auto& p2 = PanelRect[2];
    // The bar takes the five columns left of the sheet. With p1 from 0 to 800, x 205 puts it at
    // 200 to 204, the tree becomes 201 wide and the sheet 596. HandleAnimEditorClick tests this
    // same rectangle on the next press.
    p2[0] = static_cast<std::int16_t>(x - 5);
    p2[2] = static_cast<std::int16_t>(x - 1);

    TreeFrameWidth = static_cast<std::int16_t>(p2[0] - p1[0] + 1);
    if (AusBoxFrame && plat::WindowExists(AusBoxFrame)) {
        const plat::Rect r = plat::GetWindowRect(AusBoxFrame);
        plat::MoveWindow(AusBoxFrame, r.left, r.top, TreeFrameWidth, TreeFrameHeight);
    }
    // The tree and sheet bitmaps are made in their frame's new size; the old one is deleted first,
    // since its handle is overwritten on the next line.
    if (TreeFrameBitmap) plat::DeleteObject(TreeFrameBitmap);
    TreeFrameBitmap = plat::CreateCompatibleBitmap(TreeFrameWidth, TreeFrameHeight);

    AnimEditorSheetWidth = p1[2] - x + 1;
    if (AnimBoxFrame && plat::WindowExists(AnimBoxFrame)) {
        const plat::Rect r = plat::GetWindowRect(AnimBoxFrame);
        plat::MoveWindow(AnimBoxFrame, x, r.top, AnimEditorSheetWidth, AnimEditorSheetHeight);
    }
    if (AnimEditorSheetBitmap) plat::DeleteObject(AnimEditorSheetBitmap);
    AnimEditorSheetBitmap = plat::CreateCompatibleBitmap(AnimEditorSheetWidth, AnimEditorSheetHeight);

    MoveZoomSpinner(dx);
    DrawAnimEditorPanels(DialogWindowHandle);
    plat::DoEvents();
}

plat::Point EditorCursor() { return plat::ScreenToClient(DialogWindowHandle, plat::CursorPos()); }

}  // namespace

void DragAnimEditorSplitter() {
    const int margin = static_cast<int>(std::lround(8.0 * CharWidth));
    int lastX = EditorCursor().x;  // a press without a move leaves the splitter
    while ((plat::MouseButtons() & plat::kLeftButton) && DialogWindowHandle && plat::WindowExists(DialogWindowHandle)) {
        const int x = EditorCursor().x;
        // Positions within 8 character widths of either side are ignored, not clamped, so the
        // splitter rests at the last accepted x.
        if (x != lastX && x >= Panel(1)[0] + margin && x <= Panel(1)[2] - margin) {
            MoveSplitter(x);
            lastX = x;
        }
        plat::WaitEvents();
    }
}

void HandleAnimEditorClick(int button) {
    const plat::Point c = EditorCursor();
    MouseX = static_cast<std::int16_t>(c.x);
    MouseY = static_cast<std::int16_t>(c.y);
    if (button != plat::kLeftButton || PanelRect.size() < 3) return;
    const auto &p0 = Panel(0), &p1 = Panel(1), &p2 = Panel(2);
    if (c.x >= p2[0] && c.x <= p2[2] && c.y > p0[1] && c.y < p1[3]) {
        DragAnimEditorSplitter();
        return;
    }
    // Left edge of the first frame column in the dialog's coordinates. Clicks left of it are not
    // taken, which keeps the offset in the division below from going negative.
    const int x0 = AnimEditorSplitX + AnimEditorSheetBorder + AnimEditorSheetLeft;
    if (c.x >= x0 && c.x < p1[2] && c.y > p0[1] && c.y < p0[3]) {
        const ClickModifier keys(plat::ModifierState());
        SelectFrameByClick((c.x - x0) / Pixels() + AnimEditorFirstFrame);
    }
}

// Dragging in the tree frame: the selection rectangle and its menu, and the row drag with its
// drop target, feedback and the link, unlink and insert drops.
#include "shell/tree_drag.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "animation/animation_commands.h"
#include "animation/track_services.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "desk/viewport_mouse.h"
#include "materials/material_editor_state.h"
#include "meshops/skin_services.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/gfx/dc.h"
#include "platform/sys/clock.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "shell/tree_clicks.h"
#include "shell/tree_drawing.h"
#include "shell/tree_window.h"
#include "tools/tool_services.h"
#include "tools/tree_selection.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"

namespace {

// In milliseconds. It paces a held scroll at no more than about 18 steps a second, since
// NextDragTurn sleeps this long after each one.
constexpr int AutoScrollWaitMs = 55;

// The picker takes precedence: while it is open the next two tests are false whatever Win4DialogId
// says, so a rectangle drawn there marks rows but neither opens the menu nor changes the animation
// selection.
bool InPicker() { return Win8DialogId == OwnerObjectPicker; }
bool InTreeWindow() { return Win4DialogId == OwnerTreeWindow && !InPicker(); }
bool InAnimationEditor() { return Win4DialogId == OwnerAnimationEditor && !InPicker(); }

int LineHeight() { return std::max(CharHeight, 16); }
TreeRowRecord& Row(int r) { return TreeRowState[static_cast<std::size_t>(r)]; }
int Group() { return ObjectGroup; }

bool IsAmbientOrParallel(int o) { return ObjectKind[o] == KindLight && LightKind[o] < 2; }
bool IsAmbient(int o) { return ObjectKind[o] == KindLight && LightKind[o] == 0; }
// Objects that can neither be linked nor be linked to. LinkDraggedObjects applies this to the
// dragged row and to its target.
bool CannotTakePart(int o) {
    return IsAmbientOrParallel(o) || ObjectKind[o] == KindBackground || ObjectKind[o] == KindPlane;
}

plat::Point FrameCursor() { return plat::ScreenToClient(TreeFrameWindow, plat::CursorPos()); }

// Scrolls by one step towards a cursor outside the frame; true when the tree scrolled.
bool AutoScroll(plat::Point c) {
    bool scrolled = false;
    if (!InAnimationEditor()) {
        const int span = std::max(TreeContentWidth - TreeFrameWidth, 0);
        int x = TreeScrollX;
        if (c.x < 0) x -= CharWidth;
        if (c.x >= TreeFrameWidth) x += CharWidth;
        x = std::clamp(x, 0, span);
        if (x != TreeScrollX) {
            TreeScrollX = static_cast<std::int16_t>(x);
            if (AusBoxHScroll && plat::WindowExists(AusBoxHScroll)) plat::SetScrollValue(AusBoxHScroll, x);
            scrolled = true;
        }
    }
    // The largest first row that still fills the frame: with 40 shown rows and 12 visible ones it
    // is 28. With fewer rows than fit it is 0 and the tree cannot scroll.
    const int lastFirst = std::max(TreeShownRowCount - TreeVisibleRows, 0);
    int first = TreeFirstRow;
    if (c.y < 0) --first;
    if (c.y >= TreeFrameHeight) ++first;
    first = std::clamp(first, 0, lastFirst);
    if (first != TreeFirstRow) {
        TreeFirstRow = static_cast<std::int16_t>(first);
        // The position is held in TreeFirstRow, in TreeVScrollBar and in the scroll bar control;
        // the three have to change together.
        TreeVScrollBar.position = first;
        if (AusBoxVScroll && plat::WindowExists(AusBoxVScroll)) plat::SetScrollValue(AusBoxVScroll, first);
        if (InAnimationEditor()) DrawDopeSheet();
        scrolled = true;
    }
    return scrolled;
}

// The wait between two turns of a drag loop: after a scroll 55 ms and no waiting for input,
// so that a cursor held outside the frame goes on scrolling.
void NextDragTurn(bool scrolled) {
    if (scrolled) {
        plat::Sleep(AutoScrollWaitMs);
        plat::DoEvents();
    } else {
        plat::WaitEvents();
    }
}

// With the capture the frame goes on receiving the mouse when the cursor leaves it, which both
// drag loops need for scrolling and for noticing the release.
void Capture() {
    plat::SetCapture(TreeFrameWindow);
    MouseCaptured = 1;
}

void Release() {
    // Another window may have taken the capture while the loop handled events; only the frame's
    // own capture is given back, but the flag is cleared either way.
    if (plat::GetCapture() == TreeFrameWindow) plat::ReleaseCapture();
    MouseCaptured = 0;
}

// ---- Rectangle -----------------------------------------------------------------------------

// Whether the name of a row laid out at (name, nameEnd, top) lies under the rectangle.
bool NameUnderRect(int name, int nameEnd, int textWidth, int top) {
    // Only the middle half of the name counts, so grazing an end does not mark the row. With
    // CharWidth 8, a text 60 wide and name at 100, nameEnd is 164 and q is 16, which leaves 116 to
    // 148. Vertically the middle third of the text height counts in the same way.
    const int q = (CharWidth / 2 + textWidth) / 4;
    const int y0 = top + std::max((LineHeight() - CharHeight + 1) / 2, 0);
    const int left = name + q, right = nameEnd - q;
    const int t = y0 + CharHeight / 3, b = y0 + CharHeight - CharHeight / 3;
    const TreeRect& d = TreeDragRect;
    return left <= d.right && d.left <= right && t <= d.bottom && d.top <= b;
}

// Marks the rows whose names lie under the rectangle, walking the rows as the drawing does
// (rows above the frame at negative heights); a marked closed row marks its hidden subtree.
bool MarkRowsUnderRect() {
    // The marks are indexed by row, not by object, so they hold only until the order of rows
    // changes. They are cleared here because HandleTreeRectangleCommand later acts on every mark
    // it finds.
    for (int r = 0; r <= ObjectCount; ++r) ObjectMark[static_cast<std::size_t>(r)] = 0;
    plat::Dc& dc = plat::WindowDC(TreeFrameWindow);
    const int rh = LineHeight();
    bool any = false;
    int line = 0;
    for (int r = 1; r <= ObjectCount;) {
        // Rows scrolled off the top get negative heights: with TreeFirstRow 3 and lines of 16
        // pixels the first line lies at -46. The rectangle's anchor is shifted by the same scroll,
        // so rows passed during the drag are still hit.
        const int top = 2 + (line - TreeFirstRow) * rh;
        const int fold = Row(r).depth * rh + 2 - TreeScrollX;
        const int name = fold + rh + 16;
        const int textWidth = dc.TextExtent(" " + ObjectName[TreeObjectAt[r]] + " ").cx;
        const int nameEnd = name + textWidth + CharWidth / 2;
        // Fold state 2 is a closed row. Its subtree takes up no lines, so the walk continues
        // behind it, and the marking below covers everything up to that point.
        const int next = Row(r).fold == 2 ? LastRowOfSubtree(r) + 1 : r + 1;
        if (NameUnderRect(name, nameEnd, textWidth, top)) {
            for (int j = r; j < next; ++j) ObjectMark[static_cast<std::size_t>(j)] = 1;
            any = true;
        }
        // A row can take a number of lines other than one, so the line counter runs separately
        // from the row number.
        line += TreeLinesOfRow(r);
        r = next;
    }
    return any;
}

void OfferRectangleMenu() {
    ReadLanguageSection(265, 1, 4);
    const plat::MenuId menu = plat::CreatePopupMenu();
    for (int k = 0; k < 4; ++k) plat::AppendMenuItem(menu, 0, 280 + k, LanguageLine[static_cast<std::size_t>(k + 1)]);
    const plat::Point at = plat::CursorPos();
    const plat::WindowId owner = DialogWindowHandle && plat::WindowExists(DialogWindowHandle) ? DialogWindowHandle
                                                                                            : TreeFrameWindow;
    plat::TrackPopupMenu(menu, at.x, at.y, owner, 0, true);
    plat::DestroyMenu(menu);
}

// ---- Row drag ------------------------------------------------------------------------------

// The pixels under the feedback: copied back from the frame's bitmap, which holds the last
// drawn tree.
struct SavedArea {
    plat::Rect rect{0, 0, 0, 0};
    bool saved = false;
};
SavedArea FeedbackArea;

// Stores only the rectangle, no pixels. It has to enclose all that DrawTreeDragFeedback paints:
// the name box with its copy shifted by one pixel, and the tag, whose longest text of six letters
// ends at d.left + 12 + 5 * CharWidth and at d.top + CharHeight + 21. The extra pixel makes the
// far edges exclusive. Change both functions together.
void SaveFeedbackArea() {
    const TreeRect& d = TreeDragRect;
    FeedbackArea.rect = {d.left, d.top, std::max<int>(d.right, d.left + 12 + 5 * CharWidth) + 1,
                         d.top + CharHeight + 22};
    FeedbackArea.saved = true;
}

void RestoreFeedbackArea() {
    if (!FeedbackArea.saved) return;
    // Cleared first, so a second call without a new save does nothing.
    FeedbackArea.saved = false;
    const plat::Rect& r = FeedbackArea.rect;
    // Without the bitmap there is nothing to copy from, so the whole tree is drawn again.
    if (!TreeFrameBitmap || !MainWindowDC) {
        DrawObjectTree();
        return;
    }
    plat::Dc& frame = plat::WindowDC(TreeFrameWindow);
    // The main window's device context is borrowed as the source of the copy; the bitmap it held
    // before must be selected again afterwards.
    const plat::GdiHandle previous = MainWindowDC->Select(TreeFrameBitmap);
    frame.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, MainWindowDC, r.left, r.top, plat::RopSrcCopy);
    MainWindowDC->Select(previous);
}

// The drop target of one turn from the cursor.
void FindDropTarget(plat::Point c) {
    TreeDropLink = false;
    TreeDropInsert = 0;
    TreeDropOnName = 0;
    TreeDropRow = 0;
    // The starting value is the row before the first one on screen, for a cursor above all lines;
    // with row 1 at the top it is 0, which puts the hierarchy first.
    TreeInsertRow = TreeLastScreenRow >= 0 ? TreeScreenRow[0][TreeColRow] - 1 : 0;
    const bool inside = c.x >= 0 && c.x < TreeFrameWidth && c.y >= 0 && c.y < TreeFrameHeight;
    if (!inside) return;
    for (int s = 0; s <= TreeLastScreenRow; ++s) {
        const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
        const int top = e[TreeColTop];
        // The inner band of a line means the row itself, the strips between bands mean a gap. With
        // top 50 and CharHeight 16, heights 53 to 62 hit the row. Off the icon and name the link
        // flag stays set with TreeDropOnName 0, which is the unlink drop.
        if (top + 2 < c.y && c.y < top + CharHeight - 3) {
            TreeDropLink = true;
            TreeDropInsert = 0;
            TreeDropOnName = c.x >= e[TreeColIcon] && c.x < e[TreeColNameEnd] - 1;
            TreeDropRow = e[TreeColRow];
            break;
        }
        // Only a root row can be inserted, as only whole hierarchies move. Each line whose band
        // ends above the cursor overwrites TreeInsertRow, so the last such line wins; behind a
        // closed row the place is after its hidden subtree.
        if (TreeDragDepth == 0) {
            TreeDropInsert = 1;
            if (c.y >= top + CharHeight - 3) {
                TreeInsertRow = e[TreeColRow];
                if (Row(TreeInsertRow).fold == 2) TreeInsertRow = LastRowOfSubtree(TreeInsertRow);
            }
        }
    }
    // A row cannot be dropped on its own name, and a row whose object has FireChild set is no
    // target at all. A drop on a row inside the dragged subtree is turned down later, in
    // LinkDraggedObjects.
    if (TreeDropLink) {
        const bool ownName = TreeDropRow == TreeDragRow && TreeDropOnName;
        if (ownName || ObjectRecordTable[TreeObjectAt[TreeDropRow]].FireChild) {
            TreeDropLink = false;
            TreeDropOnName = 0;
            TreeDropRow = 0;
        }
    }
    if (TreeDropInsert) {
        const int t = TreeInsertRow;
        // The place must be the end of the list or lie right before a root, otherwise the drop
        // would split a hierarchy. Places next to the dragged hierarchy are dropped because they
        // change nothing: for one in rows 4 to 6 these are 3 and 6.
        const bool gap = t >= ObjectCount || Row(t + 1).depth == 0;
        const bool inPlace = t == TreeDragRow - 1 || t == LastRowOfHierarchy(TreeDragRow) ||
                             (TreeDragRow == ObjectCount && t >= ObjectCount);
        if (!gap || inPlace) TreeDropInsert = 0;
    }
}

std::uint32_t Rgb(const UiRgb& c) { return RgbColor(c.r, c.g, c.b); }

// ---- Drops ---------------------------------------------------------------------------------

// Rows from..ObjectCount (and beyond during a link) move down by n places, keys by span.
void OpenGap(int after, int n, int span) {
    int last = ObjectCount;
    while (last < TreeRowCapacity && TreeObjectAt[static_cast<std::size_t>(last + 1)] != 0) ++last;
    // Runs from the end so that no row is overwritten before it has been moved: with after 5, n 2
    // and last 9, row 9 goes to 11 first and row 6 to 8 last.
    for (int r = last; r > after; --r) {
        Row(r + n) = Row(r);
        Row(r + n).key += span;
        TreeObjectAt[static_cast<std::size_t>(r + n)] = TreeObjectAt[static_cast<std::size_t>(r)];
    }
}

// Removes the block's old rows, last to first, keeping object numbers.
void RemoveOldBlock() {
    const bool link = TreeDropLink;
    TreeDropLink = true;
    for (int r = TreeBlockLast; r >= TreeBlockFirst; --r) RemoveTreeRow(r);
    TreeDropLink = link;
}

// Common end of a link and an unlink. The caller passes the object that was current before the
// rows moved, which becomes current again before the skins and the frame are brought up to date.
void AfterLinkOrUnlink(int current) {
    CurrentObject[Group()] = static_cast<std::int16_t>(current);
    EnsureCurrentObject(current);
    MarkSkinnedObjects();
    RebindBoneSkins();
    StepFrame(0);
}

}  // namespace

// ---- Event procedure -----------------------------------------------------------------------

void AusBoxFrame_MouseMove(int buttons, int, int x, int y) {
    // The drag loops handle events themselves, so this procedure is entered again while one runs.
    // The flag keeps a second loop from starting inside the first.
    if (EditorPreviewRender || TreeDragLoopRunning) return;
    if (TreeFrameWindow) UpdateControlPointer(TreeFrameWindow);
    if (!(buttons & plat::kLeftButton) || !TreeMouseDown) return;
    // A drag starts once either axis has moved 3 pixels from the press: 2 right and 2 down is
    // still a click, 3 right alone is a drag.
    if (std::abs(x - TreePressX) < 3 && std::abs(y - TreePressY) < 3) return;
    if (!TreeRowDragArmed && !TreeRectDragActive) return;
    TreeDragLoopRunning = 1;
    if (TreeRowDragArmed)
        RunTreeRowDrag();
    else
        RunTreeRectangleDrag();
    TreeDragLoopRunning = 0;
    // The release is handled only after the loop flag is cleared. It is copied and reset before
    // the call, so a release recorded during that call is not wiped out.
    if (TreeDeferredRelease.pending) {
        const TreeRelease r = TreeDeferredRelease;
        TreeDeferredRelease = {};
        AusBoxFrame_MouseUp(r.button, r.shift, r.x, r.y);
    }
}

// ---- Rectangle -----------------------------------------------------------------------------

void RunTreeRectangleDrag() {
    Capture();
    // A position no cursor has, so the first turn always draws.
    int previousX = -32768, previousY = -32768;
    while (plat::MouseButtons() & plat::kLeftButton) {
        const plat::Point c = FrameCursor();
        TreeDragMoved = 1;
        const bool scrolled = AutoScroll(c);
        // The anchor is kept in content pixels and converted after the scroll of this turn, so the
        // first corner stays on its row. With an anchor height of 200 and lines of 16 pixels,
        // scrolling from first row 0 to 3 moves it from 200 to 152.
        const int ax = TreeRectAnchor[0] - TreeScrollX;
        const int ay = TreeRectAnchor[1] - TreeFirstRow * LineHeight();
        TreeDragRect = {static_cast<std::int16_t>(std::min(ax, c.x)), static_cast<std::int16_t>(std::max(ax, c.x)),
                        static_cast<std::int16_t>(std::min(ay, c.y)), static_cast<std::int16_t>(std::max(ay, c.y))};
        if (scrolled || c.x != previousX || c.y != previousY) DrawObjectTree();
        previousX = c.x;
        previousY = c.y;
        NextDragTurn(scrolled);
        // The events handled in this turn can have closed the window, and what follows draws in
        // it.
        if (!plat::WindowExists(TreeFrameWindow)) return;
    }
    // Uses TreeDragRect as the last turn left it. The marks outlast this function, because the
    // menu's command reads them.
    const bool marked = MarkRowsUnderRect();
    TreeRectDragActive = 0;
    DrawObjectTree();
    Release();
    if (marked) {
        if (InAnimationEditor())
            SelectAnimObjectsFromScene();
        else if (InTreeWindow())
            OfferRectangleMenu();
    }
}

void HandleTreeRectangleCommand(int command) {
    if (command < 280 || command > 283) return;
    const int g = Group();
    // Remembered before the loop, since hiding or deselecting may clear the current object;
    // EnsureCurrentObject gets the earlier one at the end.
    const int e = CurrentObject[g];
    const int rows = ObjectCount;
    // Takes an object out of the selection completely: it also stops being the current object and
    // loses its sub-selection. Commands 281 and 283 both need this, as a hidden object must not
    // stay selected.
    auto hide = [g](int o) {
        ObjectSelected(g, o) = 0;
        if (CurrentObject[g] == o) CurrentObject[g] = 0;
        ClearObjectSubSelectionInGroup(o);
    };
    for (int r = 1; r <= rows; ++r) {
        if (!ObjectMark[static_cast<std::size_t>(r)]) continue;
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        switch (command) {
            case 280:
                if (ObjectVisible(g, o) != 1) {
                    ObjectVisible(g, o) = 1;
                    // An object that appears below a selected ancestor joins the selection; one
                    // that was visible already is left as it is.
                    if (HasSelectedAncestor(o)) ObjectSelected(g, o) = 1;
                }
                break;
            case 281:
                if (ObjectVisible(g, o) == 1) {
                    ObjectVisible(g, o) = 0;
                    hide(o);
                }
                break;
            case 282:
                if (IsAmbient(o) || ObjectKind[o] == KindBackground) break;
                ObjectVisible(g, o) = 1;
                ObjectSelected(g, o) = 1;
                // The subtree is selected along with the row even where its rows are unmarked, but
                // hidden objects in it stay hidden and unselected.
                for (int j = r + 1; j <= LastRowOfSubtree(r); ++j)
                    if (ObjectVisible(g, TreeObjectAt[static_cast<std::size_t>(j)]) == 1)
                        ObjectSelected(g, TreeObjectAt[static_cast<std::size_t>(j)]) = 1;
                break;
            case 283:
                // An object cannot leave the selection while an ancestor is selected. As rows run
                // from the top, a marked parent is deselected first and its marked children then
                // qualify; a child marked without its parent stays selected.
                if (ObjectSelected(g, o) == 1 && !HasSelectedAncestor(o)) hide(o);
                break;
            default:
                break;
        }
    }
    // Done after the loop, when the visibility and selection of every fire object are final.
    FireLampsFollowTheirFire();
    EnsureCurrentObject(e);
    UpdateSubSelectionFlag();
    DrawObjectTree();
    UpdateTreeWindowButtons();
    DialogModified = 255;
    TreeChanged = 255;
    SceneModified = 255;
}

// ---- Row drag ------------------------------------------------------------------------------

void RunTreeRowDrag() {
    Capture();
    // The feedback box is as wide as the dragged row's icon and name together. The width is read
    // once, before scrolling can give this screen row to another object.
    const auto& line = TreeScreenRow[static_cast<std::size_t>(std::max(TreeDragScreenRow, 0))];
    const int boxWidth = line[TreeColNameEnd] - line[TreeColIcon];
    FeedbackArea.saved = false;
    int previousX = -32768, previousY = -32768;
    while (plat::MouseButtons() & plat::kLeftButton) {
        const plat::Point c = FrameCursor();
        TreeDragMoved = 1;
        // Finding the target before scrolling is consistent: the tree scrolls only for a cursor
        // outside the frame, and for such a cursor there is no target.
        FindDropTarget(c);
        const bool scrolled = AutoScroll(c);
        if (scrolled || c.x != previousX || c.y != previousY) {
            // The old feedback is removed before the new rectangle is stored, since
            // SaveFeedbackArea replaces the area to restore. Drawing the tree after a scroll comes
            // in between, so that the new feedback lies on top of it.
            RestoreFeedbackArea();
            if (scrolled) DrawObjectTree();
            TreeDragRect = {static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.x + boxWidth),
                            static_cast<std::int16_t>(c.y), static_cast<std::int16_t>(c.y + CharHeight)};
            SaveFeedbackArea();
            DrawTreeDragFeedback(TreeDropOnName != 0);
        }
        previousX = c.x;
        previousY = c.y;
        NextDragTurn(scrolled);
        if (!plat::WindowExists(TreeFrameWindow)) return;
    }
    // Only the feedback is taken away here. The drop flags keep the values of the last turn for
    // DropDraggedRow.
    RestoreFeedbackArea();
    Release();
}

void DrawTreeDragFeedback(bool onName) {
    if (!TreeFrameWindow || !plat::WindowExists(TreeFrameWindow)) return;
    plat::Dc& dc = plat::WindowDC(TreeFrameWindow);
    plat::SavedDrawState kept(dc);
    // Lightens by 75 and stops at 255: 100 becomes 175, 200 becomes 255.
    auto lighter = [](int v) { return v < 180 ? v + 75 : 255; };
    const UiRgb& t = UiWindowTextRgb;
    const std::uint32_t light = RgbColor(lighter(t.r), lighter(t.g), lighter(t.b));
    const TreeRect& d = TreeDragRect;
    dc.SetBkMode(plat::BkTransparent);
    dc.DrawFocusRect({d.left, d.top, d.right, d.bottom});
    const int o = TreeDragRow >= 1 && TreeDragRow <= ObjectCount ? TreeObjectAt[static_cast<std::size_t>(TreeDragRow)] : 0;
    const std::string name = o ? " " + ObjectName[o] + " " : "";
    constexpr unsigned format = plat::DtCenter | plat::DtSingleLine | plat::DtNoPrefix;
    // The name is drawn twice, first in the window colour and then one pixel right and down in the
    // lightened text colour, so it stands out from the tree beneath.
    DrawTextInRect(dc, d.left, d.top, d.right, d.bottom, Rgb(UiWindowRgb), 0, name, format);
    DrawTextInRect(dc, d.left + 1, d.top + 1, d.right + 1, d.bottom + 1, light, 0, name, format);

    // The tag announces what a release would do, from the same flags that DropDraggedRow and
    // LinkDraggedObjects read. A root held over a row but off its name gets no tag, as there is
    // nothing to unlink.
    std::string tag;
    if (TreeDropLink && onName)
        tag = "Link";
    else if (TreeDropLink && TreeDragDepth > 0)
        tag = "Unlink";
    else if (TreeDropInsert)
        tag = "Insert";
    if (tag.empty()) return;
    const int left = d.left + 12, top = d.top + 20;
    const int right = left + (static_cast<int>(tag.size()) - 1) * CharWidth, bottom = d.top + CharHeight + 21;
    FillRectColor(dc, RgbColor(255, 255, 192), left, top, right, bottom);
    DrawRectRGB(dc, 0, static_cast<int>(light & 255), static_cast<int>((light >> 8) & 255),
                static_cast<int>((light >> 16) & 255), left, top, right, bottom);
    DrawTextInRect(dc, left, top, right, bottom, 0, 0, tag, format);
}

// ---- Drops ---------------------------------------------------------------------------------

void PrepareDragBlock(int mode, int r) {
    // The bounds must be set before CopyDragBlock, which reads them. The Shift anchors are cleared
    // because they are row numbers, and the drop is about to renumber rows.
    TreeBlockFirst = r;
    TreeBlockLast = mode == 32 ? LastRowOfHierarchy(r) : LastRowOfSubtree(r);
    CopyDragBlock();
    TreeAnchorRow = 0;
    AnimAnchorRow = 0;
}

void DropDraggedRow() {
    if (TreeDropLink) {
        if (TreeDropRow < 1 || TreeDropRow > ObjectCount) return;
        // The target is remembered by depth and key instead of by row number, and
        // LinkDraggedObjects looks it up again with this pair. Depth and key together must
        // therefore identify one row.
        const int depth = Row(TreeDropRow).depth, key = Row(TreeDropRow).key;
        const bool onName = TreeDropOnName != 0;
        HandleTreeRowToggle(8, 1, TreeDragDepth, TreeDragKey);
        LinkDraggedObjects(onName, depth, key);
        RefreshTreeAfterRowChange();
        DialogModified = 255;
        TreeChanged = 255;
        SceneModified = 255;
    } else if (TreeDropInsert) {
        // Mode 32 takes the whole hierarchy, mode 8 above only the row and its subtree;
        // PrepareDragBlock tells them apart.
        HandleTreeRowToggle(32, 1, TreeDragDepth, TreeDragKey);
        MoveDraggedBlock();
        if (InAnimationEditor()) {
            DrawDopeSheet();
            DopeSheetChanged = 255;
        }
        DrawObjectTree();
        SceneModified = 255;
    }
}

// The copies keep their original row numbers as indexes, so row i of the block is read at
// TreeBlockFirst + i. The key span counts the range of keys, not the rows: keys 10, 11 and 13 give
// 4.
void CopyDragBlock() {
    TreeBlockRowCount = TreeBlockLast - TreeBlockFirst + 1;
    TreeBlockDepth = Row(TreeBlockFirst).depth;
    TreeBlockKey = Row(TreeBlockFirst).key;
    int largest = TreeBlockKey;
    for (int r = TreeBlockFirst; r <= TreeBlockLast; ++r) {
        TreeDragRows[static_cast<std::size_t>(r)] = Row(r);
        TreeDragObject[static_cast<std::size_t>(r)] = TreeObjectAt[static_cast<std::size_t>(r)];
        largest = std::max<int>(largest, Row(r).key);
    }
    TreeBlockKeySpan = largest - TreeBlockKey + 1;
}

void LinkDraggedObjects(bool onName, int depth, int key) {
    const int b = CurrentObject[Group()];
    const int s = TreeObjectAt[static_cast<std::size_t>(TreeBlockFirst)];
    const int n = TreeBlockRowCount;
    if (CannotTakePart(s)) {
        QueueCannotLinkMessage();
        return;
    }
    if (onName) {
        int t = 0;
        for (int r = 1; r <= ObjectCount && t == 0; ++r)
            if (Row(r).depth == depth && Row(r).key == key) t = r;
        // No row is found, or the target lies inside the block: linking an object below itself or
        // its own descendant would make a loop.
        if (t == 0 || (t >= TreeBlockFirst && t <= TreeBlockLast)) return;
        const int o = TreeObjectAt[static_cast<std::size_t>(t)];
        if (CannotTakePart(o)) {
            QueueCannotLinkMessage();
            return;
        }
        if (ObjectKind[o] == KindCamera) {
            QueueMessage175();
            return;
        }
        if (ObjectRecordTable[s].BoneKind != 0 && ObjectKind[o] != KindMesh && ObjectKind[o] != KindPatch) {
            QueueMessage278();
            return;
        }
        // One entry for each group 1 to 8, index 0 unused. Where an entry is set, linked objects
        // that are visible in that group become selected too.
        bool passes[9] = {};
        const bool inherited = HasSelectedAncestor(o);
        for (int g = 1; g <= 8; ++g) passes[g] = inherited || ObjectSelected(g, o) == 1;
        const int childDepth = Row(t).depth + 1;
        const int lastRow = LastRowOfSubtree(t);
        // A target without children shares its key with its first child, so one key less is
        // needed. With target key 20 and a block span of 3 the block gets 20 to 22 and later rows
        // rise by 2. If the target's subtree ends with key 24, the block gets 25 to 27 and later
        // rows rise by 3.
        int keyStart = Row(t).key, span = TreeBlockKeySpan - 1;
        if (lastRow > t) {
            keyStart = Row(lastRow).key + 1;
            span = TreeBlockKeySpan;
        }
        NextTreeOrderKey += span;
        TreeDropLink = true;
        OpenGap(lastRow, n, span);
        for (int i = 0; i < n; ++i) {
            const TreeRowRecord& copied = TreeDragRows[static_cast<std::size_t>(TreeBlockFirst + i)];
            const int o2 = TreeDragObject[static_cast<std::size_t>(TreeBlockFirst + i)];
            TreeRowRecord& row = Row(lastRow + 1 + i);
            // Depths keep their distance from the block's first row: a row of depth 3 in a block
            // of depth 2, linked below a root, gets 3 - 2 + 1 = 2.
            row.depth = static_cast<std::int16_t>(copied.depth - TreeBlockDepth + childDepth);
            row.key = copied.key - TreeBlockKey + keyStart;
            row.fold = copied.fold;
            TreeObjectAt[static_cast<std::size_t>(lastRow + 1 + i)] = static_cast<std::int16_t>(o2);
            for (int g = 1; g <= 8; ++g)
                if (passes[g] && ObjectVisible(g, o2) == 1) ObjectSelected(g, o2) = 1;
        }
        // With the new place above the old one, the gap has pushed the old rows down as well: a
        // block in rows 8 to 9 now lies in 10 to 11. This must wait until the copying is done,
        // because the copies are indexed by the old TreeBlockFirst.
        if (lastRow < TreeBlockFirst) {
            TreeBlockFirst += n;
            TreeBlockLast += n;
        }
        RemoveOldBlock();
        TreeDropLink = false;
        AfterLinkOrUnlink(b);
        return;
    }
    // A root has nothing to be unlinked from.
    if (TreeBlockDepth <= 0) return;
    // Unlink: the block becomes a new hierarchy after the last row.
    const int base = Row(ObjectCount).key + 1;
    TreeDropLink = true;
    for (int i = 0; i < n; ++i) {
        const TreeRowRecord& copied = TreeDragRows[static_cast<std::size_t>(TreeBlockFirst + i)];
        TreeRowRecord& row = Row(ObjectCount + 1 + i);
        row.depth = static_cast<std::int16_t>(copied.depth - TreeBlockDepth);
        row.key = copied.key - TreeBlockKey + base;
        row.fold = copied.fold;
        TreeObjectAt[static_cast<std::size_t>(ObjectCount + 1 + i)] =
            TreeDragObject[static_cast<std::size_t>(TreeBlockFirst + i)];
    }
    RemoveOldBlock();
    TreeDropLink = false;
    NextTreeOrderKey = Row(ObjectCount).key + 1;
    AfterLinkOrUnlink(b);
}

// Exchanges the dragged hierarchy with the rows between it and the insert place. Only that stretch
// is rewritten and its range of keys stays the same, so rows outside it keep their places and
// keys. It works on the live rows, taking just the bounds from the prepared block.
void MoveDraggedBlock() {
    const int first = TreeBlockFirst, last = TreeBlockLast;
    const int n = last - first + 1;
    const int T = TreeInsertRow;
    // Picks a row of the outermost hierarchy to be passed: moving up, the one right after the
    // insert place; moving down, the one that ends there.
    const int r = T < first ? T + 1 : T;
    if (r < 1 || r > ObjectCount || (r >= first && r <= last)) return;
    const int j = RootRowOf(r);
    const int spanLast = LastRowOfHierarchy(r);
    std::vector<TreeRowRecord> rows;
    std::vector<std::int16_t> objects;
    // Appends rows from..to to the buffers with their keys shifted so that the first gets
    // keyStart, and returns the last key, after which the next part continues.
    auto take = [&rows, &objects](int from, int to, int keyStart) {
        const int shift = keyStart - Row(from).key;
        for (int i = from; i <= to; ++i) {
            TreeRowRecord row = Row(i);
            row.key += shift;
            rows.push_back(row);
            objects.push_back(TreeObjectAt[static_cast<std::size_t>(i)]);
        }
        return rows.back().key;
    };
    int start = 0;
    if (j < first) {
        // Moving up: the block, then the rows it passed.
        start = j;
        // With keys 5, 5, 6 for the passed hierarchy and 7, 7 for the dragged one, the block
        // becomes 5, 5 and the passed rows 6, 6, 7.
        const int lastKey = take(first, last, Row(j).key);
        take(j, first - 1, lastKey + 1);
    } else {
        // Moving down: the rows it passes, then the block.
        start = first;
        const int lastKey = take(last + 1, spanLast, Row(first).key);
        take(first, last, lastKey + 1);
    }
    // Written back only now, since the old and new places overlap and writing directly would
    // destroy rows not yet read.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row(start + static_cast<int>(i)) = rows[i];
        TreeObjectAt[static_cast<std::size_t>(start) + i] = objects[i];
    }
    (void)n;
}

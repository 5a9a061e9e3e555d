// The object tree window and the object picker: layout, loops, commands and closing steps.
#include "shell/tree_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "meshops/boolean_ops.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "shell/dialog_window_events.h"
#include "shell/tree_clicks.h"
#include "shell/tree_drawing.h"
#include "tools/tool_services.h"
#include "tools/tree_selection.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

namespace {

// Each window keeps its left and top in its own slot of DialogPosition, so the two do not
// overwrite each other's place.
constexpr int TreeWindowPositionSlot = 3;
constexpr int PickerPositionSlot = 47;
constexpr int TreeHelpTopic = 14;

// Set while the window is built and zeroed when it closes; the click procedures return early on 0.
plat::WindowId GroupCombo = 0;     // d3h4Combo
plat::WindowId DuplicateCombo = 0;  // d3h71Combo
// Holds the caption from section 51 until the close button is made, so that a later
// ReadLanguageSection into the shared LanguageLine cannot replace it.
std::string CloseCaption;

// Must equal the line height used for drawing, since the frame heights below are whole numbers of
// these lines.
int LineHeight() { return std::max(CharHeight, 16); }
int Metric(plat::Metric m) { return plat::GetSystemMetric(m); }

// False for the background and for lights of LightKind 0. The commands that select many objects at
// once leave these out.
bool Hideable(int o) { return !(ObjectKind[o] == KindLight && LightKind[o] == 0) && ObjectKind[o] != KindBackground; }

// The window's outer rectangle at the remembered position, or centred on the main window.
plat::Rect PlacedRect(int slot, int width, int height) {
    int left = DialogPosition(slot, 0), top = DialogPosition(slot, 1);
    // A left of -1111 marks a slot without a remembered position. Centring uses the main window,
    // or the screen if there is none, and never goes above or left of 0: in a main window from 0
    // to 1000 a width of 400 starts at 300.
    if (left == -1111) {
        const plat::Rect m = plat::WindowExists(MainWindow)
                                 ? plat::GetWindowRect(MainWindow)
                                 : plat::Rect{0, 0, Metric(plat::Metric::ScreenWidth),
                                              Metric(plat::Metric::ScreenHeight)};
        left = std::max((m.left + m.right - width) / 2, 0);
        top = std::max((m.top + m.bottom - height) / 2, 0);
    }
    return {left, top, left + width, top + height};
}

void RememberPosition(int slot, plat::WindowId w) {
    // Reads the live window, so the closing steps must call this before the window is destroyed.
    const plat::Rect r = plat::GetWindowRect(w);
    DialogPosition(slot, 0) = r.left;
    DialogPosition(slot, 1) = r.top;
}

// The frame with its bars: the bars lie outside the frame's drawing area, at its right and below.
void CreateFrameWithBars(plat::WindowId w, int left, int top, int width, int height) {
    // CreateTreeFrame takes the outer size, so borders and bars are added here to leave width x
    // height for drawing. The two calls after it need the frame to exist.
    const int edge = 2 * Metric(plat::Metric::EdgeWidth);
    CreateTreeFrame(w, left, top, width + edge + Metric(plat::Metric::VScrollWidth),
                    height + edge + Metric(plat::Metric::HScrollHeight));
    UpdateTreeScrollBar(TreeVisibleRows, 0);
    MeasureTreeWidth();
}

// ---- Layout of the tree window -------------------------------------------------------------

void BuildCountBox(plat::WindowId w) {
    // Expects section 49 in LanguageLine and the final TreeFrameHeight, because the box stands
    // directly below the frame and its horizontal bar.
    const int CW = CharWidth, CH = CharHeight, x0 = CW;
    const int y = CH / 2 + TreeFrameHeight + 2 * Metric(plat::Metric::EdgeWidth) +
                  Metric(plat::Metric::HScrollHeight) + 4;
    CreateGroupBox(w, CW, y, TreeFrameWidth, CH + 4, "", 0, GroupBoxPanel);
    const int ly = y + 2;
    // Each count stands at its column, or a blank behind its label when the label reaches past it.
    const int blank = ControlTextExtent(w, " ").cx;
    // Returns the slot of the number, not of its label. With a column at 40, a label ending at 45
    // and a blank of 4 the number moves to 49.
    const auto pair = [&](int labelX, const std::string& label, int countX, const char* count) {
        const int slot = CreateLabel(w, labelX, ly, label);
        return CreateLabel(w, std::max(countX, ControlRight[static_cast<std::size_t>(slot)] + blank), ly, count);
    };
    // The slots are filled in the order ShowTreeWindowCounts writes them: selected objects,
    // points, facets. The zeros stand until the first draw of the tree.
    TreeCountLabels[0] = pair(x0 + CW, LanguageLine[2], x0 + 4 * CW, "0000");
    TreeCountLabels[1] = pair(x0 + 9 * CW, LanguageLine[3], x0 + 13 * CW, "000000");
    TreeCountLabels[2] = pair(x0 + 21 * CW, LanguageLine[4], x0 + 25 * CW, "000000");
}

// The legend of the mouse actions (section 50); returns the y below it.
int BuildLegend(plat::WindowId w, int x1, int y) {
    // Replaces the lines of section 49, so the count box has to be built before this. The helpers
    // below move y on as they go, which stacks the blocks without fixed positions.
    ReadLanguageSection(50, 1, 16);
    const int CW = CharWidth, CH = CharHeight, width = 30 * CW;
    const int title = CreateGroupBox(w, x1, y, width, CH + CH / 2, LanguageLine[1], 0, GroupBoxTextBlock);
    SetControlColors(title, plat::GetSysColor(plat::SysColor::InactiveCaption),
                     static_cast<std::int32_t>(plat::GetSysColor(plat::SysColor::InactiveCaptionText)), false);
    y += CH + CH / 2 + 2;
    auto line = [&](const std::string& text) {
        CreateGroupBox(w, x1, y, width, CH + 2, text, 0, GroupBoxTextBlock);
        y += CH + 3;
    };
    auto titled = [&](const std::string& head, const std::string& text) {
        CreateGroupBox(w, x1, y, width, 2 * CH + 4, head, 0, GroupBoxFrame);
        CreateLabel(w, x1 + CW, y + CH - 1, text);
        y += 2 * CH + 6;
    };
    for (int k = 2; k <= 5; ++k) line(LanguageLine[k]);
    titled(LanguageLine[6], LanguageLine[7]);
    line(LanguageLine[8]);
    for (int k = 9; k <= 15; k += 2) titled(LanguageLine[k], LanguageLine[k + 1]);
    return y;
}

// The object group, visibility and edit boxes (section 51); returns the bottom of the edit box.
void BuildCommandBoxes(plat::WindowId w, int x1, int y, int bottom) {
    ReadLanguageSection(51, 1, 15);
    const int CW = CharWidth, CH = CharHeight, width = 30 * CW;
    const int boxH = 2 * CH + 10;
    CreateGroupBox(w, x1, y, width, boxH, LanguageLine[1], 0, GroupBoxFrame);
    CreateLabel(w, x1 + CW, y + CH + 1, LanguageLine[2]);
    GroupCombo = CreateDropDownList(w, x1 + 7 * CW, y + CH - 3, 6 * CW, "d3h4Combo");
    // The entries run from S0 to S7 while the groups are numbered 1 to 8, so list index 0 stands
    // for group 1.
    for (int g = 0; g < 8; ++g) plat::ListAddItem(GroupCombo, "S" + std::to_string(g));
    plat::Bind(GroupCombo, plat::EventKind::Click, [](plat::Event&) { d3h4Combo_Click(); });
    y += boxH + 4;

    CreateGroupBox(w, x1, y, width, boxH, LanguageLine[3], 0, GroupBoxFrame);
    int x = x1 + CW / 2;
    const int by = y + CH;
    // Each entry holds the command for TreeWindowCommand, the line of its caption and the width in
    // characters. Buttons are placed one after another by their widths, with 2 pixels between.
    const struct {
        int command, line, chars;
    } visibility[] = {{1, 4, 5}, {5, 5, 8}, {6, 6, 9}, {2, 7, 5}};
    for (const auto& b : visibility) {
        CreateButton(w, b.command, x, by, b.chars * CW, CH + 4, LanguageLine[b.line], 0, 0, "", "");
        x += b.chars * CW + 2;
    }
    y += boxH + 2;

    // The box reaches down to the count box's bottom, but is not less than four text lines plus 20
    // pixels high, which its three rows of controls need.
    CreateGroupBox(w, x1, y, width, std::max(bottom - y, 4 * CH + 20), LanguageLine[8], 0, GroupBoxFrame);
    int ey = y + CH;
    TreeButtonDuplicate = CreateButton(w, 31, x1 + CW, ey, 12 * CW, CH + 4, LanguageLine[9], 0, 0, "", "");
    DuplicateCombo = CreateDropDownList(w, x1 + 14 * CW, ey, 15 * CW, "d3h71Combo");
    // The list index is stored directly as DuplicateMode, so the three lines must stay in this
    // order.
    for (int k = 10; k <= 12; ++k) plat::ListAddItem(DuplicateCombo, LanguageLine[k]);
    plat::Bind(DuplicateCombo, plat::EventKind::Click, [](plat::Event&) { d3h71Combo_Click(); });
    ey += CH + 6;
    TreeButtonDelete = CreateButton(w, 32, x1 + CW, ey, 12 * CW, CH + 4, LanguageLine[13], 0, 0, "", "");
    ey += CH + 6;
    TreeButtonJoin = CreateButton(w, 35, x1 + CW, ey, 18 * CW, CH + 4, LanguageLine[14], 0, 0, "", "");
    CloseCaption = LanguageLine[15];
}

void BuildTreeWindow(plat::WindowId w) {
    const int CW = CharWidth, CH = CharHeight;
    // Comes first because it sets TreeFrameWidth and TreeFrameHeight from the real client area,
    // and the positions below are computed from them.
    CreateFrameWithBars(w, CW, CH / 2, TreeFrameWidth, TreeFrameHeight);
    ReadLanguageSection(49, 1, 4);
    BuildCountBox(w);
    const int frameRight = CW + TreeFrameWidth + 2 * Metric(plat::Metric::EdgeWidth) +
                           Metric(plat::Metric::VScrollWidth);
    const int x1 = frameRight + CW;
    const int countTop = CH / 2 + TreeFrameHeight + 2 * Metric(plat::Metric::EdgeWidth) +
                         Metric(plat::Metric::HScrollHeight) + 4;
    const int countBottom = countTop + CH + 4;
    const int y = BuildLegend(w, x1, CH / 2);
    BuildCommandBoxes(w, x1, y + 4, countBottom);
    // The close button goes below whichever column is taller: the count box on the left, or the
    // legend with the command boxes on the right.
    const int editBottom = std::max(countBottom, y + 4 + 2 * (2 * CH + 12) + 4 * CH + 20);
    const int close = CreateButton(w, 34, CW, editBottom + 6, x1 + 30 * CW - CW, CH + 6, CloseCaption, ButtonDefault,
                                   0, "", "");
    // A large font makes the right column taller than the frame: the window grows to hold it.
    const plat::Rect client = plat::GetClientRect(w);
    const int needed = ControlBottom[static_cast<std::size_t>(close)] + CH / 2 + 2;
    const int neededWidth = x1 + 30 * CW + CW;
    if (close > 0 && (needed > client.Height() || neededWidth > client.Width())) {
        const plat::Rect outer = plat::GetWindowRect(w);
        // The outer size grows by what the client area lacks: if 620 pixels are needed and 600 are
        // there, the window gets 20 more. Left and top stay, so the placed controls keep their
        // positions.
        plat::MoveWindow(w, outer.left, outer.top, outer.Width() + std::max(neededWidth - client.Width(), 0),
                         outer.Height() + std::max(needed - client.Height(), 0));
    }
}

void ForgetTreeWindowControls() {
    // Control slots are plain numbers that mean nothing once the window's controls are gone. Zero
    // makes the count labels and button updates skip them.
    for (int& slot : TreeCountLabels) slot = 0;
    TreeButtonDuplicate = TreeButtonDelete = TreeButtonJoin = 0;
    GroupCombo = DuplicateCombo = 0;
}

// ---- Commands of the tree window -----------------------------------------------------------

void ShowAllObjects() {
    const int g = ObjectGroup;
    // Visibility is set for all objects before the second pass, which extends the selection to
    // objects with a selected ancestor.
    for (int o = 1; o <= ObjectCount; ++o) ObjectVisible(g, o) = 1;
    for (int o = 1; o <= ObjectCount; ++o)
        if (ObjectSelected(g, o) != 1 && Hideable(o) && HasSelectedAncestor(o)) ObjectSelected(g, o) = 1;
}

void HideAllObjects() {
    const int g = ObjectGroup;
    for (int o = 1; o <= ObjectCount; ++o) {
        // A hidden object does not stay selected here, and no object remains current, so later
        // commands cannot act on something the user no longer sees.
        ObjectVisible(g, o) = 0;
        ObjectSelected(g, o) = 0;
    }
    CurrentObject[g] = 0;
    UpdateSubSelectionFlag();
}

void SelectAllVisible() {
    const int g = ObjectGroup;
    // Objects hidden in the group are left alone, and the current object is kept.
    for (int o = 1; o <= ObjectCount; ++o)
        if (ObjectVisible(g, o) == 1 && Hideable(o)) ObjectSelected(g, o) = 1;
    UpdateSubSelectionFlag();
}

void DeselectAll() {
    const int g = ObjectGroup;
    for (int o = 1; o <= ObjectCount; ++o) ObjectSelected(g, o) = 0;
    CurrentObject[g] = 0;
    UpdateSubSelectionFlag();
}

// Mode 1 duplicates and 0 deletes. The row count may have changed, so the vertical bar and the
// width are brought up to date before the tree is drawn with them.
void DuplicateOrDelete(int mode) {
    plat::SetBusyCursor(true);
    DuplicateOrDeleteSelection(mode);
    plat::SetBusyCursor(false);
    UpdateSubSelectionFlag();
    UpdateTreeScrollBar(TreeVisibleRows, 0);
    MeasureTreeWidth();
    DrawObjectTree();
    DialogModified = 255;
    TreeChanged = 255;
}

// Slot 0 means the button was not created, so it counts as missing even before the control table
// is asked.
bool ButtonExists(int slot) { return slot > 0 && ValidControlSlot(slot); }
bool ButtonEnabled(int slot) { return ButtonExists(slot) && ControlEnabled[static_cast<std::size_t>(slot)] != 0; }

// Commands 1, 2 and 6 share the steps after the switch: redraw, buttons and change flags. The
// others do their own follow-up and return, so a new case must choose one of the two ways.
void TreeWindowCommand(int command) {
    switch (command) {
        case 1:
            ShowAllObjects();
            break;
        case 2:
            HideAllObjects();
            break;
        case 5:
            SelectAllVisible();
            DrawObjectTree();
            UpdateTreeWindowButtons();
            DialogModified = 255;
            ToolStateDirty = 255;
            SceneModified = 255;
            return;
        case 6:
            DeselectAll();
            break;
        case 31:
            DuplicateOrDelete(1);
            return;
        case 32:
            DuplicateOrDelete(0);
            UpdateTreeWindowButtons();
            return;
        case 34:
            // Ends the loop: RunTreeHostTurn returns false once it finds this state at 0.
            DialogLoopState = 0;
            return;
        case 35: {
            const auto s = static_cast<std::size_t>(TreeButtonJoin);
            // The menu opens at the join button's top right corner. Control positions are relative
            // to the window, while the menu is placed on the screen.
            const plat::Point at = plat::ClientToScreen(DialogWindowHandle, {ControlRight[s], ControlTop[s]});
            ShowBooleanMenu(at.x, at.y, false);
            return;
        }
        default:
            return;
    }
    DrawObjectTree();
    UpdateTreeWindowButtons();
    DialogModified = 255;
    TreeChanged = 255;
    SceneModified = 255;
}

void DoPendingRename() {
    // The flag only notes that a rename was asked for. Carrying it out here, between loop turns,
    // keeps it out of the event that set it.
    if (!TreeRenamePending) return;
    RenameObjectFromTree(TreeClickedRow);
    TreeRenamePending = 0;
    DrawObjectTree();
}

// One turn of a tree host's loop: the dialog loop's turn, the pending rename and, in the tree
// window, Del and Ctrl+A; then the command. Returns false when the loop ends.
bool RunTreeHostTurn(const DialogLoopSpec& spec, bool first, bool treeWindow) {
    int pending = 0;
    DialogLoopSpec turn = spec;
    // The dialog loop gets a handler that merely notes the command. The host's own handler runs
    // later, after a pending rename, so a command such as delete does not run ahead of the new
    // name.
    turn.handler = [&pending] { pending = DialogCommand; };
    RunDialogTurn(turn, first);
    // Gives the tree the keyboard at the start; later turns leave the focus to the user.
    if (first && plat::WindowExists(TreeFrameWindow)) plat::SetFocus(TreeFrameWindow);
    DoPendingRename();
    if (treeWindow && pending == 0) {
        // Keys count only when no button command is waiting. Del needs an enabled delete button,
        // as a click would; Ctrl+A arrives as character code 1 and runs command 1, which shows all
        // objects.
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::Delete && ButtonEnabled(TreeButtonDelete))
            pending = 32;
        else if (KeyMessage == plat::kMsgChar && KeyCode == 1)
            pending = 1;
    }
    if (pending == 0) return true;
    // The state is set to a nonzero value before the handler runs, so the loop goes on unless the
    // handler itself sets 0.
    DialogLoopState = DialogCommandPending;
    DialogCommand = static_cast<std::int16_t>(pending);
    spec.handler();
    return DialogLoopState != 0;
}

// The closing steps of the tree window.
void CloseTreeWindow(plat::WindowId w) {
    if (plat::WindowExists(MainWindow)) {
        // The main window is enabled before the dialog goes, since Windows would otherwise pass
        // the activation to another window.
        plat::EnableWindow(MainWindow, true);
        plat::BringToTop(MainWindow);
    }
    DestroyWindowControls(w);
    // Lights of LightKind 1 leave the window unselected in all eight groups, not just the one on
    // show.
    for (int o = 1; o <= ObjectCount; ++o)
        if (ObjectKind[o] == KindLight && LightKind[o] == 1)
            for (int g = 1; g <= 8; ++g) ObjectSelected(g, o) = 0;
    RememberPosition(TreeWindowPositionSlot, w);
    DestroyTreeFrame();
    ForgetTreeWindowControls();
    // The id is held across the call so that the redraw steps after it still run under this
    // window's id; only the last line clears it.
    const std::int16_t owner = Win4DialogId;
    CloseSharedDialogWindow(4);
    Win4DialogId = owner;
    // DialogModified asks for new viewport pictures, TreeChanged for new tool state. Paint
    // messages go out after both, and only if some viewport is dirty.
    if (DialogModified) SetAllViewportsDirty(true);
    if (TreeChanged) ToolStateDirty = 255;
    if (AnyViewportDirty()) PostPaintToDirtyViewports();
    Win4DialogId = 0;
}

}  // namespace

void RunObjectTreeWindow() {
    // SceneModified is cleared for the stay in the window, so that at the end it tells whether
    // anything was changed here. Each way out puts the entry value back or records an undo step.
    const std::uint8_t modifiedOnEntry = SceneModified;
    SceneModified = 0;
    Win4DialogId = OwnerTreeWindow;
    ReadLanguageSection(49, 1, 1);
    const std::string title = LanguageLine[1];

    const int CW = CharWidth, CH = CharHeight, RH = LineHeight();
    TreeVisibleRows = 28;
    // With 16-pixel lines and a character width of 8 this is 160 + 160 = 320, and the height below
    // is 28 * 16 + 6 = 454. Both must be set before BuildTreeWindow uses them.
    TreeFrameWidth = static_cast<std::int16_t>(std::lround(10.0 * RH + 20.0 * CW));
    TreeFrameHeight = static_cast<std::int16_t>(28 * RH + 6);
    TreeAnchorRow = 0;
    const int width = TreeFrameWidth + 33 * CW + Metric(plat::Metric::VScrollWidth) + 8;
    const int height = Metric(plat::Metric::CaptionHeight) + TreeFrameHeight + Metric(plat::Metric::HScrollHeight) +
                       2 * (CH / 2) + 3 * CH + 19 + 2 * Metric(plat::Metric::FixedFrameHeight) + 8;

    plat::WindowParams p;
    p.owner = plat::WindowExists(MainWindow) ? MainWindow : 0;
    p.style = plat::kStyleDialog;
    p.rect = PlacedRect(TreeWindowPositionSlot, width, height);
    p.title = title;
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    const plat::WindowId w = OpenSharedDialogWindow(4, p);
    if (!w) {
        Win4DialogId = 0;
        SceneModified = modifiedOnEntry;
        return;
    }
    Win4DialogId = OwnerTreeWindow;
    // Disabling the main window makes this one modal; CloseTreeWindow enables it again.
    if (plat::WindowExists(MainWindow)) plat::EnableWindow(MainWindow, false);
    SceneChanged = 255;
    DialogModified = 0;
    TreeChanged = 0;

    BuildTreeWindow(w);
    UpdateTreeWindowButtons();

    DialogLoopSpec spec;
    spec.window = w;
    spec.helpTopic = TreeHelpTopic;
    spec.closeCommand = 34;
    // Shows the present group and duplicate mode in the lists. The group counts from 1 and the
    // list from 0; the mode is limited to the three entries.
    spec.prepare = [] {
        plat::SetListIndex(GroupCombo, ObjectGroup - 1);
        plat::SetListIndex(DuplicateCombo, std::clamp<int>(DuplicateMode, 0, 2));
    };
    spec.handler = [] { TreeWindowCommand(DialogCommand); };
    bool first = true;
    while (RunTreeHostTurn(spec, first, true) && plat::WindowExists(w)) first = false;
    CloseTreeWindow(w);

    if (SceneModified) {
        // The step's name is entry 44, or the last entry if the table is shorter: of 30 entries it
        // takes number 29.
        if (!CommonText.empty()) PushUndoStep(CommonText[std::min<std::size_t>(44, CommonText.size() - 1)]);
        else PushUndoStep("");
    } else if (modifiedOnEntry) {
        SceneModified = modifiedOnEntry;
    }
}

void RunObjectTreePopup() {
    // The picker runs inside another dialog and uses the same shared variables, so these are put
    // back on both ways out. The answer is left in ListIndexWork: the chosen object, or 0 for
    // none.
    const std::int16_t treeRows = TreeVisibleRows;
    // The picker's loop ends by clearing the shared loop state; the dialog that opened it goes on
    // with its own.
    const auto callerLoopState = DialogLoopState;
    const auto callerCommand = DialogCommand;
    const auto restoreCaller = [&] {
        TreeVisibleRows = treeRows;
        DialogLoopState = callerLoopState;
        DialogCommand = callerCommand;
    };
    // From here on the drawing code takes the picker's branch, although Win4DialogId still names
    // the window underneath.
    Win8DialogId = OwnerObjectPicker;
    TreeVisibleRows = 20;
    ReadLanguageSection(47, 1, 3);
    const std::string title = LanguageLine[1], cancel = LanguageLine[2], ok = LanguageLine[3];
    const int CW = CharWidth, CH = CharHeight, RH = LineHeight();
    const int edge = 2 * Metric(plat::Metric::EdgeWidth);
    const int width = 37 * CW + Metric(plat::Metric::VScrollWidth) + 7 + edge + 2 * Metric(plat::Metric::FixedFrameWidth);
    const int height = 20 * RH + 6 + Metric(plat::Metric::HScrollHeight) + 2 * CH + 12 +
                       Metric(plat::Metric::CaptionHeight) + 2 * Metric(plat::Metric::FixedFrameHeight) + edge + 8;
    // Taken before the picker opens, because the shared handle may name the picker afterwards.
    const plat::WindowId owner = DialogWindowHandle;
    plat::WindowParams p;
    p.owner = plat::WindowExists(owner) ? owner : (plat::WindowExists(MainWindow) ? MainWindow : 0);
    p.style = plat::kStyleDialog;
    p.rect = PlacedRect(PickerPositionSlot, width, height);
    p.title = title;
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    const plat::WindowId w = OpenSharedDialogWindow(8, p);
    // A failed opening looks like Cancel to the caller: ListIndexWork is 0 and the shared state is
    // restored.
    if (!w) {
        Win8DialogId = 0;
        restoreCaller();
        ListIndexWork = 0;
        return;
    }
    Win8DialogId = OwnerObjectPicker;
    if (plat::WindowExists(owner)) plat::EnableWindow(owner, false);

    TreeFrameWidth = static_cast<std::int16_t>(37 * CW);
    TreeFrameHeight = static_cast<std::int16_t>(20 * RH + 6);
    CreateFrameWithBars(w, 0, 0, TreeFrameWidth, TreeFrameHeight);
    const int client = plat::GetClientRect(w).Width();
    const int by = TreeFrameHeight + edge + Metric(plat::Metric::HScrollHeight) + CH / 2 + 4;
    const int bx = (client - 37 * CW) / 2;
    CreateButton(w, 33, bx, by, 18 * CW, CH + 8, cancel, 0, 0, "", "");
    CreateButton(w, 34, bx + 19 * CW, by, 18 * CW, CH + 8, ok, ButtonDefault, 0, "", "");

    // Nothing is chosen at the start, so closing with OK without picking a row also gives 0.
    ListIndexWork = 0;
    DialogLoopSpec spec;
    spec.window = w;
    spec.closeCommand = 33;
    spec.handler = [] {
        // Cancel drops a row that was already picked; OK leaves ListIndexWork as it is.
        if (DialogCommand == 33) {
            ListIndexWork = 0;
            DialogLoopState = 0;
        } else if (DialogCommand == 34) {
            DialogLoopState = 0;
        }
    };
    bool first = true;
    while (RunTreeHostTurn(spec, first, false) && plat::WindowExists(w)) first = false;

    if (plat::WindowExists(owner)) {
        plat::EnableWindow(owner, true);
        plat::BringToTop(owner);
    }
    DestroyWindowControls(w);
    // Needs the window to be alive still, so it stands before CloseSharedDialogWindow.
    RememberPosition(PickerPositionSlot, w);
    DestroyTreeFrame();
    CloseSharedDialogWindow(8);
    Win8DialogId = 0;
    restoreCaller();
}

void d3h4Combo_Click() {
    if (!GroupCombo) return;
    const int index = plat::GetListIndex(GroupCombo);
    if (index < 0 || index > 7) return;
    ObjectGroup = static_cast<std::int16_t>(index + 1);
    // Keeps the other group list on the same entry if it exists; both use the index counted from
    // 0.
    if (SetCombo && plat::WindowExists(SetCombo)) plat::SetListIndex(SetCombo, index);
    // Selection and current object belong to the group, so both are settled for the new one before
    // the tree is drawn with its marker.
    EnsureCurrentObject(0);
    UpdateSubSelectionFlag();
    DrawObjectTree();
    TreeChanged = 255;
    DialogModified = 255;
}

void d3h71Combo_Click() {
    if (!DuplicateCombo) return;
    const int index = plat::GetListIndex(DuplicateCombo);
    // An index of -1 means no entry is chosen, and the mode then stays as it was.
    if (index >= 0) DuplicateMode = static_cast<std::int16_t>(index);
}

void UpdateTreeWindowButtons() {
    if (Win4DialogId != OwnerTreeWindow || !ButtonExists(TreeButtonDuplicate)) return;
    int count = 0;
    // Counting stops at 3, since the buttons only need to tell none, one, two and more apart:
    // joining takes exactly two objects, the other commands at least one. Hidden objects do not
    // count.
    for (int o = 1; o <= ObjectCount && count < 3; ++o)
        if (ObjectVisible(ObjectGroup, o) == 1 && ObjectSelected(ObjectGroup, o) == 1) ++count;
    bool changed = false;
    auto set = [&changed](int slot, bool enabled) {
        // A button already in the wanted state is not touched, so `changed` reports real changes
        // only.
        if (!ButtonExists(slot) || (ControlEnabled[static_cast<std::size_t>(slot)] != 0) == enabled) return;
        EnableControl(slot, enabled);
        changed = true;
    };
    set(TreeButtonDuplicate, count >= 1);
    set(TreeButtonDelete, count >= 1);
    set(TreeButtonJoin, count == 2);
    // A button that has just been disabled may hold the focus and would take no keys, so the focus
    // goes back to the window.
    if (changed && plat::WindowExists(DialogWindowHandle)) plat::SetFocus(DialogWindowHandle);
}

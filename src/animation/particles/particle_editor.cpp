// The particle-system editor's window, its loop, the list of systems and the common part's
// commands and fields.
#include "animation/particles/particle_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/particle_tables.h"
#include "animation/particles/particle_system_file.h"
#include "desk/desk_hooks.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tree_frame.h"
#include "materials/library_settings.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/tool_settings.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

namespace {

// Goes to OpenDialogWindow and again to CloseDialogWindow, so both calls must name the same slot.
constexpr int PositionSlot = 46;
constexpr int HelpTopic = 71;
constexpr int Section = 42;
// The highest caption index in use is 29, the third page button's (27 + page with page 2). A new
// caption line needs a larger value here, because Lines is cut to this size.
constexpr int SectionLines = 29;
constexpr int UndoTextEntry = 50;
// New, Copy and Load all refuse to go on once ParticleSystemCount has reached this number. Slot 0
// is not counted, so the systems use slots 1..99.
constexpr int SystemLimit = 99;
constexpr std::uint8_t Modified = 255;

// Commands of the common part.
enum Command : int {
    // The numbers serve twice: as the command a control reports and as its index in
    // DialogItemControl. Those of the common part stay at 100 or below, while the pages' tables
    // begin at 101, so one command cannot match both handlers.
    New = 3,
    Delete = 4,
    Copy = 5,
    Name = 8,
    Description = 9,
    Emitter = 11,
    StartFrame = 14,
    EndFrame = 17,
    Every = 21,
    EveryVar = 24,
    Count = 27,
    Over = 31,
    OverVar = 34,
    Lifetime = 38,
    LifetimeVar = 41,
    CountVar = 44,
    Random = 49,
    Scale = 52,
    // The three page buttons use consecutive numbers, so command - PageFirst is the page: 56 - 55
    // = 1 opens the forces page.
    PageFirst = 55,
    PageLast = 57,
    Save = 98,
    Load = 99,
    Close = 100,
};

// A copy is needed because StartPage reads the section of its page into the same LanguageLine that
// these captions came from.
std::vector<std::string> Lines;  // section 42, kept while the window is built
const std::string& Line(int n) { return Lines[static_cast<std::size_t>(n)]; }

// A window handle and not a control slot, so DialogItemControl does not know the list.
// DestroyToolkitControls removes it and sets this back to 0, which the list's functions take as
// "no list".
plat::WindowId SystemList = 0;  // "d13h1listbox"

int Cw() { return CharWidth; }
int Lh() { return CharHeight; }
int H() { return CharHeight / 2; }

int Sel() { return ParticleEditedSystem(); }
std::size_t SelIndex() { return static_cast<std::size_t>(Sel()); }

// Gives the control slot of a command, or 0 when the number lies outside the table. Alive refuses
// 0, so callers can pass the result on without a check of their own.
int ItemSlot(int command) {
    if (command < 0 || static_cast<std::size_t>(command) >= DialogItemControl.size()) return 0;
    return DialogItemControl[static_cast<std::size_t>(command)];
}
void Remember(int command, int slot) {
    if (command >= 0 && static_cast<std::size_t>(command) < DialogItemControl.size())
        DialogItemControl[static_cast<std::size_t>(command)] = static_cast<std::int16_t>(slot);
}
// Tells whether a slot is in use, not whose control it holds. A stale number could therefore match
// another dialog's control, which is why the slot table is zeroed at both ends of the editor's
// life.
bool Alive(int slot) {
    return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)] != 0;
}

// Does nothing when the command has no living control, so values can be stored and shown without
// asking whether the field was created.
void ShowText(int command, const std::string& text) {
    const int slot = ItemSlot(command);
    if (Alive(slot)) SetFieldText(slot, text);
}
void ShowWhole(int command, long long v) { ShowText(command, std::to_string(v)); }
std::string Decimals(double v, int k) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", k, v);
    return text;
}

// A typed or spun whole number: rounded, then kept within lo..hi.
int Whole(double v, int lo, int hi) {
    // NaN has to be caught before the cast, since clamp would let it through and converting it to
    // int is undefined. Limits must satisfy lo <= hi. With 1..9999, 12.6 becomes 13, -4 becomes 1
    // and 20000 becomes 9999. In the default rounding mode a half goes to the even neighbour, so
    // 2.5 becomes 2.
    if (std::isnan(v)) return lo;
    return static_cast<int>(std::clamp(std::nearbyint(v), static_cast<double>(lo), static_cast<double>(hi)));
}
// The counterpart of Whole for fractions: nothing is rounded, and NaN becomes the lower limit.
double Real(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// ---- The window's controls -------------------------------------------------------------------

int SpinAt(plat::WindowId w, int command, int digits, int x, int y, const std::string& caption, double step) {
    const int slot = CreateSpinField(w, command, 0, 0, digits, x, 0, y, caption, "0", step);
    Remember(command, slot);
    return slot;
}
// Aligns the field to the group box instead: placement 2 with offset 1 puts it one character in
// from the right edge.
int SpinRight(plat::WindowId w, int command, int digits, int group, int y, const std::string& caption, double step) {
    const int slot = CreateSpinField(w, command, 0, group, digits, 2, 1, y, caption, "0", step);
    Remember(command, slot);
    return slot;
}
int PushButton(plat::WindowId w, int command, int x, int y, int width, int height, const std::string& caption,
               int flags = 0) {
    const int slot = CreateButton(w, command, x, y, width, height, caption, flags, 0, "", "");
    Remember(command, slot);
    return slot;
}

// Like the other group builders, it returns the y of its lower edge, from which the caller places
// the next group. The height formula must agree with the rows inside and with
// ParticleEditorFrameHeight.
int BuildSystemsGroup(plat::WindowId w, int top) {
    const int cw = Cw(), lh = Lh(), h = H(), height = 9 * lh + 3 * h + 6;
    CreateGroupBox(w, cw, top, 32 * cw, height, Line(2), 0, GroupBoxFrame);
    const int listTop = top + lh + h / 2;
    plat::ControlSpec spec;
    spec.parent = w;
    spec.rect = {2 * cw + 1, listTop, 2 * cw + 1 + 13 * cw, listTop + 7 * lh + 2};
    spec.name = "d13h1listbox";
    SystemList = plat::CreateListBox(spec);
    // List clicks go straight to their procedure and do not pass through DialogCommand, so they
    // work outside the command switch.
    plat::Bind(SystemList, plat::EventKind::Click, [](plat::Event&) { d13h1listbox_Click(); });
    plat::Bind(SystemList, plat::EventKind::KeyPress, ComboBkgVBpath_KeyPress);
    const int pitch = lh + h + 4;
    PushButton(w, New, 17 * cw, listTop, 14 * cw, lh + 4, Line(3));
    PushButton(w, Delete, 17 * cw, listTop + pitch, 14 * cw, lh + 4, Line(4));
    PushButton(w, Copy, 17 * cw, listTop + 2 * pitch, 14 * cw, lh + 4, Line(5));
    Remember(Name,
             CreateEditField(w, Name, 0, 0, 13, 13, 17 * cw, 0, listTop + 3 * pitch + h, "", "", KindTextField, 0));
    Remember(Description, CreateEditField(w, Description, 0, 0, 99, 28, 2 * cw, 0, listTop + 7 * lh + 2 + h / 2, "", "",
                                          KindTextField, 0));
    return top + height;
}

// The emitter button is created without a caption; ShowCommonFields puts the object's name on it.
// The second spin field's caption is the plus-minus sign in UTF-8.
int BuildEmitterGroup(plat::WindowId w, int top) {
    const int cw = Cw(), lh = Lh(), h = H(), height = 3 * lh + 3 * h + 8;
    const int group = CreateGroupBox(w, cw, top, 32 * cw, height, Line(6), 0, GroupBoxFrame);
    const int row = top + lh + h / 2 - 2;
    CreateLabel(w, 2 * cw, row + 2, Line(7));
    PushButton(w, Emitter, 7 * cw, row, 20 * cw, lh + 4, "");
    const int fields = row + lh + h + 4;
    SpinAt(w, Count, 5, 2 * cw, fields, Line(8), 1);
    SpinRight(w, CountVar, 5, group, fields, "\xC2\xB1  ", 1);
    return top + height;
}

// Four rows of a heading and two fields. A row takes 2 * lh + h + 4, so four take 8 * lh + 4 * h +
// 16; the title line lh and a margin h make up the rest of the height. A fifth pair would need a
// larger height here and in ParticleEditorFrameHeight.
int BuildGenerationGroup(plat::WindowId w, int top) {
    const int cw = Cw(), lh = Lh(), h = H(), height = 9 * lh + 5 * h + 16;
    const int group = CreateGroupBox(w, cw, top, 32 * cw, height, Line(9), 0, GroupBoxFrame);
    struct Pair {
        int label, left, leftCaption, right, rightCaption;
    };
    static const Pair pairs[4] = {{10, StartFrame, 11, EndFrame, 12},
                                  {13, Every, 14, EveryVar, 19},
                                  {15, Over, 16, OverVar, 19},
                                  {17, Lifetime, 18, LifetimeVar, 19}};
    int y = top + lh;
    for (const Pair& p : pairs) {
        CreateLabel(w, 2 * cw, y, Line(p.label));
        y += lh;
        SpinAt(w, p.left, 4, 2 * cw, y, Line(p.leftCaption), 1);
        SpinRight(w, p.right, 4, group, y, Line(p.rightCaption), 1);
        y += lh + h + 4;
    }
    return top + height;
}

int BuildRandomGroup(plat::WindowId w, int top) {
    const int cw = Cw(), lh = Lh(), h = H(), height = 3 * lh + 2 * h + 8;
    CreateGroupBox(w, cw, top, 32 * cw, height, Line(20), 0, GroupBoxFrame);
    const int y = top + lh + h / 2 - 2;
    SpinAt(w, Random, 5, 2 * cw, y, Line(21), 0.01);
    const int scale = SpinAt(w, Scale, 5, 2 * cw, y + lh + h / 2 + 4, Line(22), 0.01);
    // The text after the scale field starts one character right of the field's real edge, which is
    // known only once the field exists; slot 0 means it was not created.
    if (scale) CreateLabel(w, ControlRight[static_cast<std::size_t>(scale)] + cw, y + lh + h / 2 + 6, Line(23));
    return top + height;
}

// The buttons share one option group, and the button of the remembered page is created switched
// on. They advance by 11 * cw - 1 at a width of 11 * cw, so neighbours overlap by one pixel: with
// cw = 8 they start at 272, 359 and 446, each 88 wide.
void BuildPageButtons(plat::WindowId w) {
    const int cw = Cw(), lh = Lh();
    const int group = NextOptionGroup(w);
    for (int page = 0; page < 3; ++page) {
        const int flags = ButtonOption | ButtonPageTab | (page == ParticleEditorPage ? ButtonCreatedOn : 0);
        const int command = PageFirst + page;
        Remember(command, CreateButton(w, command, 34 * cw + page * (11 * cw - 1), lh, 11 * cw, lh + 5, Line(27 + page),
                                       flags, group, "", ""));
    }
}

// ---- Values shown ------------------------------------------------------------------------------

void ShowCommonFields() {
    // May be slot 0, the template, while the scene has no systems. The coordinate scale is left
    // out because it belongs to all systems and does not change with the selection.
    const std::size_t s = SelIndex();
    ShowText(Name, ParticleSystemName[s]);
    ShowText(Description, ParticleSystemText[s]);
    const int emitter = ItemSlot(Emitter);
    // A reference outside the object table leaves the button blank instead of reading past
    // ObjectName.
    const int ref = ParticleRefObject[s];
    if (Alive(emitter))
        SetControlCaption(emitter, ref >= 0 && ref < static_cast<int>(ObjectName.size())
                                       ? ObjectName[static_cast<std::size_t>(ref)]
                                       : std::string());
    ShowWhole(Count, ParticleNo[s]);
    ShowWhole(CountVar, ParticleNoVar[s]);
    ShowWhole(StartFrame, ParticleStartFrame[s]);
    ShowWhole(EndFrame, ParticleEndFrame[s]);
    ShowWhole(Every, ParticleGenEveryNFrame[s]);
    ShowWhole(EveryVar, ParticleGenEveryNFrameVar[s]);
    ShowWhole(Over, ParticleGenOverNFrame[s]);
    ShowWhole(OverVar, ParticleGenOverNFrameVar[s]);
    ShowWhole(Lifetime, ParticleLifetime[s]);
    ShowWhole(LifetimeVar, ParticleLifetimeVar[s]);
    ShowText(Random, Decimals(ParticleRandom[s], 2));
}

// ---- Commands ----------------------------------------------------------------------------------

void Refill() {
    // Callers must set the count and the selection first, since both the marked list entry and the
    // values shown are taken from them.
    FillParticleSystemList();
    RefreshParticleFields(1);
}

// Stores the number unchecked. Readers go through ParticleEditedSystem, which limits it to the
// systems that exist.
void SetSelection(int s) { ListIndexWork = s; }

void NewSystem() {
    if (ParticleSystemCount >= SystemLimit) {
        QueueMessage187(SystemLimit);
        return;
    }
    // The count rises before the selection is set, because the selection is clamped to the count;
    // the other way round, a read in between would give the previous system.
    ++ParticleSystemCount;
    SetSelection(ParticleSystemCount);
    if (ParticleSystemCount == 1) {
        // With no systems, the user has been editing slot 0. Those values become system 1, and
        // only then is slot 0 reset for the next time; resetting first would lose them.
        CopyParticleSystem(0, 1);
        InitParticleSystem(0);
    } else {
        InitParticleSystem(ParticleSystemCount);
    }
    Refill();
    SceneModified = Modified;
}

// Closes the gap by moving the later systems down one slot. With 5 systems and 2 selected, 3 goes
// to 2, 4 to 3 and 5 to 4; the count becomes 4 and the selection stays on 2, the former third.
// Deleting number 5 copies nothing and selects 4. Deleting the sole system leaves selection 0, so
// the template is shown.
void DeleteSystem() {
    const int count = ParticleSystemCount;
    if (count <= 0) return;
    const int sel = std::clamp(Sel(), 1, count);
    // Must run upwards: each slot is read before the next turn overwrites it. Downwards, the last
    // system would spread over all the slots.
    for (int i = sel; i <= count - 1; ++i) CopyParticleSystem(i + 1, i);
    ParticleSystemCount = static_cast<std::int16_t>(count - 1);
    SetSelection(std::min(sel, static_cast<int>(ParticleSystemCount)));
    Refill();
    SceneModified = Modified;
}

// Appends the copy after the last system and selects it, so the edits that follow go to the copy
// and not to the source.
void CopySystem() {
    if (ParticleSystemCount <= 0) return;
    if (ParticleSystemCount >= SystemLimit) {
        QueueMessage187(SystemLimit);
        return;
    }
    const int sel = Sel();
    ++ParticleSystemCount;
    CopyParticleSystem(sel, ParticleSystemCount);
    SetSelection(ParticleSystemCount);
    Refill();
    SceneModified = Modified;
}

void ChooseEmitter() {
    const int sel = Sel();
    CallDeskHook(DeskHooks.RunObjectTreePopup);
    const int chosen = ListIndexWork;
    // The object picker returns its choice in ListIndexWork, the variable that also holds the
    // selected system. The selection has to be back before SelIndex is used below, or the emitter
    // would be written to the system numbered like the object.
    SetSelection(sel);
    // Without a valid choice the old emitter stays and the scene is not marked as changed.
    if (chosen <= 0 || chosen > ObjectCount) return;
    const auto o = static_cast<std::size_t>(chosen);
    // Only a mesh whose points are not shown as spheres can emit; other objects bring a message
    // and change nothing.
    if (ObjectKind[o] != KindMesh || ObjectRecordTable[o].PointsAsSpheres != 0) {
        QueueMessage188();
        return;
    }
    ParticleRefObject[SelIndex()] = static_cast<std::int16_t>(chosen);
    const int button = ItemSlot(Emitter);
    if (Alive(button)) SetControlCaption(button, ObjectName[o]);
    SceneModified = Modified;
}

// The file dialogs start in the particle folder; the scene's own path is kept meanwhile.
template <class F>
void InParticleFolder(F&& run) {
    // Must be a copy, since the variable itself is overwritten on the next line.
    const std::string kept = ProjectFilePath;
    ProjectFilePath = ParticleFolder;
    run();
    ProjectFilePath = kept;
}

void LoadSystems() {
    // Checked before the file dialog opens, so the user does not pick a file for which there is no
    // slot.
    if (ParticleSystemCount >= SystemLimit) {
        QueueMessage187(SystemLimit);
        return;
    }
    InParticleFolder([] { LoadParticleSystemFile(); });
    // Selects the last system of the list as it stands after the file dialog.
    SetSelection(ParticleSystemCount);
    Refill();
    SceneModified = Modified;
}

// Keeps a whole-number variation below its value: max(value - 1, 0) when it is not.
template <class T>
void CutCountVariation(T& var, int value, int command) {
    // With value 5, a variation of 4 stays and one of 8 becomes 4. With value 0 the test is passed
    // even by a variation of 0, and the max keeps the result at 0 instead of -1.
    if (var < value) return;
    var = static_cast<T>(std::max(value - 1, 0));
    ShowWhole(command, var);
}

// Keeps two linked rules: Over is at most Every, and it is at least 1 when Every is. Going from 20
// to 5 with Over 10 and variations 7 and 6 gives Over 5 and variations 4 and 4. Every 0 pulls Over
// and both variations to 0; a later 3 lifts Over from 0 to 1.
void StoreEvery(std::size_t s, double typed) {
    ParticleGenEveryNFrame[s] = Whole(typed, 0, 9999);
    const int every = ParticleGenEveryNFrame[s];
    ShowWhole(Every, every);
    CutCountVariation(ParticleGenEveryNFrameVar[s], every, EveryVar);
    if (ParticleGenOverNFrame[s] > every) {
        ParticleGenOverNFrame[s] = static_cast<std::int16_t>(every);
        ShowWhole(Over, every);
        // Needed only where Over shrinks. In the branch below it grows from 0 to 1, and the limit
        // for its variation, max(Over - 1, 0), stays 0.
        CutCountVariation(ParticleGenOverNFrameVar[s], ParticleGenOverNFrame[s], OverVar);
    } else if (ParticleGenOverNFrame[s] == 0 && every >= 1) {
        ParticleGenOverNFrame[s] = 1;
        ShowWhole(Over, 1);
    }
}

// The numeric fields of the common part; false for other commands.
bool StoreCommonField(int command) {
    // Each case limits the typed number, stores it, shows what was stored and then repairs the
    // values that depend on it. The later repairs read the new value, so the order within a case
    // matters.
    const std::size_t s = SelIndex();
    const double v = FieldValue;
    switch (command) {
        case Count:
            ParticleNo[s] = Whole(v, 1, 99999);
            ShowWhole(Count, ParticleNo[s]);
            CutCountVariation(ParticleNoVar[s], ParticleNo[s], CountVar);
            break;
        case CountVar:
            // The upper limit cannot fall below 0, because Count stores at least 1. The variations
            // below guard theirs with max, since their values may be 0.
            ParticleNoVar[s] = Whole(v, 0, ParticleNo[s] - 1);
            ShowWhole(CountVar, ParticleNoVar[s]);
            break;
        case StartFrame:
            ParticleStartFrame[s] = Whole(v, 1, 9999);
            ShowWhole(StartFrame, ParticleStartFrame[s]);
            // A later start pushes the end along: start 50 with end 30 makes the end 50. The
            // EndFrame case keeps the same rule from its side by using the start as its lower
            // limit.
            if (ParticleEndFrame[s] < ParticleStartFrame[s]) {
                ParticleEndFrame[s] = ParticleStartFrame[s];
                ShowWhole(EndFrame, ParticleEndFrame[s]);
            }
            break;
        case EndFrame:
            ParticleEndFrame[s] = Whole(v, ParticleStartFrame[s], 9999);
            ShowWhole(EndFrame, ParticleEndFrame[s]);
            break;
        case Every:
            StoreEvery(s, v);
            break;
        case EveryVar:
            ParticleGenEveryNFrameVar[s] = Whole(v, 0, std::max(ParticleGenEveryNFrame[s] - 1, 0));
            ShowWhole(EveryVar, ParticleGenEveryNFrameVar[s]);
            break;
        case Over: {
            const int every = ParticleGenEveryNFrame[s];
            // The lower limit follows Every: with Every 0 the range is 0..0, with Every 5 it is
            // 1..5.
            ParticleGenOverNFrame[s] = static_cast<std::int16_t>(Whole(v, std::min(every, 1), every));
            ShowWhole(Over, ParticleGenOverNFrame[s]);
            CutCountVariation(ParticleGenOverNFrameVar[s], ParticleGenOverNFrame[s], OverVar);
            break;
        }
        case OverVar:
            ParticleGenOverNFrameVar[s] =
                static_cast<std::int16_t>(Whole(v, 0, std::max(ParticleGenOverNFrame[s] - 1, 0)));
            ShowWhole(OverVar, ParticleGenOverNFrameVar[s]);
            break;
        case Lifetime:
            ParticleLifetime[s] = Whole(v, 0, 9999);
            ShowWhole(Lifetime, ParticleLifetime[s]);
            CutCountVariation(ParticleLifetimeVar[s], ParticleLifetime[s], LifetimeVar);
            break;
        case LifetimeVar:
            ParticleLifetimeVar[s] = Whole(v, 0, std::max(ParticleLifetime[s] - 1, 0));
            ShowWhole(LifetimeVar, ParticleLifetimeVar[s]);
            break;
        case Random:
            ParticleRandom[s] = Real(v, 0.01, 1);
            ShowText(Random, Decimals(ParticleRandom[s], 2));
            break;
        case Scale:
            // A single value for the scene, stored without the system index, so changing it
            // affects every system.
            CoordMapping = Real(v, 0.001, 9.999);
            ShowText(Scale, Decimals(CoordMapping, 3));
            break;
        default:
            // Leaves before the scene is marked as changed. Page commands arrive here too, ahead
            // of their own handler.
            return false;
    }
    SceneModified = Modified;
    return true;
}

void StoreText(int command) {
    const std::size_t s = SelIndex();
    if (command == Name) {
        ParticleSystemName[s] = FieldText;
        ShowText(Name, ParticleSystemName[s]);
        // Names appear in the list, so it is filled anew; a description does not, and needs no
        // refill.
        FillParticleSystemList();
    } else {
        ParticleSystemText[s] = FieldText;
        ShowText(Description, ParticleSystemText[s]);
    }
    SceneModified = Modified;
}

// Covers what the control slots do not track, the list box and the page's combo box, along with
// the page's other controls. The handle is checked first because the window may already have been
// destroyed.
void DestroyToolkitControls() {
    DestroyParticlePage();
    if (SystemList && plat::WindowExists(SystemList)) plat::DestroyWindow(SystemList);
    SystemList = 0;
}

void ForgetItemControls() { std::fill(DialogItemControl.begin(), DialogItemControl.end(), std::int16_t{0}); }

}  // namespace

// ListIndexWork is shared with other dialogs and may lie beyond the current count; clamping here
// keeps table accesses within 0..count.
int ParticleEditedSystem() { return std::clamp(ListIndexWork, 0, static_cast<int>(ParticleSystemCount)); }

// Sum of the four left groups and the three gaps of h between them: 24 * lh + 13 * h + 38 plus 3 *
// h. With a character height of 16 that is 384 + 128 + 38 = 550. The window height and the page
// frame are derived from it, so a change to a group's height must be repeated here.
int ParticleEditorFrameHeight() { return 24 * Lh() + 16 * H() + 38; }

void BuildParticleEditorControls() {
    // The groups are stacked from the top, each starting h below the edge the previous builder
    // returned. The fields hold placeholders afterwards, except the scale, until
    // RefreshParticleFields(1) runs.
    const plat::WindowId w = DialogWindowHandle;
    ForgetItemControls();
    const int h = H();
    int bottom = BuildSystemsGroup(w, h);
    bottom = BuildEmitterGroup(w, bottom + h);
    bottom = BuildGenerationGroup(w, bottom + h);
    bottom = BuildRandomGroup(w, bottom + h);
    const int cw = Cw(), y = bottom + h + 2, height = Lh() + 6;
    PushButton(w, Save, cw, y, 12 * cw, height, Line(24));
    PushButton(w, Load, 14 * cw, y, 12 * cw, height, Line(25));
    PushButton(w, Close, 27 * cw, y, 40 * cw, height, Line(26), ButtonDefault);
    BuildPageButtons(w);
    // The scale of all systems changes only through its own field.
    ShowText(Scale, Decimals(CoordMapping, 3));
}

void FillParticleSystemList() {
    if (!SystemList || !plat::WindowExists(SystemList)) return;
    plat::ListClear(SystemList);
    for (int n = 1; n <= ParticleSystemCount; ++n)
        plat::ListAddItem(SystemList, ParticleSystemName[static_cast<std::size_t>(n)]);
    // List entries count from 0 and systems from 1, hence the minus one; with selection 0 no entry
    // is marked.
    const int sel = Sel();
    if (sel > 0) plat::SetListIndex(SystemList, sel - 1);
}

void RefreshParticleFields(int mode) {
    if (mode == 1) ShowCommonFields();
    RefreshParticlePageFields();
}

void ShowParticlePage(int page) {
    // Without this test, a click on the current page's button would tear down and rebuild the same
    // controls.
    if (page == ParticleEditorPage) return;
    // The old controls go before the new ones are made, because pages reuse command numbers and
    // share one slot table. Only the page's values are then refreshed, as the selected system
    // stays the same.
    DestroyParticlePageControls();
    ParticleEditorPage = static_cast<std::int16_t>(std::clamp(page, 0, 2));
    BuildParticlePage();
    plat::DoEvents();
    RefreshParticleFields(0);
}

void DestroyParticlePageControls() { DestroyParticlePage(); }

void d13h1listbox_Click() {
    if (!SystemList) return;
    const int index = plat::GetListIndex(SystemList);
    // A negative index means that no entry is chosen; the selection and the fields are then left
    // alone.
    if (index < 0 || index >= ParticleSystemCount) return;
    SetSelection(index + 1);
    RefreshParticleFields(1);
}

void HandleParticleEditorCommand() {
    // Takes one pending command, runs it and leaves it pending, so that the page handler can look
    // at it next. Close differs: it sets the state to 0 and returns, which ends the loop.
    if (DialogLoopState != DialogCommandPending) return;
    const int command = DialogCommand;
    switch (command) {
        case New:
            NewSystem();
            break;
        case Delete:
            DeleteSystem();
            break;
        case Copy:
            CopySystem();
            break;
        case Name:
        case Description:
            StoreText(command);
            break;
        case Emitter:
            ChooseEmitter();
            break;
        case Save:
            InParticleFolder([] { SaveParticleSystemFile(Sel()); });
            break;
        case Load:
            LoadSystems();
            break;
        case Close:
            DialogLoopState = 0;
            return;
        default:
            if (command >= PageFirst && command <= PageLast)
                ShowParticlePage(command - PageFirst);
            else
                StoreCommonField(command);
            break;
    }
    // Nested dialogs (the object picker, the file dialogs) run loops of their own.
    DialogLoopState = DialogCommandPending;
    // Written back together with the state, because a nested loop leaves its own last command
    // here, and the page handler could take that number for one of its fields.
    DialogCommand = static_cast<std::int16_t>(command);
}

void RunParticleEditorLoop() {
    // A turn gathers input, turns Escape into a close request and a close request into the Close
    // command, then offers the command to the common handler and after it to the page handler. The
    // loop ends when BeginDialogTurn returns false or a handler sets the state to 0.
    const plat::WindowId w = DialogWindowHandle;
    for (bool first = true;; first = false) {
        if (!BeginDialogTurn(w, first, true, DialogLoopState)) break;
        // The list and the fields are filled while the window is still hidden, so the placeholder
        // zeros do not show.
        if (first) {
            FillParticleSystemList();
            RefreshParticleFields(1);
            plat::ShowWindow(w, true);
        }
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, HelpTopic);
        if (KeyMessage == plat::kMsgChar && KeyCode == plat::vk::Escape)
            DialogCloseRequested = 255;
        else if (KeyMessage == plat::kMsgChar)
            HandleControlKeys(w, DialogLoopState, DialogCommand);
        // Turning the request into the Close command gives Escape and the Close button the same
        // way out.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            DialogLoopState = DialogCommandPending;
            DialogCommand = Close;
        }
        // Here 0 means that this turn brought no command; after the handlers it means that the
        // editor is to close. The two tests must not be swapped or merged.
        if (DialogLoopState == 0) continue;
        HandleParticleEditorCommand();
        if (DialogLoopState == 0) break;
        HandleParticlePageCommand();
        if (DialogLoopState == 0) break;
    }
}

void RunParticleSystemEditor() {
    // The flag is cleared for the session so that at the end it tells whether this editor changed
    // something. With no change the earlier value returns, so unsaved work from before stays
    // marked.
    const std::uint8_t modifiedBefore = SceneModified;
    SceneModified = 0;
    Win4DialogId = OwnerParticleEditor;

    ReadLanguageSection(Section, 1, SectionLines);
    Lines.assign(LanguageLine.begin(),
                 LanguageLine.begin() + std::min<std::size_t>(LanguageLine.size(), SectionLines + 1));
    // Gives indices 0..29 even if the language section is shorter; missing captions are then empty
    // strings instead of reads past the end.
    Lines.resize(SectionLines + 1);

    const int lh = Lh(), h = H();
    const int outerWidth = 68 * Cw() + 6;
    const int clientHeight = 2 * lh + h + ParticleEditorFrameHeight() + 9;
    const plat::WindowId w = OpenDialogWindow(4, Line(1), outerWidth, clientHeight, PositionSlot);
    if (!w) {
        Win4DialogId = 0;
        SceneModified = modifiedBefore;
        return;
    }
    Win4DialogId = OwnerParticleEditor;

    const int last = LastParticleSystem;
    // Returns to the system edited last if its number still exists. Last 4 with 6 systems selects
    // 4; with 2 systems it selects 1, and with none 0.
    SetSelection(last != 0 && last <= ParticleSystemCount ? last : (ParticleSystemCount > 0 ? 1 : 0));

    BuildParticleEditorControls();
    // Comes after the page has been remembered in ParticleEditorPage, and replaces LanguageLine
    // with that page's section.
    BuildParticlePage();

    DialogModified = 0;
    // A request left over from an earlier dialog would otherwise close this one on its first turn.
    DialogCloseRequested = 0;
    RunParticleEditorLoop();

    ReleaseMainWindow();
    // The page's controls and the list go first, then the controls still in the window, then the
    // slot table, and the window itself last.
    DestroyToolkitControls();
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    ForgetItemControls();
    // Read through Sel, so the number remembered lies within the current count.
    LastParticleSystem = static_cast<std::int16_t>(Sel());
    CloseDialogWindow(4, PositionSlot);
    DialogWindowHandle = 0;
    Win4DialogId = 0;

    if (SceneModified) {
        // One undo step covers all edits of the session; its text is empty if the common texts are
        // too short to hold the entry.
        PushUndoStep(CommonText.size() > UndoTextEntry ? CommonText[UndoTextEntry] : std::string());
    } else {
        SceneModified = modifiedBefore;
    }
}

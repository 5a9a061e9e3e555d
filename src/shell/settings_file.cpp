/*
 * Writes the program's settings as a text file of ">" keys with value lines below them, and reads
 * them back. SaveSettingsFile puts out a header, the viewport blocks if asked for, the settings
 * and a closing ">EOF". LoadSettingsFile checks the header, resets the switches and hands each key
 * to ReadSettingsKey, which looks it up in tables and passes over unknown ones. On/off keys carry
 * no value, and their presence means on, so the reset has to come before the body is read.
 * Viewport blocks fill ViewportRecordTable in file order, with gBlockSlot and SavedViewportCount
 * as shared state. Both directions use file channel 1.
 */
#include "shell/settings_file.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

#include "animation/animation_state.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "platform/ui/window.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/value_lines.h"
#include "render/render_settings.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_settings.h"

namespace {

// The reader compares the start of the file with this text, so changing it makes existing settings
// files be refused.
constexpr const char* kSettingsMagic = "BRVK3D-INI";
constexpr int kFolderListCapacity = 8;  // entries 0..7 of a library's folder list
constexpr int kRecentProjectLast = 9;   // RecentProject[0..9]

// The viewport colours the file keeps, by key (colour 5 is not kept).
struct ColorKey {
    const char* key;
    int colour;
};
// Writer and reader both go through this table, so a colour added here is saved and loaded without
// further code.
constexpr ColorKey kColorKeys[] = {
    {">COLOR_OBGRID", 1}, {">COLOR_SELECTEDOBGRID", 2},        {">COLOR_ALLFACETS", 3},
    {">COLOR_WINDOW", 4}, {">COLOR_SELECTEDPOINTEROBGRID", 6}, {">COLOR_SELECTEDFACETS", 7},
};

// The five folder lists, newest first, their entry counts and the library root each list's
// first entry sets.
struct FolderListKey {
    const char* key;
    std::string* root;
    std::int32_t* count;
};
// The position in this table is the library number passed to LibraryFolders(e, lib), so changing
// the order of the rows would attach the lists to the wrong libraries.
const FolderListKey kFolderListKeys[] = {
    {">PROVBPATHS", &ProjectLibraryRoot, &ProjectLibraryFolderCount},
    {">MATVBPATHS", &MaterialLibraryRoot, &MaterialLibraryFolderCount},
    {">BKGVBPATHS", &BackgroundLibraryRoot, &BackgroundLibraryFolderCount},
    {">LSCVBPATHS", &LandscapeLibraryFolder, &LandscapeLibraryFolderCount},
    {">COLVBPATHS", &ColorMapLibraryRoot, &ColorMapLibraryFolderCount},
};

// ---- writing ---------------------------------------------------------------------------------

void WriteTextKey(const char* key, const std::string& text) {
    WriteFileLine(key);
    WriteFileLine(text);
}

void WriteFolderLists() {
    for (int lib = 0; lib < 5; ++lib) {
        // The clamped number is written as the count as well as used for the loop, so the count in
        // the file matches the lines that follow it.
        const int n = std::clamp(*kFolderListKeys[lib].count, 0, kFolderListCapacity);
        value_lines::WriteIntKey(kFolderListKeys[lib].key, n);
        for (int e = 0; e < n; ++e) WriteFileLine(LibraryFolders(e, lib));
    }
}

void WriteRecentProjects() {
    // This is the highest index, not a count: 9 stands for ten entries.
    value_lines::WriteIntKey(">PROPATHS", RecentProjectMaxIndex);
    const int last = std::min<int>(RecentProjectMaxIndex, static_cast<int>(RecentProject.size()) - 1);
    // Empty entries are left out, but the number in the key keeps the place of the others. Entry 2
    // is written as ">PROJECTPATH3" even when entry 1 is empty.
    for (int i = 0; i <= last; ++i)
        if (!RecentProject[static_cast<std::size_t>(i)].empty())
            WriteTextKey((">PROJECTPATH" + std::to_string(i + 1)).c_str(), RecentProject[static_cast<std::size_t>(i)]);
}

void WriteSettingsValues() {
    value_lines::WriteIntKey(">SAVE_VIEWPORTS", SaveViewports);
    // The lowest bit decides, so both 1 and the 255 that the reader stores for OpenGLOn count as
    // on.
    value_lines::WriteSwitch(">SHOWASBOX_ON", (ShowAsBox & 1) != 0);
    value_lines::WriteSwitch(">OPENGL_ON", (OpenGLOn & 1) != 0);
    value_lines::WriteIntKey(">VPGRID", GridOn);
    value_lines::WriteRealKey(">VPGRIDW", GridStep);
    value_lines::WriteSwitch(">VPSNAPON", SnapOn != 0);
    value_lines::WriteIntKey(">VPSNAPM", SnapMode);
    for (const ColorKey& c : kColorKeys)
        value_lines::WriteColorKey(c.key, ViewportColors(c.colour, 1), ViewportColors(c.colour, 2),
                                   ViewportColors(c.colour, 3));
    value_lines::WriteIntKey(">FACETOBCOLOR", FacetObjectColor);
    value_lines::WriteIntKey(">PREVQUAL", PreviewQuality);
    value_lines::WriteIntKey(">PREVRES", PreviewSmall);
    value_lines::WriteIntKey(">AUTOPREVIEW", AutoPreview);
    value_lines::WriteIntKey(">FORCETRACKS", ForceTracks);
    value_lines::WriteIntKey(">ISFORCETRACKCHILDS", ForceTrackChildren);
    value_lines::WriteIntKey(">ISFORCETRACKTREE", ForceTrackTree);
    value_lines::WriteIntKey(">TEMP", TempFolderMode);
    // The folder is the second value line of ">TEMP". It is written even when empty, because the
    // reader takes two lines for this key.
    WriteFileLine(TempFolder);
    WriteFolderLists();
    WriteRecentProjects();
    // Paths 0..3 become ">BITMAPPATH1" to ">BITMAPPATH4". Entry 4 follows the current project and
    // is not kept.
    for (int k = 0; k <= 3; ++k)
        WriteTextKey((">BITMAPPATH" + std::to_string(k + 1)).c_str(), BitmapSearchPaths[static_cast<std::size_t>(k)]);
    value_lines::WriteIntKey(">JPG_COMPRESSION", JpgCompression);
    value_lines::WriteIntKey(">UNDOMAX", UndoMax);
    value_lines::WriteIntKey(">UNDOMEMMAX", UndoMemMax);
    value_lines::WriteIntKey(">DRWPATHMODE", DrawPathMode);
    value_lines::WriteIntKey(">DRWPATHCHILDS", DrawPathChildren);
}

// The viewport blocks. Outside the profile editor the first maximised window is brought back
// to its normal size first, so that every block holds a normal placement beside its state.
void WriteViewportBlocks() {
    if (IsProfileEditorMode(ToolMode)) {
        // In the profile editor the placement comes from the records instead of the windows, so no
        // window is touched.
        for (int s = 1; s <= ViewportCount; ++s) WriteViewportBlock(s, false);
        return;
    }
    int maximised = 0;
    // The search stops at the first maximised window. It must finish before any block is written,
    // since WriteViewportBlock measures the windows as they stand.
    for (int s = 1; s <= ViewportCount && maximised == 0; ++s) {
        const plat::WindowId w = ViewportRecordTable[static_cast<std::size_t>(s)].Window;
        if (!plat::WindowExists(w) || !plat::IsMaximized(w)) continue;
        plat::SetShowState(w, plat::ShowState::Normal);
        maximised = s;
    }
    for (int s = 1; s <= ViewportCount; ++s) WriteViewportBlock(s, s == maximised);
}

// ---- reading ---------------------------------------------------------------------------------

// The slot the keys of the block being read fill; 0 outside a block or in a block beyond the
// ten slots, whose keys are then passed over.
int gBlockSlot = 0;
bool gBlockOpen = false;  // a block was begun and not yet ended

// A value line; false when the file ended on it (the value is then not taken).
bool ReadInt(std::int32_t& v) {
    // v is assigned even when the result is false, so callers read into a local and copy it only
    // on success.
    v = ReadIntLine();
    return !FileEndReached;
}

bool ReadText(std::string& text) {
    text = ReadFileLine();
    return !FileEndReached;
}

// Stores an integer value that indexes a table or a menu only when it lies in first..last.
template <class T>
void ReadIndex(T& target, int first, int last) {
    std::int32_t v;
    // The value line is used up in any case. A number out of range leaves the target as it was: 12
    // for a range of 0..9 changes nothing.
    if (ReadInt(v) && v >= first && v <= last) target = static_cast<T>(v);
}

template <class T>
void ReadPlain(T& target) {
    // Takes any integer, converted to the target's type. The target keeps its value if the file
    // ended on this line.
    std::int32_t v;
    if (ReadInt(v)) target = static_cast<T>(v);
}

void ReadColorLine(int colour) {
    double r, g, b;
    ReadRealTripleLine(r, g, b);
    if (FileEndReached) return;
    // The file holds 0..255 and the program fractions of 1, so 51 becomes 0.2.
    ViewportColors(colour, 1) = r / 255.0;
    ViewportColors(colour, 2) = g / 255.0;
    ViewportColors(colour, 3) = b / 255.0;
}

// A folder list of n entries; at most eight are taken, and an empty list keeps the one before.
void ReadFolderList(int lib) {
    std::int32_t n;
    if (!ReadInt(n) || n < 1) return;
    // The entries are collected here first, so the stored list is not touched until at least one
    // has been read.
    std::string entries[kFolderListCapacity];
    int taken = 0;
    // With a count of 12 eight entries are read. The other four lines do not begin with ">", so
    // ReadSettingsBody passes over them.
    for (; taken < std::min(n, kFolderListCapacity); ++taken)
        if (!ReadText(entries[taken])) break;
    if (taken < 1) return;
    // A list cut short by the end of the file keeps the entries that were read, and the count is
    // set to match. The newest entry also becomes the library's root.
    for (int e = 0; e < taken; ++e) LibraryFolders(e, lib) = entries[e];
    *kFolderListKeys[lib].count = taken;
    *kFolderListKeys[lib].root = entries[0];
}

void BeginViewportBlock() {
    gBlockOpen = true;
    if (SavedViewportCount >= ViewportCapacity) {
        gBlockSlot = 0;  // an eleventh block has no slot
        return;
    }
    // Counted when the block begins, so slots are filled 1, 2, 3 in file order. ReadSettingsBody
    // takes the last one off again if the file ends inside the block.
    ++SavedViewportCount;
    gBlockSlot = SavedViewportCount;
    ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(gBlockSlot)];
    // The block names a state only when the window was maximised or minimised, so it must start as
    // normal here or a value from before would remain.
    r.State = 0;
    r.BackdropOn = 0;
    r.BackdropPixels.clear();
    r.ColorBuffer.clear();
    r.DepthBuffer.clear();
    ViewportBitmapFile[static_cast<std::size_t>(gBlockSlot)] = "test.tga";
}

// The keys of a viewport block; false when the key is none of them.
bool ReadViewportKey(const std::string& key) {
    // Static, so the table is built on the first call and reused. Each handler gets the record to
    // fill and its slot and reads its own value line, if the key has one.
    static const std::unordered_map<std::string, std::function<void(ViewportRecord&, int)>> keys = {
        {">VIEW", [](ViewportRecord& r, int) { ReadIndex(r.ViewType, 0, 6); }},
        {">VPSHADING", [](ViewportRecord& r, int) { ReadIndex(r.Shading, 0, 4); }},
        {">VPLINES", [](ViewportRecord& r, int) { ReadIndex(r.Lines, 0, 5); }},
        {">VPNORMALS", [](ViewportRecord& r, int) { ReadPlain(r.Normals); }},
        {">VPSKIN_TRANS", [](ViewportRecord& r, int) { ReadPlain(r.SkinSeeThrough); }},
        {">VPSKIN_HIDE", [](ViewportRecord& r, int) { ReadPlain(r.SkinHidden); }},
        {">VPBONE_HIDE", [](ViewportRecord& r, int) { ReadPlain(r.BonesHidden); }},
        {">VPBITMAPON", [](ViewportRecord& r, int) { ReadPlain(r.BackdropOn); }},
        {">VPBITMAP",
         [](ViewportRecord&, int slot) {
             // The file name is kept in a table beside the records, which is why the handlers are
             // given the slot as well.
             std::string text;
             if (ReadText(text)) ViewportBitmapFile[static_cast<std::size_t>(slot)] = text;
         }},
        {">VPZOOMED", [](ViewportRecord& r, int) { r.State = 1; }},
        {">VPICONIC", [](ViewportRecord& r, int) { r.State = 2; }},
        {">VPPOSITION",
         [](ViewportRecord& r, int) {
             // Read into locals so that a pair cut off by the end of the file leaves the record's
             // position unchanged.
             std::int16_t x, y;
             ReadShortPairLine(x, y);
             if (FileEndReached) return;
             r.X = x;
             r.Y = y;
         }},
        {">VPSIZE",
         [](ViewportRecord& r, int) {
             std::int16_t w, h;
             ReadShortPairLine(w, h);
             if (FileEndReached) return;
             r.Width = w;
             r.Height = h;
         }},
    };
    // Beginning and ending a block are handled ahead of the table because they work without a
    // valid slot, as an eleventh block has none.
    if (key == ">SET_VIEWPORT") {
        BeginViewportBlock();
        return true;
    }
    if (key == ">END_VIEWPORT") {
        gBlockOpen = false;
        return true;
    }
    const auto it = keys.find(key);
    if (it == keys.end()) return false;
    if (gBlockSlot == 0) {
        // A block key outside a block, or of a block beyond the table: its value line is passed
        // over as a line without ">".
        return true;
    }
    it->second(ViewportRecordTable[static_cast<std::size_t>(gBlockSlot)], gBlockSlot);
    return true;
}

// ">PROJECTPATH1" .. ">PROJECTPATH10": recent project k - 1.
bool ReadRecentProjectKey(const std::string& key) {
    static const std::string prefix = ">PROJECTPATH";
    // rfind with position 0 can match at the start alone, so this tests whether the key begins
    // with the prefix.
    if (key.rfind(prefix, 0) != 0) return false;
    const std::string number = key.substr(prefix.size());
    // At most two digits reach std::stoi, which would otherwise throw on letters or on a number
    // too large. A malformed key still returns true, as it belongs to no other reader.
    if (number.empty() || number.size() > 2 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return true;
    const int k = std::stoi(number);
    std::string path;
    // The number is checked before the path is read. For 0 or 11 the path line stays unread and is
    // passed over later as a line without ">".
    if (k < 1 || k > kRecentProjectLast + 1 || !ReadText(path)) return true;
    // The list may be shorter than ten entries, so it is grown before it is indexed.
    if (RecentProject.size() < static_cast<std::size_t>(kRecentProjectLast + 1))
        RecentProject.resize(kRecentProjectLast + 1);
    RecentProject[static_cast<std::size_t>(k - 1)] = path;
    return true;
}

// ">BITMAPPATH1" .. ">BITMAPPATH4".
bool ReadBitmapPathKey(const std::string& key) {
    for (int k = 0; k <= 3; ++k) {
        if (key != ">BITMAPPATH" + std::to_string(k + 1)) continue;
        std::string path;
        if (ReadText(path)) BitmapSearchPaths[static_cast<std::size_t>(k)] = path;
        return true;
    }
    return false;
}

void ReadSettingsKey(const std::string& key) {
    // Keys with a value read their own lines, while the switches just store the on value. A key
    // written in WriteSettingsValues needs its counterpart here or in one of the readers called
    // below.
    static const std::unordered_map<std::string, std::function<void()>> keys = {
        {">SAVE_VIEWPORTS", [] { ReadPlain(SaveViewports); }},
        {">SHOWASBOX_ON", [] { ShowAsBox = 1; }},
        {">OPENGL_ON", [] { OpenGLOn = 255; }},
        {">VPGRID", [] { ReadPlain(GridOn); }},
        {">VPGRIDW",
         [] {
             const double step = ReadRealLine();
             if (!FileEndReached) GridStep = step;
         }},
        {">VPSNAPON", [] { SnapOn = 255; }},
        {">VPSNAPM", [] { ReadIndex(SnapMode, 0, 9); }},
        {">FACETOBCOLOR", [] { ReadPlain(FacetObjectColor); }},
        {">PREVQUAL", [] { ReadPlain(PreviewQuality); }},
        {">PREVRES", [] { ReadPlain(PreviewSmall); }},
        {">AUTOPREVIEW", [] { ReadPlain(AutoPreview); }},
        {">FORCETRACKS", [] { ReadPlain(ForceTracks); }},
        {">ISFORCETRACKCHILDS", [] { ReadPlain(ForceTrackChildren); }},
        {">ISFORCETRACKTREE", [] { ReadPlain(ForceTrackTree); }},
        {">TEMP",
         [] {
             std::int32_t mode;
             std::string folder;
             // Mode and folder are taken together or not at all, so a file that ends between them
             // cannot pair a new mode with the old folder.
             if (ReadInt(mode) && ReadText(folder)) {
                 TempFolderMode = mode;
                 TempFolder = folder;
             }
         }},
        {">PROPATHS", [] { ReadIndex(RecentProjectMaxIndex, 0, kRecentProjectLast); }},
        {">JPG_COMPRESSION", [] { ReadPlain(JpgCompression); }},
        // The undo tables hold 99 steps; a stack without room for its base state is no stack.
        {">UNDOMAX", [] { ReadIndex(UndoMax, 1, 99); }},
        {">UNDOMEMMAX", [] { ReadPlain(UndoMemMax); }},
        {">DRWPATHMODE", [] { ReadPlain(DrawPathMode); }},
        {">DRWPATHCHILDS", [] { ReadPlain(DrawPathChildren); }},
    };
    if (const auto it = keys.find(key); it != keys.end()) {
        it->second();
        return;
    }
    // These keys come from the same tables the writer uses, so they are compared one by one after
    // the main table has missed.
    for (const ColorKey& c : kColorKeys)
        if (key == c.key) return ReadColorLine(c.colour);
    for (int lib = 0; lib < 5; ++lib)
        if (key == kFolderListKeys[lib].key) return ReadFolderList(lib);
    if (ReadViewportKey(key) || ReadRecentProjectKey(key) || ReadBitmapPathKey(key)) return;
    // Any other key is passed over; its value lines do not begin with ">".
}

bool ReadSettingsHeader() {
    if (ReadFileMagic(std::string(kSettingsMagic).size()) != kSettingsMagic) return false;
    if (ReadFileLine() != "VERSION") return false;
    // The version and the date are read to move past them and are not compared, so a file of any
    // version is accepted.
    ReadRealLine();
    if (ReadFileLine() != "DATE") return false;
    ReadFileLine();
    return !FileEndReached;
}

// Settings with a value keep what they had when their key is absent. The switches have to be
// cleared, because a key that is absent is how the file says off.
void ResetBeforeReading() {
    SavedViewportCount = 0;
    ShowAsBox = 0;
    GridOn = 1;
    SnapOn = 0;
    OpenGLOn = 0;
    DrawPathMode = 1;
    DrawPathChildren = 0;
}

void ReadSettingsBody() {
    gBlockSlot = 0;
    gBlockOpen = false;
    for (;;) {
        const std::string line = ReadFileLine();
        // A complete file stops at ">EOF". A line on which the file itself ended is dropped
        // instead of being taken as a key.
        if (line == ">EOF" || FileEndReached) break;
        // Lines without ">" are the values of keys that were passed over, so an unknown key needs
        // no knowledge of how many lines it has.
        if (line.empty() || line[0] != '>') continue;
        ReadSettingsKey(line);
    }
    // A block cut off by the end of the file holds no whole placement: it is not reopened.
    if (gBlockOpen && gBlockSlot != 0 && FileEndReached) --SavedViewportCount;
}

}  // namespace

void WriteViewportBlock(int slot, bool maximised) {
    ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(slot)];
    WriteFileLine(">SET_VIEWPORT");
    value_lines::WriteIntKey(">VIEW", r.ViewType);
    value_lines::WriteIntKey(">VPSHADING", r.Shading);
    value_lines::WriteIntKey(">VPLINES", r.Lines);
    value_lines::WriteIntKey(">VPNORMALS", r.Normals);
    value_lines::WriteIntKey(">VPSKIN_TRANS", r.SkinSeeThrough);
    value_lines::WriteIntKey(">VPSKIN_HIDE", r.SkinHidden);
    value_lines::WriteIntKey(">VPBONE_HIDE", r.BonesHidden);
    value_lines::WriteIntKey(">VPBITMAPON", r.BackdropOn);
    WriteTextKey(">VPBITMAP", ViewportBitmapFile[static_cast<std::size_t>(slot)]);
    // Starts from the record's placement, which is what the profile editor writes; in the other
    // modes the window's real rectangle replaces it below.
    std::int32_t x = r.X, y = r.Y, width = r.Width, height = r.Height;
    if (IsProfileEditorMode(ToolMode)) {
        value_lines::WriteSwitch(">VPZOOMED", r.State == 1);
        value_lines::WriteSwitch(">VPICONIC", r.State == 2);
    } else {
        if (maximised) {
            // WriteViewportBlocks has already brought this window back to normal size, so its
            // former state comes from the argument and not from the window.
            WriteFileLine(">VPZOOMED");
        } else if (plat::IsMinimized(r.Window)) {
            WriteFileLine(">VPICONIC");
            // Restored before the rectangle is read, since a minimised window would give the size
            // of its icon. The state line has already been written by then.
            plat::SetShowState(r.Window, plat::ShowState::Normal);
        }
        // The outer rectangle of a child window is in its parent's (MainClientWindow's) client
        // coordinates.
        const plat::Rect outer = plat::GetWindowRect(r.Window);
        x = outer.left;
        y = outer.top;
        width = outer.Width();
        height = outer.Height();
    }
    WriteFileLine(">VPPOSITION");
    WriteIntPairLine(x, y);
    WriteFileLine(">VPSIZE");
    WriteIntPairLine(width, height);
    WriteFileLine(">END_VIEWPORT");
}

void SaveSettingsFile(int withLayout) {
    // Cleared first, so that a failure left from an earlier file is not reported for this one.
    WriteFailed = 0;
    WriteBudget = DiskWriteBudget(SettingsFile);
    // The new file is written beside the old one and takes its place only when written whole.
    if (OpenFileForWriting(SettingsFile, 1)) {
        WriteFileLine(kSettingsMagic);
        WriteFileLine("VERSION");
        WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
        WriteFileLine("DATE");
        WriteFileLine(FileDateText());
        // Without the layout the new file has no blocks at all, so the next reading leaves
        // SavedViewportCount at 0.
        if (withLayout == 1) WriteViewportBlocks();
        WriteSettingsValues();
        WriteFileLine(">EOF");
    }
    // Closed whether or not opening worked, and before WriteFailed is tested, so a failure
    // recorded up to this point is still reported.
    CloseFileChannel(1);
    if (WriteFailed) {
        QueueFileErrorMessage();
        MessageState = 0;
    }
}

void LoadSettingsFile() {
    // A missing file queues a message and leaves the current settings in force.
    if (!plat::IsRegularFile(SettingsFile)) {
        QueueSettingsFileMessage();
    } else {
        SetMousePointer(2);
        // The header is checked before ResetBeforeReading, so a file of another kind does not
        // change any setting.
        if (!OpenFileForReading(SettingsFile, 1) || !ReadSettingsHeader()) {
            QueueSettingsFileMessage();
        } else {
            ResetBeforeReading();
            ReadSettingsBody();
        }
    }
    CloseFileChannel(1);
    // Done on every path, because the colour bytes are also needed when no file was read and the
    // colours are those already set.
    DeriveViewportColorBytes();
}

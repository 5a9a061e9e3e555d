// The libraries' shared thumbnail browser: scan, atlas, grid drawing, hit test, scrolling,
// subfolders, roots and recent roots.
#include "materials/library_browser.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/dialog_windows.h"
#include "generators/landscape_file.h"
#include "generators/landscape_library.h"
#include "materials/color_map_file.h"
#include "materials/library_thumbnails.h"
#include "materials/material_editor_state.h"
#include "materials/material_library.h"
#include "materials/project_library.h"
#include "model/program_paths.h"
#include "platform/gfx/dc.h"
#include "platform/image/image_dc.h"
#include "platform/sys/memory.h"
#include "platform/sys/paths.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_settings.h"

namespace {

// Runs five file libraries through one set of functions, each of which takes a library number and
// finds its member in a static table. A member points to the library's grid, root, subfolder and
// name list, and holds the attached controls. ScanLibraryFolder turns a folder into sorted names
// and an atlas of thumbnails, UpdateLibraryScroll fits the scroll bar to the item count, and
// DrawThumbnailGrid paints the visible part of the atlas. A change of folder needs these three in
// that order. Mouse events go the other way, from a point to an item number, and items count from
// 1.
constexpr int ScrollPage = 5;
constexpr int RootTitleSection = 270;

void LoadSelectedColorMap() { LoadColorMapFile(); }
// A double-click action is called without arguments, so this wrapper supplies the command.
void OpenSelectedProject() { OpenLibraryProject(CommandOpenMerge[0]); }

// The pointers refer to state that lives outside the member and is shared with other code; the
// member owns none of it.
LibraryMember MakeMember(int library, ThumbnailGrid* grid, std::string* root, std::string* subfolder,
                         std::vector<std::string>* names, const char* extension, int window, int browse, int recent,
                         std::vector<int> items) {
    LibraryMember m;
    m.library = library;
    m.grid = grid;
    m.root = root;
    m.subfolder = subfolder;
    m.names = names;
    m.extension = extension;
    m.windowNumber = window;
    m.browseCommand = browse;
    m.recentCommand = recent;
    m.itemCommands = std::move(items);
    return m;
}

// The table of members by library number. Backgrounds get their thumbnail reader and
// double-click action with their library.
LibraryMember* Members() {
    // The position in this array must equal the library's number, since LibraryMemberOf uses the
    // number as an index. Four libraries share LibraryFileList, so scanning one replaces the names
    // of the other three; the colour maps have their own list.
    static LibraryMember members[5] = {
        MakeMember(ProjectLibrary, &ProjectGrid, &ProjectLibraryRoot, &ProjectLibrarySubfolder, &LibraryFileList,
                   ".QVO", 4, 1, 2, {5, 6, 7, 8, 9}),
        MakeMember(MaterialLibrary, &MaterialGrid, &MaterialLibraryRoot, &MaterialLibrarySubfolder, &LibraryFileList,
                   ".MAT", 4, 317, 318, {53, 195}),
        MakeMember(BackgroundLibrary, &BackgroundGrid, &BackgroundLibraryRoot, &BackgroundLibrarySubfolder,
                   &LibraryFileList, ".QVS", 4, 180, 181, {66, 67}),
        MakeMember(LandscapeLibrary, &LandscapeGrid, &LandscapeLibraryFolder, &LandscapeLibrarySubfolder,
                   &LibraryFileList, ".QVF", 4, 50, 51, {85, 86}),
        MakeMember(ColorMapLibrary, &ColorMapGrid, &ColorMapLibraryRoot, &ColorMapLibrarySubfolder, &ColorMapFileList,
                   ".QVC", 8, 16, 17, {14, 15}),
    };
    // These settings are made once. The same objects later hold the attached controls and anything
    // set by other code, and these must survive further calls.
    static bool filled = false;
    if (!filled) {
        filled = true;
        members[ProjectLibrary].readThumbnail = ReadProjectThumbnail;
        members[ProjectLibrary].doubleClickAction = OpenSelectedProject;
        LibraryMember& material = members[MaterialLibrary];
        material.readThumbnail = ReadMaterialThumbnail;
        material.doubleClickAction = LoadMaterialOnDoubleClick;
        material.previewGuardsAll = true;
        material.remembersFolderPlace = true;
        members[BackgroundLibrary].previewGuardsAll = true;
        members[BackgroundLibrary].remembersFolderPlace = true;
        members[LandscapeLibrary].readThumbnail = ReadLandscapeThumbnail;
        members[LandscapeLibrary].doubleClickAction = LoadLandscapeFile;
        LibraryMember& colors = members[ColorMapLibrary];
        colors.readThumbnail = DrawColorMapThumbnail;
        colors.doubleClickAction = LoadSelectedColorMap;
        colors.previewGuardsWheel = true;
    }
    return members;
}

// True while a preview render runs and this library refuses clicks and folder changes for that
// time.
bool Guarded(const LibraryMember& m) { return EditorPreviewRender && m.previewGuardsAll; }

// Only a to z change; the bytes of other UTF-8 characters pass through untouched.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The extension must be given in capitals with its dot, because only the name's end is converted:
// "Stone.mat" matches ".MAT".
bool HasExtension(const std::string& name, const char* extension) {
    const std::string e = extension;
    return name.size() >= e.size() && Upper(name.substr(name.size() - e.size())) == e;
}

// The text after the last separator and before the last ".".
std::string NameOf(const std::string& entry) {
    std::string name = entry;
    const std::size_t sep = name.find_last_of("\\/");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    // Only the last dot counts, so "oak.v2.mat" gives "oak.v2".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

// The highest useful top row: 23 items in 4 columns make 6 rows, and with 4 rows visible the
// result is 2. It is negative when the rows do not fill the frame, so callers must expect that.
int MaxTop(const ThumbnailGrid& g) {
    if (g.Columns < 1) return 0;
    return (g.ItemCount + g.Columns - 1) / g.Columns - g.VisibleRows;
}

// The outer max comes last, so a negative MaxTop still ends at row 0.
void ClampTopRow(ThumbnailGrid& g) { g.TopRow = std::max(0, std::min(g.TopRow, MaxTop(g))); }

// The registry is numbered from 1 to ControlCount. Window and command must both match, as
// different windows may use the same command number; 0 means not found.
int FindSlot(plat::WindowId window, int command) {
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& r = ControlRegistry[static_cast<std::size_t>(e)];
        if (r[RegistryWindow] == static_cast<std::int32_t>(window) && r[RegistryCommand] == command)
            return r[RegistrySlot];
    }
    return 0;
}

void EnableItemButtons(const LibraryMember& m, bool on) {
    const plat::WindowId w = LibraryWindow(m);
    if (!w) return;
    for (int command : m.itemCommands) {
        // A button is touched only if its state really changes.
        const int slot = FindSlot(w, command);
        if (slot > 0 && (ControlEnabled[static_cast<std::size_t>(slot)] != 0) != on) EnableControl(slot, on);
    }
}

// Frees the memory first, then asks for the new atlas; false when it cannot be had.
bool MakeAtlas(ThumbnailGrid& g, int count) {
    // clear alone keeps the capacity, so shrink_to_fit is asked to give the old memory back before
    // free memory is measured.
    g.AtlasPixels.clear();
    g.AtlasPixels.shrink_to_fit();
    g.AtlasWidth = 10 * g.ThumbWidth;
    // Ten thumbnails per atlas row. 23 items need 3 rows; 20 items also get 3, with the last one
    // spare.
    g.AtlasHeight = (count / 10 + 1) * g.ThumbHeight;
    // Widened to 64 bits before multiplying, so that a large atlas cannot overflow an int. Each
    // pixel takes 3 bytes.
    const std::uint64_t bytes = static_cast<std::uint64_t>(g.AtlasWidth) * g.AtlasHeight * 3;
    if (bytes > plat::FreePhysicalMemory() || bytes > g.AtlasPixels.max_size()) return false;
    try {
        // Zero fill makes a cell black until a reader draws into it.
        g.AtlasPixels.assign(static_cast<std::size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        g.AtlasPixels.clear();
        return false;
    }
    return true;
}

// Redraws the grid and sets the scroll bar's value after TopRow changed.
void ShowTopRow(const LibraryMember& m) {
    // Used where the row changed without the scroll bar, as with the wheel; the bar then has to be
    // told its new value.
    DrawThumbnailGrid(*m.grid, m.library);
    if (m.scrollBar && plat::WindowExists(m.scrollBar)) plat::SetScrollValue(m.scrollBar, m.grid->TopRow);
}

// The label, list, scan, scroll bar, grid and settings file after the root changed.
void FollowNewRoot(LibraryMember& m) {
    // A label slot of 0 means the window has no label for the root.
    if (m.rootLabel > 0) {
        std::string root = ShownLibraryFolder(*m.root);
        FitTextIntoLabel(m.rootLabel, root);
    }
    // Must come before the scan: filling the combo clears a subfolder that the new root does not
    // have, and the scan reads root plus subfolder.
    FillLibraryFolderCombo(m.library);
    ScanLibraryFolder(m.library);
    UpdateLibraryScroll(m.library);
    DrawThumbnailGrid(*m.grid, m.library);
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
}

// Entry j of the recent list moves to entry 0; entries 0 .. j - 1 move down one place.
void MoveRecentToFront(int library, int j) {
    if (j <= 0) return;
    // A copy, because the loop below overwrites entry j. With j = 2 the list A, B, C becomes C, A,
    // B.
    const std::string moved = LibraryFolders(j, library);
    for (int e = j; e > 0; --e) LibraryFolders(e, library) = LibraryFolders(e - 1, library);
    LibraryFolders(0, library) = moved;
}

int MeasureInDialog(const std::string& text);
// ShortenTextToWidth takes a plain function pointer, which cannot carry a window. FitTextIntoLabel
// therefore puts the label's window here before measuring.
plat::WindowId gMeasureWindow = 0;
int MeasureInDialog(const std::string& text) { return ControlTextExtent(gMeasureWindow, text).cx; }

// Bytes of the first n characters of a UTF-8 text, and its length in characters.
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted, so "é" with its two bytes
    // counts as one character.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}
// Gives the byte where a character starts, counting from 0: in "aéb" character 2 starts at byte 3.
// A number past the end gives the text's size, which substr accepts.
std::size_t ByteOfCharacter(const std::string& text, std::size_t character) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (n == character) return i;
        ++n;
    }
    return text.size();
}

}  // namespace

// An out-of-range number is pulled to the nearest library, so the returned reference is always
// valid.
LibraryMember& LibraryMemberOf(int library) { return Members()[std::clamp(library, 0, 4)]; }

// Returns 0 for a window that is closed, so callers need only one test.
plat::WindowId LibraryWindow(const LibraryMember& m) {
    const plat::WindowId w = m.windowNumber == Win8Number ? Win8Handle : DialogWindowHandle;
    return w && plat::WindowExists(w) ? w : 0;
}

bool ConfirmLibraryFileDelete(plat::WindowId owner, const std::string& file) {
    constexpr int DeleteQuestionSection = 254;
    const std::string line1 = MessageSectionText(DeleteQuestionSection, 1);
    const std::string both = MessageSectionText(DeleteQuestionSection, 2);
    // The file name goes between the first text and what the second text holds beyond that length.
    // The min keeps substr from throwing if the second text is the shorter one.
    std::string text = line1 + file + both.substr(std::min(line1.size(), both.size()));
    // "|" marks a line break in the message texts.
    std::replace(text.begin(), text.end(), '|', '\n');
    return plat::MessageBox(owner, text, ProgramTitle, plat::BoxButtons::YesNo, plat::BoxIcon::Question) ==
           plat::kIdYes;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Each column takes the thumbnail plus 10 pixels, and 10 more close the right side: 4 columns of
// 100 give 450. This must agree with the positions in DrawThumbnailGrid and ThumbnailItemAt.
int ThumbnailFrameWidth(const ThumbnailGrid& g) { return g.Columns * (g.ThumbWidth + 10) + 10; }
int ThumbnailFrameHeight(const ThumbnailGrid& g) { return g.VisibleRows * (g.ThumbHeight + CharHeight + 7) + 10; }

// Connects a library to the controls of a newly built window. Controls may be 0 if the window
// lacks them. Nothing is scanned here, so the grid stays undrawn until ScanLibraryFolder fills the
// atlas.
void AttachLibraryControls(int library, plat::WindowId frame, plat::WindowId scrollBar, plat::WindowId folderCombo,
                           int rootLabel) {
    LibraryMember& m = LibraryMemberOf(library);
    m.grid->FrameWindow = frame;
    m.scrollBar = scrollBar;
    m.folderCombo = folderCombo;
    m.rootLabel = rootLabel;
    m.grid->AtlasPixels.clear();
    using plat::EventKind;
    if (frame) {
        // The handlers capture the library number and look the member up at each event.
        plat::Bind(frame, EventKind::Paint,
                   [library](plat::Event&) { DrawThumbnailGrid(*LibraryMemberOf(library).grid, library); });
        plat::Bind(frame, EventKind::MouseDown,
                   [library](plat::Event& e) { LibraryFrameMouseDown(library, e.button, e.x, e.y); });
        // The double click is passed on as a left-button one, which LibraryFrameDblClick requires.
        plat::Bind(frame, EventKind::DblClick,
                   [library](plat::Event& e) { LibraryFrameDblClick(library, plat::kLeftButton, e.x, e.y); });
        plat::Bind(frame, EventKind::MouseWheel, [library](plat::Event& e) { LibraryFrameWheel(library, e.delta); });
    }
    if (scrollBar) {
        plat::SetScrollSteps(scrollBar, 1, ScrollPage);
        // Scrolling reports the thumb while it moves and Scroll the final value; only the latter
        // moves the focus to the frame.
        plat::Bind(scrollBar, EventKind::Scrolling,
                   [library](plat::Event& e) { LibraryScrollMoving(library, e.value); });
        plat::Bind(scrollBar, EventKind::Scroll, [library](plat::Event& e) { LibraryScrollChanged(library, e.value); });
    }
    if (folderCombo)
        plat::Bind(folderCombo, EventKind::Click, [library](plat::Event&) { LibraryFolderComboClick(library); });
    if (rootLabel > 0) {
        std::string root = ShownLibraryFolder(*m.root);
        FitTextIntoLabel(rootLabel, root);
    }
}

// Forgets the controls and frees the atlas but destroys no window. Root, subfolder, selection and
// top row stay for the next opening.
void DetachLibraryControls(int library) {
    LibraryMember& m = LibraryMemberOf(library);
    m.grid->FrameWindow = 0;
    m.grid->AtlasPixels.clear();
    m.grid->AtlasPixels.shrink_to_fit();
    m.scrollBar = m.folderCombo = 0;
    m.rootLabel = 0;
}

void ScanLibraryFolder(int library) {
    LibraryMember& m = LibraryMemberOf(library);
    ThumbnailGrid& g = *m.grid;
    plat::SetBusyCursor(true);
    // Zero until the atlas exists, so a failed allocation leaves an empty grid rather than items
    // without pixels.
    g.ItemCount = 0;
    // Joined without a separator: both parts are expected to end with one, as ChooseLibraryRoot
    // and LibraryFolderComboClick store them.
    const std::string folder = *m.root + *m.subfolder;
    std::vector<std::string> found;
    for (const plat::FolderEntry& e : plat::ListFolder(folder, "*", plat::ListKind::Files))
        if (HasExtension(e.name, m.extension)) found.push_back(LowerAscii(NameOf(e.name)));
    const int count = static_cast<int>(found.size());
    // In a folder without matching files an earlier atlas stays allocated. DrawThumbnailGrid then
    // still runs and fills the old places with the face colour.
    if (count > 0) {
        if (!MakeAtlas(g, count)) {
            m.names->clear();
            g.AtlasPixels.clear();
            QueueOutOfMemoryMessage();
        } else {
            // The names are already in lower case, so the order does not depend on capitals. The
            // sort must come before the thumbnails are read, because item i and atlas cell i - 1
            // are tied to name i - 1.
            std::sort(found.begin(), found.end());
            *m.names = std::move(found);
            g.ItemCount = count;
            const std::string extension = LowerAscii(m.extension);
            if (m.readThumbnail)
                for (int i = 1; i <= count; ++i)
                    m.readThumbnail(folder + (*m.names)[static_cast<std::size_t>(i - 1)] + extension, i);
        }
    }
    EnableItemButtons(m, g.ItemCount > 0);
    // A selection past the end goes back to the first item: 12 selected with 9 files left becomes
    // 1. It stays at 1 for an empty folder too, so ItemCount has to be checked separately.
    if (g.ItemCount < g.SelectedItem) g.SelectedItem = 1;
    plat::SetBusyCursor(false);
}

void UpdateLibraryScroll(int library) {
    LibraryMember& m = LibraryMemberOf(library);
    ThumbnailGrid& g = *m.grid;
    const int maxTop = MaxTop(g);
    // Done before the test for the bar, so the top row is right even without one.
    ClampTopRow(g);
    const plat::WindowId bar = m.scrollBar;
    if (!bar || !plat::WindowExists(bar)) return;
    if (maxTop <= 0) {
        if (plat::IsVisible(bar)) plat::ShowWindow(bar, false);
        return;
    }
    if (!plat::IsVisible(bar)) plat::ShowWindow(bar, true);
    // A scroll bar's thumb stops at the maximum less its page plus one. With maxTop 2 and a page
    // of 5 the maximum is 6, so the last reachable value is 2.
    plat::SetScrollRange(bar, 0, maxTop + plat::GetScrollLargeChange(bar) - 1);
    plat::SetScrollValue(bar, g.TopRow);
}

void DrawThumbnailGrid(ThumbnailGrid& g, int library) {
    // An empty atlas means nothing has been scanned or memory ran out; the frame then keeps its
    // look.
    if (g.AtlasPixels.empty() || !g.FrameWindow || !plat::WindowExists(g.FrameWindow)) return;
    const std::vector<std::string>& names = library == ColorMapLibrary ? ColorMapFileList : LibraryFileList;
    plat::Dc& dc = plat::WindowDC(g.FrameWindow);
    plat::SavedDrawState saved(dc);
    const int w = g.ThumbWidth, h = g.ThumbHeight, t = CharHeight;
    const std::uint32_t face = UiColor(UiFaceLightRgb);
    // A darker face colour for the soft shadows; each channel stops at 0.
    const auto shade = [](int n) {
        return RgbColor(std::max(UiFaceLightRgb.r - n, 0), std::max(UiFaceLightRgb.g - n, 0),
                        std::max(UiFaceLightRgb.b - n, 0));
    };
    const std::uint32_t shadow = UiColor(UiShadowRgb);
    // Items count from 1: top row 2 with 4 columns and 3 visible rows shows items 9 to 20.
    const int first = g.TopRow * g.Columns + 1, last = first + g.Columns * g.VisibleRows - 1;
    for (int i = first; i <= last; ++i) {
        const int place = i - first;
        const int x = 10 + (place % g.Columns) * (w + 10);
        const int y = 5 + (place / g.Columns) * (h + t + 7);
        // Places after the last item are painted over, since the frame is not cleared as a whole
        // and may still show a thumbnail from before.
        if (i > g.ItemCount) {
            FillRectColor(dc, face, x - 1, y - 1, x + w + 4, y + h + t + 6);
            continue;
        }
        const int cell = i - 1;
        // Atlas cells count from 0 with ten to a row, so item 13 is cell 12, column 2 of row 1.
        plat::ISDrawRGBCrop(&dc, g.AtlasPixels.data(), g.AtlasWidth, g.AtlasHeight, x, y, (cell % 10) * w,
                            (cell / 10) * h, w, h, 0);
        std::uint32_t textColor;
        if (i == g.SelectedItem) {
            // The selected item gets a caption-coloured strip behind its name and a shadow that
            // runs down past the text.
            FillRectColor(dc, UiColor(UiCaptionRgb), x, y + h, x + w, y + h + t + 1);
            FillRectColor(dc, face, x + w + 1, y + 5, x + w + 4, y + h + t + 1);
            DrawRaisedBorder(dc, x - 1, y - 1, x + w, y + h);
            DrawLineColor(dc, 0, shadow, x + w, y + h, x + w, y + h + t + 2);
            DrawLineColor(dc, 0, shade(40), x + w + 1, y + 5, x + w + 1, y + h + t + 3);
            DrawLineColor(dc, 0, shade(20), x + w + 2, y + 6, x + w + 2, y + h + t + 4);
            DrawLineColor(dc, 0, shade(40), x + 4, y + h + t + 2, x + w + 1, y + h + t + 2);
            DrawLineColor(dc, 0, shade(20), x + 5, y + h + t + 3, x + w + 2, y + h + t + 3);
            textColor = plat::GetSysColor(plat::SysColor::CaptionText);
        } else {
            // These fills remove the strip, border and long shadow left from when the item was
            // selected; the short shadow is then drawn on the cleared ground.
            FillRectColor(dc, face, x, y + h, x + w + 4, y + h + t + 3);
            FillRectColor(dc, face, x + w + 1, y + 5, x + w + 4, y + h + t + 3);
            DrawRectColor(dc, 0, face, x - 1, y - 1, x + w, y + h);
            DrawLineColor(dc, 0, shade(60), x + w + 1, y + 5, x + w + 1, y + h + 2);
            DrawLineColor(dc, 0, shade(40), x + w + 2, y + 6, x + w + 2, y + h + 3);
            DrawLineColor(dc, 0, shade(20), x + w + 3, y + 7, x + w + 3, y + h + 4);
            DrawLineColor(dc, 0, shade(60), x + 4, y + h + 1, x + w + 1, y + h + 1);
            DrawLineColor(dc, 0, shade(40), x + 5, y + h + 2, x + w + 2, y + h + 2);
            DrawLineColor(dc, 0, shade(20), x + 6, y + h + 3, x + w + 3, y + h + 3);
            textColor = UiColor(UiWindowTextRgb);
        }
        // The list may be shared with other libraries, so its length is checked apart from
        // ItemCount.
        if (static_cast<std::size_t>(cell) < names.size()) {
            dc.SetBkMode(plat::BkTransparent);
            // DtNoPrefix shows an "&" in a file name as it is.
            DrawTextInRect(dc, x + 1, y + h + 3, x + w + 1, y + h + t + 4, textColor, face,
                           names[static_cast<std::size_t>(cell)], plat::DtLeft | plat::DtNoPrefix);
        }
    }
}

// The inverse of the layout in DrawThumbnailGrid, giving 0 for gaps and empty places. With 100 by
// 100 thumbnails, a text height of 16, 4 columns and top row 1, the point (125, 140) lies in
// column 1 of row 1 and gives item 4 + 1 + 4 + 1 = 10.
int ThumbnailItemAt(const ThumbnailGrid& g, double x, double y) {
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y)) - 5;
    const int w = g.ThumbWidth, h = g.ThumbHeight, t = CharHeight;
    if (py < 1 || g.ItemCount < 1 || px < 0) return 0;
    // The 10 pixels left of each thumbnail and the strip below each name belong to no item. The
    // frame's right margin also falls under the first test, so no column past the last one is
    // returned.
    if (px % (w + 10) < 10 || py % (h + t + 7) > h + t + 2) return 0;
    const int item = g.TopRow * g.Columns + 1 + (py / (h + t + 7)) * g.Columns + px / (w + 10);
    return item <= g.ItemCount ? item : 0;
}

void LibraryFrameMouseDown(int library, int button, double x, double y) {
    LibraryMember& m = LibraryMemberOf(library);
    if (Guarded(m)) return;
    // Another button still gives the frame the focus, but does not select.
    if (m.grid->FrameWindow) plat::SetFocus(m.grid->FrameWindow);
    if (button != plat::kLeftButton) return;
    const int item = ThumbnailItemAt(*m.grid, x, y);
    if (item < 1) return;
    m.grid->SelectedItem = item;
    DrawThumbnailGrid(*m.grid, library);
}

void LibraryFrameDblClick(int library, int button, double x, double y) {
    LibraryMember& m = LibraryMemberOf(library);
    if (Guarded(m) || button != plat::kLeftButton) return;
    const int item = ThumbnailItemAt(*m.grid, x, y);
    if (item >= 1) {
        // The selection is set and shown before the action runs, so the action finds the clicked
        // item selected.
        m.grid->SelectedItem = item;
        DrawThumbnailGrid(*m.grid, library);
        if (m.doubleClickAction) m.doubleClickAction();
    }
    // The action may have closed the window, so the frame is checked again before it gets the
    // focus.
    if (m.grid->FrameWindow && plat::WindowExists(m.grid->FrameWindow)) plat::SetFocus(m.grid->FrameWindow);
}

void LibraryFrameWheel(int library, int delta) {
    LibraryMember& m = LibraryMemberOf(library);
    if (EditorPreviewRender && (m.previewGuardsAll || m.previewGuardsWheel)) return;
    ThumbnailGrid& g = *m.grid;
    const int before = g.TopRow;
    // One row per wheel event, whatever the size of delta; a positive delta moves towards the top.
    g.TopRow += delta > 0 ? -1 : 1;
    ClampTopRow(g);
    if (g.TopRow != before) ShowTopRow(m);
}

void LibraryScrollMoving(int library, int value) {
    LibraryMember& m = LibraryMemberOf(library);
    // The bar can report the same row several times during a drag; repeats are not redrawn.
    if (Guarded(m) || value == m.grid->TopRow) return;
    m.grid->TopRow = value;
    DrawThumbnailGrid(*m.grid, library);
}

void LibraryScrollChanged(int library, int value) {
    LibraryMember& m = LibraryMemberOf(library);
    if (Guarded(m)) return;
    const int before = m.grid->TopRow;
    m.grid->TopRow = value;
    if (m.grid->FrameWindow && plat::WindowExists(m.grid->FrameWindow)) plat::SetFocus(m.grid->FrameWindow);
    // After a drag the moves have usually set this row already, and then only the focus changes.
    if (value != before) DrawThumbnailGrid(*m.grid, library);
}

void FillLibraryFolderCombo(int library) {
    LibraryMember& m = LibraryMemberOf(library);
    const plat::WindowId combo = m.folderCombo;
    if (!combo || !plat::WindowExists(combo)) return;
    plat::ListClear(combo);
    plat::ListAddItem(combo, kShownLibraryRoot);
    // Entry 0 is the root itself, so the subfolders count from 1 and index follows the combo's own
    // numbering.
    int place = 0, index = 0;
    for (const plat::FolderEntry& e : plat::ListFolder(*m.root, "*", plat::ListKind::Folders)) {
        if (e.name == "." || e.name == "..") continue;
        plat::ListAddItem(combo, e.name);
        ++index;
        // The stored subfolder ends with a backslash while the listed name does not. The
        // comparison minds capitals.
        if (e.name + "\\" == *m.subfolder) place = index;
    }
    // A stored subfolder that no longer exists falls back to the root, in step with the combo's
    // entry 0.
    if (place == 0) m.subfolder->clear();
    plat::SetListIndex(combo, place);
    m.folderPlace = place;
}

void LibraryFolderComboClick(int library) {
    LibraryMember& m = LibraryMemberOf(library);
    const plat::WindowId combo = m.folderCombo;
    if (!combo || !plat::WindowExists(combo)) return;
    if (Guarded(m)) {
        // The combo has already changed its selection, so a refused click puts it back.
        plat::SetListIndex(combo, m.folderPlace);
        return;
    }
    const int chosen = plat::GetListIndex(combo);
    if (chosen < 0) return;
    // Libraries without this setting scan again when the same folder is chosen, which picks up new
    // files.
    if (m.remembersFolderPlace && chosen == m.folderPlace) return;
    m.folderPlace = chosen;
    *m.subfolder = chosen == 0 ? std::string() : plat::ListItem(combo, chosen) + "\\";
    ScanLibraryFolder(library);
    // The old selection and row mean nothing in another folder. The reset comes before
    // UpdateLibraryScroll, which passes the row to the bar.
    m.grid->SelectedItem = 1;
    m.grid->TopRow = 0;
    UpdateLibraryScroll(library);
    DrawThumbnailGrid(*m.grid, library);
}

void ChooseLibraryRoot(int library) {
    LibraryMember& m = LibraryMemberOf(library);
    const std::string savedPath = ProjectFilePath;
    // ProjectFilePath is lent to the file dialog for the time of the call and put back below,
    // whether or not a file was chosen.
    ProjectFilePath = *m.root;
    // extension + 1 skips the dot: ".MAT" is passed as "MAT".
    ChooseLibraryFile(static_cast<std::int16_t>(m.windowNumber), 2, m.extension + 1,
                      MessageSectionText(RootTitleSection, 1));
    const std::string path = CurrentFilePath;
    ProjectFilePath = savedPath;
    if (!CheckFilePath(path, false, false)) return;
    const std::size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) return;
    // The chosen file only points to its folder: "C:\Maps\oak.mat" gives the root "C:\Maps\", with
    // the separator kept.
    const std::string root = path.substr(0, sep + 1);
    if (root == *m.root) return;
    *m.root = root;
    // A reference, so the clamp and the later increase change the stored count itself.
    std::int32_t& count = LibraryFolderCountOf(library);
    count = std::clamp(count, 1, LibraryFolderCapacity);
    int found = -1;
    for (int e = 0; e < count; ++e)
        if (LibraryFolders(e, library) == root) found = e;
    // A root already in the list moves to the front instead of being entered twice.
    if (found >= 0) {
        if (count > 1) MoveRecentToFront(library, found);
    } else {
        // In a full list the count stays at the capacity and the shift drops the last entry.
        count = std::min(count + 1, LibraryFolderCapacity);
        for (int e = count - 1; e > 0; --e) LibraryFolders(e, library) = LibraryFolders(e - 1, library);
        LibraryFolders(0, library) = root;
    }
    FollowNewRoot(m);
}

void SelectRecentLibraryFolder(int library, int k) {
    LibraryMember& m = LibraryMemberOf(library);
    const int count = std::clamp(LibraryFolderCountOf(library), 1, LibraryFolderCapacity);
    // An index outside the list and the root already in use are both ignored, so no needless scan
    // follows.
    if (k < 0 || k >= count || LibraryFolders(k, library) == *m.root) return;
    *m.root = LibraryFolders(k, library);
    // The root must be copied before this call, because afterwards entry k holds a different
    // folder.
    MoveRecentToFront(library, k);
    FollowNewRoot(m);
}

void ShowRecentFoldersMenu(int library, int buttonSlot) {
    const LibraryMember& m = LibraryMemberOf(library);
    const plat::WindowId w = LibraryWindow(m);
    if (!w || buttonSlot < 1) return;
    const plat::MenuId menu = plat::CreatePopupMenu();
    const int count = std::clamp(LibraryFolderCountOf(library), 1, LibraryFolderCapacity);
    // Menu commands start at 1 (0 means none chosen); the window hears the entry's index.
    for (int e = 0; e < count; ++e) {
        std::string text = LibraryFolders(e, library);  // "&" would mark an accelerator
        // Each "&" is doubled, and the search goes on after the pair so that the added one is not
        // doubled again: "R&D" becomes "R&&D".
        for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2))
            text.insert(at, "&");
        plat::AppendMenuItem(menu, 0, e + 1, text);
    }
    const auto s = static_cast<std::size_t>(buttonSlot);
    // The menu opens just below the button, and its position must be given in screen coordinates.
    const plat::Point at = plat::ClientToScreen(w, {ControlLeft[s], ControlBottom[s] + 1});
    const int chosen = plat::TrackPopupMenu(menu, at.x, at.y, w);
    plat::DestroyMenu(menu);
    if (chosen < 1) return;
    plat::Event e;
    e.kind = plat::EventKind::MenuCommand;
    e.command = chosen - 1;
    // Posted rather than called, so the window handles the choice in its own event loop after the
    // menu is gone.
    plat::PostEvent(w, e);
}

// Shortens the middle until the text fits: "abcdefghij" becomes "abc...hij", then "abc...ij". It
// stops at 7 characters even if that is still too wide, so the result can exceed the width.
std::string ShortenTextToWidth(const std::string& text, int width, int (*measure)(const std::string&)) {
    std::string out = text;
    while (measure(out) > width && CharacterCount(out) > 7) {
        // The first 3 characters, "..." and the last n - 7 characters: one character fewer.
        out = out.substr(0, ByteOfCharacter(out, 3)) + "..." + out.substr(ByteOfCharacter(out, 7));
    }
    return out;
}

// For display only, as file access uses the stored form: "C:\Maps\" is shown as "C:/Maps". A lone
// "/" is kept.
std::string ShownLibraryFolder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The caller's text is replaced by the shortened one, so a copy is passed and never the stored
// root. An invalid slot leaves it unchanged.
void FitTextIntoLabel(int labelSlot, std::string& text) {
    if (!ValidControlSlot(labelSlot)) return;
    const auto s = static_cast<std::size_t>(labelSlot);
    gMeasureWindow = ControlWindow(labelSlot);
    text = ShortenTextToWidth(text, ControlRight[s] - ControlLeft[s], MeasureInDialog);
    SetLabelText(labelSlot, text);
}

// From here on, the functions fix the library number for callers that deal with materials or
// colour maps only.
void ScanMaterialLibrary() { ScanLibraryFolder(MaterialLibrary); }
void UpdateMaterialThumbScroll() { UpdateLibraryScroll(MaterialLibrary); }
void FillMaterialFolderCombo() { FillLibraryFolderCombo(MaterialLibrary); }
void ChooseMaterialLibraryRoot() { ChooseLibraryRoot(MaterialLibrary); }
void SelectRecentMaterialFolder(int k) { SelectRecentLibraryFolder(MaterialLibrary, k); }
void ListColorMapFiles() { ScanLibraryFolder(ColorMapLibrary); }
void UpdateColorMapScroll() { UpdateLibraryScroll(ColorMapLibrary); }
void FillColorMapFolderCombo() { FillLibraryFolderCombo(ColorMapLibrary); }
void ChooseColorMapLibraryRoot() { ChooseLibraryRoot(ColorMapLibrary); }
void SelectRecentColorMapFolder(int k) { SelectRecentLibraryFolder(ColorMapLibrary, k); }

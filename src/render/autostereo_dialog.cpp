// The autostereogram dialog in window 4.
#include "render/autostereo_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "model/program_paths.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "render/render_settings.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

constexpr int kSection = 81;
constexpr int kPictureTitleSection = 86;
constexpr int kPositionSlot = 39;
constexpr int kHelpTopic = 49;
constexpr int kCloseCommand = 16;
// These numbers tie a control to its case in HandleAutostereogramCommand, so both sides must use
// the same constant.
constexpr int kResolutionCommand = 2, kDistanceCommand = 5, kTileCommand = 10, kPatternCommand = 13;
constexpr int kStillCommand = 15, kAnimationCommand = 19;
constexpr int kStillRender = 903, kAnimationRender = 904;

// 0 while the dialog is closed; the list handlers test for that.
int ResolutionField = 0, DistanceField = 0, TileBox = 0, PatternButton = 0;
plat::WindowId ModeList = 0;  // d39h8Combo
plat::WindowId TileList = 0;  // d39h11Combo

// Rounded half up (2.5 gives 3) and kept within lo..hi.
int RoundedHalfUp(double v, int lo, int hi) {
    const double r = std::floor(v + 0.5);
    // Written as a negation so that a value that is not a number ends up at lo. Limits are
    // compared as double, before the cast, so a huge entry cannot overflow the int.
    if (!(r >= lo)) return lo;
    return r > hi ? hi : static_cast<int>(r);
}

// The field gets the limited value back, so it shows what is stored: 5 entered as the resolution
// becomes 10.
void StoreField(int slot, std::int32_t& setting, int lo, int hi) {
    setting = RoundedHalfUp(FieldValue, lo, hi);
    SetFieldText(slot, std::to_string(setting));
}

// Nothing is rendered here. The request is noted and the loop ended, so the dialog can be taken
// down first.
void RequestRender(int kind) {
    RenderRequested = 255;
    RenderCommandKind = kind;
    DialogLoopState = 0;
}

// First turn: the lists show the stored entries.
void PrepareAutostereogramDialog() {
    // A stored value outside the list would select no entry, so it is brought into the four modes,
    // and below into the three tile modes.
    plat::SetListIndex(ModeList, std::clamp<int>(AutostereoMode, 0, 3));
    plat::SetListIndex(TileList, std::clamp<int>(AutostereoTileMode, 0, 2));
}

std::string FileNamePart(const std::string& path) {
    // Accepts both kinds of separator. A path that ends in one gives an empty name, which
    // ChooseAutostereogramBitmap ignores.
    const std::size_t k = path.find_last_of("\\/");
    return k == std::string::npos ? path : path.substr(k + 1);
}

}  // namespace

std::string AutostereoBitmapCaption(const std::string& name) {
    if (name.size() <= 16) return name;
    // The end is kept because it holds the extension: a name of 20 characters becomes three dots
    // and its last 13, again 16.
    return "..." + name.substr(name.size() - 13);
}

// The rows are placed by adding to y, and RunAutostereogramDialog computes the window height from
// the same steps. A row added here must be added there too.
void BuildAutostereogramDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, x0 = 2 * cw, inner = 25 * cw;
    // The box first, so that its controls are drawn over it; its bottom is set below them.
    const int box = CreateGroupBox(w, cw, ch / 2, 27 * cw, ch, "", 0, GroupBoxFrame);
    int y = ch;
    CreateLabel(w, x0, y, LanguageLine[2]);
    y += ch + 4;
    ResolutionField = CreateSpinFieldAt(w, kResolutionCommand, 0, 4, x0, y, inner, LanguageLine[3],
                                        std::to_string(AutostereoResolution), 1);
    y += ch + 6;
    DistanceField = CreateSpinFieldAt(w, kDistanceCommand, 0, 4, x0, y, inner, LanguageLine[4],
                                      std::to_string(AutostereoPlaneDistance), 1);
    y += ch + 10;
    CreateDimLabel(w, x0, y, LanguageLine[5]);
    y += ch + 1;
    ModeList = CreateDropDownList(w, x0, y, inner, "d39h8Combo");
    for (int line = 6; line <= 9; ++line) plat::ListAddItem(ModeList, LanguageLine[static_cast<std::size_t>(line)]);
    plat::Bind(ModeList, plat::EventKind::Click, [](plat::Event&) { d39h8Combo_Click(); });
    y += ch + 14;
    const int listX = x0 + 12 * cw;
    CreateDimLabel(w, x0, y, LanguageLine[10]);
    CreateDimLabel(w, listX, y, LanguageLine[16]);
    y += ch + 1;
    TileBox = CreateButton(w, kTileCommand, x0, y + 4, 0, ch, LanguageLine[11],
                           ButtonCheckBox | (AutostereoTile ? ButtonCreatedOn : 0), 0, "", "");
    TileList = CreateDropDownList(w, listX, y, inner - 12 * cw, "d39h11Combo");
    // The order again is the stored number, here AutostereoTileMode 0 to 2.
    for (const char* entry : {"1:1", "x = E/2", "x,y = E/2"}) plat::ListAddItem(TileList, entry);
    plat::Bind(TileList, plat::EventKind::Click, [](plat::Event&) { d39h11Combo_Click(); });
    y += ch + 14;
    CreateDimLabel(w, x0, y, LanguageLine[12]);
    y += ch + 1;
    PatternButton = CreateButton(w, kPatternCommand, x0, y, inner, ch + 6, AutostereoBitmapCaption(AutostereoBitmap),
                                 0, 0, "", "");
    y += ch + 14;
    CreateDimLabel(w, x0, y, LanguageLine[13]);
    y += ch + 1;
    const int half = (inner - cw) / 2;
    CreateButton(w, kStillCommand, x0, y, half, ch + 6, LanguageLine[14], 0, 0, "", "");
    CreateButton(w, kAnimationCommand, x0 + inner - half, y, half, ch + 6, "&Animation", 0, 0, "", "");
    y += ch + 6 + ch / 2 + 2;
    // By now y is the lower edge of the content, which was not known when the box was created.
    if (box) SetControlRect(box, ControlLeft[box], ch / 2, ControlRight[box], y);
    CreateButton(w, kCloseCommand, cw, ControlBottom[box] + ch / 2 + 2, 27 * cw, ch + 6, LanguageLine[15],
                 ButtonDefault, 0, "", "");
}

void d39h8Combo_Click() {
    // The list may report a negative index when nothing is selected; that is stored as mode 0.
    if (ModeList) AutostereoMode = static_cast<std::int16_t>(std::max(0, plat::GetListIndex(ModeList)));
}

void d39h11Combo_Click() {
    if (TileList) AutostereoTileMode = static_cast<std::int16_t>(std::max(0, plat::GetListIndex(TileList)));
}

void ChooseAutostereogramBitmap() {
    // The project path is borrowed so that the chooser starts from the first bitmap search path;
    // it is put back below whether or not a picture was chosen.
    const std::string keptProjectPath = ProjectFilePath;
    ProjectFilePath = BitmapSearchPaths[0];
    ReadLanguageSection(kPictureTitleSection, 1, 1);
    ChooseImageFile(4, LanguageLine[1]);
    const std::string chosen = CurrentFilePath;
    if (!chosen.empty() && CheckFilePath(chosen, false, false) == 1) {
        // Just the file name is kept, without its folder.
        const std::string name = FileNamePart(chosen);
        if (!name.empty()) {
            AutostereoBitmap = name;
            SetControlCaption(PatternButton, AutostereoBitmapCaption(name));
        }
    }
    ProjectFilePath = keptProjectPath;
    // The chooser's title was read into the same LanguageLine table, so the dialog's own texts
    // must be loaded again.
    ReadLanguageSection(kSection, 1, 16);
}

void HandleAutostereogramCommand() {
    // The loop also calls this without a command waiting; DialogCommand would then be an old one.
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
    case kResolutionCommand:
        StoreField(ResolutionField, AutostereoResolution, 10, 999);
        break;
    case kDistanceCommand:
        StoreField(DistanceField, AutostereoPlaneDistance, 1, 99);
        break;
    case kTileCommand:
        // The check box state is copied from its control, not toggled, so setting and display
        // cannot drift apart.
        AutostereoTile = ControlValue[static_cast<std::size_t>(TileBox)] ? 1 : 0;
        break;
    case kPatternCommand:
        ChooseAutostereogramBitmap();
        break;
    case kStillCommand:
        RequestRender(kStillRender);
        break;
    case kAnimationCommand:
        RequestRender(kAnimationRender);
        break;
    case kCloseCommand:
        DialogLoopState = 0;
        break;
    default:
        break;
    }
}

void RunAutostereogramDialogLoop() {
    DialogLoopSpec spec;
    spec.window = DialogWindowHandle;
    spec.helpTopic = kHelpTopic;
    spec.closeCommand = kCloseCommand;
    spec.prepare = PrepareAutostereogramDialog;
    spec.handler = HandleAutostereogramCommand;
    RunDialogLoop(spec);
}

void RunAutostereogramDialog() {
    const int cw = CharWidth, ch = CharHeight;
    ReadLanguageSection(kSection, 1, 16);
    // The rows of BuildAutostereogramDialog, the close button below the box and a margin.
    const int clientHeight = 13 * ch + 82 + 3 * (ch / 2);
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], 29 * cw + 6, clientHeight, kPositionSlot);
    // Without a window nothing has been built, so there is nothing to take down.
    if (w == 0) return;
    BuildAutostereogramDialog();
    // Cleared before the loop so that an earlier close request does not end it at once.
    DialogCloseRequested = 0;
    RunAutostereogramDialogLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    // The controls are gone, so the ids are zeroed; a late list event then changes no setting.
    ResolutionField = DistanceField = TileBox = PatternButton = 0;
    ModeList = TileList = 0;
    CloseDialogWindow(4, kPositionSlot);
}

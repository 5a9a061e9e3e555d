// The three-mode lathe tool: its dialog in window 4 and the pictures of its three modes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/profile_buffers.h"
#include "generators/profile_tools.h"
#include "generators/tool_dialog_kit.h"
#include "platform/gfx/dc.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

// Each control number is also the command that HandleLatheToolCommand receives. The mode buttons
// take 1 to 3, so the fields and buttons here have to stay clear of those three.
constexpr int kSection = 79, kPositionSlot = 19, kHelpTopic = 32;
constexpr int kAmplitude = 6, kRings = 10, kFirstPoint = 13, kLastPoint = 16;
constexpr int kClose = 18, kCreate = 19;
constexpr int kUpperHalf = 2, kLowerHalf = 1;

int RowPitch() { return CharHeight + 8; }
// The top of mode button n; its picture panel starts a pixel above it.
int ModeRowTop(int n) { return n * (CharHeight + CharHeight / 2); }
// Takes the taller of the two columns, so both group boxes can share one height. With CharHeight
// 16 the fields need 4 * 24 + 16 = 112 and the modes 72 + 32 + 4 = 108; with CharHeight 20 it is
// 132 against 134 and the modes decide.
int BoxHeight() { return std::max(4 * RowPitch() + CharHeight, ModeRowTop(3) + 2 * CharHeight + 4); }

// CreateLatheObject takes no arguments, so the wave build is requested through two globals that
// are raised just for the call. They go back to 0, not to an earlier value, so a later plain lathe
// build does not inherit the wave mode.
void CreateWaveLathe() {
    ProfileEditorBuild = 255;
    LatheWaveMode = 1;
    CreateLatheObject();
    ProfileEditorBuild = 0;
    LatheWaveMode = 0;
}

}  // namespace

void BuildLatheToolDialog() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, ch = CharHeight, height = BoxHeight();
    CreateGroupBox(w, cw, 2, 11 * cw, height, "", 0, GroupBoxFrame);
    CreateGroupBox(w, 13 * cw, 2, 27 * cw, height, "", 0, GroupBoxFrame);
    const int group = NextOptionGroup(w);
    const char* captions[] = {"&1", "&2", "&3"};
    for (int n = 1; n <= 3; ++n) {
        const int y = ModeRowTop(n);
        // Button n carries command n while LatheWaveKind counts from 0, hence the n - 1 here and
        // again in the command handler.
        CreateButton(w, n, 2 * cw, y, 0, ch, captions[n - 1],
                     ButtonOption | (LatheWaveKind == n - 1 ? ButtonCreatedOn : 0), group, "", "");
        // PanelRect is filled from entry 1 as left, top, right, bottom, with right and bottom
        // still inside the panel. DrawLatheModePicture reads the entries in that order.
        auto& panel = PanelRect[static_cast<std::size_t>(n)];
        panel = {static_cast<std::int16_t>(6 * cw), static_cast<std::int16_t>(y - 1),
                 static_cast<std::int16_t>(11 * cw - 1), static_cast<std::int16_t>(y + ch)};
    }
    // Each row sets exactly one of its two pointers: the first for a real setting, the second for
    // a whole-number one. The handler stores them with StoreToolReal and StoreToolWhole to match.
    const std::vector<ToolField> rows = {{kAmplitude, 2, &LatheWaveAmplitude, nullptr},
                                         {kRings, 3, nullptr, &LatheWaveRings},
                                         {kFirstPoint, 4, nullptr, &LatheWaveFirstPoint},
                                         {kLastPoint, 5, nullptr, &LatheWaveLastPoint}};
    AddToolFields(w, rows, 14 * cw, ch, 25 * cw, RowPitch());
    const int y = height + ch / 2 + 4;
    CreateButton(w, kClose, cw, y, 13 * cw, ch + 6, LanguageLine[6], ButtonDefault, 0, "", "");
    // The right edge lands at 40 * cw, level with the right edge of the second group box (13 +
    // 27).
    CreateButton(w, kCreate, 40 * cw - 13 * cw, y, 13 * cw, ch + 6, LanguageLine[7], 0, 0, "", "");
}

void HandleLatheToolCommand() {
    if (DialogLoopState != DialogCommandPending) return;
    switch (DialogCommand) {
        case 1:
        case 2:
        case 3:
            LatheWaveKind = static_cast<std::int16_t>(DialogCommand - 1);
            break;
        case kAmplitude:
            StoreToolReal(kAmplitude, LatheWaveAmplitude, 1, 9999.9);
            break;
        case kRings:
            // The inner std::max keeps the upper bound from falling below the lower: with
            // LatheSteps at 1 the range is 2 to 2.
            StoreToolWhole(kRings, LatheWaveRings, 2, std::max<int>(2, LatheSteps));
            break;
        case kFirstPoint:
            StoreToolWhole(kFirstPoint, LatheWaveFirstPoint, 1, std::max<int>(1, LatheWaveLastPoint));
            break;
        case kLastPoint: {
            // Never below the first point, then never past the profile's points.
            const int count = CountProfileOutputPoints();
            // Clamping comes before the cast because converting a double outside the range of int
            // is undefined, and the result must also fit 16 bits. With first point 3 and 12
            // profile points, an entry of 1 becomes 3 and an entry of 40 becomes 12.
            int last = static_cast<int>(std::clamp(std::round(FieldValue), -32768.0, 32767.0));
            last = std::max<int>(last, LatheWaveFirstPoint);
            last = std::min(last, count);
            LatheWaveLastPoint = static_cast<std::int16_t>(last);
            // The field gets the limited value back, so it shows what was stored; slot 0 means
            // there is no field to write to.
            if (const int slot = ToolFieldSlot(kLastPoint)) SetFieldText(slot, std::to_string(last));
            break;
        }
        case kClose:
            DialogLoopState = 0;
            break;
        case kCreate:
            RunToolBuild(CreateWaveLathe);
            // The loop ends whatever the build produced.
            DialogLoopState = 0;
            break;
        default:
            break;
    }
}

void RunLatheToolDialogLoop() { RunToolDialogLoop(kHelpTopic, kClose, HandleLatheToolCommand); }

void RunLatheToolDialog() {
    ReadLanguageSection(kSection, 1, 7);
    // The buttons start CharHeight / 2 + 4 below the box and are CharHeight + 6 high, which leaves
    // about CharHeight / 2 + 6 free beneath them.
    const int clientHeight = BoxHeight() + 2 * CharHeight + 16;
    const plat::WindowId w = OpenDialogWindow(4, LanguageLine[1], 41 * CharWidth + 6, clientHeight, kPositionSlot);
    if (w == 0) return;
    Win4DialogId = OwnerProfileToolDialog;
    // The handler limits the rings only when that field is entered, so a value kept from a time
    // with more lathe steps is cut down here.
    if (LatheWaveRings > LatheSteps) LatheWaveRings = LatheSteps;
    // Packing comes first so that the count below is taken from the packed contours. Each opening
    // resets the range to the whole profile, and this must precede building the fields.
    PackProfileContours();
    LatheWaveFirstPoint = 1;
    LatheWaveLastPoint = static_cast<std::int16_t>(CountProfileOutputPoints());
    BuildLatheToolDialog();
    RunLatheToolDialogLoop();
    ReleaseMainWindow();
    DestroyWindowControls(w);
    ForgetToolFields();
    CloseDialogWindow(4, kPositionSlot);
    Win4DialogId = 0;
}

// With the panel's inner height f and width W: arcs of radius g = round((f - 2) / 2 + 0.1), L =
// (W - 2) / 2g of them side by side, their centres g + (W - 2gL) / 2 + 2gu from the left.
void DrawLatheModePicture(int n) {
    const plat::WindowId w = DialogWindowHandle;
    if (n < 1 || n > 3 || !w || !plat::WindowExists(w)) return;
    const auto& p = PanelRect[static_cast<std::size_t>(n)];
    const int left = p[0], top = p[1], right = p[2], bottom = p[3];
    const int f = bottom - top - 1, width = right - left + 1;
    // The added 0.1 breaks ties upward, since nearbyint normally rounds halves to even: f = 19
    // gives 8.6 and so 9, where a bare 8.5 would give 8.
    const int g = static_cast<int>(std::nearbyint((f - 2) / 2.0 + 0.1));
    // Also keeps the division by 2 * g below from dividing by zero in a very low panel.
    if (g < 1) return;
    // For a panel 40 wide with f = 16, g is 7, count is 38 / 14 = 2 and spare is 12, so the first
    // centre lies 7 + 6 = 13 from the left and the next 14 further on.
    const int count = (width - 2) / (2 * g), spare = width - 2 * g * count;
    const int x0 = left + g + spare / 2;
    const std::uint32_t red = RgbColor(255, 0, 0);
    plat::Dc& dc = plat::WindowDC(w);
    if (n == 1)
        for (int u = 0; u < count; ++u) DrawOctantCircle(dc, red, x0 + 2 * g * u, top + 3 * f / 4, g, kUpperHalf);
    if (n == 2)
        for (int u = 0; u < count; ++u) DrawOctantCircle(dc, red, x0 + 2 * g * u, top + f - 3 * f / 4, g, kLowerHalf);
    // Arcs are drawn in pairs, a lower half followed by an upper half, to make full waves; with an
    // odd count the last arc is left out.
    if (n == 3)
        for (int u = 0; u < count / 2; ++u) {
            const int x = x0 + 4 * g * u, y = top + f / 2 + 1;
            DrawOctantCircle(dc, red, x, y, g, kLowerHalf);
            DrawOctantCircle(dc, red, x + 2 * g, y, g, kUpperHalf);
        }
}

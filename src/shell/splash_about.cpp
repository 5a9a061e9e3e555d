// The splash window of the start-up and the About window. Both poll the window system with short
// sleeps on the platform's clock, never waiting for an event and never spinning.
#include "shell/splash_about.h"

#include <cmath>
#include <string>

#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "model/program_paths.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/sys/clock.h"
#include "platform/sys/resources.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "render/render_window.h"
#include "shell/startup_services.h"
#include "shell/web_links.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_bitmap.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"

namespace {

constexpr int kSplashWidth = 320, kSplashHeight = 138;
constexpr std::int64_t kSplashMs = 750;
constexpr std::int64_t kPollSleepMs = 10;
constexpr double kFrameMs = 90;

// Opening and closing the window must use the same slot, so RunAboutWindow passes this constant to
// both calls.
constexpr int kPositionSlot = 24;
constexpr int kSection = 192;
constexpr int kLinkCommand = 3, kOkCommand = 100;

constexpr std::uint32_t kPanelColor = RgbColor(64, 64, 96);
constexpr std::uint32_t kAboutTextColor = RgbColor(236, 233, 216);
constexpr std::uint32_t kLinkColor = RgbColor(208, 208, 255);

// Lines 5..22 of the About section are its text slots 1..18.
std::string TextSlot(int k) { return LanguageLine[static_cast<std::size_t>(k + 4)]; }

// Returns the control slot so that a caller can place something beside the label; BuildAboutWindow
// reads ControlRight of it to put the link after the text.
int PanelLabel(plat::WindowId w, int x, int y, const std::string& text) {
    const int slot = CreateLabel(w, x, y, text);
    SetControlColors(slot, kPanelColor, static_cast<std::int32_t>(kAboutTextColor), false);
    return slot;
}

void SetPanel(int k, int left, int top, int right, int bottom) {
    PanelRect[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                              static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

// One turn of the About window's loop; false when it ends.
bool AboutTurn(plat::WindowId w, bool first) {
    // Both are cleared on every turn, so a command found in one turn is carried out once and not
    // again in the next.
    DialogLoopState = 0;
    DialogCommand = 0;
    // The last key is forgotten before new events are taken, or the same character would be
    // handled on every turn. KeepKeyEvent lets a key survive into this turn.
    if (!KeepKeyEvent) {
        KeyMessage = 0;
        KeyCode = 0;
    }
    plat::DoEvents();
    HandleRenderWindowEvents();
    if (PollControls(w)) {
        DialogLoopState = DialogCommandPending;
        DialogCommand = ControlCommand;
    }
    // The window is shown only on the first turn, when its controls already exist; the figure
    // starts to move on the turn after.
    if (first)
        plat::ShowWindow(w, true);
    else
        AnimateAboutFigure();
    if (KeyMessage == plat::kMsgChar) HandleControlKeys(w, DialogLoopState, DialogCommand);
    // A request to close becomes the OK command, so both ways out leave through the same test
    // below. It replaces a command found earlier in this turn.
    if (DialogCloseRequested) {
        DialogCloseRequested = 0;
        DialogLoopState = DialogCommandPending;
        DialogCommand = kOkCommand;
    }
    // Only the OK command ends the loop. The link opens the web page and the window stays open.
    if (DialogLoopState == DialogCommandPending) {
        if (DialogCommand == kOkCommand) return false;
        if (DialogCommand == kLinkCommand) OpenWebPage();
    }
    return true;
}

}  // namespace

void frm2_Paint() {
    // SplashForm is 0 before and after the splash, and the window may be gone when a paint
    // arrives.
    if (!plat::WindowExists(SplashForm)) return;
    plat::Dc& dc = plat::WindowDC(SplashForm);
    FillRectColor(dc, kPanelColor, 0, 0, kSplashWidth, kSplashHeight);
    DrawRaisedBorder(dc, 0, 0, kSplashWidth - 1, kSplashHeight - 1);
    // The picture starts at 1, 1 to leave the raised border visible. Without a picture the panel
    // and border are still drawn.
    if (SplashPictureLoaded) BlitBitmapHandle(dc, SplashPicture, 1, 1);
}

void ShowSplashWindow() {
    // The picture is loaded before the window is created, because the paint procedure looks at
    // both of these values.
    SplashPictureLoaded = 0;
    SplashPicture = 0;
    if (plat::FindResource(SplashPictureName)) {
        SplashPicture = LoadBitmapHandle(SplashPictureName);
        SplashPictureLoaded = SplashPicture != 0;
    }
    // Centres the window, so ReadScreenSize must have run before. On a screen of 1920 by 1080 the
    // corner is at (1920 - 320) / 2 = 800 and (1080 - 138) / 2 = 471.
    const int x = static_cast<int>(std::lround((ScreenWidth - kSplashWidth) / 2.0));
    const int y = static_cast<int>(std::lround((ScreenHeight - kSplashHeight) / 2.0));
    plat::WindowParams p;
    p.style = plat::kStyleTopmost | plat::kStyleNoActivate;
    p.rect = {x, y, x + kSplashWidth, y + kSplashHeight};
    p.name = "frm2";
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    SplashForm = plat::CreateWindow(p);
    if (SplashForm) {
        plat::Bind(SplashForm, plat::EventKind::Paint, [](plat::Event&) { frm2_Paint(); });
        // The splash is not the user's to close.
        plat::Bind(SplashForm, plat::EventKind::Close, [](plat::Event& e) { e.cancel = true; });
        const std::int64_t shown = plat::TickCount();
        // Events are handled while waiting, otherwise the splash would not get its paint event.
        // The loop ends on the first turn that finds more than 750 ms gone.
        for (;;) {
            plat::DoEvents();
            if (plat::TickCount() - shown > kSplashMs) break;
            plat::Sleep(kPollSleepMs);
        }
        if (plat::WindowExists(SplashForm)) plat::DestroyWindow(SplashForm);
        SplashForm = 0;
    }
    // The bitmap is freed after the window is destroyed, since frm2_Paint draws from it while the
    // window exists.
    if (SplashPictureLoaded) plat::DeleteObject(static_cast<plat::GdiHandle>(SplashPicture));
    SplashPicture = 0;
}

void LoadAboutFrames(int mode) {
    if (mode == 1) {
        // Entry 0 stays unused so that the index equals the picture number. A picture whose
        // resource is not found keeps the handle 0, which the drawing and the freeing both skip.
        AboutFrames.assign(static_cast<std::size_t>(AboutFrameCount) + 1, 0);
        for (int i = 1; i <= AboutFrameCount; ++i) {
            // Numbers below 10 get a leading zero: 3 gives ":ridizu03" and 12 gives ":ridizu12".
            const std::string name = std::string(":ridizu") + (i < 10 ? "0" : "") + std::to_string(i);
            if (plat::FindResource(name)) AboutFrames[static_cast<std::size_t>(i)] = LoadBitmapHandle(name);
        }
        return;
    }
    for (std::uint32_t h : AboutFrames)
        if (h != 0) plat::DeleteObject(static_cast<plat::GdiHandle>(h));
    // Emptying the list keeps a second call from freeing the same handles again, and makes the
    // size test in AnimateAboutFigure fail from here on.
    AboutFrames.clear();
}

void AnimateAboutFigure() {
    const double now = static_cast<double>(plat::TickCount());
    if (now - AboutFrameTick < kFrameMs) return;
    // Runs 1 to 12 and round again: 12 % 12 + 1 = 1. RunAboutWindow sets the index to 1, so the
    // first picture drawn after opening is number 2.
    AboutFrameIndex = AboutFrameIndex % 12 + 1;
    const std::size_t k = static_cast<std::size_t>(AboutFrameIndex);
    // The size test covers a list that is empty or shorter than twelve pictures. The offset of 1
    // places the picture inside the edge of panel 0, so BuildAboutWindow must have set that panel
    // before.
    if (k < AboutFrames.size() && AboutFrames[k] != 0 && plat::WindowExists(DialogWindowHandle))
        BlitBitmapHandle(plat::WindowDC(DialogWindowHandle), AboutFrames[k], PanelRect[0][0] + 1, PanelRect[0][1] + 1);
    // The time is taken even when no picture was drawn, so a missing picture costs its 90 ms and
    // the rhythm stays the same.
    AboutFrameTick = now;
}

void BuildAboutWindow(int origin) {
    const int cw = CharWidth, ch = CharHeight, h = ch / 2;
    const plat::WindowId w = DialogWindowHandle;
    ReadLanguageLines(2, 22);
    PanelLabel(w, 2 * cw, ch + 110, ProgramTitle + ProgramTitleSuffix);
    PanelLabel(w, 2 * cw, 2 * ch + 110, LanguageLine[2]);
    PanelLabel(w, 2 * cw, 3 * ch + 110, LanguageLine[3]);
    if (LanguageCode == "GB") PanelLabel(w, 24 * cw, ch + 110, LanguageLine[4]);

    // The 110 pixels leave room for the figure above the text lines. With a character height of
    // 16, panel 0 runs from 8 to 8 + 110 + 64 = 182, and panel 1 from 190 to 190 + 80 + 2 = 272.
    const int bottom0 = h + 110 + 4 * ch;
    SetPanel(0, cw, h, cw + 319, bottom0);
    const int top1 = bottom0 + h;
    SetPanel(1, cw, top1, cw + 319, top1 + 5 * ch + 2);

    const int y = top1 + 2 * ch + h;
    const int before = PanelLabel(w, 2 * cw, y, TextSlot(14));
    // The link starts half a character after the measured end of the label, so it follows the text
    // whatever its length in the chosen language.
    const int link =
        CreateButton(w, kLinkCommand, ControlRight[before] + cw / 2, y, 0, ch, TextSlot(15), ButtonText, 0, "", "");
    SetControlColors(link, kPanelColor, static_cast<std::int32_t>(kLinkColor), false);
    ControlTooltip[link] = TextSlot(16);
    CreateButton(w, kOkCommand, cw, top1 + 5 * ch + 2 + ch, 318, ch + 8, AlertOkText, ButtonDefault, 0, "", "");
}

void RunAboutWindow(int origin) {
    const int cw = CharWidth, ch = CharHeight, h = ch / 2;
    Win4DialogId = OwnerAboutWindow;
    OpenLanguageText();
    SeekLanguageSection(kSection);
    ReadLanguageLines(1, 1);
    const std::string title = LanguageLine[1] + ProgramTitle + ProgramTitleSuffix;
    const plat::WindowId w = OpenDialogWindow(4, title, 2 * cw + 326, 12 * ch + 2 * h + 120, kPositionSlot);
    // When the window cannot be opened, the two things done so far are undone: the language text
    // is closed and the dialog's owner mark is cleared.
    if (w == 0) {
        CloseLanguageText();
        Win4DialogId = 0;
        return;
    }
    LoadAboutFrames(1);
    AboutFrameIndex = 1;
    // A request left over from before would otherwise close the window on its first turn.
    DialogCloseRequested = 0;
    BuildAboutWindow(origin);
    CloseLanguageText();

    for (bool first = true; AboutTurn(w, first); first = false) plat::Sleep(kPollSleepMs);

    ReleaseMainWindow();
    // The controls are removed while their window still exists. The frames can be freed here
    // because the loop that draws them has ended.
    DestroyWindowControls(w);
    LoadAboutFrames(0);
    CloseDialogWindow(4, kPositionSlot);
    Win4DialogId = 0;
}

// The viewport windows: opening, closing, naming, arranging, and the main window's title.
#include "viewport/viewport_windows.h"

#include <string>

#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/viewport_layout.h"
#include "generators/picture_loaders.h"
#include "generators/profile_editor.h"
#include "model/program_paths.h"
#include "platform/gfx/color.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_events.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kFixedWindowMenuItems = 8;  // the slot's item sits at position slot + 8

std::string WindowName(int windowIndex) { return "Win_" + std::to_string(FirstViewportWindowNumber - 1 + windowIndex); }

// The lowest window index no open slot uses (the window numbers freed by closing are reused).
int FreeWindowIndex(int preferred) {
    // ScratchMark is indexed here by window index, not by slot: entry k is marked when some open
    // slot uses index k. With indexes 1 and 3 in use and no preference, 2 is returned.
    for (int k = 1; k <= ViewportCapacity; ++k) ViewportRecordTable[k].ScratchMark = 0;
    for (int i = 1; i <= ViewportCount; ++i) {
        const int w = ViewportRecordTable[i].WindowIndex;
        if (w >= 1 && w <= ViewportCapacity) ViewportRecordTable[w].ScratchMark = 1;
    }
    if (preferred >= 1 && preferred <= ViewportCapacity && !ViewportRecordTable[preferred].ScratchMark) return preferred;
    for (int k = 1; k <= ViewportCapacity; ++k)
        if (!ViewportRecordTable[k].ScratchMark) return k;
    // Reached only with all indexes taken, which CreateViewportWindow rules out by refusing a
    // window at full capacity.
    return ViewportCapacity;
}

void MakeBuffers(ViewportRecord& r) {
    if (OpenGLOn) {
        // A bitmap already held must have been freed by FreeBuffers, since its handle is
        // overwritten here.
        r.GlBitmap = static_cast<std::int32_t>(plat::CreateCompatibleBitmap(r.ClientWidth, r.ClientHeight));
        return;
    }
    const std::size_t pixels = static_cast<std::size_t>(r.ClientWidth) * static_cast<std::size_t>(r.ClientHeight);
    r.ColorBuffer.assign(pixels * 3, 0);
    r.DepthBuffer.assign(pixels, 0);
}

void FreeBuffers(ViewportRecord& r) {
    // Both kinds of buffer are freed whatever OpenGLOn says now, so a call after the drawing mode
    // changed still finds what the former mode made. BackdropOn stays as it is, which lets
    // LoadViewportBackdrop read the picture again.
    if (r.GlBitmap) plat::DeleteObject(static_cast<plat::GdiHandle>(r.GlBitmap));
    r.GlBitmap = 0;
    r.ColorBuffer.clear();
    r.ColorBuffer.shrink_to_fit();
    r.DepthBuffer.clear();
    r.DepthBuffer.shrink_to_fit();
    r.BackdropPixels.clear();
    r.BackdropPixels.shrink_to_fit();
}

// MenuItemId must be set before the call, and the items of lower slots must be in the menu already
// for the position to fit.
void InsertWindowMenuItem(int slot) {
    plat::MenuItem item;
    item.command = ViewportRecordTable[slot].MenuItemId;
    item.text = ViewportMenuText(true, slot);
    plat::InsertMenuItem(WindowMenu, slot + kFixedWindowMenuItems, item);
}

}  // namespace

void LoadViewportBackdrop(int slot) {
    ViewportRecord& r = ViewportRecordTable[slot];
    if (!r.BackdropOn) return;
    r.BackdropPixels.clear();
    if (!LoadImageRGB(ViewportBitmapFile[slot], r.BackdropWidth, r.BackdropHeight, false, r.BackdropPixels) ||
        r.BackdropPixels.empty()) {
        r.BackdropPixels.clear();
        // A picture that cannot be loaded switches the backdrop off, so later calls return at once
        // instead of trying the file again.
        r.BackdropOn = 0;
    }
}

void FreeViewportBuffers(int slot) { FreeBuffers(ViewportRecordTable[slot]); }

void MakeViewportBuffers(int slot) { MakeBuffers(ViewportRecordTable[slot]); }

void RemakeViewportBuffers() {
    // All slots are freed before the first is made again, so the old and new sets do not need room
    // at the same time.
    for (int slot = 1; slot <= ViewportCount; ++slot) FreeViewportBuffers(slot);
    for (int slot = 1; slot <= ViewportCount; ++slot) {
        MakeViewportBuffers(slot);
        LoadViewportBackdrop(slot);
        ViewportDirty[slot] = true;
    }
}

// Slot and window index are chosen apart: the slot is the next in the table, the index a free
// number that names the window. With ViewportsReopening set, the index stored in the slot is
// preferred and the work ends after the title.
void CreateViewportWindow(int left, int top, int right, int bottom, int viewType, int shading, int lines,
                          int normals, int backdropOn, int skinSeeThrough, int skinHidden, int bonesHidden,
                          const std::string& bitmapFile) {
    if (ViewportCount >= ViewportCapacity) {
        QueueViewportLimitMessage();
        return;
    }
    int slot = 0;
    if (ViewportCount == 0) {
        ViewportCount = 1;
        slot = 1;
        // After the profile editor the first window keeps its number too.
        const int stored = ViewportRecordTable[1].WindowIndex;
        ViewportRecordTable[1].WindowIndex =
            static_cast<std::int16_t>(ViewportsReopening && stored >= 1 && stored <= ViewportCapacity ? stored : 1);
    } else {
        slot = ViewportCount + 1;
        // ViewportCount is raised after the search, so the index left in the new slot's record
        // does not count as taken.
        const int index = FreeWindowIndex(ViewportsReopening ? ViewportRecordTable[slot].WindowIndex : 0);
        ViewportCount = slot;
        ViewportRecordTable[slot].WindowIndex = static_cast<std::int16_t>(index);
    }
    ViewportRecord& r = ViewportRecordTable[slot];

    plat::WindowParams p;
    p.parent = MainClientWindow;
    p.style = plat::kStyleOverlapped | plat::kStyleClipSiblings | plat::kStyleClipChildren;
    // The right and bottom arguments are the last pixels inside, so 0 to 399 gives a window 400
    // wide.
    p.rect = {left, top, right + 1, bottom + 1};
    p.name = WindowName(r.WindowIndex);
    p.background = plat::Rgb(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
    const plat::WindowId window = plat::CreateWindow(p);
    BindViewportWindowEvents(window);

    // SetViewportTitle finds the slot by this handle and reads the view type, so both must be
    // stored before it is called.
    r.Window = window;
    r.ViewType = static_cast<std::int16_t>(viewType);
    r.Shading = static_cast<std::int16_t>(shading);
    r.Lines = static_cast<std::int16_t>(lines);
    r.Normals = static_cast<std::int16_t>(normals);
    r.SkinSeeThrough = skinSeeThrough;
    r.SkinHidden = skinHidden;
    r.BonesHidden = bonesHidden;
    SetViewportTitle(window);
    // For a reopened window the buffers, the backdrop, the dirty bit, the menu item and the active
    // window are not touched here.
    if (ViewportsReopening) return;

    const plat::Rect client = plat::GetClientRect(window);
    r.ClientWidth = client.Width();
    r.ClientHeight = client.Height();
    MakeBuffers(r);
    LoadViewportBackdrop(slot);

    ViewportDirty[slot] = true;
    r.MenuItemId = static_cast<std::int16_t>(CommandActivateViewport + slot);
    InsertWindowMenuItem(slot);
    CallDeskHook(DeskHooks.CheckViewportMenuItems, window);
    ActiveViewportWindow = window;
}

void OpenNewViewportWindow() {
    const int n = ViewportCount;
    const int step = plat::GetSystemMetric(plat::Metric::CaptionButtonWidth) +
                     plat::GetSystemMetric(plat::Metric::SizingFrameWidth);
    // Each new window is shifted by one step for every window already open: with a step of 30 and
    // two open, its left edge is at 60.
    const int left = step * n;
    const int top = CaptionHeight * n;
    CreateViewportWindow(left, top, ViewportAreaWidth / 2 + left, ViewportAreaHeight / 2 + top, 1, 1, 2, 0, 0, 0, 0,
                         0, "test.tga");
    // CreateViewportWindow puts a new window in the last slot. When it refused, the last slot
    // still names an open window, and that one is redrawn.
    if (ViewportCount > 0) RedrawViewport(ViewportRecordTable[ViewportCount].Window);
}

void CloseViewportWindow(plat::WindowId window) {
    if (ViewportCount <= 1) {
        QueueLastViewportMessage();
        return;
    }
    const int s = ViewportIndexOfWindow(window);
    if (s == 0) return;
    FreeBuffers(ViewportRecordTable[s]);
    plat::DestroyWindow(ViewportRecordTable[s].Window);

    const int last = ViewportCount;
    // The slots above move down so that the table has no gap: closing slot 2 of 4 moves 3 to 2 and
    // 4 to 3. ScratchMark and State stay with their position instead of travelling.
    for (int i = s + 1; i <= last; ++i) {
        const std::int16_t mark = ViewportRecordTable[i - 1].ScratchMark;
        const std::int16_t state = ViewportRecordTable[i - 1].State;
        ViewportRecordTable[i - 1] = std::move(ViewportRecordTable[i]);
        ViewportRecordTable[i - 1].ScratchMark = mark;
        ViewportRecordTable[i - 1].State = state;
        ViewportDirty[i - 1] = ViewportDirty[i];
        ViewportBitmapFile[i - 1] = ViewportBitmapFile[i];
    }
    ViewportRecord& freed = ViewportRecordTable[last];
    freed.Window = 0;
    FreeBuffers(freed);
    freed.BackdropOn = 0;
    freed.ViewType = freed.Shading = freed.Lines = freed.Normals = freed.MenuItemId = 0;
    ViewportDirty[last] = false;
    ViewportBitmapFile[last] = "test.tga";

    // The items behind a deleted one move up, so the first window position is emptied once for
    // each former slot.
    for (int k = 0; k < last; ++k) plat::DeleteMenuItemAt(WindowMenu, kFixedWindowMenuItems + 1);
    ViewportCount = last - 1;
    for (int j = 1; j <= ViewportCount; ++j) {
        ViewportRecordTable[j].MenuItemId = static_cast<std::int16_t>(CommandActivateViewport + j);
        InsertWindowMenuItem(j);
    }
    // Titles show the slot number less one, so the windows that moved down need a new title.
    for (int j = 1; j <= ViewportCount; ++j) SetViewportTitle(ViewportRecordTable[j].Window);
    BringTopViewportToFront();
    CallDeskHook(DeskHooks.CheckViewportMenuItems, ActiveViewportWindow);
}

std::string ViewportMenuText(bool withAccelerator, int slot) {
    ReadLanguageSection(29, 0, 7);
    for (int t = 0; t <= 6; ++t) ViewTypeName[t] = LanguageLine[t];
    const int type = ViewportRecordTable[slot].ViewType;
    std::string text = LanguageLine[7];
    if (withAccelerator) text += "&";
    text += std::to_string(slot - 1) + ":   ";
    if (type >= 0 && type <= 6) text += ViewTypeName[type];
    return text;
}

void SetViewportTitle(plat::WindowId window) {
    const int s = ViewportIndexOfWindow(window);
    if (s != 0) plat::SetTitle(window, ViewportMenuText(false, s));
}

void UpdateViewportMenuItem(plat::WindowId window) {
    const int s = ViewportIndexOfWindow(window);
    if (s == 0) return;
    plat::DeleteMenuItemAt(WindowMenu, s + kFixedWindowMenuItems);
    InsertWindowMenuItem(s);
}

void SetMainWindowTitle() {
    if (plat::WindowExists(MainWindow)) plat::SetTitle(MainWindow, " " + ProgramTitle + "  -  " + ProjectName);
}

void BringTopViewportToFront() {
    // The topmost child wins if it is a viewport, then the first slot whose window is not
    // minimised. When all are minimised, slot 1 becomes active without being raised.
    ActiveViewportWindow = plat::TopChild(MainClientWindow);
    if (ViewportIndexOfWindow(ActiveViewportWindow) != 0) {
        plat::BringToTop(ActiveViewportWindow);
        return;
    }
    for (int s = 1; s <= ViewportCount; ++s) {
        const plat::WindowId w = ViewportRecordTable[s].Window;
        if (!plat::IsMinimized(w)) {
            ActiveViewportWindow = w;
            plat::BringToTop(w);
            return;
        }
    }
    if (ViewportCount >= 1) ActiveViewportWindow = ViewportRecordTable[1].Window;
}

void SetPlaneViewportLinesVariant(bool redraw) {
    for (int s = 1; s <= ViewportCount; ++s) {
        ViewportRecord& r = ViewportRecordTable[s];
        if (r.ViewType == 0) continue;
        // 0 becomes 1, 2 becomes 4 and 3 becomes 5; other values are left alone. The results are
        // not themselves inputs, so a second call changes nothing.
        const int variant = r.Lines == 0 ? 1 : r.Lines == 2 ? 4 : r.Lines == 3 ? 5 : -1;
        if (variant < 0) continue;
        r.Lines = static_cast<std::int16_t>(variant);
        CallDeskHook(DeskHooks.CheckViewportMenuItems, r.Window);
        ViewportDirty[s] = true;
        if (redraw) RedrawViewport(r.Window);
    }
}

void ApplyDisplayToAllViewports() {
    const int a = ViewportIndexOfWindow(ActiveViewportWindow);
    if (a == 0) return;
    const ViewportRecord& src = ViewportRecordTable[a];
    for (int e = 1; e <= ViewportCount; ++e) {
        if (e == a) continue;
        ViewportRecord& dst = ViewportRecordTable[e];
        bool changed = false;
        auto copy = [&changed](auto& to, const auto& from, bool counts) {
            if (to == from) return;
            to = from;
            if (counts) changed = true;
        };
        copy(dst.Shading, src.Shading, true);
        copy(dst.Lines, src.Lines, true);
        if (src.ViewType != 0 && dst.ViewType != 0) copy(dst.Normals, src.Normals, true);
        // Shading was copied above, so this tests the new shading: at 1 or below the flag is taken
        // over without asking for a redraw.
        copy(dst.SkinSeeThrough, src.SkinSeeThrough, dst.Shading > 1);
        copy(dst.SkinHidden, src.SkinHidden, true);
        copy(dst.BonesHidden, src.BonesHidden, true);
        if (!changed) continue;
        ViewportDirty[e] = true;
        RedrawViewport(dst.Window);
    }
}

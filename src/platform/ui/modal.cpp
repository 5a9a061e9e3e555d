// Opening a modal window over its owner and handing the owner back afterwards.
#include "platform/ui/modal.h"

#include <algorithm>
#include <array>

#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/ui_internal.h"

namespace plat::ctl {

using namespace ui_detail;

ModalOwner::ModalOwner(WindowId owner) {
    owner_ = TopLevelOf(owner ? owner : GetActiveWindow());
    wasEnabled_ = owner_ && IsEnabled(owner_);
    // Disabling takes the focus from the owner's controls: note it first.
    WindowId f = GetFocus();
    focus_ = owner_ && f && TopLevelOf(f) == owner_ ? f : 0;
    if (owner_) EnableWindow(owner_, false);
}

ModalOwner::~ModalOwner() { Close(); }

WindowId ModalOwner::CreateDialogWindow(const std::string& title, int clientWidth, int clientHeight,
                                        std::shared_ptr<WindowClass> windowClass) {
    Point outer = OuterSizeForClient(kStyleDialog, false, clientWidth, clientHeight);
    Rect area{0, 0, ScreenWidth(), ScreenHeight()};
    if (owner_ && IsVisible(owner_) && !IsMinimized(owner_)) area = GetWindowRect(owner_);
    int x = area.left + (area.Width() - outer.x) / 2, y = area.top + (area.Height() - outer.y) / 2;
    x = std::clamp(x, 0, std::max(0, ScreenWidth() - outer.x));
    y = std::clamp(y, 0, std::max(0, ScreenHeight() - outer.y));
    WindowParams p;
    p.owner = owner_;
    p.style = kStyleDialog;
    p.rect = Rect{x, y, x + outer.x, y + outer.y};
    p.title = title;
    p.visible = false;
    p.background = GetSysColor(SysColor::ButtonFace);
    p.windowClass = std::move(windowClass);
    modal_ = CreateWindow(p);
    return modal_;
}

void ModalOwner::Run(WindowId modal, WindowId focus, const bool& done) {
    ShowWindow(modal, true);
    if (focus) SetFocus(focus);
    if (GetCapture()) ReleaseCapture();
    // A window dragged by its frame when the modal window came up stays where it is.
    EndFrameActions();
    State& st = S();
    const std::array<bool, 256> downBefore = st.keys;
    st.modalRuns.push_back(modal);
    while (!done && WindowExists(modal)) WaitEvents();
    st.modalRuns.erase(std::remove(st.modalRuns.begin(), st.modalRuns.end(), modal), st.modalRuns.end());
    // A key that ended the modal window (Enter, Esc, an accelerator) is still down: the rest of
    // it belongs to the closed window, never to the one under it.
    for (int k = 0; k < 256; ++k)
        if (st.keys[k] && !downBefore[k] && k != vk::Shift && k != vk::Control && k != vk::Menu) {
            st.keysOfClosedModal[k] = true;
            st.lastKeyOfClosedModal = true;
        }
}

void ModalOwner::Close() {
    if (closed_) return;
    closed_ = true;
    bool giveBack = wasEnabled_ && WindowExists(owner_);
    if (giveBack) {
        EnableWindow(owner_, true);
        // Activation gives the owner's focus to what it remembers.
        if (WindowExists(focus_)) RememberFocus(owner_, focus_);
    }
    if (WindowExists(modal_)) DestroyWindow(modal_);
    if (!giveBack || !WindowExists(owner_)) return;
    ActivateWindow(owner_);
    if (WindowExists(focus_) && GetFocus() != focus_ && IsVisible(focus_) && IsInputEnabled(focus_)) SetFocus(focus_);
}

}  // namespace plat::ctl

#pragma once
// The owner side of a modal window (for use inside src/platform/ui only). Message boxes and the
// common dialogs open over their owner, keep it disabled while they run, and on closing give it
// back its activation and its focus, so the control the user was in is where it was.
#include <memory>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat {
class WindowClass;
}

namespace plat::ctl {

class ModalOwner {
public:
    // owner: a window of the owner (0: the active window); its top-level window becomes the
    // owner. Remembers which of the owner's windows has the focus, then disables the owner.
    explicit ModalOwner(WindowId owner);
    ~ModalOwner();  // closes if Close was not called
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

    WindowId Owner() const { return owner_; }
    // A hidden dialog-framed window owned by the owner, with a client area of the given size,
    // centred over the owner (over the screen while the owner is hidden or minimised) and kept
    // on the screen.
    WindowId CreateDialogWindow(const std::string& title, int clientWidth, int clientHeight,
                                std::shared_ptr<WindowClass> windowClass);
    // Shows the modal window, gives the focus to `focus` (0: leaves it to activation), ends a
    // capture the owner held, and pumps the window system until done or the window is gone.
    void Run(WindowId modal, WindowId focus, const bool& done);
    // Enables the owner again, destroys the modal window, activates the owner and gives the
    // focus back. An owner that was disabled before (by an outer modal window) stays disabled.
    void Close();

private:
    WindowId owner_ = 0, focus_ = 0, modal_ = 0;
    bool wasEnabled_ = false, closed_ = false;
};

}  // namespace plat::ctl

#pragma once
// Answers the merge dialog of a merge the way a user does: on a headless screen, it clicks the
// check boxes of the options the test set before the merge (the dialog starts them at 0), then
// OK. Construct it right before the merging read; the options then come out as the test set
// them, where the file has the singleton.
#include <deque>
#include <functional>
#include <memory>

#include "desk/dialog_windows.h"
#include "platform/host/headless.h"
#include "platform/ui/window.h"
#include "project/project_file.h"
#include "ui/control_tables.h"

namespace qvtest {

// The centre of the control with the command in the merge dialog, on the screen; false when
// the dialog does not show it.
inline bool MergeControlAt(int command, plat::Point& at) {
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& entry = ControlRegistry[static_cast<std::size_t>(e)];
        if (entry[RegistryWindow] != Win8Handle || entry[RegistryCommand] != command) continue;
        const int s = entry[RegistrySlot];
        at = plat::ClientToScreen(Win8Handle, {(ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2});
        return true;
    }
    return false;
}

class MergeDialogAnswer {
public:
    // closeBox: end the dialog with the window's close box instead of OK.
    explicit MergeDialogAnswer(bool closeBox = false) : closeBox_(closeBox) {
        if (ControlSlotUsed.empty()) InitControlTables();
        // Command of each box and whether the test wants it checked.
        const std::pair<int, bool> boxes[] = {{3, MergeTakeCamera != 0}, {4, MergeTakeBackground != 0},
                                             {7, MergeTakeParallelLights != 0}, {5, MergeTakeAmbient != 0}};
        for (const auto& [command, wanted] : boxes)
            if (wanted) commands_.push_back(command);
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        host_->SetIdleHandler([this] { Next(); });
    }
    ~MergeDialogAnswer() { host_->SetIdleHandler(nullptr); }
    plat::HeadlessHost& Host() { return *host_; }
    bool Shown() const { return shown_; }

private:
    // One click per turn of the dialog's loop.
    void Next() {
        if (!Win8Handle) return;
        shown_ = true;
        plat::Point at{};
        if (!commands_.empty()) {
            const int command = commands_.front();
            commands_.pop_front();
            if (MergeControlAt(command, at)) host_->Click(at.x, at.y);
            return;
        }
        if (closeBox_) {
            host_->CloseRequest();
        } else if (MergeControlAt(10, at)) {
            host_->Click(at.x, at.y);
        }
    }
    bool closeBox_;
    bool shown_ = false;
    std::deque<int> commands_;
    std::unique_ptr<plat::HeadlessHost> host_;
};

}  // namespace qvtest

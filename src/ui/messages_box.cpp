// Message boxes: the queued messages shown at a loop turn, and the boxes shown at once.
#include <string>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/message_box.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "ui/mouse_state.h"

int ShowAlertBox(const std::string& text, const std::string& button) {
    plat::MessageBoxSpec spec;
    spec.text = text;
    for (char& c : spec.text)
        if (c == '|') c = '\n';
    spec.title = ProgramTitle;
    spec.icon = plat::BoxIcon::Warning;
    // "|" separates the captions of several buttons; the answer is the button's number from 1.
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = button.find('|', start);
        spec.captions.push_back(button.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        spec.results.push_back(static_cast<int>(spec.captions.size()));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    spec.defaultButton = 0;
    spec.cancelResult = spec.results.back();  // Esc and the close box answer the last button
    return plat::RunMessageBox(spec);
}

void ShowQueuedMessages() {
    if (QueuedMessageCount <= 0) return;
    if (MouseCaptured) {
        plat::ReleaseCapture();
        MouseCaptured = 0;
    }
    SetMousePointer(0);
    // Empty the queue before the boxes run, so that a message raised while a box is up
    // waits for the next turn instead of being lost.
    const int count = QueuedMessageCount < QueuedMessageCapacity ? QueuedMessageCount : QueuedMessageCapacity;
    std::vector<std::string> shown(QueuedMessage.begin() + 1, QueuedMessage.begin() + 1 + count);
    QueuedMessageCount = 0;
    for (const std::string& text : shown) ShowAlertBox(text, AlertOkText);
}

void ShowSmallScreenMessage() {
    MessageState = static_cast<std::uint32_t>(ShowAlertBox(MessageSectionText(135, 4) + "| ", AlertOkText));
}

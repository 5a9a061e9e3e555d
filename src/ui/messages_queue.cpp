// The queue of messages waiting for the next loop turn.
#include <string>

#include "ui/messages.h"

bool QueueMessageText(const std::string& text) {
    if (QueuedMessage.size() < static_cast<std::size_t>(QueuedMessageCapacity + 1))
        QueuedMessage.resize(QueuedMessageCapacity + 1);
    if (QueuedMessageCount < 0) QueuedMessageCount = 0;
    // The queue has ten places; later messages of the same operation are dropped.
    if (QueuedMessageCount >= QueuedMessageCapacity) return false;
    ++QueuedMessageCount;
    QueuedMessage[QueuedMessageCount] = text;
    return true;
}

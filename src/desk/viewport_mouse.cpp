// The undo caption a drag handler leaves for the release of its gesture.
#include "desk/viewport_mouse.h"

#include <string>

void SetPendingUndoCaption(const std::string& caption) {
    UndoCaption = caption;
    UndoCaptionPending = 255;
}

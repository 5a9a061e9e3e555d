// The drag contract the tools' drag handlers follow (see tools/tool_drag.h).
#include "tools/tool_drag.h"

#include "model/call_record.h"
#include "model/object_naming.h"
#include "project/undo_stack.h"
#include "shell/viewport_mouse.h"
#include "shell/viewport_redraw.h"
#include "tools/move_panel.h"
#include "tools/rubber_band.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/view_pan.h"
#include "ui/language_text.h"
#include "viewport/viewport_settings.h"

// The first call of a drag only clears DragFirstStep. A later call, finding it clear, sets
// DragInProgress, which makes RunToolLoopTurn return early for a tool whose spec has dragGate.
void FollowDragContract() {
    if (DragFirstStep) {
        DragFirstStep = 0;
        return;
    }
    DragInProgress = 255;
}

#include "materials/color_range_editor.h"

#include "model/call_record.h"
#include "ui/colormap_record.h"

void RunColorRangeEditor(plat::WindowId, ColorMapRecord& map, bool& changed) {
    RecordStandInCall("RunColorRangeEditor");
    changed = ColorRangeEditorDouble != nullptr && ColorRangeEditorDouble(map);
}

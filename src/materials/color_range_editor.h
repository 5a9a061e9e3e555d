#pragma once
// The colour-range editor as the other editors reach it.
// Stand-in: records its call (model/call_record.h) and changes the map only through
// ColorRangeEditorDouble, which tests set; lacks the editor window.
#include "platform/ui/ui_types.h"

struct ColorMapRecord;

// Runs the colour-range editor owned by the window on a colour map of 30 entries; changed tells
// whether any entry differs afterwards.
void RunColorRangeEditor(plat::WindowId owner, ColorMapRecord& map, bool& changed);
// What the stand-in does to the map in place of the user; returns whether it changed it.
inline bool (*ColorRangeEditorDouble)(ColorMapRecord& map) = nullptr;

#pragma once
// The object tree window: what its frame and the edit commands ask of it.
// Stand-in: lacks the window itself; UpdateTreeWindowButtons records its call
// (model/call_record.h).

// Slots of the window's three count labels (selected objects, their points, their facets);
// 0 while they do not exist.
inline int TreeCountLabels[3] = {0, 0, 0};

// The picker's result and the chosen object of the frame's other hosts; 0 = none.
inline int ListIndexWork = 0;

// Enables or greys the window's buttons by the selection.
void UpdateTreeWindowButtons();

#pragma once
// Showing deformations and the join and boolean commands, as the menus reach them.

// Switches ShowDeformations; switching on releases tool-bar button 1039. With redraw every view
// is marked and drawn again. Stand-in part: the objects are not re-deformed yet.
void ToggleDeformations(bool redraw);
// 220..225: the join and boolean commands on the two selected objects.
// Stand-in: records its call (model/call_record.h).
void RunBooleanCommand(int command);

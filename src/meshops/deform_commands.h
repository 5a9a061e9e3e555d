#pragma once
// Showing deformations and the join and boolean commands, as the menus reach them.

// Switches ShowDeformations. Off puts every deformed object back to its rest shape; on releases
// tool-bar button 1039 and deforms every hierarchy again. With redraw every view is marked, the
// running tool refreshed and every view drawn again.
void ToggleDeformations(bool redraw);
// 220..225: the join and boolean commands on the two selected objects.
// Stand-in: records its call (model/call_record.h).
void RunBooleanCommand(int command);

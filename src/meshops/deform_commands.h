#pragma once
// Showing deformations, as the menus and the tool bar reach it.

// Switches ShowDeformations. Off puts every deformed object back to its rest shape; on releases
// tool-bar button 1039 and deforms every hierarchy again. With redraw every view is marked, the
// running tool refreshed and every view drawn again.
void ToggleDeformations(bool redraw);

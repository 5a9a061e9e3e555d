#pragma once
// The scene statistics: how full the object, point, facet and key tables are.

// Opens the dialog in window 4, runs it until it is closed and closes it.
void ShowSceneStatistics();
// Creates its controls from the lines of language section 82 already read.
void BuildStatisticsControls();

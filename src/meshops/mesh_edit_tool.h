#pragma once
// The mesh editor (tool mode 7): entering the mode, its loop, its command switch, the switch of
// the selection level, leaving by the animation button, and the refresh after outside changes
// (RunMeshEditTool and UpdateMeshEditTool are declared in meshops/mesh_tools.h). Every change
// records one undo step named by a common text; typing a value, changing the page, the level
// or the drag lock records nothing. The tool works only at frame 0.

// The loop: the tool-mode loop with help topic 59 and end command 111, undo and redo served
// before a render, and no pending step of its own.
void RunMeshEditToolLoop();
// One command of the panel, the tool bar or the loop (111 ends the loop, 1196 leaves the tool).
void HandleMeshEditCommand(int id);
// Changes SelectionLevel (0 objects, 1 points, 2 facets), clearing the sub-selection; with press
// and level 1 shows the points button pressed.
void SetMeshEditLevel(int level, bool press);
// SelectionExists cleared, then recomputed from the scene when it holds objects.
void RecomputeSelectionBox();
// The view centre ViewPanX, ViewPanY, ViewPanZ.
void GetViewCenter(double& x, double& y, double& z);

#pragma once
// The deformer tool (mode 9): it edits the deformer record of one object (its axis, how it
// bends, twists and curves) by the panel's buttons and fields and by drags in the plane views,
// re-deforms the object's hierarchy after every change, takes a change back that carries a
// deformed object beyond the world limit, and keys the deformation track while animating. Its
// entry and refresh are meshops/mesh_tools.h (RunDeformerTool, UpdateDeformerTool), its drag
// meshops/mesh_drag.h (DragInDeformerTool), its panel meshops/deformer_panel.h.
#include "model/deformer_record.h"

// The record of DeformerObject as it was before the change in progress.
inline DeformerRecord DeformerBackup{};

// The current object when it is a selected mesh or patch (no bone) and every selected object
// is it or lies below it, none of them a plane, a light without a place or the background;
// otherwise 0.
int PickDeformerObject();
// The loop of the tool until another mode is chosen.
void RunDeformerToolLoop();
// One command of the panel (axis, ends, directions, pages, twist and curve modes, the three
// values, subdivide), the end command 111 and the frame commands.
void HandleDeformerCommand(int id);
// Deforms DeformerObject's hierarchy again, takes the change back when a box of the hierarchy
// leaves the world limit, and with recordKeys keys the deformation track of the hierarchy's
// selected objects (and followers by the forced-track options) at the current frame.
void RedeformCurrentHierarchy(bool recordKeys);
// Tests the boxes of the objects of the rows against WorldLimit: beyond it message 141 is
// queued and the record, the shape and the panel go back to DeformerBackup. Then the selection
// box is computed again and every view redrawn.
void CheckDeformedHierarchyLimits(int firstRow, int lastRow);
// DeformerBackup from, and back into, the record of DeformerObject.
void SaveDeformerValues();
void RestoreDeformerValues();
// Switches the deformations on when they are hidden (releasing the tool-bar button).
void ShowDeformationsAgain();
// Splits every facet of the selected meshes 1:4, at frame 0 whatever the current frame; a
// selected patch surface queues message 240 and stays as it is.
void SubdivideForDeformer();

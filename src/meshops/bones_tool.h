#pragma once
// The bones tool (mode 10): building skeletons in bone mode, binding and painting skin points
// in skin mode. Its entry and refresh are meshops/mesh_tools.h (RunBonesTool, UpdateBonesTool);
// its panel meshops/bones_panel.h; new bones meshops/bone_objects.h; the skin edits
// meshops/skin_editing.h.
#include "platform/ui/ui_types.h"

// The loop of the tool until another mode is chosen or the animation button is pressed.
void RunBonesToolLoop();
// The command switch of the panel, the end command 111 and the animation bar's 1195 and 1196;
// acts only while a command is pending.
void HandleBonesCommand(int id);
// Chooses the current bone (the current object when it is a selected bone, else the first
// selected bone in tree order, else the first bone below a current object carrying bones), its
// skin object (ToolSkinObject) and the skeleton's rows, and selects the skeleton's visible bones
// with the skin. Without a bone nothing stays selected and no object is current.
void SelectBoneSkeleton();
// A press, move or click in a plane viewport: in bone mode a drag that grabbed the 3-D cursor
// moves it (by the drag lock, snapped); in skin mode with an edit kind a band or click selects
// skin points, binding them (assign) or keeping only the bone's own (paint).
void DragInBonesTool(plat::WindowId window);

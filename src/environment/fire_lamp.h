#pragma once
// Fire lamps: a closed cylinder rendered as fire with a lamp inside it, made together from the
// light editor through a small dialog in Win_8 that asks for the cylinder's radius and height.
#include "platform/ui/ui_types.h"

// Makes a fire object and its lamp (the lamp a child of the fire in the tree, selected, shown
// in the editor and centred in the fire). Message 137 with fewer than two free object slots;
// nothing is made when the dialog is cancelled.
void CreateFireLamp();
// The dialog in Win_8 above `owner`, which it disables; creates the cylinder on Create and
// leaves the lamp radius (the whole part of half the smaller of radius and height, at least 1).
void RunFireLampDialog(plat::WindowId owner, int& lampRadius);
void BuildFireLampDialog();
void RunFireLampDialogLoop(int& lampRadius);
// kind: 273 with a command pending; cleared when the dialog ends.
void HandleFireLampCommand(std::int16_t& kind, int& lampRadius);

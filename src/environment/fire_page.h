#pragma once
// The fire section of a fire lamp's page in the light editor: the colours, size, cluster,
// passes, randomness, flame shape values, turbulence, speed, flicker and shape of the fire
// object the lamp sits in (its parent in the tree).

// Builds the section's 36 controls for EditedLight from (x, y) in a column `width` wide; the
// page removal takes them away. Builds nothing unless the lamp's parent is a fire object.
void BuildFireSection(int x, int y, int width);
// The section's commands; `handled` false for other commands and for a lamp without a fire
// parent.
void HandleFirePageCommand(bool& handled);

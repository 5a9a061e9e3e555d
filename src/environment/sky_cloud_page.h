#pragma once
// Page 1 of the sky editor: the clouds switched on and off, and up to ten cloud layers, one of
// them current, with their colour, noise and shape values, movement and stripes.

// Builds the page for CurrentCloudLayer; the language text stands at the page's first line.
void BuildCloudLayerPage();
// Removes the page's controls and its layer list; false when the page is not built.
bool RemoveCloudLayerPage();
// The page's commands while it stands; false for any other command.
bool HandleCloudLayerPageCommand(int command);
// The shown value of a layer's density (0.5..5 shown as 0.01..1) and back.
double CloudDensityShown(double density);
double CloudDensityStored(double shown);

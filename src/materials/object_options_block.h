#pragma once
// Two small pieces of the material editor that edit the edited object rather than its material:
// the object options block at the foot of the surface page and of the reference page (smoothing
// and its angle, two-sided, convex, points as spheres and their radius, caustic focus, no photon
// map, area light, particle reflector; and the surface page's no-shadow switch), and the anchor
// page (page 3) with the three anchor texts the VRML export writes around the object.

// Creates the block's seventeen controls at the foot of the page area (captions: section 58).
void BuildObjectOptionsBlock();
// Removes them; nothing when the block does not exist.
void DestroyObjectOptionsBlock();
// Acts on DialogCommand while MaterialEditorEvent is 273; ignores the commands of others.
void HandleObjectOptionsCommand();
// Shows the edited object's values, enabling the controls by its kind.
void RefreshObjectOptionsBlock();
// True while the block exists.
bool ObjectOptionsBlockShown();

// The anchor page: its controls (section 202), its fields' commands 229, 230, 231 (URL,
// description, parameter) and the refresh that shows the three texts.
void BuildVrmlAnchorPage();
void HandleVrmlAnchorPageCommand();
void RefreshVrmlAnchorPage();

#pragma once
// The scale tool's texture-layer face: scaling the current object's procedural texture or one
// of its bitmap layers instead of the objects.
// Stand-in: the face is not built yet. Each routine records its call (model/call_record.h) and
// changes nothing, so the tool stays on its objects face.

// Given 1 creates, given 0 removes the texture-layer controls of the panel.
void LayoutTextureScaleButtons(int create);
// Command 2 of the objects face: the texture-layer face in place of the objects controls.
void SwitchScaleToTexture();
// A command of the panel while the texture-layer face is in use (31, 34, 37, 40..46, 61).
void RunScaleTextureCommand(int id);
// The texture-layer face's fields after outside changes, and on the loop's first turn.
void RefreshScaleTexturePanel();

#pragma once
// The light editor's lens-effect page (its right column): the glow with its halo, the ring, the
// star rays, the lens-flare spots and the scale of them all, for every light but the ambient
// light and area lights.

// Builds the page of EditedLight inside the lens frame, or disables the frame and builds nothing
// for an ambient light or an area light. Its controls go with the other pages' controls.
void BuildLensEffectPage();
// The page's commands; `handled` false for a command that is not the page's.
void HandleLensEffectCommand(bool& handled);

#pragma once
// The render commands the tool loops, the menu and the editor previews start: the per-render
// switches, the hiding of what never renders, and the still or the animation render.

// kind (RenderCommandKind): 841 still preview, 843 still picture (an animation of the one frame
// at a frame above 0, unless an editor preview), 802 animation preview, 803 animation to files,
// 903 autostereogram still, 904 autostereogram animation; other numbers do nothing. Leaves
// LensReflectionOn, ObjectHaloOn, AnimStartFrame and AnimEndFrame as it found them.
void RunRenderCommand(int kind);

// Some light of LightList visible in the current group, not ambient, has its own glow, star
// rays, a ring or lens-flare spots.
bool AnyLightHasLensEffects();
// Some object visible in the current group has a halo.
bool AnyObjectHasHalo();

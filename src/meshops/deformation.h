#pragma once
// Re-deforming the objects that bones and deformers bend.

// Re-deforms every hierarchy with an active deformer or bones that holds an
// object marked in ObjectDirty, when deformations are shown.
// Stand-in: does nothing yet; lacks the deformers and bones.
void ApplyAllDeformations();

#pragma once
// The frames that texture lookups and light maps need during a render, kept in TextureAxes
// [layer 0..12, object, row 0..17]: layer 0 the material's procedural texture, layer k + 1 its
// bitmap layer k (a light's layer 1 is its light map); rows 0..8 world to texture and rows
// 9..17 texture to world, each matrix row by row. And the turn that animation gave an object.

// For each layer the object uses (layer 0 with roughness, waves, landscape layers or a texture
// while textures are rendered, or a fire object; layer k + 1 when bitmap layer k is on while
// textures are rendered): M with the layer's three axes as columns (for a fire object the unit
// axes of its frame), M into rows 9..17 for layer 0 and bump layers, its inverse into rows 0..8.
// An analytically traced object (or a plane outside a ray-traced render) that is not a fire
// object first gets its ObjectAnimRotation.
void PrepareTextureFrames(int n);

// A parallel or spot light: its frame axes (a parallel light's frame first set from its
// direction angles) turned by the rotation cache and normalised, as the columns of M; the
// inverse of M into rows 0..8 of layer 1.
void PrepareLightMapFrame(int n);

// ObjectAnimRotation[n] = the transpose of the rotation and scale that take the axes of the
// base frame to those of the current frame.
void ComputeObjectAnimRotation(int n);

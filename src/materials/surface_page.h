#pragma once
// Page 0 of the material editor: colour 1, the specular colour and its link to colour 1,
// reflection, shininess, roughness, transparency and refraction index, gleaming, the halo and
// the distance smoothing of textures, with the object options block at its foot. Changes of
// animated values make room for a material key first and record it at the current frame.

// Creates the page's controls (captions from language section 59) and the options block.
void BuildSurfacePage();
// Acts on the pending command of the editor loop; other commands go to the options block.
void HandleSurfacePageCommand();
// Shows the edited object's values in the page's controls.
void RefreshSurfacePage();

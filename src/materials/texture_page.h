#pragma once
// Page 1 of the material editor: the procedural texture of the edited object. The texture
// switch and scale, the pattern list with the block of the chosen pattern under it, the
// turbulence noise, the sine waves, the bump by its source and the soft edges between the
// pattern's colours. A new pattern or bump source changes which controls exist; the page is
// then destroyed and built again.

// Creates the page's controls (captions from language sections 60 and 61) with the pattern
// block between the pattern list and the noise rows.
void BuildTexturePage();
// Acts on the pending command of the editor loop (the pattern block's commands included).
void HandleTexturePageCommand();
// Shows the edited object's values in every control of the page.
void RefreshTexturePage();
// Event procedure of the bump-source list.
void d13h191Combo_Click();
// Destroys the page's two drop-down lists (part of destroying the page).
void DestroyTexturePageLists();

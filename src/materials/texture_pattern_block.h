#pragma once
// The block of the texture page that belongs to the chosen pattern: the second colour (the
// colour map for the gradient), the switch that keeps the material's own colour, the pattern's
// sizes and axis; the defaults a new pattern writes, and the fitting of a gradient to its object.

// Builds the block for the edited object's pattern from the row y on and moves y past it
// (captions from language section 62, 63 or 64; pattern 0 builds nothing).
void BuildTexturePatternBlock(int& y);
// Forgets the block's controls (the page's destruction removes them).
void DestroyTexturePatternBlock();
// Shows the stored values in the block's controls.
void RefreshTexturePatternBlock();
// The block's commands; false when the command is none of them for the current pattern.
bool HandleTexturePatternCommand(int command);
// Event procedure of the pattern list.
void d13h121Combo_Click();
// The values a change to the pattern writes (every other value stays).
void WriteTexturePatternDefaults(int n, int pattern);
// Fits the gradient's length along its axis to object n (0: the scratch object, measured by the
// preview's last primitive while the preview shows one) and sets TextureScale to 1.
void FitGradientToObject(int n);

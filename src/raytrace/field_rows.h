#pragma once
// Which rows a picture renders while video fields are rendered.
// Stand-in: field rendering is not built yet; every row belongs to the current field.

// True when `row` is rendered in the current field. With `testOnly` 0 (the renderers' own row
// loops) a row of the other field may still be rendered for the object ids; with -1 the
// answer is only a test.
bool RowInCurrentField(int row, int testOnly);
// Ends a row rendered for the object ids only; called at the end of every row.
void RestoreFieldRowSettings();

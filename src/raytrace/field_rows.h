#pragma once
// Which rows a picture renders while video fields are rendered: the current field's rows, and
// rows of the other field only where the depth of field or the object halos need them.

// True when `row` is rendered in the current field. With `testOnly` 0 (the renderers' own row
// loops) a row of the other field may still be rendered: whole for the depth of field, or for
// the object ids only (IdOnlyRow, with shadows, reflection, transparency and the background
// switched off until RestoreFieldRowSettings). With -1 the answer is only a test.
bool RowInCurrentField(int row, int testOnly);
// Whether RowInCurrentField (row, 0) renders `row`, without switching anything.
bool RowRendered(int row);
// Whether the pass renders rows of the other field for their object ids only.
bool RowsForIdsOnly();
// Ends a row rendered for the object ids only; called at the end of every row.
void RestoreFieldRowSettings();

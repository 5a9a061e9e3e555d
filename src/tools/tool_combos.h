#pragma once
// The Click procedures of the tool bar's zoom and object-group lists.

// Zoom = the chosen entry's number / 100; the focus goes back to the active viewport and the
// plane views are drawn again.
void ZoomCombo_Click();
// ObjectGroup = the chosen index + 1; every view is marked and drawn again.
// Stand-in part: the running tool does not refresh its panel yet.
void SetCombo_Click();

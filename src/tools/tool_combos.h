#pragma once
// The Click procedures of the tool bar's zoom and object-group lists.

// Zoom = the chosen entry's number / 100; the focus goes back to the active viewport and the
// plane views are drawn again.
void ZoomCombo_Click();
// ObjectGroup = the chosen index + 1; the group gets a current object, the running tool's panel
// follows, every view is drawn again and the change is recorded as a selection step.
void SetCombo_Click();

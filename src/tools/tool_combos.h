#pragma once
// The Click procedures of the tool bar's zoom and object-group lists, and the zoom list's entries.
#include <string>
#include <vector>

// The entries of the tool bar's zoom list, in percent.
extern const std::vector<std::string> ZoomEntries;

// Zoom = the chosen entry's number / 100; the focus goes back to the active viewport and the
// plane views are drawn again.
void ZoomCombo_Click();
// ObjectGroup = the chosen index + 1; the group gets a current object, the running tool's panel
// follows, every view is drawn again and the change is recorded as a selection step.
void SetCombo_Click();
// Zoom becomes the first entry of the zoom list, in list order, whose value is at least Zoom,
// or the last entry when none is; the list shows it.
void ShowZoom();

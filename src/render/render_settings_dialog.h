#pragma once
// The render settings dialog: renderer, picture size, video fields, scan-line shading, the ray
// tracer's features, photon maps and post effects. Every value is taken at once and clamped;
// there is no Cancel. RunRenderSettingsDialog is declared in render/render_dialogs.h.

// The picture-size list's entry matching ImageWidth x ImageHeight (0: another size).
inline int ResolutionListEntry = 0;

void BuildRenderSettingsDialog();
void RunRenderSettingsDialogLoop();
// The first turn: the lists' entries, the focus object checked, the focus button's state and
// the followed object's distance, then the enabling rules.
void RefreshRenderSettingsDialog();
void HandleRenderSettingsCommand();
void UpdateRenderSettingsEnabling();
// Entry 1..15 of the picture-size list whose size is ImageWidth x ImageHeight, 0 when none.
int ResolutionListIndex();
void d12Combo_Click();
void d12ComboField_Click();

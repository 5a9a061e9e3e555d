#pragma once
// The preferences dialog: recent-project count, undo limits, temporary folder, picture folders
// and JPG quality, on three pages; closing it applies the limits and writes the settings.
#include <cstdint>
#include <string>

// Page shown: 0 general, 1 picture folders, 2 JPG; the dialog reopens on the last one.
inline std::int16_t PreferencesPage = 0;

void RunPreferencesDialog();
// The tabs, the group box framing the pages and the OK button (lines 2..4 of section 204 read).
void BuildPreferencesTabs();
// With create true the page's controls are made (reading section 204 again), with false removed.
void BuildPreferencesPage0(bool create);
void BuildPreferencesPage1(bool create);
void BuildPreferencesPage2(bool create);
void RunPreferencesLoop();
void HandlePreferencesCommand();
// Empties TempFolder when it names no existing folder; mode 1 then falls back to mode 0.
void CheckTempFolder();
// The folder chooser starting in the folder of path: the chosen folder with a trailing "\", or
// path itself when the chooser is cancelled or its choice refused.
std::string BrowseForFolder(const std::string& path);

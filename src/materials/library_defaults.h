#pragma once
// The libraries' and the material editor's values at start-up, one routine for each step of the
// start-up that sets some of them (app/startup_defaults.h calls them in order).
#include <string>

// The dialog item table of the library windows, sized.
void InitLibraryGlobalState();
// The previews of the editors.
void InitLibrarySessionState();
// The five libraries' roots, layouts and recent-folder lists, from the program
// folder (ending in a separator).
void SetLibraryDefaults(const std::string& folder);

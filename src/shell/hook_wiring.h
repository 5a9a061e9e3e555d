#pragma once
// The start-up's wiring of the ground floors' hook tables to the routines of the shell and the
// subsystems that own each behaviour.

// Fills UiHooks (ui/ui_hooks.h). The start-up calls it first; tests call it to run the toolkit
// as the program wires it.
void InstallUiHooks();
// Fills ModelHooks (model/model_hooks.h), the same way: right after InstallUiHooks.
void InstallModelHooks();
// Fills DeskHooks (desk/desk_hooks.h) with the shell's routines: right after InstallModelHooks.
void InstallDeskHooks();

#pragma once
// Fills the scene model's hook table (model/model_hooks.h) with the routines of the subsystems
// and the shell that the model's edits set off. The start-up runs it before anything else
// (PrepareRun); a test that drives the model as the program does runs it in its set-up.
void InstallModelHooks();

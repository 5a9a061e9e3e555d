#pragma once
// The particle-system editor: a modal dialog in Win_4 (owner 46) in which the user makes,
// deletes, copies, saves and loads the scene's particle systems and edits their values. Left the
// common part (the list of systems, name and description, emitter, counts, frames, lifetime,
// random value and the coordinate scale of all systems), right one of three pages (emission,
// forces, collision). Every edit goes into the particle tables of the selected system at once;
// closing after a change records one undo step. RunParticleSystemEditor itself is declared in
// animation/animation_commands.h, where the menu finds it.
//
// The selected system is ListIndexWork (shell/tree_window.h): 1..ParticleSystemCount, or 0 while
// there is none, when the editor shows and edits slot 0, the template of the first new system.
#include <cstdint>

// The selection when the editor was last closed; 0 at program start.
inline std::int16_t LastParticleSystem = 0;
// The page on the right: 0 emission, 1 forces, 2 collision; kept between openings.
inline std::int16_t ParticleEditorPage = 0;

// The dialog loop of the open editor.
void RunParticleEditorLoop();
// Creates the common part's controls and the page buttons in the dialog window; each common
// control's slot goes into DialogItemControl at the index of its command.
void BuildParticleEditorControls();
// Refills the list of systems and marks the selected one.
void FillParticleSystemList();
// Shows the selected system's values: with mode 1 the common part's and the current page's,
// with mode 0 the current page's only.
void RefreshParticleFields(int mode);
// Switches to page 0..2 (nothing happens for the page already shown).
void ShowParticlePage(int page);
// Removes the current page's controls and its combo box.
void DestroyParticlePageControls();
// The command switch of the common part (acts while DialogLoopState is 273).
void HandleParticleEditorCommand();

// Event procedures of the list box and the pages' combo boxes.
void d13h1listbox_Click();
void d13h128Combo_Click();
void d13h109Combo_Click();
void d13h123Combo_Click();
void d13h103Combo_Click();

// ---- The pages (animation/particles/particle_editor_pages.cpp) -------------------------------
void BuildParticleEmissionPage();
void BuildParticleForcesPage();
void BuildParticleCollisionPage();
// Each acts only while DialogLoopState is 273, on its own page's commands.
void HandleParticleEmissionCommand();
void HandleParticleForcesCommand();
void HandleParticleCollisionCommand();
// Builds the page in ParticleEditorPage; runs its handler; shows its fields.
void BuildParticlePage();
void HandleParticlePageCommand();
void RefreshParticlePageFields();
// The page's own controls: destroys them and its combo box window.
void DestroyParticlePage();
// The page frame height P of the dialog's layout.
int ParticleEditorFrameHeight();
// The system the editor edits: ListIndexWork within 0..ParticleSystemCount.
int ParticleEditedSystem();

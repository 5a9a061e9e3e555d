#pragma once
// The modelling tools' values at start-up, one routine for each step of the start-up that sets
// some of them (app/startup_defaults.h calls them in order).

// The colour of the axes.
void InitToolSessionState();
// The inverse-kinematics stack and the selection box's points, sized.
void DimToolWorkTables();
// The scale factors, the pick view and the move tool's kind.
void SetToolClosingDefaults();
// The coordinate mapping, the pan position and the focal wheel's step.
void SetToolEditorDefaults();

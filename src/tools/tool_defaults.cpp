/*
 * Assigns the modelling tools' shared start-up values in separate steps that do not depend on one
 * another; one of them sizes the IkStack table.
 */
#include "tools/tool_defaults.h"

#include "tools/tool_settings.h"
#include "tools/tool_state.h"

void InitToolSessionState() { ScaleAxisChoice = 3; }

void DimToolWorkTables() { DimVector(IkStack, 95, 0.0); }

void SetToolClosingDefaults() {
    ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1.0;
    PickViewType = 1;
    MoveToolKind = 2;
}

void SetToolEditorDefaults() {
    CoordMapping = 0.01;
    ViewPanX = ViewPanY = ViewPanZ = 0;
    FocalWheelStep = 5.0;
}

/*
 * Gives the program's tables and variables their first values by calling the subsystems' own
 * routines in a fixed order. The global state comes first, then the early tables; the work tables
 * and closing defaults follow inside InitApplication, and the editor defaults come after it.
 * Nothing is passed between the steps, so only the order of calls decides which value stands when
 * two routines set the same one.
 */
#include "app/startup_defaults.h"

#include "animation/animation_defaults.h"
#include "environment/environment_defaults.h"
#include "generators/generator_defaults.h"
#include "materials/library_defaults.h"
#include "meshops/mesh_edit_defaults.h"
#include "model/model_defaults.h"
#include "model/table.h"
#include "project/project_defaults.h"
#include "raytrace/raytrace_defaults.h"
#include "render/render_defaults.h"
#include "shading/shading_defaults.h"
#include "shell/shell_defaults.h"
#include "tools/tool_defaults.h"
#include "ui/messages.h"
#include "ui/mouse_state.h"
#include "viewport/viewport_defaults.h"

void InitGlobalState() {
    DimVector(QueuedMessage, QueuedMessageCapacity);
    QueuedMessageCount = 0;
    InitLibraryGlobalState();
    InitModelGlobalState();
    InitViewportGlobalState();
    InitShellGlobalState();
    MouseCaptured = 0;
    InitRenderGlobalState();
    InitProjectGlobalState();
    // Runs last, so the session values stand over anything the routines above gave the same
    // variables.
    InitSessionState();
}

void InitSessionState() {
    InitLibrarySessionState();
    InitMeshEditSessionState();
    InitToolSessionState();
    InitRenderSessionState();
    InitViewportSessionState();
    InitShellSessionState();
    InitModelSessionState();
    InitProjectSessionState();
    InitAnimationSessionState();
}

void InitEarlyTables() {
    InitEnvironmentEarlyTables();
    InitModelEarlyTables();
}

void DimWorkTables() {
    DimViewportWorkTables();
    DimModelWorkTables();
    DimGeneratorWorkTables();
    DimToolWorkTables();
    DimMeshEditWorkTables();
    DimShadingWorkTables();
}

// Runs before SetEditorDefaults, which therefore has the last word on any value both set.
void SetClosingApplicationDefaults() {
    SetToolClosingDefaults();
    SetModelClosingDefaults();
    SetShellClosingDefaults();
    SetMeshEditClosingDefaults();
    SetRenderClosingDefaults();
}

void SetEditorDefaults() {
    SetModelEditorDefaults();
    SetToolEditorDefaults();
    SetRaytraceEditorDefaults();
    SetGeneratorEditorDefaults();
    SetRenderEditorDefaults();
    SetAnimationEditorDefaults();
    SetEnvironmentEditorDefaults();
    SetShadingEditorDefaults();
}

/*
 * Sets the scene model's start-up values in separate steps, so that the start-up can place each
 * one where it is needed. The steps write global tables and flags and return nothing.
 */
#include "model/model_defaults.h"

#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/matrix.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"

void InitModelGlobalState() {
    DefaultMaterialColor1[0] = DefaultMaterialColor1[1] = DefaultMaterialColor1[2] = 1.0;
    DefaultMaterialColor2[0] = DefaultMaterialColor2[1] = DefaultMaterialColor2[2] = 0.5;
    SceneModified = 0;
    PreviewSceneBuild = 0;
    MaterialFileLoad = 0;
    SkipObjectNaming = 0;
}

void InitModelSessionState() { TempFolderMode = 0; }

// A new Matrix3 is all zeros and would collapse every point to the origin; the identity leaves
// points alone until a match is made.
void InitModelEarlyTables() { SetIdentityMatrix3(MatchMatrix); }

void DimModelWorkTables() {
    IndexedColor.Dim(255, 2);
    CloudDensityTables.Dim(11, 1023);
    NoiseOctaveAmplitudes.assign(13, 0.0);
}

void SetModelClosingDefaults() { ObjectGroup = 1; }

void SetModelEditorDefaults() {
    FarDistance = 16777216;
    // Derived from the line above, so the order matters: 16777216 / 2 = 8388608.
    WorldLimit = FarDistance / 2;
    FillNoiseOctaveAmplitudes();
    FillBuiltinColorMaps();
    FillNoiseOffsetsAndFlakeMasks();
    FillSmoothKernels();
    FillSoftShadowSamples();
}

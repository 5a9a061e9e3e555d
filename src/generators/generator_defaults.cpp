/*
 * Puts the generators' shared settings and tables into their start state. SetGeneratorDefaults
 * sets the two limits first, sizes the profile tables, empties the profile and the mode stores and
 * then fills in the extrusion, lathe, spring and shape values. The other two entry points size the
 * formula registers and set the formula, text, patch and landscape values. Nothing is returned:
 * all results land in global variables.
 */
#include "generators/generator_defaults.h"

#include <vector>

#include "generators/builder_state.h"
#include "generators/formula_input.h"
#include "generators/formula_surface.h"
#include "generators/generator_settings.h"
#include "generators/landscape_state.h"
#include "generators/lathe_builder.h"
#include "generators/mesh_primitives.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_staging.h"
#include "generators/profile_tools.h"
#include "model/table.h"
#include "platform/ui/metrics.h"

namespace {

// ProfileContourLimit must be set before this runs. With the limits 999 and 300 the point tables
// end at row 999 + 2 x 300 = 1599 and the contour tables at row 300.
void DimProfileTables() {
    const int points = ProfileTableLast();
    const int contours = ProfileContourLimit;
    for (auto* v : {&ProfileX, &ProfileY, &TemplateX, &TemplateY, &TemplateCopyX, &TemplateCopyY})
        DimVector(*v, points);
    for (auto* v : {&ProfileLineFlags, &TemplateLineFlags, &ProfileSplineFlags, &TemplateSplineFlags})
        DimVector(*v, points);
    for (auto* t : {&TemplateCopyFlags, &ExtrudeModeProfileFlags, &LatheModeProfileFlags}) t->Dim(points, 1);
    for (auto* t : {&ExtrudeModeProfile, &LatheModeProfile, &BevelProfilePoints}) t->Dim(points, 1);
    for (auto* v : {&ContourFirstPoint, &ContourLastPoint, &TemplateCopyContourFirst, &TemplateCopyContourLast,
                    &ExtrudeModeContourFirst, &ExtrudeModeContourLast, &LatheModeContourFirst, &LatheModeContourLast})
        DimVector(*v, contours);
}

// Contour 0 gets the range 1..0, so a loop from its first to its last point runs no times. The
// contour tables must already have their size, because row 0 is written here.
void ClearProfile() {
    ProfilePointCount = 0;
    ProfileRangeStart = 0;
    ProfileCurrentPoint = 0;
    TemplatePointCount = 0;
    ContourCount = 0;
    CurrentContour = 0;
    ContourOpen = 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = 0;
    TemplateCopyCounts = {};
    ProfileEditorBuild = 0;
}

}  // namespace

void SetGeneratorDefaults() {
    TemplateWorkPointLimit = 999;
    ProfileContourLimit = 300;
    DimProfileTables();
    ClearProfile();
    ResetModeProfiles();
    SetProfileEditorDefaults();

    ExtrudeSteps = 1;
    ExtrudeDepth = 10.0;
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    ExtrudeBevelDepth = 5;
    PathScale = 1.0;
    ExtrudeTwist = 0.0;
    LatheSteps = 10;
    LatheAngle = 360.0;
    LatheDepthScaleOn = 0;
    LatheDepthScale = 1;
    LatheWaveMode = LatheWaveKind = 0;
    LatheWaveAmplitude = 10;
    LatheWaveRings = 3;
    LatheWaveFirstPoint = LatheWaveLastPoint = 0;
    PrimitiveDialogKind = PrimitiveClosedCylinder;
    SpringExtrusion = 0;
    SpringTurns = 1;
    SpringStepsPerTurn = 16;
    HelixPitch = 50;
    ShapeRadiusA = ShapeRadiusB = 100;
    SetProfileToolDefaults();
}

void DimGeneratorWorkTables() { DimVector(CalculatorRegister, 100); }

void SetGeneratorEditorDefaults() {
    ClearFormula();
    SetFormulaSurfaceDefaults();

    TextObjectString = "abc";
    TextFontPointSize = 24;
    // A point is 1/72 inch. At 96 pixels per inch this gives 96 * 24 / 72 = 32, stored as -32.
    // Multiplying before dividing matters, as 24 / 72 in integers would be 0.
    TextFontHeight = -(plat::GetSystemMetric(plat::Metric::PixelsPerInch) * 24 / 72);
    TextFontWeight = 400;
    TextFontFace = "Arial";
    TextFontItalic = 0;
    TextSplineSteps = 3;
    TextBevelPercent = 10;
    TextBevelFront = TextBevelBack = 0;
    TextShowPoints = 1;

    NurbsMaxSubdivision = 15;
    NurbsDialogColumns = NurbsDialogRows = 4;
    NurbsDialogResolution = 2;
    NurbsDialogClosed = 0;

    SetLandscapeStartValues();
    DimVector(LandscapeUndoFiles, 10);
}

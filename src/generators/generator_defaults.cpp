#include "generators/generator_defaults.h"

#include "generators/generator_settings.h"
#include "platform/ui/metrics.h"

void InitGeneratorSessionState() { ProfileSplineSubdivision = 5; }

void DimGeneratorWorkTables() {
    for (auto* v : {&ProfileX, &ProfileY, &TemplateX, &TemplateY, &TemplateCopyX, &TemplateCopyY}) DimVector(*v, 1599);
    for (auto* v : {&ProfileLineFlags, &TemplateLineFlags, &ProfileSplineFlags, &TemplateSplineFlags})
        DimVector(*v, 1599);
    for (auto* t : {&TemplateCopyFlags, &ExtrudeModeProfileFlags, &LatheModeProfileFlags}) t->Dim(1599, 1);
    for (auto* t : {&ExtrudeModeProfile, &LatheModeProfile, &BevelProfilePoints}) t->Dim(999, 1);
    for (auto* v : {&ContourFirstPoint, &ContourLastPoint, &TemplateCopyContourFirst, &TemplateCopyContourLast,
                    &ExtrudeModeContourFirst, &ExtrudeModeContourLast, &LatheModeContourFirst, &LatheModeContourLast})
        DimVector(*v, 300);
    DimVector(ExtrudeModeState, 11);
    DimVector(LatheModeState, 11);
    DimVector(CalculatorRegister, 100);
}

void SetGeneratorClosingDefaults() {
    ExtrudeSteps = 1;
    ExtrudeDepth = 10.0;
    PathScale = 1.0;
    ExtrudeTwist = 0.0;
    LatheSteps = 10;
    LatheAngle = 360.0;
    ProfilePointCount = 0;
    ProfileRangeStart = 0;
    ProfileCurrentPoint = 0;
}

void SetGeneratorEditorDefaults() {
    ClearFormula();

    TextObjectString = "abc";
    TextFontPointSize = 24;
    TextFontHeight = -(plat::GetSystemMetric(plat::Metric::PixelsPerInch) * 24 / 72);
    TextFontWeight = 400;
    TextFontFace = "Arial";

    NurbsMaxSubdivision = 15;

    ResetLandscapeParameters();
    LandscapeHeights.Dim(100, 100);
    DimVector(LandscapeUndoFiles, 10);
}

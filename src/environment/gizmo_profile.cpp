#include "environment/gizmo_profile.h"

#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "shell/tool_mode.h"

namespace {

constexpr double kSquare[4][2] = {{-15, 15}, {15, 15}, {15, -15}, {-15, -15}};

}  // namespace

KeptExtrusionSettings KeepExtrusionSettings() {
    return {ExtrudeSteps, ExtrudeDepth, ExtrudeTwist, ExtrudeBevelFront, ExtrudeBevelBack, SpringExtrusion};
}

void PutBackExtrusionSettings(const KeptExtrusionSettings& kept) {
    ExtrudeSteps = kept.steps;
    ExtrudeDepth = kept.depth;
    ExtrudeTwist = kept.twist;
    ExtrudeBevelFront = kept.bevelFront;
    ExtrudeBevelBack = kept.bevelBack;
    SpringExtrusion = kept.spring;
}

void LoadGizmoProfile(int steps, double depth) {
    LatheMode = 0;
    ExtrudeSteps = static_cast<std::int16_t>(steps);
    ExtrudeDepth = depth;
    ExtrudeTwist = 0;
    // A gizmo has exactly its rows: no bevel rows, no helix.
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    SpringExtrusion = 0;
    CapFront = CapBack = 1;
    ContourOpen = 0;
    ContourCount = 0;
    CurrentContour = 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = 4;
    for (int k = 0; k < 4; ++k) {
        ProfileX[k + 1] = TemplateX[k + 1] = kSquare[k][0];
        ProfileY[k + 1] = TemplateY[k + 1] = kSquare[k][1];
        ProfileLineFlags[k + 1] = TemplateLineFlags[k + 1] = 0;
        ProfileSplineFlags[k + 1] = TemplateSplineFlags[k + 1] = 0;
    }
    ProfilePointCount = TemplatePointCount = 4;
}

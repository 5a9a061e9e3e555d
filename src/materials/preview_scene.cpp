// The preview scene: a ground plane with a block texture, a parallel light and the shape that
// carries the edited material, made with the program's ordinary object makers and taken away
// again so that the scene keeps no trace of it.
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "environment/ground_plane.h"
#include "environment/light_objects.h"
#include "generators/analytic_primitives.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/mesh_primitives.h"
#include "generators/profile_buffers.h"
#include "materials/material_copy.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/tool_state.h"

namespace {

constexpr int ObjectLimit = 4998;
constexpr int PreviewPoints = 213, PreviewFacets = 280;

// What making objects changes beyond the objects themselves, set aside while the preview scene
// exists: the preview must leave the project unmarked and the light editor and the extrusion
// tools as they were.
struct KeptModelState {
    std::uint8_t sceneModified = 0, dialogModified = 0;
    std::int16_t editedLight = 0, lightEntryPosition = 0;
    std::int32_t lightEntryCount = 0, lastPickedPoint = 0, lastPickedFacet = 0;
    double groundPlaneHeight = 0;
    // The extrusion work profile that the light's gizmo is made from.
    std::int16_t latheMode = 0, capFront = 0, capBack = 0, contourOpen = 0, contourCount = 0, currentContour = 0;
    std::int32_t profilePoints = 0, templatePoints = 0;
    std::vector<double> profileX, profileY, templateX, templateY;
    std::vector<std::uint8_t> profileLines, templateLines, profileSplines, templateSplines;
    std::vector<std::int16_t> contourFirst, contourLast;
};
KeptModelState Kept;
bool Captured = false;
// The objects the build added, the last of the scene, in the order they were made.
std::vector<int> Added;
bool LightAdded = false;

KeptModelState Capture() {
    KeptModelState k;
    k.sceneModified = SceneModified, k.dialogModified = DialogModified;
    k.editedLight = EditedLight, k.lightEntryPosition = LightEntryPosition, k.lightEntryCount = LightEntryCount;
    k.lastPickedPoint = LastPickedPoint, k.lastPickedFacet = LastPickedFacet;
    k.groundPlaneHeight = GroundPlaneHeight;
    k.latheMode = LatheMode, k.capFront = CapFront, k.capBack = CapBack, k.contourOpen = ContourOpen;
    k.contourCount = ContourCount, k.currentContour = CurrentContour;
    k.profilePoints = ProfilePointCount, k.templatePoints = TemplatePointCount;
    k.profileX = ProfileX, k.profileY = ProfileY, k.templateX = TemplateX, k.templateY = TemplateY;
    k.profileLines = ProfileLineFlags, k.templateLines = TemplateLineFlags;
    k.profileSplines = ProfileSplineFlags, k.templateSplines = TemplateSplineFlags;
    k.contourFirst = ContourFirstPoint, k.contourLast = ContourLastPoint;
    return k;
}

void PutBack(KeptModelState& k) {
    SceneModified = k.sceneModified, DialogModified = k.dialogModified;
    EditedLight = k.editedLight, LightEntryPosition = k.lightEntryPosition, LightEntryCount = k.lightEntryCount;
    LastPickedPoint = k.lastPickedPoint, LastPickedFacet = k.lastPickedFacet;
    GroundPlaneHeight = k.groundPlaneHeight;
    LatheMode = k.latheMode, CapFront = k.capFront, CapBack = k.capBack, ContourOpen = k.contourOpen;
    ContourCount = k.contourCount, CurrentContour = k.currentContour;
    ProfilePointCount = k.profilePoints, TemplatePointCount = k.templatePoints;
    ProfileX.swap(k.profileX), ProfileY.swap(k.profileY), TemplateX.swap(k.templateX), TemplateY.swap(k.templateY);
    ProfileLineFlags.swap(k.profileLines), TemplateLineFlags.swap(k.templateLines);
    ProfileSplineFlags.swap(k.profileSplines), TemplateSplineFlags.swap(k.templateSplines);
    ContourFirstPoint.swap(k.contourFirst), ContourLastPoint.swap(k.contourLast);
    k = KeptModelState{};
}

// Runs a maker; the new object when the scene grew by it, else 0.
template <class Make>
int Made(Make make, const char* name) {
    const int before = ObjectCount;
    make();
    if (ObjectCount <= before) return 0;
    const int n = ObjectCount;
    Added.push_back(n);
    ObjectName[static_cast<std::size_t>(n)] = name;
    return n;
}

void StoreBaseAtFrameZero(int n) {
    const std::int32_t frame = CurrentFrame;
    CurrentFrame = 0;
    StoreAnimationBase(n);
    CurrentFrame = frame;
}

// Lifts object n by d at frame 0 and stores its animation base there.
void Lift(int n, double d) {
    MoveDeltaX = 0, MoveDeltaY = d, MoveDeltaZ = 0;
    const std::int32_t frame = CurrentFrame;
    CurrentFrame = 0;
    MoveObjectBy(n, true, false);
    CurrentFrame = frame;
    StoreAnimationBase(n);
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
}

void GiveBlockTexture(int n) {
    MaterialColor1R[n] = MaterialColor1G[n] = MaterialColor1B[n] = 1;
    MaterialColor2R[n] = MaterialColor2G[n] = MaterialColor2B[n] = 0.25;
    TextureOn[n] = 1;
    TexturePattern(n, 1) = 1;
    for (int c = 7; c <= 9; ++c) TextureParams(n, c) = 100;
    TextureParams(n, 10) = TextureParams(n, 11) = 0;
    SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(n)];
    s.TextureSmooth = 0;
    s.ColorInterpolationOn = 1;
    s.ColorInterpolationDistance = 0.025f;
}

void MakeGroundAndLight(int edited) {
    const bool plane =
        PreviewObjectMode == 3 && edited > 0 && ObjectKind[static_cast<std::size_t>(edited)] == KindPlane;
    GroundPlaneHeight = plane ? -75 : -50;
    PreviewPlaneObject = Made([] { CreateGridPlane(7, 7); }, "PreviewPlane");
    if (PreviewPlaneObject) {
        StoreAnimationBase(PreviewPlaneObject);
        GiveBlockTexture(PreviewPlaneObject);
    }
    const int lightsBefore = LightCount;
    PreviewLightObject = Made([] { CreateLightObject(1); }, "PreviewLight");
    LightAdded = PreviewLightObject != 0 && LightCount > lightsBefore;
    if (PreviewLightObject) StoreBaseAtFrameZero(PreviewLightObject);
}

void MakeShape() {
    switch (PreviewObjectMode) {
        case 0:
            PreviewShapeObject = Made([] { CreateAnalyticSphere(60); }, "PreviewSphere");
            if (PreviewShapeObject) Lift(PreviewShapeObject, 10);
            break;
        case 1:
            PreviewShapeObject = Made([] { CreateBox(100, 100, 100); }, "PreviewCube");
            if (PreviewShapeObject) StoreBaseAtFrameZero(PreviewShapeObject);
            break;
        case 2:
            PreviewShapeObject = Made([] { CreateAnalyticCylinder(50, 0, 110); }, "PreviewCylinder");
            if (PreviewShapeObject) Lift(PreviewShapeObject, 5.1);
            break;
        default:
            break;
    }
}

void GiveShapeTheMaterial(int edited) {
    const int shape = PreviewShapeObject;
    if (PreviewObjectMode <= 2 && shape > 0) {
        const int reference = TexturePattern(edited, 0);
        CopyMaterial(shape, reference > 0 && reference <= ObjectCount ? reference : edited);
        TexturePattern(shape, 0) = 0;
        ObjectRecordTable[static_cast<std::size_t>(shape)].AreaLight =
            ObjectRecordTable[static_cast<std::size_t>(edited)].AreaLight;
        LightRecordTable[static_cast<std::size_t>(shape)] = LightRecordTable[static_cast<std::size_t>(edited)];
    } else if (PreviewObjectMode == 3 && edited > 0) {
        const int reference = TexturePattern(edited, 0);
        if (reference > 0 && reference <= ObjectCount && reference != edited) CopyMaterial(edited, reference);
    }
}

// Takes the last object of the scene away; its points and facets stay beyond the last object's
// ranges for the next object made.
void DropLastObject() {
    const int n = ObjectCount;
    ObjectTwoSided[static_cast<std::size_t>(n)] = false;
    --ObjectCount;
    --NextTreeOrderKey;
}

}  // namespace

bool BuildPreviewScene() {
    PreviewPlaneObject = PreviewLightObject = 0;
    PreviewShapeObject = 0;
    Added.clear();
    LightAdded = false;
    Kept = Capture();
    Captured = true;
    PreviewSceneBuild = AlternateLightDefaults = 1;
    const auto done = [](bool result) {
        PreviewSceneBuild = AlternateLightDefaults = 0;
        SkipObjectNaming = 0;
        PreviewObjectsBuilding = 0;
        return result;
    };
    if (ObjectCount >= ObjectLimit || !EnsureMeshCapacity(PreviewPoints, PreviewFacets)) return done(false);
    PreviewObjectsBuilding = SkipObjectNaming = 1;
    const int edited = MaterialEditedObject();
    if (PreviewObjectMode != 4) MakeGroundAndLight(edited);
    MakeShape();
    if (PreviewObjectMode == 3 && edited > 0) PreviewShapeObject = edited;
    GiveShapeTheMaterial(edited);
    return done(true);
}

void RemovePreviewScene() {
    // Only the objects this build added, newest first, and only while they are still the last.
    for (auto it = Added.rbegin(); it != Added.rend(); ++it) {
        if (*it != ObjectCount) break;
        if (*it == PreviewLightObject && LightAdded && LightCount > 0) {
            LightList[static_cast<std::size_t>(LightCount)] = 0;
            --LightCount;
        }
        DropLastObject();
    }
    Added.clear();
    LightAdded = false;
    PreviewPlaneObject = PreviewLightObject = 0;
    if (Captured) PutBack(Kept);
    Captured = false;
}

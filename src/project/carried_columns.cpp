/*
 * Holds a fixed table that says, for each column named in it, whether a project file brings the
 * column back unchanged and, if not, why. Two small helpers make the entries, the table is built
 * on the first request, and later calls share that one copy. A lookup by name walks the same
 * table. Nothing here reads a project or touches the columns themselves, so the entries must be
 * kept in step by hand with what the block readers and writers do.
 */
#include "project/carried_columns.h"

namespace {

// The shared reasons are string literals, which live as long as the program, so entries can hold
// bare pointers to them and can be copied freely.
constexpr const char* kRanges = "a pool range, rebuilt on reading from the points and facets the block carries";
constexpr const char* kRest = "the rest state of a deformed object, rebuilt when the deformer runs";
constexpr const char* kDerived = "worked out again by the render, playback or tool that uses it";
// The light block carries these as far as the light's kind uses them (an ambient light keeps its
// kind and colour only), so a light does not come back slot for slot.
constexpr const char* kLights = "carried by the light block as far as the light's kind uses them; compared per kind "
                                "in the light block's tests";
// For the frame, the reference frame and the centre this goes with a carried base column:
// ObjectBaseCenter is carried, for example, while ObjectCenter is left out.
constexpr const char* kAnimated = "the animated state, set again from the base values and the tracks";

// The reason is an empty string and not a null pointer, so it can be printed or compared without a
// check. Both helpers fill the struct by position, in the order its fields are declared.
CarriedColumn Carried(const char* name) { return {name, true, ""}; }
CarriedColumn Left(const char* name, const char* reason) { return {name, false, reason}; }

// A column left out may still have data in the file. ObjectVisible is written as the selection
// line, and ObjectRecordTable is carried field by field, yet both are Left because their slots may
// not come back equal. The names are plain text that the compiler doesn't tie to the columns, so
// renaming a column means changing its entry here too.
std::vector<CarriedColumn> BuildList() {
    return {
        // Scene model.
        Carried("ObjectKind"),
        Carried("ObjectName"),
        Carried("ObjectTexts"),
        Left("ObjectFirstPoint", kRanges),
        Left("ObjectLastPoint", kRanges),
        Carried("ObjectPointCount"),
        Left("ObjectFirstFacet", kRanges),
        Left("ObjectLastFacet", kRanges),
        Carried("ObjectFacetCount"),
        Left("ObjectFrame", kAnimated),
        Carried("ObjectBaseFrame"),
        Left("ObjectReferenceFrame", kAnimated),
        Carried("ObjectBaseReferenceFrame"),
        Left("ObjectCenter", kAnimated),
        Left("ObjectRestCenter", kRest),
        Carried("ObjectBaseCenter"),
        Left("ObjectBox", "the bounds, worked out again from the points on reading"),
        Left("ObjectRestBox", kRest),
        Left("ObjectOrientedBox", kAnimated),
        Left("ObjectRestOrientedBox", kRest),
        Left("ObjectBaseOrientedBox", "worked out from the points on reading; only analytic objects carry it, "
                                      "as \">BOUNDINGBOX\""),
        Left("ObjectVisible", "written as the selection line; a merge shows the objects it adds"),
        Left("ObjectSelected", "written as the selection line; a merge keeps the scene's own selection"),
        Left("ObjectSubSelectionBits", "a project read clears the sub-selection"),
        Left("ObjectRecordTable", "carried field by field; the skin binding and skin-list handle are renumbered "
                                  "and the track masks rebuilt on reading"),
        Left("ObjectDeformed", kRest),
        Left("RestCopyStored", kRest),
        Left("ObjectDirty", kDerived),
        Carried("ObjectTwoSided"),
        Left("ObjectRowCount", "tree rows, rebuilt from the tree position lines"),
        Left("ObjectMark", "a scratch mark of the tools"),

        // Patch surfaces, kinematics, deformer.
        Carried("NurbsRecordTable"),
        Carried("JointAngles"),
        Carried("JointLimits"),
        Carried("JointLocked"),
        Carried("DeformerRecordTable"),

        // Material.
        Carried("MaterialColor1R"),
        Carried("MaterialColor1G"),
        Carried("MaterialColor1B"),
        Carried("MaterialColor2R"),
        Carried("MaterialColor2G"),
        Carried("MaterialColor2B"),
        Carried("SurfaceRecordTable"),
        Carried("TextureColorMap"),
        Carried("TextureOn"),
        Carried("HaloRecordTable"),
        Carried("WaveRecordTable"),
        Carried("TexturePattern"),
        Carried("TextureParams"),
        Carried("TextureScale"),
        Carried("LandscapeLayerTable"),
        Carried("TextureLayerFrames"),
        Carried("BitmapLayerTable"),
        Carried("BitmapLayerFile"),
        Carried("BitmapLayerAlphaFile"),

        // Lights.
        Left("LightRecordTable", kLights),
        Left("LightOn", kDerived),
        Left("LightKind", kLights),
        Left("LightDirectionAngle1", kLights),
        Left("LightDirectionAngle2", kLights),
        Left("SpotAngle", kLights),
        Left("LightDirectionVector", "worked out on reading from the direction angles the light block carries"),
        Left("LightSpots", kLights),

        // Animation.
        Left("ObjectAnimRotation", kDerived),
        Left("ObjectAnimTranslation", kDerived),
        Left("AnimLinkVectorA", kDerived),
        Left("AnimLinkVectorB", kDerived),
        Left("AnimBoneFrame", kDerived),
        Left("ParticleFrame", kDerived),
        Left("AnimMarkBits", kDerived),
        Left("AnimEditorRowObject", kDerived),

        // Render control, shading, ray tracer, viewports, exchange formats.
        Left("RenderRelevantObject", kDerived),
        Left("ParticleCopyFlag", kDerived),
        Left("ObjectRandomTable", kDerived),
        Left("TextureAxes", kDerived),
        Left("LoadedBitmapWidth", "pictures are loaded again from the layers' file names"),
        Left("LoadedBitmapHeight", "pictures are loaded again from the layers' file names"),
        Left("LoadedBitmapPixels", "pictures are loaded again from the layers' file names"),
        Left("AnalyticConstants", kDerived),
        Left("ObjectBoxCorners", kDerived),
        Left("BoxPlaneNormalX", kDerived),
        Left("BoxPlaneNormalY", kDerived),
        Left("BoxPlaneNormalZ", kDerived),
        Left("BoxPlaneD", kDerived),
        Left("SectorPlanes", kDerived),
        Left("MeshSectorMask", kDerived),
        Left("MeshSectorRayMask", kDerived),
        Left("MeshSectorLists", kDerived),
        Left("ObjectBoundRadius2", kDerived),
        Left("LightPosition", kDerived),
        Left("LightDirectionCamera", kDerived),
        Left("ShadowCacheFacet", kDerived),
        Left("ShadowCacheObject", kDerived),
        Left("ObjectFrustumCode", kDerived),
        Left("ObjectVisibleSaved", kDerived),
        Left("ExchangeObjectName", "names of the exchange formats' import and export"),
        Left("ImportLayerColor", "colours of the exchange formats' import layers"),
    };
}

}  // namespace

const std::vector<CarriedColumn>& ProjectCarriedColumns() {
    // Built once, on the first call, and never changed afterwards. The vector therefore never
    // reallocates, and references to it and pointers to its entries stay valid until the program
    // ends.
    static const std::vector<CarriedColumn> list = BuildList();
    return list;
}

const CarriedColumn* FindCarriedColumn(std::string_view name) {
    // The loop must go by reference, because the address of the entry is returned and a copy would
    // be gone by then. The comparison is of whole names and exact in case: "ObjectBox" finds its
    // own entry and not "ObjectBoxCorners", while "objectbox" finds nothing.
    for (const CarriedColumn& c : ProjectCarriedColumns())
        if (name == c.name) return &c;
    // Null means the name is not in the table, which differs from an entry whose carried flag is
    // false.
    return nullptr;
}

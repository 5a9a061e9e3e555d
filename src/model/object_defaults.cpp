/*
 * Fills the slot of a newly counted object with its starting values. InitNewObject sets deformer,
 * joints and kind, has the object record and, for geometric kinds, the material filled in, and
 * then handles lights, animation tracks and the tree row according to who creates the object.
 * Shared switches such as NewObjectKind, FireLampMode and CreatingFromFile steer the result and
 * must be set before the call. Landscape layers are reset as part of the material, while a bitmap
 * layer has its own method.
 */
#include "model/object_defaults.h"

#include "model/model_hooks.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"

namespace {

void InitObjectRecord(int n) {
    ObjectRecord& r = ObjectRecordTable[n];
    r.TrackCount = 0;
    r.TrackMask = 0;
    r.ShownTrackMask = 0;
    r.Smooth = 1;
    r.SmoothingAngle = 40.0f;
    r.Convex = 0;
    r.PointsAsSpheres = 0;
    r.PointSphereRadius = 10.0f;
    r.ParticleReflector = 0;
    // FireLampMode is stored in a different field depending on the kind: a light is marked as
    // FireChild, another object as IsFire, and the opposite field is cleared.
    if (NewObjectKind == KindLight) {
        r.FireChild = static_cast<uint8_t>(FireLampMode);
        r.IsFire = 0;
    } else {
        r.IsFire = static_cast<uint8_t>(FireLampMode);
        r.FireChild = 0;
    }
    r.CausticFocus = 0;
    // Planes start out excluded from the photon map, other kinds included.
    r.NoPhotonMap = NewObjectKind == KindPlane ? 1 : 0;
    r.AreaLight = 0;
    r.AreaLightTwoSided = 0;
    r.HelperObject = 0;
    r.BoneKind = 0;
    r.SkinObject = 0;
    r.SkinPointCount = 0;
    r.SkinListHandle = 0;
    r.BoneRadius1 = 15.0f;
    r.BoneRadius2 = 20.0f;
    r.BoneFalloff = 0;
    r.CarriesBones = 0;
    // ParticleSourceObject keeps what the slot held; the particle code sets it.
}

}  // namespace

// Works on object ObjectCount, so the caller must have raised the count already. The type tells
// who creates the object and decides which of the last steps run.
void InitNewObject(int type) {
    const int n = ObjectCount;
    LastPickedFacet = 0;
    LastPickedPoint = 0;

    DeformerRecord& deformer = DeformerRecordTable[n];
    deformer.BendScale = 0;
    deformer.TwistAngle = 0;
    deformer.CurveScale = 1.0f;

    for (int k = 0; k < 3; ++k) JointAngles(n, k) = 0;
    // Even entries are minima and odd ones maxima, so each axis starts with the full range from
    // -180 to 180 degrees.
    for (int k = 0; k < 6; ++k) JointLimits(n, k) = k % 2 == 0 ? -180 : 180;
    JointLocked[n] = 0;

    ObjectKind[n] = NewObjectKind;
    TexturePattern(n, 0) = 0;
    RestCopyStored[n] = 0;
    ObjectDeformed[n] = 0;

    deformer.Axis = 1;
    deformer.BendMode = 12;
    deformer.CurveMode = 1;
    deformer.TwistMode = 1;

    InitObjectRecord(n);

    // Tests the kind stored above; kinds beyond KindLastGeometric keep their material columns as
    // they are.
    if (ObjectKind[n] <= KindLastGeometric) InitObjectMaterial(n);
    // Slot 0 holds no object: it receives default values but no light setup, tracks or tree row.
    if (n == 0) return;

    if (NewObjectKind == KindLight && ModelHooks.SetDefaultLightValues) ModelHooks.SetDefaultLightValues(n);
    // Skipped for objects that come from a reader, an importer or a file being loaded.
    if (type != NewObjectByReader && type != NewObjectByImporter && !CreatingFromFile && ModelHooks.ResetObjectTracks)
        ModelHooks.ResetObjectTracks(n);
    // Importers get a tree row here although their tracks are not reset above; readers do not.
    if ((type == NewObjectByProgram || type == NewObjectByImporter) && !CreatingFromFile) AppendTreeRow();
    if (type == NewObjectByProgram && !AlternateLightDefaults) ClearObjectSubSelection(n);
}

// Sets the general material first and then, with FireLampMode on, overrides part of it, so the
// fire block must stay behind the general values.
void InitObjectMaterial(int n) {
    for (int k = 0; k < 3; ++k) ObjectTexts(k, n).clear();

    if (HelperObjectBuild) {
        MaterialColor1R[n] = MaterialColor2R[n] = 0.5;
        MaterialColor1G[n] = MaterialColor2G[n] = 0.8;
        MaterialColor1B[n] = MaterialColor2B[n] = 0.3;
    } else {
        MaterialColor1R[n] = DefaultMaterialColor1[0];
        MaterialColor1G[n] = DefaultMaterialColor1[1];
        MaterialColor1B[n] = DefaultMaterialColor1[2];
        MaterialColor2R[n] = DefaultMaterialColor2[0];
        MaterialColor2G[n] = DefaultMaterialColor2[1];
        MaterialColor2B[n] = DefaultMaterialColor2[2];
    }
    TextureColorMap[n] = FireLampMode ? DefaultFireColorMap : DefaultColorMap;

    // While a material file is loaded, the light values in the slot are left alone.
    if (!MaterialFileLoad) {
        LightRecord& light = LightRecordTable[n];
        light.MaxDistance = 3200;
        LightKind[n] = 2;
        light.ColorR = light.ColorG = light.ColorB = 1.0f;
        light.NoPhotonMap = 0;
        light.CausticPhotons = 1;
        light.PhotonCount = 50000;
        light.CausticPhotonFactor = 10;
        light.PhotonEnergyCorrection = 1.0f;
        light.CausticEnergyCorrection = 1.0f;
        light.NoShadow = 0;
    }

    SurfaceRecord& s = SurfaceRecordTable[n];
    s.SpecularR = s.SpecularG = s.SpecularB = 1.0f;
    s.SpecularToDiffuse = 0;
    s.ShadowOff = 0;
    s.Shininess = 0.01f;
    s.Reflection = 0;
    s.TransparentOn = 0;
    s.Transparency = 1.0f;
    s.Density = 1.03f;
    s.ReflectionOn = 0;
    s.GleamOn = 0;
    s.Gleaming = 0.5f;

    HaloRecord& halo = HaloRecordTable[n];
    halo.On = 0;
    halo.Overlay = 0;
    halo.Radius = 10;
    // Three quarters of the default colour, 0.8 giving 0.6. It is taken from the default even when
    // a helper object has received its own fixed colours above.
    halo.ColorR = static_cast<float>(0.75 * DefaultMaterialColor1[0]);
    halo.ColorG = static_cast<float>(0.75 * DefaultMaterialColor1[1]);
    halo.ColorB = static_cast<float>(0.75 * DefaultMaterialColor1[2]);

    s.Roughness = 0;
    TextureOn[n] = 0;
    s.TextureSmooth = 1;
    s.TextureSmoothB = 5;
    s.TextureUsesMaterialColor = 0;

    TexturePattern(n, 0) = 0;
    TexturePattern(n, 1) = 1;
    TexturePattern(n, 2) = 0;
    s.NoiseBsplineOn = 0;
    s.NoiseIterations = 1;
    s.ColorMapRepeat = 1;
    TexturePattern(n, 3) = 0;
    TextureScale[n] = 1.0;

    if (!FireLampMode) {
        static const double params[] = {0.94, 0.1, 0.5, 0.3, 15, 15, 15, 0, 0};
        // The nine values go to entries 3 to 11: 0.94 lands in 3 and the last 0 in 11. Entries 0
        // to 2 are not written, and with FireLampMode on none are.
        for (int k = 0; k < 9; ++k) TextureParams(n, 3 + k) = params[k];
    } else {
        // Only colour 1 is replaced; colour 2 keeps the value set above.
        MaterialColor1R[n] = 1.0;
        MaterialColor1G[n] = 0.975;
        MaterialColor1B[n] = 0.75;
        s.Shininess = 0.01f;
        s.Reflection = 0;
        s.TransparentOn = 1;
        s.Transparency = 0.5f;
        s.Density = 1.0f;
        s.GleamOn = 1;
        s.Gleaming = 0.5f;
    }

    s.LandscapeLayersOn = 0;
    InitLandscapeLayers(n);

    s.BumpOn = 0;
    s.BumpSource = 3;
    s.BumpDistance = 0.2f;
    s.BumpScale = 1.0f;
    s.BumpBspline = 0;
    s.BumpNoiseGlobalScale = 0.3f;
    s.BumpNoise = 0.7f;
    s.BumpNoiseScaleX = 0.1f;
    s.BumpNoiseScaleY = 0.7f;
    s.BumpNoiseScaleZ = 0.1f;
    s.ColorInterpolationOn = 0;
    s.ColorInterpolationDistance = 0.4f;

    WaveRecord& wave = WaveRecordTable[n];
    wave.On = 0;
    wave.AnimOn = 0;
    wave.HScale = 0.1f;
    wave.VScale = 0.2f;
    wave.Velocity = 0.1f;
    wave.Direction = -90;

    s.FireScale = 0.4f;
    s.FireCluster = 0.25f;
    s.FireIterations = 3;
    s.FireRandom = 1.0f;
    s.FireQ = 0.75f;
    s.FireTurbulence = 0.4f;
    s.FireVelocity = 0.25f;
    s.FireFlicker = 0.25f;
    s.FireShape = 1;

    // Only the count is reset; the layer records themselves are filled one at a time by
    // InitBitmapLayer.
    s.BitmapLayerCount = 0;
}

void InitLandscapeLayers(int n) {
    // Holds just the values that differ between the three layers; the loop sets the common ones
    // directly.
    struct LayerColours {
        float c1[3], c2[3];
        double height;
        float slope;
        float distort[3];
    };
    static const LayerColours layers[3] = {
        {{0.65f, 0.5f, 0.1f}, {0.5f, 0.3f, 0.05f}, 0.4, 35, {1, 1, 1}},
        {{0.62f, 0.64f, 0.125f}, {0.125f, 0.31f, 0.0627f}, 0.3, 35, {1, 1, 1}},
        {{1, 1, 1}, {1, 1, 1}, -0.6, 60, {0.3f, 1, 0.3f}},
    };
    for (int k = 0; k < 3; ++k) {
        LandscapeLayerRecord& l = LandscapeLayerTable(n, k);
        l.On = 0;
        l.NoiseDistortOn = 0;
        l.NoiseDistortBspline = 0;
        l.RandomOn = 1;
        l.RandomScale = 0.15f;
        // Layers 0 and 1 have two different colours to mix; layer 2 has white twice, so mixing
        // would change nothing.
        l.ColorMixOn = k < 2 ? 1 : 0;
        l.ColorMixBspline = 0;
        l.ColorMixScale = 0.2f;
        l.ColorMixIterations = 4;
        l.Patchy = 1;
        l.Patchiness = 0.5f;
        l.PatchBlend = 0.4f;
        l.HeightBlend = 0.35f;
        l.AngleBlend = 0.35f;

        const LayerColours& c = layers[k];
        l.Color1R = c.c1[0];
        l.Color1G = c.c1[1];
        l.Color1B = c.c1[2];
        l.Color2R = c.c2[0];
        l.Color2G = c.c2[1];
        l.Color2B = c.c2[2];
        l.Height = c.height;
        l.SlopeAngle = c.slope;
        l.NoiseDistortX = c.distort[0];
        l.NoiseDistortY = c.distort[1];
        l.NoiseDistortZ = c.distort[2];
        l.NoiseDistortScale = 0.3f;
        l.NoiseDistort = 0.7f;
    }
}

// Tile counts, projection angle, alpha file name and mask tolerance receive usable values although
// their switches start at 0, so turning a switch on later finds them filled.
void InitBitmapLayer(int layer, int n) {
    BitmapLayerRecord& b = BitmapLayerTable(layer, n);
    b.On = 0;
    b.Mapping = 0;
    b.TileOn = 0;
    b.TileXOn = 0;
    b.TilesX = 3;
    b.TileYOn = 0;
    b.TilesY = 2;
    b.SequenceOn = 0;
    b.Projection = 1;
    b.ProjectionAngle = 89.0f;
    b.ScaleX = 1.0;
    b.ScaleY = 1.0;
    BitmapLayerAlphaFile(layer, n) = "alpha.tga";
    b.MipLevel = 0;
    b.MaskOn = 0;
    b.AlphaOn = 0;
    b.MaskColor = 0x00FFFFFF;  // white
    b.MaskTolerance = 10;
    b.TransparencyOff = 0;
    b.GleamOn = 0;
    b.Gleaming = 0.5f;
    b.BilinearOn = 0;
    // BitmapLayerFile keeps its text.
}

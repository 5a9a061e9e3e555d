/*
 * Writes the keyed values of one object at the current frame into its live scene records. Each
 * public function works the same way: it checks that the key table holds both slots and that the
 * target has a place for the object, takes the eased fraction of its own track from
 * TrackSpanFraction, and steps each value from the earlier key to the later one. If a check fails
 * it returns before anything is written, so the old values stand. Objects count from 1 in the
 * scene tables but from 0 in the key tables, hence the r = n - 1 in every function.
 */
#include "animation/object_value_keys.h"

#include <cstdint>

#include "animation/key_capture.h"
#include "animation/key_ease.h"
#include "model/key_tables.h"
#include "model/object_columns.h"

namespace {

// Handed to TrackSpanFraction, so each group of values is eased by the track that its keys belong
// to.
constexpr int RotationTrack = 1, ValueTrack = 3, DeformTrack = 5, MaterialTrack = 6;
// The sizes follow from the layout built in TargetsOf: 19 + 3 * 11 = 52 bytes and 2 + 3 * 2 = 8
// percentages. A change to one has to be made in the other.
constexpr int MaterialBytes = 52, MaterialPercents = 8, LayerCount = 3;
constexpr int HaloRadiusByte = 11;

// Whether key table t holds slots a and b of object n with `width` values each.
template <class Table>
bool HeldKeys(const Table& t, int n, int a, int b, int width) {
    // Only the larger slot needs the upper test, and the two may come in either order: slots 4 and
    // 2 test 4.
    const int k = a > b ? a : b;
    return n >= 1 && a >= 0 && b >= 0 && k <= t.Upper(0) && n - 1 <= t.Upper(1) && t.Upper(2) >= width - 1;
}

template <class V>
bool HeldColumn(const V& v, int n) {
    // Columns are indexed by n itself, so one of size 5 serves objects 1 to 4; entry 0 is refused.
    return n >= 1 && n < static_cast<int>(v.size());
}

}  // namespace

void InterpolateAreaLightKeys(int n, int earlier, int later) {
    if (!HeldKeys(KeyLightColors, n, earlier, later, 3) || !HeldColumn(LightRecordTable, n)) return;
    const double f = TrackSpanFraction(n, ValueTrack, earlier, later);
    const int r = n - 1;
    LightRecord& l = LightRecordTable[n];
    float* channel[3] = {&l.ColorR, &l.ColorG, &l.ColorB};
    // Each channel is scaled to 0..1 before the step: bytes 51 and 255 at f = 0.5 give 0.2 and
    // 1.0, so 0.6.
    for (int c = 0; c < 3; ++c)
        *channel[c] = static_cast<float>(LinearStep(KeyColorChannel(KeyLightColors(earlier, r, 0), c) / 255.0,
                                                    KeyColorChannel(KeyLightColors(later, r, 0), c) / 255.0, f));
    // The range is kept in the key as the bits of the whole number.
    auto range = [&](int k) { return static_cast<double>(static_cast<std::int32_t>(KeyLightColors(k, r, 2))); };
    l.MaxDistance = StoreWhole<std::int32_t>(WholeStep(range(earlier), range(later), f));
}

void InterpolateDeformerKeys(int n, int earlier, int later) {
    if (!HeldKeys(KeyDeformData, n, earlier, later, 3) || !HeldColumn(DeformerRecordTable, n)) return;
    const double f = TrackSpanFraction(n, DeformTrack, earlier, later);
    const int r = n - 1;
    DeformerRecord& d = DeformerRecordTable[n];
    // The order matches key values 0, 1 and 2; reordering it would send keys to the wrong fields.
    float* value[3] = {&d.BendScale, &d.TwistAngle, &d.CurveScale};
    for (int i = 0; i < 3; ++i)
        *value[i] = static_cast<float>(LinearStep(KeyDeformData(earlier, r, i), KeyDeformData(later, r, i), f));
}

void InterpolateJointAngleKeys(int n, int earlier, int later) {
    if (!HeldKeys(KeyKinematicData, n, earlier, later, 3) || n > JointAngles.Upper(0) || JointAngles.Upper(1) < 2)
        return;
    const double f = TrackSpanFraction(n, RotationTrack, earlier, later);
    const int r = n - 1;
    // From 350 to 10 at f = 0.25 the angle is 350 - 85 = 265.
    for (int i = 0; i < 3; ++i)
        JointAngles(n, i) = LinearStep(KeyKinematicData(earlier, r, i), KeyKinematicData(later, r, i), f);
}

namespace {

// One material value that a key byte or percentage drives: a single or a double.
struct ValueRef {
    // At most one of the two pointers is set. With neither set, Set does nothing, which lets a
    // table entry stay without a target.
    float* single = nullptr;
    double* dual = nullptr;
    ValueRef() = default;
    ValueRef(float& v) : single(&v) {}
    ValueRef(double& v) : dual(&v) {}
    void Set(double v) const {
        if (dual) *dual = v;
        if (single) *single = static_cast<float>(v);
    }
};

// The values of object n that the key bytes and percentages drive, by index; the halo radius
// (byte 11), a whole number, is left out.
struct MaterialTargets {
    ValueRef byte[MaterialBytes];
    ValueRef percent[MaterialPercents];
};

// Fills the entries in key order, so the position in each list is the byte index. The front list
// takes 0 to 18, then each layer takes 11 more: layer 2 gets bytes 41 to 51 and percentages 6 and
// 7. The result points into the scene tables and must not outlive a resize of them.
MaterialTargets TargetsOf(int n) {
    MaterialTargets m;
    SurfaceRecord& s = SurfaceRecordTable[n];
    HaloRecord& h = HaloRecordTable[n];
    // The empty ValueRef holds place 11 for the halo radius; without it every later byte would
    // shift by one.
    const ValueRef front[] = {MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n], s.SpecularR, s.SpecularG,
                              s.SpecularB,        s.Reflection,       s.Shininess,        s.Roughness, s.Transparency,
                              s.Gleaming,         ValueRef(),         h.ColorR,           h.ColorG,    h.ColorB,
                              MaterialColor2R[n], MaterialColor2G[n], MaterialColor2B[n], s.BumpNoise};
    int at = 0;
    for (const ValueRef& v : front) m.byte[at++] = v;
    m.percent[0] = s.Density, m.percent[1] = s.BumpScale;
    for (int layer = 0; layer < LayerCount; ++layer) {
        LandscapeLayerRecord& l = LandscapeLayerTable(n, layer);
        const ValueRef bytes[] = {l.Color1R,     l.Color1G,    l.Color1B,      l.Color2R,    l.Color2G,   l.Color2B,
                                  l.HeightBlend, l.AngleBlend, l.NoiseDistort, l.Patchiness, l.PatchBlend};
        for (const ValueRef& v : bytes) m.byte[at++] = v;
        m.percent[2 + 2 * layer] = l.Height, m.percent[3 + 2 * layer] = l.SlopeAngle;
    }
    return m;
}

// Must hold before TargetsOf is called, since that takes references to all these elements without
// a check of its own.
bool HeldMaterial(int n) {
    for (const auto* v :
         {&MaterialColor1R, &MaterialColor1G, &MaterialColor1B, &MaterialColor2R, &MaterialColor2G, &MaterialColor2B})
        if (!HeldColumn(*v, n)) return false;
    return HeldColumn(SurfaceRecordTable, n) && HeldColumn(HaloRecordTable, n) && n <= LandscapeLayerTable.Upper(0) &&
           LandscapeLayerTable.Upper(1) >= LayerCount - 1;
}

}  // namespace

void InterpolateMaterialKeys(int n, int earlier, int later) {
    if (!HeldKeys(KeyMaterialBytes, n, earlier, later, MaterialBytes) ||
        !HeldKeys(KeyMaterialPercents, n, earlier, later, MaterialPercents) || !HeldMaterial(n))
        return;
    const double f = TrackSpanFraction(n, MaterialTrack, earlier, later);
    const int r = n - 1;
    const MaterialTargets m = TargetsOf(n);
    for (int i = 0; i < MaterialBytes; ++i) {
        // Read as doubles, so a falling value gives a negative difference instead of wrapping as a
        // byte would.
        const double a = KeyMaterialBytes(earlier, r, i), b = KeyMaterialBytes(later, r, i);
        if (i == HaloRadiusByte)
            HaloRecordTable[n].Radius = StoreWhole<std::uint8_t>(WholeStep(a, b, f));
        else
            m.byte[i].Set(LinearStep(a, b, f) / 255);
    }
    for (int i = 0; i < MaterialPercents; ++i) {
        const double a = KeyMaterialPercents(earlier, r, i), b = KeyMaterialPercents(later, r, i);
        // Percentages 20 and 60 at f = 0.25 step to 30 and are stored as 0.3.
        m.percent[i].Set(LinearStep(a, b, f) / 100);
    }
}

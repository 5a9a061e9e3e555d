/*
 * Writes an object's present pose or settings into one key slot and keeps the neighbouring keys in
 * step with it. CaptureKeyState checks the slot and hands over by track; positions and axes are
 * stored in the coordinates of the object's reference frame, the other tracks as plain values. A
 * rotation key holds both its axes and the turn leading to it from the key before, so changing one
 * key also affects the turn of the next. The carrying of later keys reads the move, scale factors,
 * pivot and cached rotation from shared state, which must still describe the change being
 * captured.
 */
#include "animation/key_capture.h"

#include <algorithm>
#include <cmath>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "environment/background_keys.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "tools/camera_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"

namespace {

// Rounds first and limits before the narrowing cast, so an overbright component saturates instead
// of wrapping: 0.5 gives 128 and 1.2 gives 306, stored as 255.
std::uint8_t ByteOf(double component) {
    return static_cast<std::uint8_t>(std::clamp<long>(std::lround(component * 255.0), 0, 255));
}

// Keeps two decimals in 16 bits: 1.234 becomes 123, and values beyond about 327.67 either way stay
// at the limit.
std::int16_t PercentOf(double value) {
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(value * 100.0), INT16_MIN, INT16_MAX));
}

// Object n's reference frame: its centre (or none, for directions) and its X, Y and Z axes.
FrameRecord ReferenceFrameOf(int n, bool direction) {
    FrameRecord f;
    for (int a = 0; a < 3; ++a) {
        // With a zero origin the frame change only turns a vector; a real centre would be
        // subtracted from differences and spoil them.
        f.e[a] = direction ? 0.0 : ObjectReferenceFrame(n, 6, a);
        // Rows 2 * axis and 2 * axis + 1 hold an axis's start and end points, so Y (axis 1) is row
        // 3 minus row 2 and lands in e[6..8].
        for (int axis = 0; axis < 3; ++axis)
            f.e[3 * (axis + 1) + a] = ObjectReferenceFrame(n, 2 * axis + 1, a) - ObjectReferenceFrame(n, 2 * axis, a);
    }
    return f;
}

// The first key of track t of object row r after CurrentFrame (last + 1 when there is none).
int FirstKeyAfterFrame(int r, int t) {
    const int last = TrackKeyCount(r, t);
    // Counting starts at 1, so the rest key is not returned. With keys at 10, 20 and 30 and
    // CurrentFrame 20 the result is 3: a key on the frame itself does not count as later.
    int k = 1;
    while (k <= last && KeyFrame(k, r, t) <= CurrentFrame) ++k;
    return k;
}

void CapturePositionKey(int n, int k) {
    const int r = n - 1;
    double x = ObjectFrame(n, 6, 0), y = ObjectFrame(n, 6, 1), z = ObjectFrame(n, 6, 2);
    TransformPointToFrame(ReferenceFrameOf(n, false), x, y, z);
    KeyPosition(k, r, 0) = x, KeyPosition(k, r, 1) = y, KeyPosition(k, r, 2) = z;
    if (!(KeyCaptureOptions & 1)) return;
    double dx = MoveDeltaX, dy = MoveDeltaY, dz = MoveDeltaZ;
    // The move is a displacement, not a point, so it goes through the frame without its origin
    // before being added to keys stored in that frame.
    TransformPointToFrame(ReferenceFrameOf(n, true), dx, dy, dz);
    // Later keys are taken by slot, not by frame, so key k must already stand in its sorted place.
    for (int later = k + 1; later <= TrackKeyCount(r, 0); ++later) {
        KeyPosition(later, r, 0) += dx;
        KeyPosition(later, r, 1) += dy;
        KeyPosition(later, r, 2) += dz;
    }
}

// Rows 0..2 of rotation key k: object n's axis vectors (end minus start) in its reference frame.
void CaptureKeyAxes(int n, int k) {
    const FrameRecord ref = ReferenceFrameOf(n, true);
    for (int row = 0; row < 3; ++row) {
        double v[3];
        for (int a = 0; a < 3; ++a) v[a] = ObjectFrame(n, 2 * row + 1, a) - ObjectFrame(n, 2 * row, a);
        TransformPointToFrame(ref, v[0], v[1], v[2]);
        for (int a = 0; a < 3; ++a) KeyRotationFrame(k, n - 1, row, a) = v[a];
    }
}

// Row 3 and the angle of rotation key `to`: the turn that takes key `from`'s axes onto its own.
// Axes of no length (a key never captured) give no turn.
void MatchKeyTurn(int r, int from, int to) {
    bool degenerate = false;
    for (int v = 0; v < 3; ++v) {
        double la = 0, lb = 0;
        for (int a = 0; a < 3; ++a) {
            // A receives the axes to reach and B those to start from; swapping them would reverse
            // the turn. AxisFrameA also carries the interpolated axes in key_placement.cpp, so a
            // capture overwrites any left there.
            AxisFrameA[v][a] = KeyRotationFrame(to, r, v, a);
            AxisFrameB[v][a] = KeyRotationFrame(from, r, v, a);
            la += AxisFrameA[v][a] * AxisFrameA[v][a];
            lb += AxisFrameB[v][a] * AxisFrameB[v][a];
        }
        // The lengths are squared, so 1e-24 means an axis shorter than 1e-12.
        degenerate = degenerate || la < 1e-24 || lb < 1e-24;
    }
    if (degenerate) {
        // Row 3 keeps its old contents; a zero angle is enough, because interpolation then shows
        // the earlier key's axes without reading the axis.
        KeyRotationAngle(to, r) = 0;
        return;
    }
    AxisFrameOptions = MatchRotation;
    MatchAxisFrames();
    double x = AxisFrameAxis[0], y = AxisFrameAxis[1], z = AxisFrameAxis[2];
    NormalizeVector(x, y, z);
    KeyRotationFrame(to, r, 3, 0) = x, KeyRotationFrame(to, r, 3, 1) = y, KeyRotationFrame(to, r, 3, 2) = z;
    KeyRotationAngle(to, r) = AxisFrameAngle;
}

// A new rotation key k between keys k - 1 and k + 1 that no rotation made: it turns about key
// k + 1's axis by the share s of key k + 1's angle, and key k + 1 keeps the rest. With frames
// f0 < f < f1, s = (f - f0) / (f1 - f0); a span from key 0 starts at frame 1 (not 0).
void SplitLaterTurn(int r, int k) {
    // Both parts turn about the same axis, so their angles add up to the old turn and key k + 1 is
    // still reached exactly.
    for (int a = 0; a < 3; ++a) KeyRotationFrame(k, r, 3, a) = KeyRotationFrame(k + 1, r, 3, a);
    // The rest key stands for frame 1, so no part of the turn has passed yet and the later key
    // keeps all of it.
    if (CurrentFrame == 1) {
        KeyRotationAngle(k, r) = 0;
        return;
    }
    // Out of the rest key both counts are one less: a key at frame 6 before one at frame 11 gives
    // (6 - 1) / (11 - 1) = 0.5. Between frames 10 and 30 a key at 15 gives 5 / 20 = 0.25,
    // splitting an angle of 80 into 20 and 60. CurrentFrame must be the new key's own frame.
    const double d = k == 1 ? -1 : 0;
    const double before = KeyFrame(k - 1, r, 1), after = KeyFrame(k + 1, r, 1);
    const double s = (CurrentFrame + d - before) / (after - before + d);
    // Key k has to read the whole angle before the next line reduces it.
    KeyRotationAngle(k, r) = s * KeyRotationAngle(k + 1, r);
    KeyRotationAngle(k + 1, r) *= 1 - s;
}

void CaptureScaleKey(int n, int k) {
    const int r = n - 1;
    for (int axis = 0; axis < 3; ++axis) {
        double s = 0;
        for (int a = 0; a < 3; ++a) {
            const double d = ObjectFrame(n, 2 * axis + 1, a) - ObjectFrame(n, 2 * axis, a);
            s += d * d;
        }
        // The key stores the axis length itself, not a ratio to the rest scale.
        KeyScale(k, r, axis) = std::sqrt(s);
    }
    if (!(KeyCaptureOptions & 4)) return;
    const double factor[3] = {ScaleFactorX, ScaleFactorY, ScaleFactorZ};
    // Multiplying keeps the proportions between the later keys: with a factor of 2 a length of 1.5
    // becomes 3.
    for (int later = k + 1; later <= TrackKeyCount(r, 2); ++later)
        for (int axis = 0; axis < 3; ++axis) KeyScale(later, r, axis) *= factor[axis];
}

void CaptureLight(int n, int k) {
    const int r = n - 1;
    const LightRecord& l = LightRecordTable[n];
    KeyLightColors(k, r, 0) = PackKeyColor(l.ColorR, l.ColorG, l.ColorB);
    KeyLightColors(k, r, 2) = static_cast<std::uint32_t>(l.MaxDistance);
    if (ObjectKind[n] != KindLight) return;  // an area light keys its colour and range only
    KeyLightColors(k, r, 1) = PackKeyColor(l.HaloColorR, l.HaloColorG, l.HaloColorB);
    const double values[4] = {LightDirectionAngle1[n], LightDirectionAngle2[n], SpotAngle[n], l.GlobalScale};
    for (int i = 0; i < 4; ++i) KeyLightValues(k, r, i) = values[i];
    const std::int16_t shape[7] = {l.HaloRadius, l.StarSize,  l.RingRadius, l.RingWidth,
                                   l.SpotsSize,  l.StarAngle, l.Radius};
    for (int i = 0; i < 7; ++i) KeyLightShape(k, r, i) = shape[i];
    KeyLightFlags(k, r, 0) = l.StarWidth;
    KeyLightFlags(k, r, 1) = l.LensFlareIntensity;
    KeyLightFlags(k, r, 2) = LightSpots(n, 3);
}

void CaptureBackground(int k) {
    // Components 0 to 2 and 9 are passed over, so the key keeps whatever it held there.
    for (int c = 3; c < BackgroundKeyComponents; ++c)
        if (c != 9) KeyBackgroundValues(k, c) = CurrentBackgroundKeyValue(c);
    // The first entry's Position serves as the entry count; the limit of 30 bounds the copy to 120
    // bytes.
    const int entries = std::clamp<int>(BackgroundColorMap.Entries[0].Position, 0, 30);
    // The map is copied as raw bytes, four to an entry, so the stored key depends on the memory
    // layout of the map type.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&BackgroundColorMap);
    for (int b = 0; b < 4 * entries; ++b) KeyBackgroundColorMap(k, b) = bytes[b];
    // An empty layer table makes this -1, and the loop below does not run.
    const int last = std::min<int>(std::clamp<int>(CloudLayerLast, 0, 9), static_cast<int>(CloudLayerTable.size()) - 1);
    for (int layer = 0; layer <= last; ++layer)
        for (int c = 0; c < CloudKeyComponents; ++c)
            KeyCloudLayers(k, layer, c) = CloudLayerTable[layer].*CloudKeyField(c);
}

void CaptureMaterial(int n, int k) {
    const int r = n - 1;
    const SurfaceRecord& s = SurfaceRecordTable[n];
    const HaloRecord& h = HaloRecordTable[n];
    // Writes consecutive byte slots from `at`, so the order of each list is the storage layout and
    // must match whatever reads the keys.
    auto bytes = [&](int at, std::initializer_list<double> values) {
        for (double v : values) KeyMaterialBytes(k, r, at++) = ByteOf(v);
    };
    bytes(0, {MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n], s.SpecularR, s.SpecularG, s.SpecularB,
              s.Reflection, s.Shininess, s.Roughness, s.Transparency, s.Gleaming});
    // The radius goes in unscaled, unlike its neighbours, which pass through ByteOf; it fills the
    // gap between slots 0..10 and 12..18.
    KeyMaterialBytes(k, r, 11) = h.Radius;
    bytes(12, {h.ColorR, h.ColorG, h.ColorB, MaterialColor2R[n], MaterialColor2G[n], MaterialColor2B[n], s.BumpNoise});
    KeyMaterialPercents(k, r, 0) = PercentOf(s.Density);
    KeyMaterialPercents(k, r, 1) = PercentOf(s.BumpScale);
    for (int layer = 0; layer < 3; ++layer) {
        const LandscapeLayerRecord& l = LandscapeLayerTable(n, layer);
        // Eleven bytes to a layer: 19..29, 30..40 and 41..51. A value added to the list needs a
        // wider stride, or the layers overlap.
        bytes(19 + 11 * layer, {l.Color1R, l.Color1G, l.Color1B, l.Color2R, l.Color2G, l.Color2B, l.HeightBlend,
                                l.AngleBlend, l.NoiseDistort, l.Patchiness, l.PatchBlend});
        KeyMaterialPercents(k, r, 2 + 2 * layer) = PercentOf(l.Height);
        KeyMaterialPercents(k, r, 3 + 2 * layer) = PercentOf(l.SlopeAngle);
    }
}

}  // namespace

// Works from the stored axes of both keys, not from the object's present pose. Key 0 has no
// predecessor and is left alone.
void RecomputeRotationKeyTurn(int n, int k) {
    if (k > 0) MatchKeyTurn(n - 1, k - 1, k);
}

std::uint32_t PackKeyColor(int red, int green, int blue) {
    // Limiting each channel keeps it from spilling into the next: (300, 0, 16) packs as 255 + 0 +
    // 1048576 = 1048831.
    auto byte = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return byte(red) + byte(green) * 256u + byte(blue) * 65536u;
}

std::uint32_t PackKeyColor(double red, double green, double blue) {
    // The bytes promote to int, which selects the integer overload; passing doubles here would
    // call this function again without end.
    return PackKeyColor(ByteOf(red), ByteOf(green), ByteOf(blue));
}

int KeyColorChannel(std::uint32_t packed, int c) { return static_cast<int>((packed >> (8 * c)) & 0xFF); }

void CaptureKeyState(int n, int k, int32_t trackMask, int t, bool explicitKey, bool newKey) {
    // Slot 0, the rest key, is accepted; an object or slot out of range is ignored silently.
    if (n < 1 || n - 1 > KeyObjectCapacity || k < 0 || k > KeyCapacity) return;
    switch (t) {
        case 0:
            CapturePositionKey(n, k);
            break;
        case 1:
            CaptureRotationKey(n, k, trackMask, explicitKey, newKey);
            break;
        case 2:
            CaptureScaleKey(n, k);
            break;
        case 3:
            if (ObjectKind[n] == KindCamera)
                KeyCameraFocus(k) = CameraFocus;
            else if (ObjectKind[n] == KindBackground)
                CaptureBackground(k);
            else
                CaptureLight(n, k);
            break;
        case 4:
            // Only an inserted key flips, since capturing an existing one again would invert it
            // and every later key each time.
            if (newKey) FlipOnOffKey(n, k);
            break;
        case 5: {
            const DeformerRecord& d = DeformerRecordTable[n];
            KeyDeformData(k, n - 1, 0) = d.BendScale;
            KeyDeformData(k, n - 1, 1) = d.TwistAngle;
            KeyDeformData(k, n - 1, 2) = d.CurveScale;
            break;
        }
        case 6:
            CaptureMaterial(n, k);
            break;
        default:
            break;
    }
}

void CaptureRotationKey(int n, int k, int32_t trackMask, bool explicitKey, bool newKey) {
    // Bit 1 of the mask stands for track 1, the rotation track.
    const bool rotatedByCaller = explicitKey && (trackMask & 2);
    if (!newKey && !rotatedByCaller) return;  // an existing key keeps its turn
    const int r = n - 1, last = TrackKeyCount(r, 1);
    // The axes come first because MatchKeyTurn below reads them from the key, not from the object.
    CaptureKeyAxes(n, k);
    // An unrotated key inserted inside a span leaves the later key's axes as they are, so dividing
    // the existing turn suffices and keeps its direction and size, which matching the axes afresh
    // might not.
    if (newKey && k < last && !rotatedByCaller) {
        SplitLaterTurn(r, k);
    } else {
        if (!RotationKeyAxisEdited && k > 0) MatchKeyTurn(r, k - 1, k);
        // The later keys turn with the change before key k + 1's turn is taken from key k's new
        // axes, so that its turn still leads from key k onto its own axes.
        if (KeyCaptureOptions & 2) {
            RotateLaterPositionKeys(n);
            RotateLaterRotationKeys(n);
        }
        if (k < last) MatchKeyTurn(r, k, k + 1);
    }
    for (int a = 0; a < 3; ++a) KeyKinematicData(k, r, a) = JointAngles(n, a);
}

void FlipOnOffKey(int n, int k) {
    const int r = n - 1;
    if (k < 1) return;
    // Example: on, off, on with a key inserted before the last. The new key follows an off key and
    // turns on, and the old last key flips to off, giving on, off, on, off.
    KeyOff(k, r) = KeyOff(k - 1, r) ? 0 : 1;
    for (int later = k + 1; later <= TrackKeyCount(r, 4); ++later) KeyOff(later, r) = KeyOff(later, r) ? 0 : 1;
}

void RotateLaterPositionKeys(int n) {
    const int r = n - 1, last = TrackKeyCount(r, 0);
    if (KeyFrame(last, r, 0) <= CurrentFrame) return;
    const FrameRecord ref = ReferenceFrameOf(n, false);
    for (int k = FirstKeyAfterFrame(r, 0); k <= last; ++k) {
        double x = KeyPosition(k, r, 0), y = KeyPosition(k, r, 1), z = KeyPosition(k, r, 2);
        // The pivot and the cached rotation are applied in scene coordinates, so each key leaves
        // the reference frame, turns about the pivot and goes back.
        TransformPointFromFrame(ref, x, y, z);
        x -= PivotX, y -= PivotY, z -= PivotZ;
        RotateVectorByCache(x, y, z);
        x += PivotX, y += PivotY, z += PivotZ;
        TransformPointToFrame(ref, x, y, z);
        KeyPosition(k, r, 0) = x, KeyPosition(k, r, 1) = y, KeyPosition(k, r, 2) = z;
    }
}

void RotateLaterRotationKeys(int n) {
    const int r = n - 1, last = TrackKeyCount(r, 1);
    if (KeyFrame(last, r, 1) <= CurrentFrame) return;
    const FrameRecord ref = ReferenceFrameOf(n, true);
    for (int k = FirstKeyAfterFrame(r, 1); k <= last; ++k)
        for (int row = 0; row <= 3; ++row) {
            // Row 3, the turn's axis, is turned like the three object axes. When two neighbouring
            // keys turn alike, the turn between them keeps its angle and only its axis moves, so
            // the angles need no change.
            double x = KeyRotationFrame(k, r, row, 0), y = KeyRotationFrame(k, r, row, 1),
                   z = KeyRotationFrame(k, r, row, 2);
            TransformPointFromFrame(ref, x, y, z);
            RotateVectorByCache(x, y, z);
            TransformPointToFrame(ref, x, y, z);
            KeyRotationFrame(k, r, row, 0) = x, KeyRotationFrame(k, r, row, 1) = y, KeyRotationFrame(k, r, row, 2) = z;
        }
}

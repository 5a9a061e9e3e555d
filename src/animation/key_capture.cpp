#include "animation/key_capture.h"

#include <algorithm>
#include <cmath>

#include "environment/background_keys.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/camera_services.h"

namespace {

std::uint8_t ByteOf(double component) {
    return static_cast<std::uint8_t>(std::clamp<long>(std::lround(component * 255.0), 0, 255));
}

std::int16_t PercentOf(double value) {
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(value * 100.0), INT16_MIN, INT16_MAX));
}

FrameRecord ReferenceFrameOf(int n, bool direction) {
    FrameRecord f;
    for (int a = 0; a < 3; ++a) {
        f.e[a] = direction ? 0.0 : ObjectReferenceFrame(n, 6, a);
        for (int axis = 0; axis < 3; ++axis)
            f.e[3 * (axis + 1) + a] = ObjectReferenceFrame(n, 2 * axis + 1, a) - ObjectReferenceFrame(n, 2 * axis, a);
    }
    return f;
}

void CapturePosition(int n, int k) {
    double x = ObjectFrame(n, 6, 0), y = ObjectFrame(n, 6, 1), z = ObjectFrame(n, 6, 2);
    TransformPointToFrame(ReferenceFrameOf(n, false), x, y, z);
    KeyPosition(k, n - 1, 0) = x, KeyPosition(k, n - 1, 1) = y, KeyPosition(k, n - 1, 2) = z;
}

void CaptureRotation(int n, int k) {
    const FrameRecord ref = ReferenceFrameOf(n, true);
    for (int row = 0; row < 3; ++row) {
        double v[3];
        for (int a = 0; a < 3; ++a) v[a] = ObjectFrame(n, 2 * row + 1, a) - ObjectFrame(n, 2 * row, a);
        TransformPointToFrame(ref, v[0], v[1], v[2]);
        for (int a = 0; a < 3; ++a) KeyRotationFrame(k, n - 1, row, a) = v[a];
    }
    for (int a = 0; a < 3; ++a) KeyKinematicData(k, n - 1, a) = JointAngles(n, a);
}

void CaptureScale(int n, int k) {
    for (int axis = 0; axis < 3; ++axis) {
        double s = 0;
        for (int a = 0; a < 3; ++a) {
            const double d = ObjectFrame(n, 2 * axis + 1, a) - ObjectFrame(n, 2 * axis, a);
            s += d * d;
        }
        KeyScale(k, n - 1, axis) = std::sqrt(s);
    }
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
    for (int c = 3; c < BackgroundKeyComponents; ++c)
        if (c != 9) KeyBackgroundValues(k, c) = CurrentBackgroundKeyValue(c);
    const int entries = std::clamp<int>(BackgroundColorMap.Entries[0].Position, 0, 30);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&BackgroundColorMap);
    for (int b = 0; b < 4 * entries; ++b) KeyBackgroundColorMap(k, b) = bytes[b];
    const int last = std::min<int>(std::clamp<int>(CloudLayerLast, 0, 9), static_cast<int>(CloudLayerTable.size()) - 1);
    for (int layer = 0; layer <= last; ++layer)
        for (int c = 0; c < CloudKeyComponents; ++c)
            KeyCloudLayers(k, layer, c) = CloudLayerTable[layer].*CloudKeyField(c);
}

void CaptureMaterial(int n, int k) {
    const int r = n - 1;
    const SurfaceRecord& s = SurfaceRecordTable[n];
    const HaloRecord& h = HaloRecordTable[n];
    auto bytes = [&](int at, std::initializer_list<double> values) {
        for (double v : values) KeyMaterialBytes(k, r, at++) = ByteOf(v);
    };
    bytes(0, {MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n], s.SpecularR, s.SpecularG, s.SpecularB,
              s.Reflection, s.Shininess, s.Roughness, s.Transparency, s.Gleaming});
    KeyMaterialBytes(k, r, 11) = h.Radius;
    bytes(12, {h.ColorR, h.ColorG, h.ColorB, MaterialColor2R[n], MaterialColor2G[n], MaterialColor2B[n], s.BumpNoise});
    KeyMaterialPercents(k, r, 0) = PercentOf(s.Density);
    KeyMaterialPercents(k, r, 1) = PercentOf(s.BumpScale);
    for (int layer = 0; layer < 3; ++layer) {
        const LandscapeLayerRecord& l = LandscapeLayerTable(n, layer);
        bytes(19 + 11 * layer, {l.Color1R, l.Color1G, l.Color1B, l.Color2R, l.Color2G, l.Color2B, l.HeightBlend,
                                l.AngleBlend, l.NoiseDistort, l.Patchiness, l.PatchBlend});
        KeyMaterialPercents(k, r, 2 + 2 * layer) = PercentOf(l.Height);
        KeyMaterialPercents(k, r, 3 + 2 * layer) = PercentOf(l.SlopeAngle);
    }
}

}  // namespace

std::uint32_t PackKeyColor(int red, int green, int blue) {
    auto byte = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return byte(red) + byte(green) * 256u + byte(blue) * 65536u;
}

std::uint32_t PackKeyColor(double red, double green, double blue) {
    return PackKeyColor(ByteOf(red), ByteOf(green), ByteOf(blue));
}

int KeyColorChannel(std::uint32_t packed, int c) { return static_cast<int>((packed >> (8 * c)) & 0xFF); }

void CaptureKeyState(int n, int k, int t) {
    if (n < 1 || n - 1 > KeyObjectCapacity || k < 0 || k > KeyCapacity) return;
    switch (t) {
        case 0:
            CapturePosition(n, k);
            break;
        case 1:
            CaptureRotation(n, k);
            break;
        case 2:
            CaptureScale(n, k);
            break;
        case 3:
            if (ObjectKind[n] == KindCamera)
                KeyCameraFocus(k) = CameraFocus;
            else if (ObjectKind[n] == KindBackground)
                CaptureBackground(k);
            else
                CaptureLight(n, k);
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

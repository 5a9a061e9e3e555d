// One key's values on the line layer and in the key tables.
#include "animation/editor/key_payload.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/key_tables.h"
#include "project/line_layer.h"

namespace {

// Moves the values of one key between the key tables, a KeyValues and the line layer. Load and
// Store pair the tables with a KeyValues, Write and Read pair a KeyValues with the lines, and each
// of the four switches on the track number, so just the ease pair and that track's members take
// part. Only bare values are written, so the reader must be given the same track and take them in
// exactly the order they were written. Frame numbers and key counts are not handled here.
enum Track { Position = 0, Rotation, Scale, Values, OnOff, Deformation, Material };

template <class T>
T Limited(std::int32_t n) {
    using L = std::numeric_limits<T>;
    // int64 holds the limits of the narrow types used here as well as the whole of int32, so the
    // comparison cannot wrap. For uint8, 300 becomes 255 and -5 becomes 0; for int16, 40000
    // becomes 32767.
    const auto lo = static_cast<std::int64_t>(L::min()), hi = static_cast<std::int64_t>(L::max());
    return static_cast<T>(std::clamp<std::int64_t>(n, lo, hi));
}

void WriteTriple(const std::array<double, 3>& a) { WriteRealTripleLine(a[0], a[1], a[2]); }
void ReadTriple(std::array<double, 3>& a) { ReadRealTripleLine(a[0], a[1], a[2]); }

// Makes 290 line calls whatever the object is: 1 for focus, 4 light, 1 colors, 7 shape, 1 flags,
// 36 background, 120 colorMap and 120 clouds. The scene-wide groups are thus part of each track 3
// payload, and StoreKeyValues decides whether they are taken.
void WriteValuesTrack(const KeyValues& v) {
    WriteRealLine(v.focus);
    for (double x : v.light) WriteRealLine(x);
    // The line takes signed numbers, so a color above 2147483647 goes out negative, 4278190080 as
    // -16777216; the cast in ReadValuesTrack brings the same bits back.
    WriteIntTripleLine(static_cast<std::int32_t>(v.colors[0]), static_cast<std::int32_t>(v.colors[1]),
                       static_cast<std::int32_t>(v.colors[2]));
    for (auto x : v.shape) WriteIntLine(x);
    WriteIntTripleLine(v.flags[0], v.flags[1], v.flags[2]);
    for (double x : v.background) WriteRealLine(x);
    for (auto x : v.colorMap) WriteIntLine(x);
    for (const auto& layer : v.clouds)
        for (double x : layer) WriteRealLine(x);
}

// Must mirror WriteValuesTrack call for call, since one value more or fewer shifts those after it.
// Shape, flags and colorMap are limited to their member's type, reals are taken as read, and
// colors use all 32 bits and need no limit.
void ReadValuesTrack(KeyValues& v) {
    v.focus = ReadRealLine();
    for (double& x : v.light) x = ReadRealLine();
    std::int32_t c[3];
    ReadIntTripleLine(c[0], c[1], c[2]);
    for (int i = 0; i < 3; ++i) v.colors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(c[i]);
    for (auto& x : v.shape) x = Limited<std::int16_t>(ReadIntLine());
    ReadIntTripleLine(c[0], c[1], c[2]);
    for (int i = 0; i < 3; ++i) v.flags[static_cast<std::size_t>(i)] = Limited<std::uint8_t>(c[i]);
    for (double& x : v.background) x = ReadRealLine();
    for (auto& x : v.colorMap) x = Limited<std::uint8_t>(ReadIntLine());
    for (auto& layer : v.clouds)
        for (double& x : layer) x = ReadRealLine();
}

}  // namespace

KeyValues LoadKeyValues(int k, int o, int t) {
    // Members that belong to other tracks keep their zero defaults, so the result holds no
    // undefined values.
    KeyValues v;
    const int r = o - 1;
    v.ease = {KeyAcceleration(k, r, t, 0), KeyAcceleration(k, r, t, 1)};
    switch (t) {
        case Position:
            for (int a = 0; a < 3; ++a) v.position[static_cast<std::size_t>(a)] = KeyPosition(k, r, a);
            v.spline = KeyBsplineOn(k, r);
            break;
        case Rotation:
            for (int row = 0; row < 4; ++row)
                for (int a = 0; a < 3; ++a)
                    v.axes[static_cast<std::size_t>(row)][static_cast<std::size_t>(a)] = KeyRotationFrame(k, r, row, a);
            v.angle = KeyRotationAngle(k, r);
            for (int a = 0; a < 3; ++a) v.kinematic[static_cast<std::size_t>(a)] = KeyKinematicData(k, r, a);
            break;
        case Scale:
            for (int a = 0; a < 3; ++a) v.scale[static_cast<std::size_t>(a)] = KeyScale(k, r, a);
            break;
        case Values:
            // The focus, background, color map and cloud tables are indexed without r, so any
            // object loaded at the same k gets the same values for them.
            v.focus = KeyCameraFocus(k);
            for (int i = 0; i < 4; ++i) v.light[static_cast<std::size_t>(i)] = KeyLightValues(k, r, i);
            for (int i = 0; i < 3; ++i) v.colors[static_cast<std::size_t>(i)] = KeyLightColors(k, r, i);
            for (int i = 0; i < 7; ++i) v.shape[static_cast<std::size_t>(i)] = KeyLightShape(k, r, i);
            for (int i = 0; i < 3; ++i) v.flags[static_cast<std::size_t>(i)] = KeyLightFlags(k, r, i);
            for (int i = 0; i < 36; ++i) v.background[static_cast<std::size_t>(i)] = KeyBackgroundValues(k, i);
            for (int i = 0; i < 120; ++i) v.colorMap[static_cast<std::size_t>(i)] = KeyBackgroundColorMap(k, i);
            for (int l = 0; l < 10; ++l)
                for (int i = 0; i < 12; ++i)
                    v.clouds[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)] = KeyCloudLayers(k, l, i);
            break;
        case OnOff:
            v.off = KeyOff(k, r);
            break;
        case Deformation:
            for (int a = 0; a < 3; ++a) v.deform[static_cast<std::size_t>(a)] = KeyDeformData(k, r, a);
            break;
        case Material:
            for (int i = 0; i < 52; ++i) v.materialBytes[static_cast<std::size_t>(i)] = KeyMaterialBytes(k, r, i);
            for (int i = 0; i < 8; ++i) v.materialPercents[static_cast<std::size_t>(i)] = KeyMaterialPercents(k, r, i);
            break;
        default:
            break;
    }
    return v;
}

// Writes values only; the slot's frame and the track's key count stay as they are and are left to
// the caller.
void StoreKeyValues(int k, int o, int t, const KeyValues& v, SceneKeyGroups scene) {
    const int r = o - 1;
    KeyAcceleration(k, r, t, 0) = v.ease[0];
    KeyAcceleration(k, r, t, 1) = v.ease[1];
    switch (t) {
        case Position:
            for (int a = 0; a < 3; ++a) KeyPosition(k, r, a) = v.position[static_cast<std::size_t>(a)];
            KeyBsplineOn(k, r) = v.spline;
            break;
        case Rotation:
            for (int row = 0; row < 4; ++row)
                for (int a = 0; a < 3; ++a)
                    KeyRotationFrame(k, r, row, a) = v.axes[static_cast<std::size_t>(row)][static_cast<std::size_t>(a)];
            KeyRotationAngle(k, r) = v.angle;
            for (int a = 0; a < 3; ++a) KeyKinematicData(k, r, a) = v.kinematic[static_cast<std::size_t>(a)];
            break;
        case Scale:
            for (int a = 0; a < 3; ++a) KeyScale(k, r, a) = v.scale[static_cast<std::size_t>(a)];
            break;
        case Values:
            for (int i = 0; i < 4; ++i) KeyLightValues(k, r, i) = v.light[static_cast<std::size_t>(i)];
            for (int i = 0; i < 3; ++i) KeyLightColors(k, r, i) = v.colors[static_cast<std::size_t>(i)];
            for (int i = 0; i < 7; ++i) KeyLightShape(k, r, i) = v.shape[static_cast<std::size_t>(i)];
            for (int i = 0; i < 3; ++i) KeyLightFlags(k, r, i) = v.flags[static_cast<std::size_t>(i)];
            // With a default SceneKeyGroups neither shared group is written, so storing track 3 of
            // one object leaves alone what the whole scene keeps at slot k.
            if (scene.camera) KeyCameraFocus(k) = v.focus;
            // This break leaves the switch: the object's own groups are already stored, and only
            // the three scene-wide loops below are skipped.
            if (!scene.background) break;
            for (int i = 0; i < 36; ++i) KeyBackgroundValues(k, i) = v.background[static_cast<std::size_t>(i)];
            for (int i = 0; i < 120; ++i) KeyBackgroundColorMap(k, i) = v.colorMap[static_cast<std::size_t>(i)];
            for (int l = 0; l < 10; ++l)
                for (int i = 0; i < 12; ++i)
                    KeyCloudLayers(k, l, i) = v.clouds[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
            break;
        case OnOff:
            KeyOff(k, r) = v.off;
            break;
        case Deformation:
            for (int a = 0; a < 3; ++a) KeyDeformData(k, r, a) = v.deform[static_cast<std::size_t>(a)];
            break;
        case Material:
            for (int i = 0; i < 52; ++i) KeyMaterialBytes(k, r, i) = v.materialBytes[static_cast<std::size_t>(i)];
            for (int i = 0; i < 8; ++i) KeyMaterialPercents(k, r, i) = v.materialPercents[static_cast<std::size_t>(i)];
            break;
        default:
            break;
    }
}

void WriteKeyValues(int t, const KeyValues& v) {
    // Percent goes out as a fraction, 50 as 0.5; the divisor 100.0 keeps this from being an
    // integer division.
    WriteRealPairLine(v.ease[0] / 100.0, v.ease[1] / 100.0);
    switch (t) {
        case Position:
            WriteTriple(v.position);
            WriteIntLine(v.spline);
            break;
        case Rotation:
            for (const auto& row : v.axes) WriteTriple(row);
            WriteRealLine(v.angle);
            WriteTriple(v.kinematic);
            break;
        case Scale:
            WriteTriple(v.scale);
            break;
        case Values:
            WriteValuesTrack(v);
            break;
        case OnOff:
            WriteIntLine(v.off);
            break;
        case Deformation:
            // deform holds floats and WriteTriple wants an array of doubles, so the values are
            // passed singly; widening a float to double loses nothing.
            WriteRealTripleLine(v.deform[0], v.deform[1], v.deform[2]);
            break;
        case Material:
            for (auto x : v.materialBytes) WriteIntLine(x);
            for (auto x : v.materialPercents) WriteIntLine(x);
            break;
        default:
            break;
    }
}

void ReadKeyValues(int t, KeyValues& v) {
    double in = 0, out = 0;
    ReadRealPairLine(in, out);
    const auto percent = [](double x) {
        // Rounded, not cut off: 0.29 * 100.0 falls just below 29 in binary and would lose a
        // percent. The clamp to 40000 comes before the cast because a double outside int32 has no
        // defined conversion; 1e12 ends as 32767 through Limited. NaN and infinity give 0.
        return std::isfinite(x) ? Limited<std::int16_t>(static_cast<std::int32_t>(
                                      std::clamp(std::nearbyint(x * 100.0), -40000.0, 40000.0)))
                                : std::int16_t{0};
    };
    v.ease = {percent(in), percent(out)};
    switch (t) {
        case Position:
            ReadTriple(v.position);
            v.spline = Limited<std::uint8_t>(ReadIntLine());
            break;
        case Rotation:
            for (auto& row : v.axes) ReadTriple(row);
            v.angle = ReadRealLine();
            ReadTriple(v.kinematic);
            break;
        case Scale:
            ReadTriple(v.scale);
            break;
        case Values:
            ReadValuesTrack(v);
            break;
        case OnOff:
            v.off = Limited<std::uint8_t>(ReadIntLine());
            break;
        case Deformation: {
            double x = 0, y = 0, z = 0;
            ReadRealTripleLine(x, y, z);
            const auto single = [](double d) {
                // A finite double beyond the float range has no defined conversion, so 1e300
                // becomes the largest float and -1e300 its negative; NaN and infinity become 0.
                constexpr double most = std::numeric_limits<float>::max();
                return std::isfinite(d) ? static_cast<float>(std::clamp(d, -most, most)) : 0.0f;
            };
            v.deform = {single(x), single(y), single(z)};
            break;
        }
        case Material:
            // Takes 60 integers, the 52 bytes before the 8 percents; a 256 among the bytes is read
            // as 255.
            for (auto& x : v.materialBytes) x = Limited<std::uint8_t>(ReadIntLine());
            for (auto& x : v.materialPercents) x = Limited<std::int16_t>(ReadIntLine());
            break;
        default:
            break;
    }
}

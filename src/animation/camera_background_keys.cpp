/*
 * Moves the keyed sky and the camera's focal length to their values between two keys and writes
 * them straight into the global scene values. Both entry points first check that the key slots fit
 * the tables, then get one fraction f for the span and hand it to each blend, so everything in a
 * call moves by the same share. Plain reals go through lists of component numbers, while the
 * angle, the particle count, the colour map and the cloud layers need rules of their own. A span
 * outside the tables leaves the globals as they were.
 */
#include "animation/camera_background_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "animation/key_ease.h"
#include "environment/background_keys.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/key_tables.h"
#include "tools/camera_services.h"

namespace {

constexpr int ValueTrack = 3;
// Kept out of the linear lists below because 6 turns as an angle and 26 moves in whole numbers.
constexpr int ColorRangeAngleValue = 6, PrecipitationCountValue = 26;
constexpr int MapEntries = 30;

// The linear reals of a background key before the colour range, then after the precipitation
// count, by component.
constexpr int LinearBeforeMap[] = {3, 4, 5, 23, 24, 25, 12, 13, 14, 7, 22, 8, 19, 15, 16, 17, 18, 20, 21, 10, 11};
constexpr int LinearAfterCount[] = {27, 28, 29, 30, 31, 32, 33, 34, 35};

// Upper bounds are inclusive, so a slot equal to upper is still held.
bool HeldSlots(int a, int b, int upper) { return a >= 0 && b >= 0 && a <= upper && b <= upper; }

// Tests the highest columns the blends read: 35 for the reals and 4 * 30 - 1 = 119 for the map.
// The layer bound is not tested here because BlendCloudLayers limits its loop to it.
bool HeldBackground(int a, int b) {
    return HeldSlots(a, b, KeyBackgroundValues.Upper(0)) && KeyBackgroundValues.Upper(1) >= 35 &&
           HeldSlots(a, b, KeyBackgroundColorMap.Upper(0)) && KeyBackgroundColorMap.Upper(1) >= 4 * MapEntries - 1 &&
           HeldSlots(a, b, KeyCloudLayers.Upper(0)) && KeyCloudLayers.Upper(2) >= CloudKeyComponents - 1;
}

void BlendLinearValues(const int* components, int count, int a, int b, double f) {
    for (int i = 0; i < count; ++i) {
        const int c = components[i];
        if (double* v = BackgroundKeyTarget(c))
            *v = LinearStep(KeyBackgroundValues(a, c), KeyBackgroundValues(b, c), f);
    }
}

// One colour-range entry as read from a key: position (the first entry's counts as 0), red,
// green, blue.
struct MapEntry {
    int v[4] = {};
};

// The clamp turns a stored 0 into 1, so the first entry is read whatever the key holds.
int MapCount(int k) { return std::clamp<int>(KeyBackgroundColorMap(k, 0), 1, MapEntries); }

// Entry i (0-based) of key k's map; past the key's count the entry read last stays.
void ReadEntry(int k, int i, int count, MapEntry& e) {
    // Relies on the caller passing the same MapEntry for rising i, so e still holds the key's last
    // entry.
    if (i >= count) return;
    for (int byte = 0; byte < 4; ++byte) e.v[byte] = KeyBackgroundColorMap(k, 4 * i + byte);
    if (i == 0) e.v[0] = 0;
}

std::uint8_t StepByte(int x, int y, double f) { return StoreWhole<std::uint8_t>(WholeStep(x, y, f)); }

// Drops each entry whose position equals the next entry's (the first entry counting as 0),
// the later entry taking its place, until no two neighbours inside the count share a position.
int MergeEqualPositions(ColorMapRecord::Entry* e, int count) {
    // Entry 0 needs the special case because its position byte carries the count while the entries
    // are merged.
    auto position = [&](int i) { return i == 0 ? 0 : int(e[i].Position); };
    int i = 0;
    while (i < count - 1) {
        if (position(i) != e[i + 1].Position) {
            ++i;
            continue;
        }
        // i stays put after a drop, so the entry moved up is compared with its new neighbour.
        // Positions 0, 0, 5, 5, 9 become 0, 5, 5, 9 and then 0, 5, 9, with a count of 3.
        for (int j = i; j < count - 1; ++j) e[j] = e[j + 1];
        --count;
    }
    return count;
}

void BlendColorRange(int a, int b, double f) {
    const int countA = MapCount(a), countB = MapCount(b), m = std::max(countA, countB);
    ColorMapRecord::Entry* out = BackgroundColorMap.Entries;
    MapEntry c, d;
    for (int i = 0; i < m; ++i) {
        ReadEntry(a, i, countA, c);
        ReadEntry(b, i, countB, d);
        out[i] = {i == 0 ? std::uint8_t(m) : StepByte(c.v[0], d.v[0], f), StepByte(c.v[1], d.v[1], f),
                  StepByte(c.v[2], d.v[2], f), StepByte(c.v[3], d.v[3], f)};
    }
    // Written last, since a merge at the front replaces the whole first entry, position byte
    // included.
    out[0].Position = static_cast<std::uint8_t>(MergeEqualPositions(out, m));
}

void BlendCloudLayers(int a, int b, double f) {
    // An empty layer table gives last = -1 and the loop does not run.
    const int last = std::min(
        {std::clamp<int>(CloudLayerLast, 0, 9), static_cast<int>(CloudLayerTable.size()) - 1, KeyCloudLayers.Upper(1)});
    for (int layer = 0; layer <= last; ++layer)
        for (int c = 0; c < CloudKeyComponents; ++c)
            CloudLayerTable[layer].*CloudKeyField(c) =
                LinearStep(KeyCloudLayers(a, layer, c), KeyCloudLayers(b, layer, c), f);
}

}  // namespace

void InterpolateCameraKeys(int n, int earlier, int later) {
    if (!HeldSlots(earlier, later, KeyCameraFocus.Upper(0))) return;
    const double f = TrackSpanFraction(n, ValueTrack, earlier, later);
    CameraFocus = LinearStep(KeyCameraFocus(earlier), KeyCameraFocus(later), f);
}

void InterpolateBackgroundKeys(int n, int earlier, int later) {
    if (!HeldBackground(earlier, later)) return;
    const double f = TrackSpanFraction(n, ValueTrack, earlier, later);
    const int a = earlier, b = later;
    ColorRangeAngle =
        AngularStep(KeyBackgroundValues(a, ColorRangeAngleValue), KeyBackgroundValues(b, ColorRangeAngleValue), f);
    BlendLinearValues(LinearBeforeMap, std::size(LinearBeforeMap), a, b, f);
    BlendColorRange(a, b, f);
    BlendCloudLayers(a, b, f);
    // Only the earlier value is rounded here; with the default rounding mode a half goes to the
    // even number, so 2.5 starts from 2.
    const double count = std::nearbyint(KeyBackgroundValues(a, PrecipitationCountValue));
    PrecipitationCount = StoreWhole<std::int32_t>(WholeStep(count, KeyBackgroundValues(b, PrecipitationCountValue), f));
    BlendLinearValues(LinearAfterCount, std::size(LinearAfterCount), a, b, f);
}

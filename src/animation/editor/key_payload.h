#pragma once
// The values of one key as the key clipboard and the editor's undo steps write them: the ease
// pair, then the lines of the key's track. A key is read into a KeyValues first and stored into
// the key tables only when its owner accepts it, so that a damaged file never writes into a key
// slot it did not mean.
#include <array>
#include <cstdint>

struct KeyValues {
    std::array<std::int16_t, 2> ease{};  // ease in, ease out in percent
    // Track 0.
    std::array<double, 3> position{};
    std::uint8_t spline = 0;
    // Track 1: the three axes, then the turn axis from the key before.
    std::array<std::array<double, 3>, 4> axes{};
    double angle = 0;
    std::array<double, 3> kinematic{};
    // Track 2.
    std::array<double, 3> scale{};
    // Track 3.
    double focus = 0;
    std::array<double, 4> light{};
    std::array<std::uint32_t, 3> colors{};
    std::array<std::int16_t, 7> shape{};
    std::array<std::uint8_t, 3> flags{};
    std::array<double, 36> background{};
    std::array<std::uint8_t, 120> colorMap{};
    std::array<std::array<double, 12>, 10> clouds{};
    // Track 4.
    std::uint8_t off = 0;
    // Track 5.
    std::array<float, 3> deform{};
    // Track 6.
    std::array<std::uint8_t, 52> materialBytes{};
    std::array<std::int16_t, 8> materialPercents{};
};

// Which groups of track 3 a store writes beside the object's own: the camera's focus and the
// background's values are kept once for the scene, by key slot alone.
struct SceneKeyGroups {
    bool camera = false;
    bool background = false;
};

// Key k of track t of object o (1..ObjectCount) out of and into the key tables; the slot must
// lie within the tables.
KeyValues LoadKeyValues(int k, int o, int t);
void StoreKeyValues(int k, int o, int t, const KeyValues& v, SceneKeyGroups scene);

// The payload lines of track t on the line layer: the ease pair divided by 100, then the track's
// lines. The reader takes what the lines hold (numbers out of a value's range are limited to it).
void WriteKeyValues(int t, const KeyValues& v);
void ReadKeyValues(int t, KeyValues& v);

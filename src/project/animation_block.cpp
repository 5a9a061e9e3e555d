// The animation block: seven tracks per object, keys 0..n each, with the position, rotation,
// scale, on/off and deformation payloads here and those of the data and material tracks in
// animation_keys.cpp. Files older than 10.05 hold one key list that all tracks share.
#include "project/animation_block.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "animation/animation_settings.h"
#include "animation/legacy_keys.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"
#include "project/animation_keys.h"
#include "project/line_layer.h"
#include "project/value_lines.h"

using namespace value_lines;

namespace {

constexpr int kTracks = 7;

std::int16_t Percent(double v) {
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(v * 100.0), INT16_MIN, INT16_MAX));
}

void WriteKey(int n, int t, int k) {
    const int r = n - 1;
    WriteFileLine(">BEGIN_KEY");
    WriteIntKey(">KEY_FRAMEPOINTER", KeyFrame(k, r, t));
    WriteFileLine(">KEY_ACC");
    WriteRealPairLine(KeyAcceleration(k, r, t, 0) / 100.0, KeyAcceleration(k, r, t, 1) / 100.0);
    switch (t) {
        case 0:
            WriteFileLine(">KEY_POS");
            WriteRealTripleLine(KeyPosition(k, r, 0), KeyPosition(k, r, 1), KeyPosition(k, r, 2));
            WriteSwitch(">KEY_BSPLINE_ON", KeyBsplineOn(k, r) == 1);
            break;
        case 1:
            WriteFileLine(">KEY_ROT");
            for (int row = 0; row <= 3; ++row)
                WriteRealTripleLine(KeyRotationFrame(k, r, row, 0), KeyRotationFrame(k, r, row, 1),
                                    KeyRotationFrame(k, r, row, 2));
            WriteRealKey(">KEY_ROTANGLE", KeyRotationAngle(k, r));
            WriteFileLine(">KEY_KINEMATIC_DATA");
            WriteRealTripleLine(KeyKinematicData(k, r, 0), KeyKinematicData(k, r, 1), KeyKinematicData(k, r, 2));
            break;
        case 2:
            WriteFileLine(">KEY_SCA");
            WriteRealTripleLine(KeyScale(k, r, 0), KeyScale(k, r, 1), KeyScale(k, r, 2));
            break;
        case 3:
            WriteDataKeyPayload(n, k);
            break;
        case 4:
            WriteSwitch(">KEY_OFF", KeyOff(k, r) == 0);
            break;
        case 5:
            WriteFileLine(">KEY_DEFORM_DATA");
            for (int i = 0; i < 3; ++i) WriteRealLine(KeyDeformData(k, r, i));
            break;
        case 6:
            WriteMaterialKeyPayload(n, k);
            break;
        default:
            break;
    }
    WriteFileLine(">END_KEY");
    WriteFileLine("");
}

// ---- reading ----

struct BlockReading {
    int n = 0;
    int r = 0;
    bool older = false;  // one key list for all tracks
    int track = 0;       // -1: a track outside 0..6, whose keys are passed over
    int key = -1;
    std::array<int, kTracks> lastKey{-1, -1, -1, -1, -1, -1, -1};
    PayloadReading payload;
};

// Passes over a key's lines to its ">END_KEY"; a block end or the end of the file met on the
// way comes back for the caller to handle.
std::string PassOverKey() {
    for (;;) {
        std::string line = ReadFileLine();
        if (line == ">END_KEY") return {};
        if (line == ">END_ANIMATION_DATA" || line == ">EOF" || FileEndReached) return line;
    }
}

// The presets of a new key: all tracks' in the older form, the current track's otherwise.
void PresetKey(BlockReading& b) {
    const int k = b.key, r = b.r;
    const bool all = b.older;
    auto ours = [&](int t) { return all || b.track == t; };
    if (ours(0)) KeyBsplineOn(k, r) = 0;
    if (ours(1))
        for (int a = 0; a < 3; ++a) KeyKinematicData(k, r, a) = 0;
    if (ours(3)) {
        b.payload.k = k;
        PresetDataKey(b.payload);
    }
    if (ours(4)) KeyOff(k, r) = 1;
    if (ours(5)) {
        KeyDeformData(k, r, 0) = 0;
        KeyDeformData(k, r, 1) = 0;
        KeyDeformData(k, r, 2) = 1;
    }
    for (int t = 0; t < kTracks; ++t) {
        if (!ours(t)) continue;
        KeyAcceleration(k, r, t, 0) = 0;
        KeyAcceleration(k, r, t, 1) = 0;
    }
}

// Returns a line read ahead for the caller, or "".
std::string BeginKey(BlockReading& b) {
    if (b.track < 0 || b.key >= KeyCapacity) return PassOverKey();  // dropped whole
    ++b.key;
    if (b.older) {
        for (int& last : b.lastKey) last = b.key;
    } else {
        b.lastKey[b.track] = b.key;
        TrackKeyCount(b.r, b.track) = static_cast<std::int16_t>(b.key);
    }
    PresetKey(b);
    return {};
}

void ReadFrame(BlockReading& b) {
    const std::int32_t frame = ReadIntLine();
    if (b.key < 0) return;
    for (int t = 0; t < kTracks; ++t)
        if (b.older || t == b.track) KeyFrame(b.key, b.r, t) = frame;
}

// Key lines of the position, rotation, scale, on/off and deformation tracks and the old
// common ones; false for any other line (nothing read).
bool ReadObjectKeyLine(BlockReading& b, const std::string& line) {
    const int k = b.key, r = b.r;
    const int t = b.older ? 0 : b.track;
    if (line == ">KEY_ACC") {
        double in, out;
        ReadRealPairLine(in, out);
        if (k < 0) return true;
        KeyAcceleration(k, r, t, 0) = Percent(in);
        KeyAcceleration(k, r, t, 1) = Percent(out);
    } else if (line == ">KEY_ACCELERATION") {
        const double v = ReadRealLine();
        if (k < 0) return true;
        if (k > 0) KeyAcceleration(k, r, 0, 0) = KeyAcceleration(k - 1, r, 0, 0);
        KeyAcceleration(k, r, 0, 1) = Percent(v);
    } else if (line == ">KEY_OBJECT_DATA") {
        std::array<std::array<double, 3>, 4> rows{};
        for (auto& row : rows) ReadRealTripleLine(row[0], row[1], row[2]);
        if (k < 0 || !EnsureLegacyKeyFrameRoom(k, r)) return true;
        for (int row = 0; row < 4; ++row)
            for (int a = 0; a < 3; ++a) LegacyKeyFrames(k, r, row, a) = rows[row][a];
    } else if (line == ">KEY_POS" || line == ">KEY_KINEMATIC_DATA" || line == ">KEY_SCA") {
        double x, y, z;
        ReadRealTripleLine(x, y, z);
        if (k < 0) return true;
        KeyTable<double, 3>& table = line == ">KEY_POS" ? KeyPosition : line == ">KEY_SCA" ? KeyScale : KeyKinematicData;
        table(k, r, 0) = x, table(k, r, 1) = y, table(k, r, 2) = z;
    } else if (line == ">KEY_ROT") {
        std::array<std::array<double, 3>, 4> rows{};
        for (auto& row : rows) ReadRealTripleLine(row[0], row[1], row[2]);
        if (k < 0) return true;
        for (int row = 0; row < 4; ++row)
            for (int a = 0; a < 3; ++a) KeyRotationFrame(k, r, row, a) = rows[row][a];
    } else if (line == ">KEY_ROTANGLE") {
        const double angle = ReadRealLine();
        if (k >= 0) KeyRotationAngle(k, r) = angle;
    } else if (line == ">KEY_BSPLINE_ON") {
        if (k >= 0) KeyBsplineOn(k, r) = 1;
    } else if (line == ">KEY_OFF") {
        if (k >= 0) KeyOff(k, r) = 0;
    } else if (line == ">KEY_DEFORM_DATA") {
        double v[3];
        for (double& x : v) x = ReadRealLine();
        if (k < 0) return true;
        if (v[2] == 0) v[2] = 1;  // a curve scale of 0 would flatten the object
        for (int i = 0; i < 3; ++i) KeyDeformData(k, r, i) = static_cast<float>(v[i]);
    } else {
        return false;
    }
    return true;
}

void ReadKeyCount(BlockReading& b) {
    const std::int32_t count = ReadIntLine();
    const auto clamped = static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, KeyCapacity));
    if (!b.older) {
        if (b.track >= 0) TrackKeyCount(b.r, b.track) = clamped;
        return;
    }
    for (int t = 0; t < kTracks; ++t) TrackKeyCount(b.r, t) = clamped;
    TrackKeyCount(b.r, 6) = 0;  // the material track starts empty
}

// Holds the keys of object row r to the animation's frames: the rest key at frame 0, the others
// rising within 1..LastAnimationFrame. A key out of place moves to the nearest frame that keeps the
// order; keys with no frame left behind the last one are dropped. A file that needed it is
// damaged. The animation becomes long enough for the last key of every track.
void HoldKeyFrames(int r) {
    for (int t = 0; t < kTracks; ++t) {
        if (KeyFrame(0, r, t) != 0) {
            KeyFrame(0, r, t) = 0;
            FileDamageFound = true;
        }
        const int count = TrackKeyCount(r, t);
        for (int k = 1; k <= count; ++k) {
            const std::int32_t previous = KeyFrame(k - 1, r, t);
            if (previous >= LastAnimationFrame) {
                TrackKeyCount(r, t) = static_cast<std::int16_t>(k - 1);
                FileDamageFound = true;
                break;
            }
            const std::int32_t frame = KeyFrame(k, r, t);
            const std::int32_t held = std::clamp(frame, previous + 1, LastAnimationFrame);
            if (held != frame) {
                KeyFrame(k, r, t) = held;
                FileDamageFound = true;
            }
        }
        const std::int32_t last = KeyFrame(TrackKeyCount(r, t), r, t);
        if (last > AnimFrameCount) AnimFrameCount = static_cast<std::int16_t>(last);
    }
}

// A track never counts more keys than its block held.
void FinishTracks(const BlockReading& b) {
    for (int t = 0; t < kTracks; ++t)
        TrackKeyCount(b.r, t) =
            static_cast<std::int16_t>(std::clamp<int>(TrackKeyCount(b.r, t), 0, std::max(b.lastKey[t], 0)));
    HoldKeyFrames(b.r);
}

}  // namespace

void WriteAnimationData(int n) {
    WriteFileLine("");
    WriteFileLine(">A_BEGIN_ANIM");
    WriteFileLine("");
    for (int t = 0; t < kTracks && !WriteFailed; ++t) {
        const int count = std::clamp<int>(TrackKeyCount(n - 1, t), 0, KeyCapacity);
        WriteIntKey(">KEY_TRACK", t);
        WriteIntKey(">KEY_NO", count);
        WriteFileLine("");
        for (int k = 0; k <= count && !WriteFailed; ++k) WriteKey(n, t, k);
    }
    WriteFileLine(">END_ANIMATION_DATA");
    WriteFileLine("");
}

void ReadAnimationData(int n) {
    if (n < 1 || n - 1 > KeyObjectCapacity || KeyCapacity < 0) {
        PassOverBlock(">END_ANIMATION_DATA");
        return;
    }
    BlockReading b;
    b.n = n;
    b.r = n - 1;
    b.older = VersionHundredths() < 1005;
    b.payload.n = n;
    std::string pending;
    for (;;) {
        std::string line = pending.empty() ? ReadFileLine() : std::move(pending);
        pending.clear();
        if (line == ">EOF" || FileEndReached) break;
        if (line.empty() || line[0] != '>') continue;
        if (line == ">KEY_TRACK") {
            const std::int32_t t = ReadIntLine();
            b.track = t >= 0 && t < kTracks ? t : -1;
            b.key = -1;
        } else if (line == ">KEY_NO") {
            ReadKeyCount(b);
        } else if (line == ">BEGIN_KEY") {
            pending = BeginKey(b);
        } else if (line == ">KEY_FRAMEPOINTER") {
            ReadFrame(b);
        } else if (line == ">END_KEY") {
            // nothing to do
        } else if (line == ">END_ANIMATION_DATA") {
            FinishTracks(b);
            if (b.older) {
                ConvertLoadedKeys(n, n);
                HoldKeyFrames(b.r);  // the conversion moves every key one frame later
            }
            return;
        } else if (ReadObjectKeyLine(b, line)) {
            // read
        } else if (b.key >= 0) {
            b.payload.k = b.key;
            std::string key = line;
            if (ReadPayloadKey(b.payload, key))
                pending = std::move(key);  // a key line read ahead, or ""
            else if (TypedBlockElementSize(line) > 0)
                SkipTypedBlock(line);
        } else if (TypedBlockElementSize(line) > 0) {
            SkipTypedBlock(line);
        }
    }
    FinishTracks(b);
}

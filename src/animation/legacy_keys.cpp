#include "animation/legacy_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "animation/animation_settings.h"
#include "animation/rigid_transform.h"
#include "animation/track_services.h"
#include "animation/transform_registers.h"
#include "model/capacity.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "model/vector.h"
#include "project/project_file.h"

namespace {

// Two key values closer than this are equal.
constexpr double Tolerance = 1e-9;
constexpr int PositionTrack = 0, RotationTrack = 1, ScaleTrack = 2, OnOffTrack = 4, DeformTrack = 5;

// An origin and three axis vectors (X, Y, Z), in world coordinates.
struct StoredFrame {
    double origin[3] = {};
    double axis[3][3] = {};
};

// The frame stored with key k of object slot r; nothing (all zero) where the file gave none.
StoredFrame StoredFrameOf(int r, int k) {
    StoredFrame f;
    if (k < 0 || r < 0 || k > LegacyKeyFrames.Upper(0) || r > LegacyKeyFrames.Upper(1)) return f;
    for (int a = 0; a < 3; ++a) {
        f.origin[a] = LegacyKeyFrames(k, r, 0, a);
        for (int v = 0; v < 3; ++v) f.axis[v][a] = LegacyKeyFrames(k, r, v + 1, a);
    }
    return f;
}

// Object n's present frame: its centre and its axis vectors (plus end minus minus end).
StoredFrame PresentFrameOf(int n) {
    StoredFrame f;
    for (int a = 0; a < 3; ++a) {
        f.origin[a] = ObjectFrame(n, 6, a);
        for (int v = 0; v < 3; ++v) f.axis[v][a] = ObjectFrame(n, 2 * v + 1, a) - ObjectFrame(n, 2 * v, a);
    }
    return f;
}

// The frame that object n's key k is expressed in: the world frame at the top level (axes of
// length 2), else the frame parent p was stored with at the same key, or at its last key when
// the file gave it fewer keys. A parent converted in no earlier step of this read (one already
// in the scene, or without keys) stands where it is.
StoredFrame ParentFrameAt(int p, int k) {
    if (p == 0) {
        StoredFrame world;
        for (int v = 0; v < 3; ++v) world.axis[v][v] = 2;
        return world;
    }
    const int slot = p - 1;
    if (slot >= static_cast<int>(LegacyLastKey.size()) || LegacyLastKey[slot] < 0) return PresentFrameOf(p);
    return StoredFrameOf(slot, std::min(k, LegacyLastKey[slot]));
}

bool Degenerate(const double (&axes)[3][3]) {
    for (const auto& v : axes)
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 1e-24) return true;
    return false;
}

void Apply(const Matrix3& m, double* v) {
    const double x = v[0], y = v[1], z = v[2];
    for (int i = 0; i < 3; ++i) v[i] = m(i + 1, 1) * x + m(i + 1, 2) * y + m(i + 1, 3) * z;
}

// Row 3 and the angle of rotation key k of object slot r: the turn that takes key k - 1's axes
// onto key k's. Axes of no length (a key the file gave no frame) give no turn.
void MatchTurnFromKeyBefore(int r, int k) {
    for (int v = 0; v < 3; ++v)
        for (int a = 0; a < 3; ++a) {
            AxisFrameA[v][a] = KeyRotationFrame(k, r, v, a);
            AxisFrameB[v][a] = KeyRotationFrame(k - 1, r, v, a);
        }
    if (Degenerate(AxisFrameA) || Degenerate(AxisFrameB)) {
        KeyRotationAngle(k, r) = 0;
        return;
    }
    AxisFrameOptions = MatchRotation;
    MatchAxisFrames();
    double x = AxisFrameAxis[0], y = AxisFrameAxis[1], z = AxisFrameAxis[2];
    NormalizeVector(x, y, z);
    KeyRotationFrame(k, r, 3, 0) = x, KeyRotationFrame(k, r, 3, 1) = y, KeyRotationFrame(k, r, 3, 2) = z;
    KeyRotationAngle(k, r) = AxisFrameAngle;
}

// Keys 0..last of object n (parent p) from the stored frames: the position in the parent
// frame, the axes in the parent frame's orientation as the rotation key, their lengths as the
// scale key, and the turn from the key before.
void KeysFromStoredFrames(int n, int p, int last) {
    const int r = n - 1;
    for (int k = 0; k <= last; ++k) {
        StoredFrame own = StoredFrameOf(r, k);
        if (p != 0) {
            const StoredFrame parent = ParentFrameAt(p, k);
            FrameRecord f;
            for (int a = 0; a < 3; ++a) {
                f.e[a] = parent.origin[a];
                for (int v = 0; v < 3; ++v) f.e[3 * (v + 1) + a] = parent.axis[v][a];
            }
            TransformPointToFrame(f, own.origin[0], own.origin[1], own.origin[2]);
            Matrix3 m;
            BuildWorldToFrameMatrix(parent.axis[0][0], parent.axis[0][1], parent.axis[0][2], parent.axis[2][0],
                                    parent.axis[2][1], parent.axis[2][2], m);
            for (auto& v : own.axis) Apply(m, v);
        }
        for (int a = 0; a < 3; ++a) KeyPosition(k, r, a) = own.origin[a];
        for (int v = 0; v < 3; ++v) {
            for (int a = 0; a < 3; ++a) KeyRotationFrame(k, r, v, a) = own.axis[v][a];
            KeyScale(k, r, v) = std::sqrt(own.axis[v][0] * own.axis[v][0] + own.axis[v][1] * own.axis[v][1] +
                                          own.axis[v][2] * own.axis[v][2]);
        }
        if (k > 0)
            MatchTurnFromKeyBefore(r, k);
        else
            KeyRotationAngle(0, r) = 0;  // the rest key turns from nothing; its copy at frame 1 neither
    }
}

// Turns, scales and moves object n so that its frame becomes the one stored with its rest key;
// without axes of its own it only moves.
void PlaceAtRestKey(int n) {
    const StoredFrame rest = StoredFrameOf(n - 1, 0);
    const StoredFrame present = PresentFrameOf(n);
    if (Degenerate(present.axis)) {
        SetIdentityMatrix3(CurrentRotation);
    } else {
        for (int v = 0; v < 3; ++v)
            for (int a = 0; a < 3; ++a) {
                AxisFrameA[v][a] = rest.axis[v][a];
                AxisFrameB[v][a] = present.axis[v][a];
            }
        AxisFrameOptions = MatchRotation | MatchScale | MatchBuildMatrix;
        MatchAxisFrames();
        CopyMatrix3(MatchMatrix, CurrentRotation);
    }
    CacheRotationMatrix();
    TransformOriginX = present.origin[0], TransformOriginY = present.origin[1], TransformOriginZ = present.origin[2];
    TransformTargetX = rest.origin[0], TransformTargetY = rest.origin[1], TransformTargetZ = rest.origin[2];
    RigidTransformObject(n);
}

// The frame position and rotation keys are stored against: the parent's present frame, or the
// unit world frame at the top level.
void SetReferenceFrame(int n, int p) {
    for (int k = 0; k < 7; ++k)
        for (int a = 0; a < 3; ++a) {
            if (p != 0)
                ObjectReferenceFrame(n, k, a) = ObjectFrame(p, k, a);
            else
                ObjectReferenceFrame(n, k, a) = k / 2 == a ? (k % 2 == 0 ? -1.0 : 1.0) : 0.0;
        }
}

bool HasKeys(int r, int t) { return TrackKeyCount(r, t) > 0; }

// Whether every track of object n that has keys has a free slot behind them, growing the key
// tables where one is full; false (message 156) when they cannot grow.
bool RoomToShift(int n) {
    const int r = n - 1;
    int most = 0;
    for (int t = 0; t <= 6; ++t) most = std::max<int>(most, TrackKeyCount(r, t));
    if (most < KeyCapacity) return true;
    // The object dimension stays as the reader sized it for the whole file.
    return EnsureAnimationKeyCapacity(std::max<std::int32_t>(KeyObjectCapacity + 1, n), most + 1, 29, false);
}

// Every key of track t of object n one slot and one frame later, with a copy of the rest key at
// frame 1.
void ShiftTrack(int n, int t) {
    const int r = n - 1;
    const int count = TrackKeyCount(r, t);
    for (int k = count; k >= 1; --k) {
        CopyKeyData(n, n, k, k + 1, t);
        const std::int32_t frame = KeyFrame(k, r, t);
        KeyFrame(k + 1, r, t) = frame < std::numeric_limits<std::int32_t>::max() ? frame + 1 : frame;
    }
    CopyKeyData(n, n, 0, 1, t);
    KeyFrame(1, r, t) = 1;
    TrackKeyCount(r, t) = static_cast<std::int16_t>(count + 1);
    FrameShiftedOnLoad = 1;
    AnimFrameCount = static_cast<std::int16_t>(
        std::clamp<std::int32_t>(KeyFrame(count + 1, r, t), AnimFrameCount, LastAnimationFrame));
}

void ResetRestKey(int r) {
    KeyOff(0, r) = 1;
    KeyBsplineOn(0, r) = 0;
    for (int t = 0; t <= 6; ++t) KeyAcceleration(0, r, t, 0) = KeyAcceleration(0, r, t, 1) = 0;
}

void ConvertObjectKeys(int n) {
    const int r = n - 1;
    if (n < 1 || n > ObjectCount || r > KeyObjectCapacity || KeyCapacity < 0) return;
    const int last = std::clamp<int>(TrackKeyCount(r, PositionTrack), 0, KeyCapacity);
    // Without a frame stored with its rest key (a damaged file) the object keeps its keys and
    // reference frame as read, and its children see it where it stands.
    const bool framed = !Degenerate(StoredFrameOf(r, 0).axis);
    if (r >= static_cast<int>(LegacyLastKey.size())) LegacyLastKey.resize(static_cast<std::size_t>(r) + 1, -1);
    LegacyLastKey[r] = framed ? last : -1;
    if (framed) {
        const int p = ParentObjectOf(n);
        KeysFromStoredFrames(n, p, last);
        PlaceAtRestKey(n);
        SetReferenceFrame(n, p);
    }
    for (int t = 0; t <= 6; ++t)
        if (!IsTrackAllowed(n, t)) TrackKeyCount(r, t) = 0;
    if (RoomToShift(n))
        for (int t = 0; t <= 6; ++t)
            if (HasKeys(r, t)) ShiftTrack(n, t);
    ResetRestKey(r);
    for (int t = 0; t <= 6; ++t) MergeEqualKeys(n, t);
}

// Key k of track t of object n goes; the later keys move down one slot with their frames.
void RemoveKey(int n, int t, int k) {
    const int r = n - 1;
    const int count = TrackKeyCount(r, t);
    for (int j = k; j < count; ++j) {
        CopyKeyData(n, n, j + 1, j, t);
        KeyFrame(j, r, t) = KeyFrame(j + 1, r, t);
    }
    TrackKeyCount(r, t) = static_cast<std::int16_t>(count - 1);
}

bool SameValues(const double* a, const double* b) {
    return std::fabs(a[0] - b[0]) <= Tolerance && std::fabs(a[1] - b[1]) <= Tolerance &&
           std::fabs(a[2] - b[2]) <= Tolerance;
}

void ValuesOf(int r, int t, int k, double* v) {
    for (int a = 0; a < 3; ++a)
        v[a] = t == PositionTrack ? KeyPosition(k, r, a) : t == ScaleTrack ? KeyScale(k, r, a) : KeyDeformData(k, r, a);
}

// Tracks 0, 1, 2 and 5: runs of keys that change nothing shrink to their first and last key,
// and to their first key at the end of the track.
void MergeRuns(int n, int t) {
    const int r = n - 1;
    double reference[3] = {};
    if (t != RotationTrack) ValuesOf(r, t, 0, reference);
    int run = 1;
    int k = 1;
    while (k <= TrackKeyCount(r, t)) {
        bool equal;
        if (t == RotationTrack) {
            equal = std::fabs(KeyRotationAngle(k, r)) <= Tolerance;
        } else {
            double values[3];
            ValuesOf(r, t, k, values);
            equal = SameValues(values, reference);
            if (!equal) std::copy(values, values + 3, reference);
        }
        run = equal ? run + 1 : 1;
        if (run > 2) {
            RemoveKey(n, t, k - 1);  // between two keys of the same values
            --k;                     // key k now sits one slot lower
        }
        if (run > 1 && k == TrackKeyCount(r, t)) {
            RemoveKey(n, t, k);  // holding on after the last key does the same
            break;
        }
        ++k;
    }
}

void MergeOnOff(int n) {
    const int r = n - 1;
    int k = 1;
    while (k <= TrackKeyCount(r, OnOffTrack)) {
        if (KeyOff(k, r) == KeyOff(k - 1, r))
            RemoveKey(n, OnOffTrack, k);
        else
            ++k;
    }
}

}  // namespace

bool EnsureLegacyKeyFrameRoom(int k, int r) {
    if (k < 0 || r < 0) return false;
    if (k <= LegacyKeyFrames.Upper(0) && r <= LegacyKeyFrames.Upper(1)) return true;
    const int keys = std::max(k, LegacyKeyFrames.Upper(0));
    const int objects = std::max(r, LegacyKeyFrames.Upper(1));
    Table<double, 4> grown;
    try {
        grown.Dim(keys, objects, 3, 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int key = 0; key <= LegacyKeyFrames.Upper(0); ++key)
        for (int slot = 0; slot <= LegacyKeyFrames.Upper(1); ++slot)
            for (int row = 0; row <= 3; ++row)
                for (int a = 0; a <= 2; ++a) grown(key, slot, row, a) = LegacyKeyFrames(key, slot, row, a);
    LegacyKeyFrames.swap(grown);
    return true;
}

void ForgetLegacyKeyFrames() {
    LegacyKeyFrames.Release();
    std::vector<std::int32_t>().swap(LegacyLastKey);
}

void ConvertLoadedKeys(int first, int last) {
    for (int row = std::max(first, 1); row <= last && row <= ObjectCount; ++row) {
        const int n = TreeObjectAt[row] != 0 ? TreeObjectAt[row] : row;
        ConvertObjectKeys(n);
    }
}

void MergeEqualKeys(int n, int t) {
    if (n < 1 || n - 1 > KeyObjectCapacity || KeyCapacity < 0) return;
    const int r = n - 1;
    TrackKeyCount(r, t) = static_cast<std::int16_t>(std::clamp<int>(TrackKeyCount(r, t), 0, KeyCapacity));
    switch (t) {
        case PositionTrack:
        case RotationTrack:
        case ScaleTrack:
        case DeformTrack:
            MergeRuns(n, t);
            break;
        case OnOffTrack:
            MergeOnOff(n);
            break;
        default:
            break;  // the data and material tracks keep every key
    }
}

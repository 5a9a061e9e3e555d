#include "generators/lathe_builder.h"

#include <cmath>
#include <cstdint>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/cap_triangulation.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/object_space.h"
#include "generators/profile_buffers.h"
#include "generators/profile_checks.h"
#include "generators/profile_snapshot.h"
#include "generators/profile_staging.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "ui/messages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool FullTurn() { return LatheAngle >= 360; }
bool OpenProfile() { return ContourOpen == 1 && ContourCount == 0; }
std::int32_t RingCount() { return FullTurn() ? LatheSteps : LatheSteps + 1; }

// The cap switches of this build: a full turn has no start and end to close, so its caps are
// taken as off (the switches themselves stay as the caller set them).
struct LatheCaps {
    bool front = false, back = false;
    bool Any() const { return front || back; }
};
LatheCaps BuildCaps() {
    if (FullTurn()) return {};
    return {CapFront == 1, CapBack == 1};
}

// Whether every point of the profile lies on the axis, where no segment makes a surface.
bool ProfileOnAxis() {
    for (int k = 1; k <= TemplatePointCount; ++k)
        if (std::fabs(TemplateX[k]) > 0.0001) return false;
    return true;
}

// Checks of the profile before a build (NewObjectKind 0); clears BuildAllowed for a refusal.
// Holes that cannot be bridged count as a crossing.
void CheckProfile(const LatheCaps& caps) {
    FixContourWindings();
    if (ContourWindingChanged) SaveTemplateCopy();
    if (caps.Any() && ContourCount > 0 && !BridgeContourHoles()) {
        BuildAllowed = 0;
        return;
    }
    if ((!OpenProfile() && LatheAngle == 360) || caps.Any()) CheckProfileCrossings();
}

// The front cap in ring 0 from the work contour as the checks left it (bridged when there
// are holes). The extrusion's bevel switches do not apply to a lathe cap.
void BuildFrontCap() {
    const std::int16_t front = ExtrudeBevelFront, back = ExtrudeBevelBack;
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    TriangulateProfileCap(-1);
    ExtrudeBevelFront = front, ExtrudeBevelBack = back;
}

void BuildObject(const LatheCaps& caps) {
    const int n = ++ObjectCount;
    ObjectRowCount[n] = LatheSteps;
    ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
    NewObjectPointBase = n == 1 ? 0 : ObjectLastPoint[n - 1];
    CurrentFacetIndex = ObjectFirstFacet[n];
    CapFacetCount = 0;
    if (caps.Any()) BuildFrontCap();
    RestoreTemplateCopy();
    if (caps.back) BuildLatheBackCap();
    BuildLatheBody();
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetSelectionBits[f] = 0;
    StoreObjectBoundingBox();
    if (LatheAxisPointCount > 0) WeldLatheAxisPoints();
    FinishBuiltObject();
    ObjectRecordTable[n].Smooth = 1;
}

void WriteFacet(std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t flags) {
    const std::int32_t f = CurrentFacetIndex++;
    FacetCornerA[f] = NewObjectPointBase + a;
    FacetCornerB[f] = NewObjectPointBase + b;
    FacetCornerC[f] = NewObjectPointBase + c;
    FacetEdgeFlags[f] = flags;
    FacetFlatFlag[f] = 0;
}

// The side facets of segment i -> q (template indices) over every step.
void WriteSegmentFacets(int i, int q) {
    const std::int32_t t = TemplatePointCount;
    const double px = std::fabs(TemplateX[i]), qx = std::fabs(TemplateX[q]);
    if (px <= 0.0001 && qx <= 0.0001) return;  // a segment on the axis
    for (std::int32_t j = 0; j < LatheSteps; ++j) {
        const bool wraps = FullTurn() && j == LatheSteps - 1;
        auto nxt = [&](int v) { return wraps ? v : (j + 1) * t + v; };
        if (px < 0.0002) {
            WriteFacet(i, nxt(q), j * t + q, 0);  // the axis point of ring 0
        } else if (qx < 0.0002) {
            WriteFacet(j * t + i, nxt(i), q, 0);
        } else {
            WriteFacet(j * t + i, nxt(i), j * t + q, 2);
            WriteFacet(nxt(i), nxt(q), j * t + q, 4);
        }
    }
}

// The offset of ring i's radius in wave mode: the ring's angle m = round(180 i / rings per
// half wave) degrees gives |A sin(m mod 180)| (kind 0), its negative (kind 1) or A sin(m mod 360).
double WaveOffset(std::int32_t i) {
    const double m = std::nearbyint(i * (180.0 / LatheWaveRings));
    if (LatheWaveKind == 2) return std::sin(std::fmod(m, 360.0) * kPi / 180) * LatheWaveAmplitude;
    const double w = std::fabs(std::sin(std::fmod(m, 180.0) * kPi / 180) * LatheWaveAmplitude);
    return LatheWaveKind == 1 ? -w : w;
}

std::int32_t WriteRings(std::int32_t first) {
    const double step = LatheAngle / LatheSteps * kPi / 180;
    const bool wave = LatheWaveMode == 1;
    const double depth = LatheDepthScaleOn && !wave ? LatheDepthScale : 1;
    std::int32_t p = first;
    for (std::int32_t i = 0; i < RingCount(); ++i) {
        const double c = std::cos(i * step), s = std::sin(i * step);
        const double w = wave ? WaveOffset(i) : 0;
        for (int k = 1; k <= TemplatePointCount; ++k) {
            double r = TemplateX[k];
            if (wave && k >= LatheWaveFirstPoint && k <= LatheWaveLastPoint && std::fabs(r) > 1e-9) r += w;
            PointX[p] = r * c, PointY[p] = TemplateY[k], PointZ[p] = r * s * depth;
            PointSelectionBits[p] = 0;
            GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
            ++p;
        }
    }
    return p - first;
}

}  // namespace

void MoveInnerAxisPoints() {
    LatheAxisPointCount = 0;
    double lowest = 99999999, highest = -99999999;
    for (int k = 1; k <= TemplatePointCount; ++k)
        if (std::fabs(TemplateX[k]) < 1e-9) {
            ++LatheAxisPointCount;
            lowest = std::fmin(lowest, TemplateY[k]);
            highest = std::fmax(highest, TemplateY[k]);
        }
    if (LatheAxisPointCount <= 2) return;
    for (int k = 1; k <= TemplatePointCount; ++k)
        if (std::fabs(TemplateX[k]) < 1e-9 && TemplateY[k] != lowest && TemplateY[k] != highest)
            TemplateX[k] = TemplateCopyX[k] = 0.0001;
    LoadWorkContour(false);
}

void BuildLatheBackCap() {
    const int n = ObjectCount;
    const std::int32_t o = TemplatePointCount * ObjectRowCount[n];
    const std::int32_t s = BulkCreation ? BulkFirstFacet : ObjectFirstFacet[n];
    const bool copy = CapFront == 1 && CapBack == 1;
    for (std::int32_t f = s; f < s + CapFacetCount; ++f) {
        const std::int32_t to = copy ? CurrentFacetIndex++ : f;
        const std::uint8_t e = FacetEdgeFlags[f];
        const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
        FacetCornerA[to] = c + o, FacetCornerB[to] = b + o, FacetCornerC[to] = a + o;
        FacetEdgeFlags[to] = static_cast<std::uint8_t>((e & 4) | ((e & 1) << 1) | ((e & 2) >> 1));
        FacetFlatFlag[to] = 0;
    }
}

void BuildLatheBody() {
    const int n = ObjectCount;
    for (int e = 0; e <= ContourCount; ++e) {
        const int first = ContourFirstPoint[e], last = ContourLastPoint[e];
        const int end = OpenProfile() ? first + ProfilePointCount - 2 : last;
        for (int i = first; i <= end; ++i) WriteSegmentFacets(i, i == last ? first : i + 1);
    }
    if ((LatheAngle < 360 && (CapFront == 0 || CapBack == 0)) || OpenProfile()) ObjectTwoSided[n] = true;
    ObjectLastFacet[n] = CurrentFacetIndex - 1;
    ObjectFacetCount[n] = ObjectLastFacet[n] - ObjectFirstFacet[n] + 1;

    ObjectFirstPoint[n] = n == 1 ? 1 : ObjectLastPoint[n - 1] + 1;
    ResetBoxAccumulators();
    const std::int32_t written = WriteRings(ObjectFirstPoint[n]);
    ObjectLastPoint[n] = ObjectFirstPoint[n] + written - 1;
    ObjectPointCount[n] = written;
}

void WeldLatheAxisPoints() {
    const int n = ObjectCount;
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    for (std::int32_t p = first; p <= last; ++p) MeshMarkByte[p] = 0;
    for (std::int32_t p = first; p < last; ++p) {
        if (MeshMarkByte[p] || !(std::fabs(PointX[p]) < 1e-9)) continue;
        for (std::int32_t q = p + 1; q <= last; ++q)
            if (std::fabs(PointX[q]) < 1e-9 && std::fabs(PointY[p] - PointY[q]) <= 0.0002 &&
                std::fabs(PointZ[p] - PointZ[q]) <= 0.0002)
                MeshMarkByte[q] = 1;
    }
    std::int32_t removed = 0, to = first;
    for (std::int32_t p = first; p <= last; ++p) {
        if (MeshMarkByte[p]) {
            ++removed;
            PointSelectionBits[p] = 0;
        } else {
            PointX[to] = PointX[p], PointY[to] = PointY[p], PointZ[to] = PointZ[p];
            PointSelectionBits[to] = PointSelectionBits[p];
            ++to;
        }
        MeshWorkIndex[p] = removed;
    }
    ObjectPointCount[n] -= removed;
    ObjectLastPoint[n] -= removed;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        FacetCornerA[f] -= MeshWorkIndex[FacetCornerA[f]];
        FacetCornerB[f] -= MeshWorkIndex[FacetCornerB[f]];
        FacetCornerC[f] -= MeshWorkIndex[FacetCornerC[f]];
    }
}

void CreateLatheObject() {
    if (ProfilePointCount < 2) return;
    // Every per-object table ends at the object limit: refused before anything changes.
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    ProfileSnapshot caller;
    BeginProfileBuild(caller);
    BuildAllowed = 0;
    ReserveObjectSpaceFor(1);
    if (BuildAllowed != 0) {  // no room
        if (ProfileEditorBuild) LoadModeProfile();
        BuildAllowed = 0;
        return;
    }
    BuildAllowed = 1;
    SaveTemplateCopy();
    MoveInnerAxisPoints();
    const LatheCaps caps = BuildCaps();
    if (NewObjectKind == 0) CheckProfile(caps);
    if (BuildAllowed != 1)
        QueueMessage140();
    else if (ProfileOnAxis())
        QueueNoSolidMessage(NoSolidProfileOnAxis);  // no segment turns into a surface
    else
        BuildObject(caps);
    // The editor gets its stored (unexpanded) profile back, any other caller its own buffers.
    if (ProfileEditorBuild)
        LoadModeProfile();
    else
        caller.Restore();
    BuildAllowed = 0;
}

// A whole particle run, frame after frame, through pool growths and the removal of expired
// objects, against the same run on pools made large beforehand with every page written: the
// pools must hold the same bytes after every frame.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "model/capacity.h"
#include "particle_motion_fixture.h"

namespace particle_test {
namespace {

// What the pools hold after a frame: every column of the points and facets in use, and the
// objects' ranges.
struct PoolSnapshot {
    std::vector<std::vector<std::uint64_t>> pointColumns;  // the numbers' bits, byte for byte
    std::vector<std::vector<std::int32_t>> facetCorners;
    std::vector<std::vector<std::uint8_t>> byteColumns;
    std::vector<std::int32_t> ranges;
};

// Elements 0..last of a column, read without bringing in a page never written (it reads zero):
// reading one would change what the next move of the column finds.
template <class Column>
auto Head(const Column& c, std::int32_t last) {
    using T = typename Column::value_type;
    constexpr std::size_t kPage = 4096;
    const auto at = reinterpret_cast<std::uintptr_t>(c.data());
    const std::uintptr_t first = at / kPage, end = (at + (last + 1) * sizeof(T) + kPage - 1) / kPage;
    std::vector<std::uint64_t> entries(end - first, ~std::uint64_t{0});  // all written when unknown
    const int map = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map >= 0) {
        const auto want = static_cast<ssize_t>(entries.size() * sizeof entries[0]);
        if (pread(map, entries.data(), entries.size() * sizeof entries[0],
                  static_cast<off_t>(first * sizeof entries[0])) != want)
            std::fill(entries.begin(), entries.end(), ~std::uint64_t{0});
        close(map);
    }
    std::vector<T> head(static_cast<std::size_t>(last) + 1);
    for (std::int32_t i = 0; i <= last; ++i) {
        const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(&c[i]) / kPage;
        if (entries[page - first] >> 62) head[i] = c[i];
    }
    return head;
}

std::vector<std::uint64_t> Bits(const PoolColumn<double>& c, std::int32_t last) {
    std::vector<std::uint64_t> bits;
    for (double v : Head(c, last)) bits.push_back(std::bit_cast<std::uint64_t>(v));
    return bits;
}

PoolSnapshot TakeSnapshot() {
    const std::int32_t p = ObjectLastPoint[ObjectCount], f = ObjectLastFacet[ObjectCount];
    PoolSnapshot s;
    for (const auto* c :
         {&PointX, &PointY, &PointZ, &RestPointX, &RestPointY, &RestPointZ, &BasePointX, &BasePointY, &BasePointZ})
        s.pointColumns.push_back(Bits(*c, p));
    for (const auto* c : {&FacetCornerA, &FacetCornerB, &FacetCornerC}) s.facetCorners.push_back(Head(*c, f));
    s.byteColumns.push_back(Head(PointSelectionBits, p));
    for (const auto* c : {&FacetEdgeFlags, &FacetFlatFlag, &FacetSelectionBits}) s.byteColumns.push_back(Head(*c, f));
    for (int o = 1; o <= ObjectCount; ++o)
        for (const auto* r : {&ObjectFirstPoint, &ObjectLastPoint, &ObjectFirstFacet, &ObjectLastFacet})
            s.ranges.push_back((*r)[static_cast<std::size_t>(o)]);
    return s;
}

class ParticleRunTest : public ParticleMotionTest {
protected:
    // Three seeded systems on the cube with speed, spin, forces and lifetimes of 4 to 8 frames,
    // 80 to 120 copies a frame each: the pools grow on several of the first frames, and the
    // first objects go from the fourth frame on, several on one frame.
    void LivelySystems() {
        ParticleSystemCount = 3;
        for (int s = 1; s <= 3; ++s) {
            const auto n = static_cast<std::size_t>(s);
            QuietSystem(s);
            ParticleNo[n] = 100, ParticleNoVar[n] = 20;
            ParticleGenEveryNFrame[n] = 1;
            ParticleLifetime[n] = 6, ParticleLifetimeVar[n] = 2;
            ParticleGenPosition[n] = {0.5, 0.5, 0.5};
            ParticleGenScale[n] = 0.3, ParticleGenScaleVar[n] = 0.1;
            ParticleVVectorAngle[n] = 40;
            ParticleVVectorVelocity[n] = 0.3, ParticleVVectorVelocityVar[n] = 0.1;
            ParticleRotation[n] = {10, 5, 0}, ParticleRotationVar[n] = {5, 5, 5};
            ParticleAddObjectMovement[n] = 1;
            ParticleAcceleration[n] = 0.5, ParticleAccelerationVar[n] = 0.1, ParticleAVector[n] = 2;
            ParticleFriction[n] = 0.1;
            ParticleTurbulenceOn[n] = 1, ParticleTurbulenceStrength[n] = 0.3;
            ParticleWhirlwindOn[n] = 1, ParticleWhirlInnerVelocity[n] = 5, ParticleWhirlOuterVelocity[n] = 10;
            ParticleSeed[n] = 1000 * s + 7;
            ParticleNextFrame[n] = 1;
            ParticleGenCount[n] = 0;
        }
        CurrentFrame = 0;
        StoreParticleSourceFrames();
    }
    // Runs the render driver's particle steps over `frames` frames with the cube drifting; the
    // pools after each frame. On frame 2 the first object's points get rest and base positions,
    // as a deformer's rest copy leaves them, so that its removal lowers the untouched columns
    // of the later objects over written ones.
    std::vector<PoolSnapshot> Run(int frames) {
        LivelySystems();
        std::vector<PoolSnapshot> after;
        growths_ = 0;
        for (CurrentFrame = 1; CurrentFrame <= frames; ++CurrentFrame) {
            const std::int32_t bound = PointPoolBound();
            for (int q = 0; q <= 6; ++q) ObjectFrame(cube_, q, 0) += 0.05, ObjectFrame(cube_, q, 2) += 0.02;
            AddSourceMovementToParticles();
            MoveParticles();
            GenerateParticles();
            StoreParticleSourceFrames();
            if (CurrentFrame == 2) {
                const int p = LiveParticle(1, 0);
                for (std::int32_t i = ObjectFirstPoint[p]; i <= ObjectLastPoint[p]; ++i)
                    RestPointX[i] = BasePointZ[i] = i + 0.5;
            }
            after.push_back(TakeSnapshot());
            if (PointPoolBound() != bound) ++growths_;
        }
        return after;
    }
    // Ends a run: the last particle object goes and the scene is as the fixture made it.
    void EndRun() {
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
        test_scene::FreshScene();
        ParticleObjectSerial = 0;
        cube_ = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "Cube");
        UprightFrame(cube_, 0.5, 0.5, 0.5);
    }
    int growths_ = 0;  // frames of the last run on which the pools grew
};

// Writes every element of a column from `from` on (zeros), so that all its pages count as written.
template <class Column>
void WriteEveryPage(Column& c, std::int32_t from) {
    std::fill(c.begin() + from, c.end(), typename Column::value_type{});
}

TEST_F(ParticleRunTest, GrowingAndRemovingLeavesThePoolsAsOnLargeWrittenPools) {
    constexpr int kFrames = 12;
    const std::vector<PoolSnapshot> run = Run(kFrames);
    EXPECT_GE(growths_, 2);
    EndRun();

    // The plain way: pools large enough for the whole run from the start, every page of every
    // column written, so that no growth happens and every move is a plain one.
    ASSERT_TRUE(EnsureMeshCapacity(400000, 400000));
    const std::int32_t points = ObjectLastPoint[ObjectCount] + 1, facets = ObjectLastFacet[ObjectCount] + 1;
    for (auto* c :
         {&PointX, &PointY, &PointZ, &RestPointX, &RestPointY, &RestPointZ, &BasePointX, &BasePointY, &BasePointZ})
        WriteEveryPage(*c, points);
    WriteEveryPage(PointSelectionBits, points);
    for (auto* c : {&FacetCornerA, &FacetCornerB, &FacetCornerC}) WriteEveryPage(*c, facets);
    for (auto* c : {&FacetEdgeFlags, &FacetFlatFlag, &FacetSelectionBits}) WriteEveryPage(*c, facets);
    const std::vector<PoolSnapshot> plain = Run(kFrames);
    EXPECT_EQ(growths_, 0);

    ASSERT_EQ(run.size(), plain.size());
    int removals = 0;
    for (std::size_t k = 0; k < run.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        ASSERT_EQ(run[k].ranges, plain[k].ranges);
        for (std::size_t c = 0; c < run[k].pointColumns.size(); ++c)
            ASSERT_TRUE(run[k].pointColumns[c] == plain[k].pointColumns[c]) << "point column " << c;
        ASSERT_EQ(run[k].facetCorners, plain[k].facetCorners);
        ASSERT_EQ(run[k].byteColumns, plain[k].byteColumns);
        // Three objects (twelve range entries) are made each frame: fewer new entries, some went.
        if (k > 0 && run[k].ranges.size() < run[k - 1].ranges.size() + 12) ++removals;
    }
    EXPECT_GE(removals, 3);
}

}  // namespace
}  // namespace particle_test

#pragma once
// Particle objects of a unit cube (8 points, 12 facets, so 18 points a copy) made by the
// generation with every random spread off, whose copies' states the tests then write directly;
// frames run at 25 fps with CoordMapping 0.01.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "animation/particles/particle_generation.h"
#include "animation/particles/particle_motion.h"
#include "model/builtin_tables.h"
#include "particle_fixture.h"
#include "tools/tool_settings.h"

namespace particle_test {

using Vec = std::array<double, 3>;

class ParticleMotionTest : public ParticleTest {
protected:
    static constexpr int kStride = 18;

    void SetUp() override {
        ParticleTest::SetUp();
        BuildNoiseLattice();  // the turbulence's field, as the program's start-up builds it
        cube_ = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "Cube");
        UprightFrame(cube_, 0.5, 0.5, 0.5);
        AnimFramesPerSecond = 25;
        CoordMapping = 0.01;
        AnimStartFrame = 1, AnimEndFrame = 200;
        ParticleSystemCount = 1;
        QuietSystem(1);
        ParticlesActive = 255;
    }
    void TearDown() override {
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
        ParticlesActive = 0;
        CoordMapping = 0;
        ParticleTest::TearDown();
    }
    // System s copies the cube unchanged, without speed, forces or a lifetime, upwards.
    void QuietSystem(int s) {
        const auto n = static_cast<std::size_t>(s);
        ParticleRefObject[n] = static_cast<std::int16_t>(cube_);
        ParticleNo[n] = 1, ParticleNoVar[n] = 0;
        ParticleStartFrame[n] = 1, ParticleEndFrame[n] = 1000;
        ParticleGenEveryNFrame[n] = 0, ParticleGenEveryNFrameVar[n] = 0;
        ParticleGenOverNFrame[n] = 0, ParticleGenOverNFrameVar[n] = 0;
        ParticleLifetime[n] = 0, ParticleLifetimeVar[n] = 0;
        ParticleGenPosition[n] = {0, 0, 0}, ParticleGenRotate[n] = {0, 0, 0};
        ParticleGenScale[n] = 1, ParticleGenScaleVar[n] = 0;
        ParticleAlignToVVector[n] = 0, ParticleVVectorAxis[n] = 1, ParticleVVectorAngle[n] = 0;
        ParticleVVectorVelocity[n] = 0, ParticleVVectorVelocityVar[n] = 0;
        ParticleRotation[n] = {0, 0, 0}, ParticleRotationVar[n] = {0, 0, 0};
        ParticleAddObjectMovement[n] = 0;
        ParticleAcceleration[n] = 0, ParticleAccelerationVar[n] = 0, ParticleAVector[n] = 0;
        ParticleFriction[n] = 0;
        ParticleTurbulenceOn[n] = 0, ParticleTurbulenceStrength[n] = 0;
        ParticleWhirlwindOn[n] = 0, ParticleWhirlwindOrientation[n] = 0;
        ParticleWhirlInnerVelocity[n] = 0, ParticleWhirlInnerVelocityVar[n] = 0;
        ParticleWhirlOuterVelocity[n] = 0, ParticleWhirlOuterVelocityVar[n] = 0;
        ParticleIntensityDecreaseOn[n] = 0, ParticleIntensityDecrease[n] = 0, ParticleIntensityDecreaseVar[n] = 0;
        ParticleIntensityPulseOn[n] = 0;
        ParticleCollisionTestOn[n] = 0, ParticleCollisionTestMode[n] = 0;
        ParticleReflexion[n] = 1, ParticleReflexionVar[n] = 0;
        ParticleRandom[n] = 0.25;
    }
    // One particle object of `copies` copies of system s, made at frame 1; its object number.
    int MakeObject(int copies, int s = 1) {
        ParticleNo[static_cast<std::size_t>(s)] = copies;
        ParticleSeed[static_cast<std::size_t>(s)] = 1234;
        const int before = ObjectCount;
        CurrentFrame = 1;
        GenerateParticleStep(s);
        EXPECT_EQ(ObjectCount, before + 1);
        return ObjectCount;
    }
    // Runs the frame steps of the render driver, without generating, on the next frame.
    static void NextFrame() {
        ++CurrentFrame;
        AddSourceMovementToParticles();
        MoveParticles();
        StoreParticleSourceFrames();
    }
    static std::int32_t StateIndex(int p, int copy, int k) { return ObjectFirstPoint[p] + copy * kStride + 8 + k; }
    static Vec State(int p, int copy, int k) {
        const std::int32_t i = StateIndex(p, copy, k);
        return {PointX[i], PointY[i], PointZ[i]};
    }
    static void SetState(int p, int copy, int k, const Vec& v) {
        const std::int32_t i = StateIndex(p, copy, k);
        PointX[i] = v[0], PointY[i] = v[1], PointZ[i] = v[2];
    }
    static Vec Point(std::int32_t i) { return {PointX[i], PointY[i], PointZ[i]}; }
    // Moves copy c whole (its mesh points, box centre and pivot) by o.
    static void Shift(int p, int copy, const Vec& o) {
        const std::int32_t first = ObjectFirstPoint[p] + copy * kStride;
        for (std::int32_t i = first; i < first + 8; ++i) PointX[i] += o[0], PointY[i] += o[1], PointZ[i] += o[2];
        for (int k : {1, 9}) {
            Vec v = State(p, copy, k);
            SetState(p, copy, k, {v[0] + o[0], v[1] + o[1], v[2] + o[2]});
        }
    }
    static void ExpectVec(const Vec& got, const Vec& want, double tol, const std::string& what) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], tol)
                << what << " [" << k << "]";
    }
    // Every live particle object: its points and facets a contiguous run behind the one before,
    // its facets' corners inside its own copies' mesh points, and its trailer consistent.
    static std::string CheckParticleObjects() {
        for (int i = 1; i <= LiveParticleCount; ++i) {
            const int p = LiveParticle(i, 0);
            const std::string at = "object " + std::to_string(p) + ": ";
            if (ObjectFirstPoint[p] != ObjectLastPoint[p - 1] + 1) return at + "points not behind the previous object";
            if (ObjectFirstFacet[p] != ObjectLastFacet[p - 1] + 1) return at + "facets not behind the previous object";
            if (ObjectLastPoint[p] - ObjectFirstPoint[p] + 1 != ObjectPointCount[p]) return at + "point count";
            if (ObjectLastFacet[p] - ObjectFirstFacet[p] + 1 != ObjectFacetCount[p]) return at + "facet count";
            const std::int32_t trailer = ObjectLastPoint[p] - 4;
            const auto copies = static_cast<std::int32_t>(PointX[trailer]);
            const auto stride = static_cast<std::int32_t>(PointY[trailer]);
            if (stride != kStride || copies * stride + 5 != ObjectPointCount[p]) return at + "trailer";
            if (ObjectFacetCount[p] != copies * 12) return at + "facets per copy";
            for (std::int32_t f = ObjectFirstFacet[p]; f <= ObjectLastFacet[p]; ++f) {
                const std::int32_t copy = (f - ObjectFirstFacet[p]) / 12;
                const std::int32_t lo = ObjectFirstPoint[p] + copy * stride, hi = lo + 7;
                for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                    if (c < lo || c > hi) return at + "facet " + std::to_string(f) + " outside its copy";
            }
        }
        return "";
    }
    int cube_ = 0;
};

}  // namespace particle_test

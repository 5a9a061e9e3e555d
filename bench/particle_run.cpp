// The particle simulation of an animation render without its pictures: the program runs headless
// from its staged folder; once its first loop waits, 99 systems are set up, each on its own
// 8-point cube: 20 copies (variation 5) every frame, lifetime 30 (variation 5), acceleration
// downwards, friction, turbulence and the whirlwind; ten of them bounce in mode 0 off a reflector
// floor plane and one in mode 1. Frames 1..120 run the render driver's particle steps
// (AddSourceMovementToParticles, MoveParticles, GenerateParticles, StoreParticleSourceFrames)
// with the reference cubes drifting. Prints milliseconds per frame for the move, the generation
// and the whole step with the step's processor time and page faults (every 10th frame and every
// frame over half the goal, then the peak and the mean), with the live copies, points and
// particle objects, and apart the frames on which the pools grew. Goal on one core: the whole
// step under 100 ms at the peak; exits with 2 when the peak misses it, with 3 when particle
// objects were left.
// Run by hand: taskset -c 0 build/<dir>/bench_particle_run [frames]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>

#include "without_name_box.h"
#include "animation/animation_settings.h"
#include "animation/particle_simulation.h"
#include "animation/particle_tables.h"
#include "animation/particles/particle_collision.h"
#include "animation/track_services.h"
#include "bench_program.h"
#include "generators/analytic_primitives.h"
#include "generators/mesh_primitives.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "tools/tool_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Systems = 99;
int Frames = 120;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
// Processor time of the program in milliseconds: on a busy machine the wall time of a frame also
// holds the time other programs had the core, the processor time only the step's own.
double CpuMs(std::clock_t a, std::clock_t b) { return 1000.0 * static_cast<double>(b - a) / CLOCKS_PER_SEC; }
// Page faults of the program so far: on this kind of machine the first touch of a page costs
// about ten microseconds, so the faults of a frame say how much fresh memory it wrote.
long PageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

void MoveFrame(int n, double dx, double dy, double dz) {
    for (int p = 0; p <= 6; ++p) ObjectFrame(n, p, 0) += dx, ObjectFrame(n, p, 1) += dy, ObjectFrame(n, p, 2) += dz;
}

void SetUpSystem(int s, int cube) {
    const auto n = static_cast<std::size_t>(s);
    InitParticleSystem(s);
    ParticleRefObject[n] = static_cast<std::int16_t>(cube);
    ParticleNo[n] = 20, ParticleNoVar[n] = 5;
    ParticleStartFrame[n] = 1, ParticleEndFrame[n] = Frames;
    ParticleGenEveryNFrame[n] = 1, ParticleGenEveryNFrameVar[n] = 0;
    ParticleGenOverNFrame[n] = 0, ParticleGenOverNFrameVar[n] = 0;
    ParticleLifetime[n] = 30, ParticleLifetimeVar[n] = 5;
    ParticleRandom[n] = 0.01 * s;
    ParticleGenPosition[n] = {2, 2, 2};
    ParticleGenScale[n] = 0.2, ParticleGenScaleVar[n] = 0.05;
    ParticleVVectorAxis[n] = 1, ParticleVVectorAngle[n] = 30;
    ParticleVVectorVelocity[n] = 0.2, ParticleVVectorVelocityVar[n] = 0.05;
    ParticleRotation[n] = {10, 5, 0}, ParticleRotationVar[n] = {5, 5, 5};
    ParticleAddObjectMovement[n] = 1;
    ParticleAcceleration[n] = 0.5, ParticleAccelerationVar[n] = 0.1, ParticleAVector[n] = 2;
    ParticleFriction[n] = 0.1;
    ParticleTurbulenceOn[n] = 1, ParticleTurbulenceStrength[n] = 0.3;
    ParticleWhirlwindOn[n] = 1, ParticleWhirlInnerVelocity[n] = 5, ParticleWhirlOuterVelocity[n] = 10;
    ParticleCollisionTestOn[n] = s <= 11 ? 1 : 0;
    ParticleCollisionTestMode[n] = s == 11 ? 1 : 0;
    ParticleReflexion[n] = 0.6, ParticleReflexionVar[n] = 0.1;
}

// The systems' emitter cubes on a ten by ten grid and the floor their particles bounce on;
// returns the floor.
int BuildEmittersAndFloor(int (&cubes)[Systems + 1]) {
    const WithoutObjectNameBox noNameBox;
    EnsureMeshCapacity(4000, 4000);
    for (int s = 1; s <= Systems; ++s) {
        CreateBox(2, 2, 2);
        cubes[s] = ObjectCount;
        const double x = (s % 10) * 30.0 - 135, z = (s / 10) * 30.0 - 135;
        for (std::int32_t i = ObjectFirstPoint[ObjectCount]; i <= ObjectLastPoint[ObjectCount]; ++i)
            PointX[i] += x, PointY[i] += 20, PointZ[i] += z;
        MoveFrame(ObjectCount, x, 20, z);
        ObjectCenter(ObjectCount, 0) += x, ObjectCenter(ObjectCount, 1) += 20, ObjectCenter(ObjectCount, 2) += z;
        for (int k = 0; k < 6; k += 2) ObjectBox(k, ObjectCount) += k == 0 ? x : k == 2 ? 20 : z;
        for (int k = 1; k < 6; k += 2) ObjectBox(k, ObjectCount) += k == 1 ? x : k == 3 ? 20 : z;
    }
    EnsureMeshCapacity(400, 400);
    CreateGridPlane(2, 2);
    return ObjectCount;
}

int Measure() {
    int cubes[Systems + 1] = {};
    const int floor = BuildEmittersAndFloor(cubes);
    ObjectRecordTable[floor].ParticleReflector = 1;
    const int sceneObjects = ObjectCount;
    ParticleSystemCount = Systems;
    for (int s = 1; s <= Systems; ++s) SetUpSystem(s, cubes[s]);
    AnimFramesPerSecond = 25;
    CoordMapping = 0.01;
    AnimStartFrame = 1, AnimEndFrame = Frames;
    ParticlesActive = 255;
    std::fill(ParticleCopyFlag.begin(), ParticleCopyFlag.end(), std::uint8_t{0});
    for (int s = 1; s <= Systems; ++s) {
        ParticleSeed[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(std::floor(ParticleRandom[s] * 1771875));
        ParticleNextFrame[s] = ParticleStartFrame[s];
        ParticleGenCount[s] = 0;
    }
    StoreParticleSourceFrames();
    double peakWhole = 0, sumWhole = 0, sumMove = 0, sumGenerate = 0;
    int peakFrame = 0, peakCpuFrame = 0;
    double peakCpu = 0;
    long long peakCopies = 0;
    // Frames on which the pools grew, apart: their time is the growth's more than the step's.
    double peakSteady = 0, growthTime = 0;
    int steadyFrame = 0, growths = 0;
    std::printf("frame   move ms  generate ms  whole ms  cpu ms   copies    points  objects  rays  faults  pools\n");
    for (CurrentFrame = 1; CurrentFrame <= Frames; ++CurrentFrame) {
        for (int s = 1; s <= Systems; ++s) MoveFrame(cubes[s], 0.05 * std::sin(0.1 * CurrentFrame), 0, 0.05);
        const long long rays = ParticleCollisionRays;
        const std::int32_t poolBefore = PointPoolBound(), facetPoolBefore = FacetPoolBound();
        const long faults0 = PageFaults();
        const std::clock_t c0 = std::clock();
        const auto t0 = Clock::now();
        AddSourceMovementToParticles();
        MoveParticles();
        const auto t1 = Clock::now();
        GenerateParticles();
        const auto t2 = Clock::now();
        StoreParticleSourceFrames();
        const auto t3 = Clock::now();
        const double cpu = CpuMs(c0, std::clock());
        const long faults = PageFaults() - faults0;
        long long copies = 0;
        for (int i = 1; i <= LiveParticleCount; ++i) {
            const int p = LiveParticle(i, 0);
            copies += static_cast<long long>(PointX[ObjectLastPoint[p] - 4]);
        }
        const std::int32_t points = ObjectLastPoint[ObjectCount] - ObjectLastPoint[sceneObjects];
        const double whole = Ms(t0, t3);
        sumWhole += whole, sumMove += Ms(t0, t1), sumGenerate += Ms(t1, t2);
        if (whole > peakWhole) peakWhole = whole, peakFrame = CurrentFrame, peakCopies = copies;
        if (cpu > peakCpu) peakCpu = cpu, peakCpuFrame = CurrentFrame;
        const bool grew = PointPoolBound() != poolBefore || FacetPoolBound() != facetPoolBefore;
        if (grew)
            ++growths, growthTime += whole;
        else if (whole > peakSteady)
            peakSteady = whole, steadyFrame = CurrentFrame;
        if (CurrentFrame % 10 == 0 || CurrentFrame <= 3 || grew || whole >= 50)
            std::printf("%5d %9.2f %12.2f %9.2f %7.2f %8lld %9d %8d %5lld %7ld  %s\n", CurrentFrame, Ms(t0, t1),
                        Ms(t1, t2), whole, cpu, copies, points, LiveParticleCount, ParticleCollisionRays - rays, faults,
                        grew ? "grew" : "");
    }
    std::printf("mean: move %.2f ms, generate %.2f ms, whole %.2f ms per frame\n", sumMove / Frames,
                sumGenerate / Frames, sumWhole / Frames);
    std::printf("peak: whole %.2f ms at frame %d with %lld copies (goal under 100 ms); processor time %.2f ms at frame %d\n",
                peakWhole, peakFrame, peakCopies, peakCpu, peakCpuFrame);
    std::printf(
        "pools grew on %d frames (%.2f ms together, the largest to %d points and %d facets); "
        "peak of the other frames: %.2f ms at frame %d\n",
        growths, growthTime, PointPoolBound(), FacetPoolBound(), peakSteady, steadyFrame);
    while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
    ParticlesActive = 0;
    if (ObjectCount != sceneObjects) return 3;
    return peakWhole < 100 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) Frames = std::max(1, std::atoi(argv[1]));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunInHeadlessProgram(1280, 1024, Measure);
}

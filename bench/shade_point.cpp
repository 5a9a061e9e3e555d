// Times ShadePoint over a seeded set of points for four materials and prints
// nanoseconds per call (median and best of several runs) and the number of
// allocations made while timing. Run by hand: build/<dir>/bench_shade_point.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench_start.h"
#include "allocation_count.h"
#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "model/builtin_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "shading/picture_blocks.h"
#include "shading/point_shading.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_state.h"
#include "viewport/viewport_settings.h"

namespace {

// Objects are numbered from 1, so tables indexed by object get Objects + 1 slots and slot 0 is not
// timed. A further material needs its own settings in PrepareScene and a label in main.
constexpr int Objects = 4;
constexpr int Points = 20000;
constexpr int Runs = 9;

// Builds by hand the global tables that the shading reads, with no scene file. Each table is sized
// before its elements are written, and the shared defaults go in for every object before objects 2
// to 4 get their own settings. It must run once before the first TimeRun.
void PrepareScene() {
    FillRandomTables();
    BuildNoiseLattice();
    FillNoiseOctaveAmplitudes();
    const int n = Objects;
    SurfaceRecordTable.assign(n + 1, SurfaceRecord{});
    WaveRecordTable.assign(n + 1, WaveRecord{});
    ObjectRecordTable.assign(n + 1, ObjectRecord{});
    TextureColorMap.assign(n + 1, ColorMapRecord{});
    TextureOn.assign(n + 1, 0);
    TextureScale.assign(n + 1, 1.0);
    for (auto* c : {&MaterialColor1R, &MaterialColor1G, &MaterialColor1B, &MaterialColor2R, &MaterialColor2G,
                    &MaterialColor2B})
        c->assign(n + 1, 0.5);
    TexturePattern.Dim(n, 3);
    TextureParams.Dim(n, 11);
    LandscapeLayerTable.Dim(n, 2);
    ObjectRandomTable.Dim(n, 255);
    // The fixed seed makes runs comparable. The same generator later fills the pictures, so a
    // change in the number of draws here changes their bytes too.
    std::mt19937 random(7);
    for (int o = 0; o <= n; ++o)
        for (int i = 0; i <= 255; ++i) ObjectRandomTable(o, i) = static_cast<float>(random() % 1000 / 1000.0);
    // The first index picks the bound, as low and high pairs for three axes, and the second the
    // object. The box of -10 to 10 encloses all sample points, which main draws from -5 to 5.
    ObjectBox.Dim(5, n);
    for (int o = 0; o <= n; ++o) {
        ObjectBox(0, o) = -10, ObjectBox(1, o) = 10;
        ObjectBox(2, o) = -10, ObjectBox(3, o) = 10;
        ObjectBox(4, o) = -10, ObjectBox(5, o) = 10;
    }
    ObjectKind.assign(n + 1, 5);
    ObjectVisible.Dim(8, n);
    TextureAxes.Dim(12, n, 17);
    TextureLayerFrames.Dim(12, n, 3, 2);
    ObjectAnimRotation.Dim(n, 2, 2);
    ObjectFrame.Dim(n, 6, 2);
    ObjectBaseFrame.Dim(n, 6, 2);
    ObjectCenter.Dim(n, 2);
    ObjectRestCenter.Dim(n, 2);
    ObjectDeformed.assign(n + 1, 0);
    ParticleCopyFlag.assign(n + 1, 0);
    ObjectTwoSided.assign(n + 1, false);
    for (int o = 0; o <= n; ++o) {
        for (int k = 0; k <= 12; ++k)
            for (int i = 0; i < 3; ++i) {
                // Sets the diagonals of two 3 x 3 identity matrices stored one after the other: i
                // = 0, 1, 2 gives elements 0, 4, 8 and 9, 13, 17, the last being the upper bound
                // given to Dim.
                TextureAxes(k, o, 4 * i) = 1;
                TextureAxes(k, o, 9 + 4 * i) = 1;
            }
        for (int i = 0; i < 3; ++i) ObjectAnimRotation(o, i, i) = 1;
    }
    BitmapLayerTable.Dim(11, n);
    LoadedBitmapWidth.Dim(11, n);
    LoadedBitmapHeight.Dim(11, n);
    LoadedBitmapPixels.Dim(11, n);
    DimRenderBitmapTables();
    ShadeMode = 2;
    ShadeConstReal = 1;
    ObjectTextureOn = 1;
    ImageWidth = 640;
    ViewHalfWidthRatio = 0.5;
    AnimFramesPerSecond = 25;
    CameraMatrix = Matrix3{};
    // This matrix is indexed from 1, unlike the tables above.
    for (int i = 1; i <= 3; ++i) CameraMatrix(i, i) = 1;

    // 1: plain material.
    // 2: bricks with 3-octave cubic turbulence and bump noise.
    TextureOn[2] = 1;
    TexturePattern(2, 1) = 1;
    TexturePattern(2, 2) = 1;
    TextureParams(2, 4) = 1;
    TextureParams(2, 7) = 4, TextureParams(2, 8) = 2, TextureParams(2, 9) = 2, TextureParams(2, 10) = 0.3;
    SurfaceRecordTable[2].NoiseIterations = 3;
    SurfaceRecordTable[2].NoiseBsplineOn = 1;
    SurfaceRecordTable[2].BumpOn = 1;
    SurfaceRecordTable[2].BumpSource = 4;
    SurfaceRecordTable[2].BumpNoise = 0.3f;
    SurfaceRecordTable[2].BumpNoiseGlobalScale = 1;
    SurfaceRecordTable[2].BumpNoiseScaleX = SurfaceRecordTable[2].BumpNoiseScaleY =
        SurfaceRecordTable[2].BumpNoiseScaleZ = 1;
    // 3: three landscape layers.
    SurfaceRecordTable[3].LandscapeLayersOn = 1;
    // The layers get heights of 0.3, 0.6 and 0.9 with a blend of 0.1. Here the object is the first
    // index and the layer the second; the bitmap tables below have them the other way round.
    for (int k = 0; k < 3; ++k) {
        LandscapeLayerRecord& l = LandscapeLayerTable(3, k);
        l.On = 1;
        l.Height = 0.3 * (k + 1);
        l.HeightBlend = 0.1f;
        l.SlopeAngle = 40;
        l.AngleBlend = 10;
        l.ColorMixOn = 1;
        l.ColorMixIterations = 3;
        l.ColorMixScale = 1;
        l.Color1R = 0.2f * k, l.Color2G = 0.3f;
    }
    // 4: two bilinear colour layers and one bump layer (64 x 64 pictures).
    SurfaceRecordTable[4].BitmapLayerCount = 3;
    // Layer 0 is a colour layer with alpha, layer 1 one without, and layer 2 the bump layer. The
    // loop bound must agree with BitmapLayerCount.
    for (int k = 0; k < 3; ++k) {
        BitmapLayerRecord& r = BitmapLayerTable(k, 4);
        r.On = 1;
        r.ScaleX = r.ScaleY = 0.1;
        r.TileOn = 1;
        r.BilinearOn = 1;
        r.Mapping = k == 2 ? 1 : 0;
        r.AlphaOn = k == 0 ? 1 : 0;
        // With alpha a pixel takes 4 bytes, so layer 0 has 64 * 64 * 4 = 16384 bytes and the
        // others 12288.
        const int bytes = r.AlphaOn ? 4 : 3;
        const std::size_t size = 64 * 64 * bytes;
        auto* data = static_cast<std::uint8_t*>(std::malloc(size));
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(random());
        // The block is handed over here and not freed in this function; main ends with
        // ReleaseAllPictureBlocks.
        LoadedBitmapPixels(k, 4) = AdoptPictureBlock(data, size);
        LoadedBitmapWidth(k, 4) = 64;
        LoadedBitmapHeight(k, 4) = 64;
    }
}

struct Sample {
    double x, y, z, nx, ny, nz, distance;
};

// Returns the mean nanoseconds per sample. The figure includes storing the inputs in the globals,
// and samples must not be empty because the total is divided by its size.
double TimeRun(std::int16_t object, const std::vector<Sample>& samples) {
    const auto start = std::chrono::steady_clock::now();
    double sink = 0;
    for (const Sample& s : samples) {
        // Position and normal reach ShadePoint through globals, so they are set anew before each
        // call; only the object and the distance are arguments.
        CurrentPointX = s.x, CurrentPointY = s.y, CurrentPointZ = s.z;
        SurfaceNormalX = s.nx, SurfaceNormalY = s.ny, SurfaceNormalZ = s.nz;
        ShadePoint(object, s.distance);
        sink += SurfaceColorR;
    }
    const auto end = std::chrono::steady_clock::now();
    // Testing the sum gives the colours a use, so the compiler cannot drop the additions. It comes
    // after the end time is taken and so is not timed.
    if (sink == -1) std::puts("");
    return std::chrono::duration<double, std::nano>(end - start).count() / samples.size();
}

}  // namespace

int main() {
    if (!StartBenchProgram()) return 1;
    PrepareScene();
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coord(-5, 5), dir(-1, 1), dist(5, 200);
    std::vector<Sample> samples(Points);
    // The braces evaluate left to right, so the seed fixes each point. The normals are not of unit
    // length; adding 2 keeps y between 1 and 3, so none is zero.
    for (Sample& s : samples) s = {coord(random), coord(random), coord(random), dir(random), dir(random) + 2,
                                   dir(random), dist(random)};
    const char* names[Objects + 1] = {"", "plain material", "bricks, 3-octave cubic turbulence, bump noise",
                                      "three landscape layers", "two bilinear colour layers, one bump layer"};
    for (int o = 1; o <= Objects; ++o) {
        std::vector<double> times;
        // Reserved before the count is read, so that push_back does not allocate between the two
        // readings.
        times.reserve(Runs);
        // This result is dropped; one-time work in the first calls stays out of both the times and
        // the allocation count.
        TimeRun(static_cast<std::int16_t>(o), samples);  // warm up
        const long long before = AllocationCount;
        for (int r = 0; r < Runs; ++r) times.push_back(TimeRun(static_cast<std::int16_t>(o), samples));
        // A total over the 9 timed runs, that is 180000 calls, not a figure per call. It is taken
        // before the sort and the printing.
        const long long allocations = AllocationCount - before;
        std::sort(times.begin(), times.end());
        // After the sort times[0] is the fastest run and times[9 / 2] = times[4] the middle one,
        // which is a true median only while Runs is odd.
        std::printf("%-48s median %8.1f ns  best %8.1f ns  allocations %lld\n", names[o], times[Runs / 2],
                    times[0], allocations);
    }
    ReleaseAllPictureBlocks();
    return 0;
}

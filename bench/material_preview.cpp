// The material editor's preview: the program runs headless from its staged folder; once its
// first loop waits, a bricks material with a bump on the joints is previewed on the sphere
// (mode 0) at 240 x 180, again and again at each quality, as the editor renders it after a
// change. Prints milliseconds per preview (median and best) for each quality, and apart from
// them the building and the removal of the preview scene. Goal on one core: qualities 0 to 2
// under 0.5 s, quality 3 under 1.5 s, so that a change shows while the user waits; exits with 2
// when a median misses its goal.
// With a folder as the second argument the pictures of the four qualities are written there as
// PPM files.
// Run by hand: taskset -c 0 build/<dir>/bench_material_preview [rounds] [folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_meshes.h"
#include "bench_program.h"
#include "desk/tree_frame.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "shell/tree_window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median = 0, best = 0;
};

Figures Time(int rounds, const std::function<void()>& round) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        round();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// Red bricks of 40 x 20 x 20 with joints of 2, every second row shifted by 20, the joints' edges
// bumped.
void GiveBricks(int n) {
    MaterialColor1R[n] = 0.55, MaterialColor1G[n] = 0.55, MaterialColor1B[n] = 0.5;  // the joints
    MaterialColor2R[n] = 0.7, MaterialColor2G[n] = 0.25, MaterialColor2B[n] = 0.15;  // the bricks
    TextureOn[n] = 1;
    TexturePattern(n, 1) = 1;
    TextureParams(n, 7) = 40, TextureParams(n, 8) = 20, TextureParams(n, 9) = 20;
    TextureParams(n, 10) = 2, TextureParams(n, 11) = 20;
    TextureScale[n] = 1;
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.BumpOn = 1;
    s.BumpSource = 3;
    s.BumpDistance = 0.5f;
    s.BumpScale = 1;
}

// The preview picture as a PPM file.
void WritePicture(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", PreviewWidth, PreviewHeight);
    std::fwrite(PreviewBuffer.data(), 1, PreviewBuffer.size(), f);
    std::fclose(f);
}

int Run(int rounds, const std::string& folder) {
    const int n = bench::AddSphere(0, 0, 0, 50, 20, 20);
    GiveBricks(n);
    ListIndexWork = n;
    PreviewObjectMode = 0;
    PreviewWidth = 240, PreviewHeight = 180;
    PreviewBuffer.assign(240 * 180 * 3, 0);
    const int objects = ObjectCount;
    if (!BuildPreviewScene() || ObjectCount != objects + 3) {
        std::printf("the preview scene was not built\n");
        return 1;
    }
    RemovePreviewScene();
    const Figures build = Time(rounds, [] {
        BuildPreviewScene();
        RemovePreviewScene();
    });
    std::printf("preview scene built and removed: median %.2f ms, best %.2f ms\n", build.median, build.best);
    const std::int16_t userQuality = PreviewQuality;  // the settings file is written at the end
    const double goals[4] = {500, 500, 500, 1500};
    int missed = 0;
    for (int q = 0; q <= 3; ++q) {
        PreviewQuality = static_cast<std::int16_t>(q);
        RenderMaterialPreview();  // the first render of a quality fills its caches
        const Figures f = Time(rounds, [] { RenderMaterialPreview(); });
        if (!folder.empty()) WritePicture(folder + "/preview_quality" + std::to_string(q) + ".ppm");
        const bool ok = f.median < goals[q];
        missed += !ok;
        std::printf("quality %d: median %.1f ms, best %.1f ms (goal %.0f ms)%s\n", q, f.median, f.best, goals[q],
                    ok ? "" : " MISSED");
    }
    PreviewQuality = userQuality;
    if (ObjectCount != objects) {
        std::printf("the scene kept preview objects\n");
        return 1;
    }
    std::size_t lit = 0;
    for (std::uint8_t b : PreviewBuffer) lit += b != 0;
    if (lit == 0) {
        std::printf("the preview stayed black\n");
        return 1;
    }
    return missed ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string folder = argc > 2 ? argv[2] : "";
    return RunInHeadlessProgram(1280, 1024, [rounds, folder] { return Run(rounds, folder); });
}

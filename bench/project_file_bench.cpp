// Times saving and opening a project of one mesh of 100,000 facets, in the normal form and in
// the undo form. Prints the figures; the goal is under half a second for each. Opening is timed
// twice: over the saved scene, as a user reopens a project, and into an empty scene.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench_start.h"
#include "../tests/model/object_scene.h"
#include "animation/animation_settings.h"
#include "materials/library_settings.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/undo_stack.h"

namespace {

constexpr int kColumns = 250, kRows = 200;  // quads, two facets each: 100,000 facets

void MakeGridScene() {
    test_scene::FreshScene();
    std::vector<test_scene::Point> points;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) points.push_back({c * 0.1, r * 0.1, 0.01 * ((c * 7 + r * 3) % 11)});
    std::vector<test_scene::Facet> facets;
    auto at = [](int c, int r) { return r * (kColumns + 1) + c + 1; };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            facets.push_back({at(c, r), at(c + 1, r), at(c + 1, r + 1)});
            facets.push_back({at(c, r), at(c + 1, r + 1), at(c, r + 1)});
        }
    test_scene::AddObject(points, facets, KindMesh, "grid");
}

double Seconds(void (*step)()) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    if (!StartBenchProgram()) return 1;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("qv_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ProgramVersionText = "10.05";
    AnimFrameCount = AnimEndFrame = 1;
    ProjectThumbnail.assign(80 * 60 * 3, 0);
    int failures = 0;
    for (bool undoForm : {false, true}) {
        MakeGridScene();
        const std::int32_t facets = ObjectFacetCount[1];
        const std::string file = (dir / "grid.qvo").string();
        CurrentFilePath = file;
        UndoFormActive = undoForm;
        const double save = Seconds([] { SaveSceneFile(1); });
        const bool written = !WriteFailed;
        ReplaceScene = 1;
        // Each read names its file, as the file commands do: a read in the normal form records
        // an undo step, whose snapshot is the path the undo stack leaves in CurrentFilePath.
        CurrentFilePath = file;
        const double open = Seconds([] { LoadSceneFile(); });
        // The same file opened again into an empty scene: no old pools to grow past.
        test_scene::FreshScene();
        CurrentFilePath = file;
        const double openEmpty = Seconds([] { LoadSceneFile(); });
        UndoFormActive = false;
        std::int32_t read = 0;
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == "grid") read = ObjectFacetCount[n];
        const auto bytes = fs::exists(file) ? fs::file_size(file) : 0;
        std::printf("%-11s %d facets, %.1f MB: save %.3f s, open %.3f s (into an empty scene %.3f s)%s\n",
                    undoForm ? "undo form" : "normal form", facets, bytes / 1e6, save, open, openEmpty, written && read == facets ? "" : "  (the scene did not come back)");
        failures += written && read == facets ? 0 : 1;
    }
    ClearUndoStack();  // the snapshot files of the steps the reads recorded
    std::error_code ec;
    fs::remove_all(dir, ec);
    return failures == 0 ? 0 : 1;
}

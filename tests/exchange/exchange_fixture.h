/*
 * Gives a test a folder of its own and known import settings, and lets it put meshes into the
 * scene and take them out again. Everything works on the program's global tables: AddMesh appends
 * to them directly, an import or export under test then runs on them, and MeshesAfter turns the
 * result back into plain coordinates. SceneBytes covers the rest of the state by saving the scene
 * and returning the file. A derived fixture that overrides SetUp has to call this one before it
 * adds objects or writes files, since the folder is emptied here.
 */
#pragma once
// The program started headless from its staged folder, a folder of files for the test, and
// helpers that build meshes, write files and take the scene's saved bytes.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "exchange/import_services.h"
#include "model/capacity.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/disk.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace exchange_test {

namespace fs = std::filesystem;

using Point = std::array<double, 3>;
using Triangle = std::array<Point, 3>;

// Binary, so that CR LF comes back as written. A file that cannot be opened gives an empty string,
// the same as an empty file, so check for existence separately where it matters.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes can be read back as soon as this returns.
inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class ExchangeTest : public shell_test::ShellDialogTest {
public:
    // An object as names, facets and corner coordinates.
    struct MeshOut {
        std::string name;
        // Coordinates instead of point numbers, so meshes compare equal however their points are
        // numbered; `points` shows whether corners were merged.
        std::vector<Triangle> triangles;
        std::int32_t points;
    };

protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // The process id keeps test processes running side by side apart. The name lacks the
        // suite, so two suites can share a folder name, and leftovers are removed first.
        dir_ = fs::temp_directory_path() / ("qv_exchange_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        QueuedMessageCount = 0;
        SceneModified = 0;
        ImportMergePoints = 1;
        ImportMergeTolerance = 0.0001;
        ImportScaleToWindow = 0;
        AdjustNormalsOn = 0;
    }
    void TearDown() override {
        plat::ClearFreeDiskSpaceOverride();
        ShellDialogTest::TearDown();
        std::error_code ec;
        // A test may have taken write permission from the folder, which would keep its files from
        // being deleted. The error code keeps a failure here from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
        ImportMergePoints = 1;
        ImportMergeTolerance = 0.0001;
        ImportScaleToWindow = 1;
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) {
        WriteAll(File(name), bytes);
        return File(name);
    }

    // A mesh of its own triangles, each with three points of its own, appended to the scene.
    int AddMesh(const std::string& name, const std::vector<Triangle>& triangles) {
        // Room for the new entries has to be made before the tables are written below.
        EnsureMeshCapacity(static_cast<std::int32_t>(3 * triangles.size()),
                           static_cast<std::int32_t>(triangles.size()));
        const int n = ++ObjectCount;
        ObjectKind[n] = KindMesh;
        ObjectName[n] = name;
        // Objects own consecutive ranges, starting right behind the object before; for object 1
        // that is entry 0. If the last object ends at point 10 and facet 4, two triangles take
        // points 11 to 16 and facets 5 and 6.
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
        std::int32_t p = ObjectFirstPoint[n], f = ObjectFirstFacet[n];
        for (const Triangle& t : triangles) {
            std::array<std::int32_t, 3> c{};
            for (int k = 0; k < 3; ++k) {
                PointX[p] = t[k][0];
                PointY[p] = t[k][1];
                PointZ[p] = t[k][2];
                c[k] = p++;
            }
            FacetCornerA[f] = c[0];
            FacetCornerB[f] = c[1];
            FacetCornerC[f] = c[2];
            ++f;
        }
        // p and f stand one past the last entry written. Without triangles, last is first - 1 and
        // both counts are 0.
        ObjectLastPoint[n] = p - 1;
        ObjectPointCount[n] = p - ObjectFirstPoint[n];
        ObjectLastFacet[n] = f - 1;
        ObjectFacetCount[n] = f - ObjectFirstFacet[n];
        ObjectVisible(ObjectGroup, n) = 1;
        AppendTreeRow();
        return n;
    }

    // The scene saved as a project, as bytes (the file dialogs' path left as it was).
    std::string SceneBytes() {
        const std::string kept = CurrentFilePath;
        // The running number gives every call a new file, so a later save does not meet an earlier
        // one.
        CurrentFilePath = File("scene_" + std::to_string(saves_++) + ".qvo");
        SaveSceneFile(1);
        const std::string bytes = ReadAll(CurrentFilePath);
        CurrentFilePath = kept;
        return bytes;
    }

    // The objects after `from`.
    static std::vector<MeshOut> MeshesAfter(int from) {
        std::vector<MeshOut> out;
        // Pass the ObjectCount from before an import to get what the import added.
        for (int n = from + 1; n <= ObjectCount; ++n) {
            MeshOut m{ObjectName[n], {}, ObjectPointCount[n]};
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
                Triangle t{};
                const std::int32_t c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
                for (int k = 0; k < 3; ++k) t[k] = {PointX[c[k]], PointY[c[k]], PointZ[c[k]]};
                m.triangles.push_back(t);
            }
            out.push_back(m);
        }
        return out;
    }

    fs::path dir_;
    int saves_ = 0;
};

}  // namespace exchange_test

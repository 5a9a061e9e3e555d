#pragma once
// A scene of meshes with the four default objects and an undo stack whose snapshot files go
// to a folder of the test's own, with common texts that name their line ("line 77").
#include <gtest/gtest.h>

#include <string>

#include "../model/object_scene.h"
#include "desk/tool_mode.h"
#include "model/light_records.h"
#include "model/object_delete.h"
#include "model/program_paths.h"
#include "model/tree_rows.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "project_scene.h"
#include "project_test_support.h"
#include "tools/tool_state.h"
#include "ui/language_text.h"

namespace qvtest {

class UndoSceneTest : public ::testing::Test, public ProjectFolderTest {
protected:
    void SetUp() override {
        FreshProjectScene(true);
        CommonText.assign(80, "");
        for (int k = 0; k < 80; ++k) CommonText[static_cast<std::size_t>(k)] = "line " + std::to_string(k);
        fs::create_directories(Snapshots());
        TempFolderMode = 1;
        TempFolder = Snapshots().string() + "/";
        UndoMax = 20;
        UndoMemMax = 500;
        UndoStepCount = UndoPosition = 0;
        UndoFileFailed = 0;
        ToolMode = 1;
        CurrentFrame = 0;
    }
    void TearDown() override {
        ClearUndoStack();
        TempFolderMode = 0;
        UndoMax = 20;
        UndoMemMax = 500;
    }
    fs::path Snapshots() const { return Dir() / "snapshots"; }
    int SnapshotFiles() const { return CountFiles(Snapshots()); }
    static const std::string& Line(int k) { return CommonText[static_cast<std::size_t>(k)]; }

    // The scene as an undo snapshot holds it: the bytes of its undo form.
    std::string Bytes() {
        UndoFormActive = true;
        CurrentFilePath = Path("state.qvo");
        SaveSceneFile(1);
        UndoFormActive = false;
        return ReadBytes(Path("state.qvo"));
    }
    int AddCube(const std::string& name, double dx) {
        std::vector<test_scene::Point> points = test_scene::CubePoints();
        for (auto& p : points) p[0] += dx;
        return test_scene::AddObject(points, test_scene::CubeFacets(), KindMesh, name);
    }
    int Named(const std::string& name) const {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }
};

}  // namespace qvtest

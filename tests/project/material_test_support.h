#pragma once
// A project saved and opened in a scratch folder, and files of one object whose block ends
// with given material lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "project/project_file.h"
#include "project_test_support.h"

namespace qvtest {

// A file of one object of no points whose block ends with the given material lines.
inline std::string OneObjectFile(const std::string& version, const std::vector<std::string>& material) {
    std::string s = "BRVK3D-QV-BIN010\n\rVERSION\n\r" + version + "\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r0\n\r"
                    ">BEGIN_OBJECT\n\r>NAME\n\rm\n\r>POINTS\n\r0\n\r>POINTSTART\n\r>DOUBLE\n\r0\n\r";
    for (const std::string& line : material) s += line + "\n\r";
    return s + ">END_OBJECT\n\r>EOF\n\r";
}

class MaterialBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        UndoFormActive = false;
        ReplaceScene = 1;
        ProgramVersionText = "10.05";
        AnimFrameCount = AnimEndFrame = 1;
        ProjectThumbnail.assign(80 * 60 * 3, 0);
    }
    void TearDown() override { UndoFormActive = false; }
    void Save() {
        CurrentFilePath = Path("m.qvo");
        SaveSceneFile(1);
    }
    void Load() {
        CurrentFilePath = Path("m.qvo");
        ReplaceScene = 1;
        LoadSceneFile();
    }
    void Merge() {
        CurrentFilePath = Path("m.qvo");
        ReplaceScene = 0;
        LoadSceneFile();
        ReplaceScene = 1;
    }
    void LoadLines(const std::string& version, const std::vector<std::string>& material) {
        test_scene::FreshScene();
        WriteBytes(Path("m.qvo"), OneObjectFile(version, material));
        Load();
        ASSERT_GE(ObjectCount, 1);
    }
    // The part of the saved file from the material's first line to its end.
    std::string SavedBlock() {
        const std::string bytes = ReadBytes(Path("m.qvo"));
        const std::size_t from = bytes.find(">COLOR_1");
        return from == std::string::npos ? std::string() : bytes.substr(from, qvtest::BlockBodyEnd(bytes, from) - from);
    }
};

}  // namespace qvtest

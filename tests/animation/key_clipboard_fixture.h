/*
 * Gives each test five objects, an open editor and an empty folder for temporary files, with
 * helpers that choose rows, set the frame range and read keys back. SetUp resets the editor
 * globals a copy or paste depends on, since they outlive a test. TearDown removes the clipboard
 * file still held and then requires an empty folder, so a file left behind by a failed or repeated
 * copy fails the test. Object numbers start at 1, while the key tables take the object number
 * minus 1.
 */
#pragma once
// The animation editor open on a few small objects, with temporary files made in a folder of the
// test's own; the folder must be empty again when the test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "anim_editor_fixture.h"
#include "model/capacity.h"
#include "model/program_paths.h"
#include "ui/messages.h"

namespace anim_editor_test {

class KeyFilesTest : public AnimEditorTest {
protected:
    void SetUp() override {
        AnimEditorTest::SetUp();
        // The process number and the test's name keep runs side by side out of each other's
        // folder.
        dir_ =
            std::filesystem::temp_directory_path() / ("qv_keyfiles_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended early may have left files here, and TearDown counts every file
        // in the folder.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        TempFolderMode = 1;
        TempFolder = dir_.string() + "/";
        for (int i = 0; i < 5; ++i) obj_.push_back(NewObject());
        for (int o : obj_) ObjectName[o] = "Obj" + std::to_string(o);
        Arrange({{obj_[0], 0}, {obj_[1], 0}, {obj_[2], 0}, {obj_[3], 0}, {obj_[4], 0}}, {});
        ASSERT_TRUE(EnsureAnimationKeyCapacity(ObjectCount, 40, 0, false));
        AnimFrameCount = 40;
        AnimEndFrame = 40;
        AnimStartFrame = 1;
        CurrentFrame = AnimRangeAnchorFrame = 1;
        AnimEditorFirstFrame = 1;
        PasteRepeatCount = 1;
        CopyPositionsRelative = CopyRotationsRelative = 0;
        OpenEditor(7, 14);
        QueuedMessageCount = 0;
    }
    void TearDown() override {
        // With the flag at 0 the file must be gone already, or the check below fails.
        if (KeyClipboardFilled) std::filesystem::remove(KeyClipboardFile);
        KeyClipboardFilled = 0;
        KeyClipboardFile.clear();
        AnimEditorTest::TearDown();
        TempFolderMode = 0;
        TempFolder.clear();
        QueuedMessageCount = 0;
        EXPECT_TRUE(Files().empty()) << "a temporary file was left behind";
        std::filesystem::remove_all(dir_);
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().string());
        return out;
    }
    static std::string Slurp(const std::string& path) {
        // Binary mode keeps the LF CR pairs as they are; a file that cannot be opened reads as an
        // empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Spit(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Lines joined with the line layer's ends, LF then CR.
    static std::string Lines(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += l + "\n\r";
        return out;
    }

    // Object o is chosen in the editor with the rows of `mask`, all selected; no other object is.
    static void Choose(const std::vector<std::pair<int, std::uint32_t>>& rows) {
        for (int o = 1; o <= ObjectCount; ++o) AnimEditorRowObject[o] = 0;
        for (const auto& [o, mask] : rows) {
            ObjectRecord& r = ObjectRecordTable[o];
            // Bits are only added to TrackMask, so tracks outside the mask stay, while
            // ShownTrackMask takes the mask as it is. TrackCount then counts the low seven bits: 1
            // added to 16 gives 2.
            r.TrackMask |= mask;
            r.ShownTrackMask = mask;
            r.TrackCount = 0;
            for (int t = 0; t < 7; ++t) r.TrackCount += (r.TrackMask >> t) & 1u;
            AnimEditorRowObject[o] = 1;
        }
    }
    static void Range(int a, int b) {
        CurrentFrame = a;
        AnimRangeAnchorFrame = b;
    }
    static std::vector<int> FramesOf(int o, int t) {
        std::vector<int> out;
        // Key 0 is the rest key, so the list starts at key 1.
        for (int k = 1; k <= TrackKeyCount(o - 1, t); ++k) out.push_back(KeyFrame(k, o - 1, t));
        return out;
    }
    static void SetPosition(int o, int k, double x, double y, double z) {
        KeyPosition(k, o - 1, 0) = x, KeyPosition(k, o - 1, 1) = y, KeyPosition(k, o - 1, 2) = z;
    }
    static std::vector<double> PositionAt(int o, int k) {
        return {KeyPosition(k, o - 1, 0), KeyPosition(k, o - 1, 1), KeyPosition(k, o - 1, 2)};
    }

    std::filesystem::path dir_;
    std::vector<int> obj_;
};

}  // namespace anim_editor_test

/*
 * Saves, opens and merges project files and checks the bytes on disk, the scene tables and the
 * queued messages afterwards. A test either saves the default scene or writes a hand-made file,
 * then runs the real reader or writer, which take their path and mode from global variables.
 * Because that state is shared, the fixture rebuilds the scene before each test and clears the
 * overrides after it. Much of the checking concerns failure: a refused read must leave the scene
 * as it was, and a failed save must leave the old file as it was.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "materials/library_settings.h"
#include "model/capacity.h"
#include "model/program_paths.h"
#include "platform/sys/memory.h"
#include "project/default_scene.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"
#include "render/render_window.h"

namespace {

using qvtest::QueuedSections;
using qvtest::ReadBytes;
using qvtest::WriteBytes;

const std::string kRule(41, '=');

// A file of the newest form from its object lines, each line ending in LF CR.
std::string ProjectText(int objects, int points, const std::vector<std::string>& body, const std::string& magic = "BRVK3D-QV-BIN010",
                        const std::string& version = "10.05") {
    // The header is nine lines, three single values or keys followed by their values, and the
    // pre-scan test relies on that number. The counts are written as given, so a test can make
    // them disagree with the body.
    std::string s;
    for (const std::string& line : {magic, std::string("VERSION"), version, std::string("DATE"), std::string("01.02.2026"),
                                     std::string("OBJECTS"), std::to_string(objects), std::string("POINTS"), std::to_string(points)})
        s += line + "\n\r";
    for (const std::string& line : body) s += line + "\n\r";
    return s;
}

// The object lines of a file of `count` plain object blocks.
std::vector<std::string> ObjectBlocks(int count) {
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(">BEGIN_OBJECT");
        v.push_back(">END_OBJECT");
    }
    return v;
}

// What a test can see of the scene.
struct SceneLook {
    int count;
    std::vector<int> kinds;
    std::vector<std::string> names;
    std::int32_t frame;
    bool operator==(const SceneLook&) const = default;
};

SceneLook Look() {
    SceneLook s{ObjectCount, {}, {}, CurrentFrame};
    // The scene tables count from 1, so entry 0 is not part of the look.
    for (int n = 1; n <= ObjectCount; ++n) {
        s.kinds.push_back(ObjectKind[n]);
        s.names.push_back(ObjectName[n]);
    }
    return s;
}

class ProjectFileTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
        QueuedMessageCount = 0;
        PictureRendered = 0;
        ThumbnailLoaded = 0;
    }
    // This runs even when an ASSERT ended the test early, so a memory limit or a picture cannot
    // reach the next test. The folder fixture's destructor resets the disk overrides but not
    // these.
    void TearDown() override {
        plat::SetFreeMemoryOverride(std::nullopt);
        ImageBuffer.clear();
        RenderWindowImageWidth = RenderWindowImageHeight = 0;
    }
    void Save(const std::string& path, int mode = 1) {
        CurrentFilePath = path;
        SaveSceneFile(mode);
    }
    // The reader takes its path and its open or merge choice from globals. When merging, the
    // dialog answer has to exist before the read starts and live until it returns. ReplaceScene
    // goes back to 1 so that later reads open rather than merge.
    void Load(const std::string& path, bool replace = true) {
        CurrentFilePath = path;
        ReplaceScene = replace ? 1 : 0;
        if (replace) {
            LoadSceneFile();
        } else {
            qvtest::MergeDialogAnswer answer;
            LoadSceneFile();
        }
        ReplaceScene = 1;
    }
    // The lines of a saved file without its DATE value and without the bodies of its blocks
    // (the settings, and what follows the eight selection lines up to an object block's end),
    // which the block tests check.
    static std::string WithoutDate(std::string bytes) {
        // The offsets are key lengths with their LF CR: 6 for DATE, 10 for >SETTING and 19 for
        // >OBJECT_SELECTION. Only the date's value goes and its line end stays, so the result has
        // an empty line there. In each object block the eight selection lines are stepped over and
        // kept, and the text from there to the end key is cut.
        const std::size_t d = bytes.find("DATE\n\r");
        if (d == std::string::npos) return bytes;
        const std::size_t start = d + 6, end = bytes.find("\n\r", start);
        bytes.erase(start, end - start);
        const std::size_t settings = bytes.find(">SETTING\n\r");
        if (settings != std::string::npos) bytes.erase(settings + 10, bytes.find(">END_SETTING") - settings - 10);
        for (std::size_t at = bytes.find(">OBJECT_SELECTION\n\r"); at != std::string::npos;
             at = bytes.find(">OBJECT_SELECTION\n\r", at + 1)) {
            std::size_t body = at + 19;
            for (int line = 0; line < 8; ++line) body = bytes.find("\n\r", body) + 2;
            const std::size_t tail = bytes.find(">END_OBJECT", body);
            if (tail != std::string::npos) bytes.erase(body, tail - body);
        }
        return bytes;
    }
};

TEST_F(ProjectFileTest, TheFrameOfASceneOfCameraBackgroundAndTwoLights) {
    Save(Path("scene.qvo"));
    // Each block: head, name, tree place with its fold state, the selection of groups 1..8
    // (bit 0 visible), tail and the separator.
    auto block = [](const std::string& kind, const std::string& name, int key, int visible) {
        std::string b = ">BEGIN_OBJECT_" + kind + "\n\r>NAME\n\r" + name + "\n\r>OBTREE_POSITION\n\r0;" + std::to_string(key) +
                        "\n\r>OBTREE_FOLDERSTATE\n\r0\n\r>OBJECT_SELECTION\n\r" + std::to_string(visible) + "\n\r";
        for (int g = 2; g <= 8; ++g) b += "0\n\r";
        return b + ">END_OBJECT_" + kind + "\n\r\n\r" + kRule + "\n\r\n\r";
    };
    const std::string expected = "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\r\n\rOBJECTS\n\r4\n\rPOINTS\n\r0\n\r"
                                 "LIGHTOBJECTS\n\r2\n\r\n\r" + kRule + "\n\r\n\r>SETTING\n\r>END_SETTING\n\r\n\r" + kRule +
                                 "\n\r\n\r" + block("CAMERA", "CAMERA", 0, 1) + block("BACKGROUND", "BACKGRND", 1, 0) +
                                 block("LIGHT", "AMBIENT", 2, 1) + block("LIGHT", "PARALLEL", 3, 1) + ">EOF\n\r";
    EXPECT_EQ(WithoutDate(ReadBytes(Path("scene.qvo"))), expected);
    // The size is compared with the whole file, including the date and block bodies that the text
    // comparison leaves out.
    EXPECT_EQ(WrittenFileSize, static_cast<std::int32_t>(ReadBytes(Path("scene.qvo")).size()));
    EXPECT_FALSE(SceneModified);
    EXPECT_FALSE(SceneNeedsFileName);
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(ProjectFileTest, AGroupSaveWithNothingVisibleWritesNoFile) {
    // The default objects are visible in group 1 at most, so a mode 2 save of group 5 finds
    // nothing to write.
    ObjectGroup = 5;
    Save(Path("group.qvo"), 2);
    EXPECT_FALSE(plat::FileExists(Path("group.qvo")));
    EXPECT_EQ(WrittenFileSize, 0);
}

TEST_F(ProjectFileTest, ARenderedPictureBecomesTheCentredThumbnail) {
    // The picture is scaled to the width of 80: 320 / 80 = 4, so its 120 rows become 30. Centring
    // leaves (60 - 30) / 2 = 15 black rows above and below, which puts the picture in rows 16 to
    // 45.
    RenderWindowImageWidth = 320;
    RenderWindowImageHeight = 120;
    ImageBuffer.assign(320 * 120 * 3, 200);
    PictureRendered = 1;
    Save(Path("thumb.qvo"));
    const std::string bytes = ReadBytes(Path("thumb.qvo"));
    const std::size_t at = bytes.find(">THUMBNAIL_RGB\n\r80;60\n\r");
    ASSERT_NE(at, std::string::npos);
    const std::string pixels = bytes.substr(at + 24, 80 * 60 * 3);
    for (int row = 1; row <= 60; ++row) {
        const bool picture = row >= 16 && row <= 45;
        // A row is 240 bytes. The step of 37 is not a multiple of 3, so the samples fall on all
        // three colour channels without testing every byte.
        for (int x = 0; x < 80 * 3; x += 37)
            ASSERT_EQ(static_cast<std::uint8_t>(pixels[(row - 1) * 240 + x]), picture ? 200 : 0) << "row " << row;
    }

    // Opened, the thumbnail is kept and written again unchanged without a render.
    PictureRendered = 0;
    Load(Path("thumb.qvo"));
    EXPECT_TRUE(ThumbnailLoaded);
    Save(Path("again.qvo"));
    const std::string again = ReadBytes(Path("again.qvo"));
    const std::size_t at2 = again.find(">THUMBNAIL_RGB\n\r80;60\n\r");
    ASSERT_NE(at2, std::string::npos);
    EXPECT_EQ(again.substr(at2 + 24, 80 * 60 * 3), pixels);

    // The undo form writes none.
    UndoFormActive = true;
    Save(Path("undo.tmp"));
    UndoFormActive = false;
    EXPECT_EQ(ReadBytes(Path("undo.tmp")).find("THUMBNAIL"), std::string::npos);
}

// A damaged undo form whose stored corner numbers lie far outside the 32-bit range once they
// are moved to the object's points: its facets go, and no facet names a point of another object.
TEST_F(ProjectFileTest, CornersFarOutsideTheirObjectAreDropped) {
    // The flag must be set during the read because the fixture file is in the undo form, and
    // cleared afterwards so that later reads expect a normal project.
    UndoFormActive = true;
    Load(std::string(QV_FIXTURES) + "/project/undo_corner_overflow.qvo");
    UndoFormActive = false;
    // An object that lost its facets has an empty range and adds no check; any facet that was kept
    // must have all three corners within its own object's points.
    for (int n = 1; n <= ObjectCount; ++n)
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            for (const std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
                EXPECT_GE(c, ObjectFirstPoint[n]) << "object " << n << " facet " << f;
                EXPECT_LE(c, ObjectLastPoint[n]) << "object " << n << " facet " << f;
            }
}

TEST_F(ProjectFileTest, AFailedSaveNeverTouchesTheOldFileAndSaysWhy) {
    struct Case {
        const char* name;
        std::int64_t freeBytes;    // the disk's free space (the old file counts as free too)
        std::int64_t failAfter;    // writes fail after this many bytes, as on a full disk; -1 never
        bool closeFails;
        std::string reason;  // the message's line after "the file could not be saved"
    };
    // The old file is 35 bytes, so 20 free bytes give a budget of 55, less than the header of the
    // new file needs. The second case has ample free space but its writes stop after 40 bytes, and
    // the third fails only at the close, when all data has been written. The close error gives the
    // system's own text as the reason instead of 143.3.
    const Case cases[] = {
        {"the budget runs out mid-file", 20, -1, false, "143.3"},
        {"the disk runs full partway", 1 << 20, 40, false, "143.3"},
        {"an error at the close", 1 << 20, -1, true, plat::SystemErrorText(EIO)},
        {"no room for both files", 0, 0, false, "143.3"},
    };
    const std::string path = Path("keep.qvo");
    const std::string old = "BRVK3D-QV-BIN010\n\rthe user's work\n\r";
    for (const Case& c : cases) {
        // Both values must survive the failure. With 255, a save that merely set the flag to 1
        // would be noticed too.
        for (const std::uint8_t modified : {0, 255}) {
            SCOPED_TRACE(std::string(c.name) + (modified ? ", changed scene" : ", unchanged scene"));
            WriteBytes(path, old);
            QueuedMessageCount = 0;
            SceneModified = modified;
            SceneNeedsFileName = 0;
            ProjectFilePath = Path("before.qvo");
            plat::SetFreeDiskSpaceOverride(c.freeBytes);
            plat::SetWriteFailureAfter(c.failAfter);
            plat::SetCloseFailure(c.closeFails);
            Save(path);
            // The faults are lifted before the checks, since a failing ASSERT below leaves the
            // test at once.
            plat::SetWriteFailureAfter(-1);
            plat::SetCloseFailure(false);
            plat::ClearFreeDiskSpaceOverride();
            EXPECT_EQ(ReadBytes(path), old);
            ASSERT_EQ(QueuedSections(), "143.2");
            // QueuedSections reports only the first language line of a message, so the reason
            // behind 143.2 needs this comparison of the full text.
            EXPECT_EQ(QueuedMessage[1], "|" + path + "|143.2|" + c.reason + "|");
            EXPECT_EQ(SceneModified, modified);
            EXPECT_EQ(ProjectFilePath, Path("before.qvo"));
            EXPECT_TRUE(SceneNeedsFileName);
            EXPECT_EQ(WrittenFileSize, 0);
            // The language text is the only .txt file and the snapshot folder is not a regular
            // file, so the one file left to count is the old project.
            int files = 0;
            for (const auto& e : std::filesystem::directory_iterator(Dir()))
                files += e.is_regular_file() && e.path().extension() != ".txt";
            EXPECT_EQ(files, 1);  // no temporary file is left
        }
    }
}

TEST_F(ProjectFileTest, RefusedFilesLeaveTheSceneAsItWas) {
    // 4997 plain blocks and one ambient light make 4998 objects. Adding the missing camera and
    // background gives exactly 5000, which still fits.
    const std::string four998 = [] {
        std::vector<std::string> body = ObjectBlocks(4997);
        body.insert(body.end(), {">BEGIN_OBJECT_LIGHT", ">LIGHT_MODE", "0", ">END_OBJECT", ">EOF"});
        return ProjectText(4998, 0, body);
    }();
    const std::string withThumb = ProjectText(1, 0, {">THUMBNAIL_RGB", "80;60"}) + std::string(500, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        bool replace;
        const char* messages;
    };
    // These 4998 blocks lack ambient light, camera and background, so opening them would need 4998
    // + 3 = 5001 objects. The 4997 blocks of the merge meet the four default objects and also come
    // to 5001.
    std::vector<std::string> noAmbient = ObjectBlocks(4998);
    noAmbient.push_back(">EOF");
    std::vector<std::string> merged = ObjectBlocks(4997);
    merged.push_back(">EOF");
    // 142: a file of another kind; 143.6: a project that is damaged (empty or cut short).
    const char ihdr[] = "\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0";
    // The length is passed explicitly because the array begins with a zero byte, at which a plain
    // C string would end. The - 1 drops the literal's own terminator.
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(ihdr, sizeof ihdr - 1);
    // A file that is a beginning of the magic, even an empty one, counts as a damaged project
    // (143.6), while three bytes that do not match it are another kind of file (142). The object
    // limit goes by the blocks found, so a header claiming 3 does not let 4998 through. The
    // thumbnail case has 500 bytes where 80 * 60 * 3 = 14400 are needed.
    const Case cases[] = {
        {"a wrong magic", ProjectText(0, 0, {">EOF"}, "BRVK3D-QV-BINXYZ"), true, "142"},
        {"a picture renamed", png, true, "142"},
        {"a short file of another kind", "PK\x03", true, "142"},
        {"an empty file", "", true, "143.6"},
        {"a file cut inside the magic", "BRVK3D-QV-BI", true, "143.6"},
        {"a file of the magic alone", "BRVK3D-QV-BIN010", true, "143.6"},
        {"a header key missing", "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rOBJECTS\n\r0\n\r>EOF\n\r", true, "143.6"},
        {"4998 objects lacking all three singletons", ProjectText(4998, 0, noAmbient), true, "137"},
        {"a merge past 5000 objects", ProjectText(4997, 0, merged), false, "137"},
        {"a header claiming fewer objects than the blocks", ProjectText(3, 0, noAmbient), true, "137"},
        {"a file cut inside a line", ProjectText(1, 0, {">BEGIN_OBJECT", ">END_OB"}), true, "143.6"},
        {"a file cut inside a typed block", ProjectText(1, 0, {">BEGIN_OBJECT", ">POINTSTART", ">DOUBLE", "9"}) + "abc",
         true, "143.6"},
        {"a file cut inside the thumbnail", withThumb, true, "143.6"},
        {"a file without its end", ProjectText(1, 0, {">BEGIN_OBJECT", ">END_OBJECT"}), true, "143.6"},
    };
    // A frame other than the fresh scene's makes a read that resets it before refusing show up in
    // the comparison.
    CurrentFrame = 7;
    const SceneLook before = Look();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("in.qvo"), c.bytes);
        QueuedMessageCount = 0;
        Load(Path("in.qvo"), c.replace);
        EXPECT_EQ(QueuedSections(), c.messages);
        if (std::string(c.messages) != "137")  // the file messages name their file
            EXPECT_EQ(QueuedMessage[1].rfind("|" + Path("in.qvo") + "|", 0), 0u) << QueuedMessage[1];
        EXPECT_EQ(Look(), before);
    }
    // The same 4998 objects with an ambient light of their own open: camera and background are
    // made after the read.
    WriteBytes(Path("in.qvo"), four998);
    QueuedMessageCount = 0;
    Load(Path("in.qvo"));
    EXPECT_EQ(QueuedSections(), "");
}

TEST_F(ProjectFileTest, KeyTablesThatCannotGrowRefuseTheFileAndKeepTheScene) {
    WriteBytes(Path("keys.qvo"), ProjectText(1, 0, {">BEGIN_OBJECT", ">KEY_NO", "30000", ">END_OBJECT", ">EOF"}));
    test_scene::AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}, KindMesh, "the user's mesh");
    const SceneLook before = Look();
    // The limit of 16 MiB is set after the mesh is added, so it acts on the read alone, whose
    // 30000 keys then find no room.
    plat::SetFreeMemoryOverride(16u << 20);
    Load(Path("keys.qvo"));
    plat::SetFreeMemoryOverride(std::nullopt);
    EXPECT_EQ(QueuedSections(), "137");
    EXPECT_EQ(Look(), before);
    EXPECT_EQ(ObjectName[5], "the user's mesh");
    // Look() does not cover the light count, so it is checked separately.
    EXPECT_EQ(LightCount, 2);
}

TEST_F(ProjectFileTest, TheThreeMagicsReadAlikeAndAHeaderOnlyFileGivesTheSingletons) {
    for (const char* magic : {"BRVK3D-QV-BIN010", "BRVK3D-QV-BINOBJ", "BRVK3D-QV-OBJECT"}) {
        SCOPED_TRACE(magic);
        WriteBytes(Path("h.qvo"), ProjectText(0, 0, {">EOF"}, magic));
        QueuedMessageCount = 0;
        // The flag is raised first so that the check below proves the read cleared it.
        SceneModified = 1;
        Load(Path("h.qvo"));
        EXPECT_EQ(QueuedSections(), "");
        // Only the three singletons are made, in the order ambient light, camera, background. The
        // parallel light of the default scene is not added.
        ASSERT_EQ(ObjectCount, 3);
        EXPECT_EQ(ObjectKind[1], KindLight);
        EXPECT_EQ(LightKind[1], 0);
        EXPECT_EQ(ObjectKind[2], KindCamera);
        EXPECT_EQ(ObjectKind[3], KindBackground);
        EXPECT_FALSE(SceneModified);
        EXPECT_FALSE(SceneNeedsFileName);
        EXPECT_EQ(ProjectFilePath, Path("h.qvo"));
    }
}

TEST_F(ProjectFileTest, ThePreScanCountsWhatTheFileHolds) {
    // The last block announces three raw bytes, and the text written after this body supplies them
    // as ">KE". The background's key follows them directly without a line end, so it is found only
    // if exactly three bytes are skipped.
    const std::vector<std::string> body = {
        ">BEGIN_OBJECT_CAMERA", ">END_OBJECT",
        ">BEGIN_OBJECT_LIGHT", ">LIGHT_MODE", "0", ">END_OBJECT",
        ">BEGIN_OBJECT_LIGHT", ">LIGHT_MODE", "1", ">END_OBJECT",
        ">BEGIN_OBJECT_LIGHT", ">LIGHT_MODE", "3", ">KEY_NO", "12", ">END_OBJECT",
        ">BEGIN_OBJECT", ">POINTS", "8", ">FACETS", "12", ">KEY_NO", "4", ">FACETDATA", ">BYTE", "3",
    };
    struct Case {
        const char* version;
        int keys;
    };
    for (const Case& c : {Case{"10.05", 12}, Case{"9.5", 13}}) {
        SCOPED_TRACE(c.version);
        // Raw bytes of a block must not be taken for keys: they hold ">KEY_NO".
        WriteBytes(Path("scan.qvo"), ProjectText(5, 8, body, "BRVK3D-QV-BIN010", c.version) + ">KE" +
                                         ">BEGIN_OBJECT_BACKGROUND\n\r>END_OBJECT\n\r>BEGIN_OBJECT_PARTICLESYSTEM\n\r>EOF\n\r");
        ASSERT_TRUE(OpenFileForReading(Path("scan.qvo")));
        // The scan is called directly here, so the test does what comes before it: it reads past
        // the nine header lines and sets the version that the key count depends on.
        for (int i = 0; i < 9; ++i) ReadFileLine();
        FileVersion = std::stod(c.version);
        PreScanSceneFile();
        CloseFileChannel(1);
        // Camera, three lights, the plain object and the background make six; the particle
        // system's block is not counted. Positions count these blocks from 1, so the ambient light
        // is at 2 and the background at 6. The three light blocks give a light count of 2 beside
        // the ambient flag.
        EXPECT_EQ(FileObjectBlockCount, 6);
        EXPECT_EQ(FileLightCount, 2);
        EXPECT_TRUE(FileHasAmbientLight);
        EXPECT_EQ(FileAmbientPosition, 2);
        EXPECT_TRUE(FileHasParallelLight);
        EXPECT_TRUE(FileHasCamera);
        EXPECT_EQ(FileCameraPosition, 1);
        EXPECT_TRUE(FileHasBackground);
        EXPECT_EQ(FileBackgroundPosition, 6);
        EXPECT_EQ(FilePointSum, 8);
        EXPECT_EQ(FileFacetTotal, 12);
        // The largest KEY_NO counts, not the sum: 12 from the third light against 4 from the plain
        // object. For version 9.5 one more key is expected, giving 13.
        EXPECT_EQ(FileMaxKeyCount, c.keys);
        EXPECT_FALSE(FileEndReached);
    }
}

// A small damaged file that claims millions of points and facets takes no memory for them: each
// would need at least a line of the file. The object that claims them gets none, and the user
// hears that values were lost.
TEST_F(ProjectFileTest, CountsBeyondWhatTheFileCarriesTakeNoMemory) {
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "open" : "merge");
        qvtest::FreshProjectScene(true);
        const std::string bytes = ProjectText(
            1, 5000000,
            {">BEGIN_OBJECT", ">NAME", "claims", ">POINTS", "5000000", ">FACETS", "5000000", ">END_OBJECT", ">EOF"});
        WriteBytes(Path("claims.qvo"), bytes);
        Load(Path("claims.qvo"), replace);
        EXPECT_EQ(QueuedSections(), "143.7");
        EXPECT_LT(PointPoolBound(), 1000);
        EXPECT_LT(FacetPoolBound(), 1000);
        // The object's number differs between opening and merging, so it is searched by name. If
        // it is absent, n ends one past ObjectCount and the ASSERT stops the test before the
        // tables are read.
        int n = 1;
        while (n <= ObjectCount && ObjectName[n] != "claims") ++n;
        ASSERT_LE(n, ObjectCount);
        EXPECT_EQ(ObjectPointCount[n], 0);
        EXPECT_EQ(ObjectFacetCount[n], 0);
    }
}

TEST_F(ProjectFileTest, ARefusedReadKeepsTheFrame) {
    CurrentFrame = 9;
    RememberedFrame = 4;
    // The file holds no blocks at all, so the header's count of 5001 is enough for the refusal.
    WriteBytes(Path("big.qvo"), ProjectText(5001, 0, {">EOF"}));
    Load(Path("big.qvo"));
    EXPECT_EQ(QueuedSections(), "137");
    EXPECT_EQ(CurrentFrame, 9);
    EXPECT_EQ(RememberedFrame, 4);
    QueuedMessageCount = 0;
    // A file that does not exist ends the read without a message, and the frame must survive that
    // way out too.
    Load(Path("missing.qvo"));
    EXPECT_EQ(QueuedSections(), "");
    EXPECT_EQ(CurrentFrame, 9);
}

}  // namespace

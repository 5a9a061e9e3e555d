// The selection and view-centre snapshots: their files, what a read takes over and what it
// clears, and the refresh of the views.
#include "undo_test_support.h"

#include <sstream>

#include "desk/viewport_layout.h"
#include "model/call_record.h"
#include "model/sub_selection.h"
#include "project/selection_snapshots.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"

namespace {

namespace fs = std::filesystem;
using qvtest::ReadBytes;

// Splits at the carriage return that ends a line in the undo form: "a\rb\r" gives "a" and "b". The
// closing return adds no empty entry, so lines.back() is the last line written, and text after the
// last return is kept as a line of its own.
std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

class SelectionSnapshotTest : public qvtest::UndoSceneTest {
protected:
    // The base set-up runs first, because the cubes go into the scene it prepares. Texture mode 0
    // and level 1 belong to the state in which a read brings point selections back; one test below
    // departs from that state one value at a time.
    void SetUp() override {
        UndoSceneTest::SetUp();
        a = AddCube("a", 0);
        b = AddCube("b", 3);
        TextureMode = 0;
        SelectionLevel = 1;
        HasSubSelection = 0;
    }
    // These globals outlive the fixture, so a bones tool or a later frame left on here would carry
    // over into the next test.
    void TearDown() override {
        TextureMode = 0;
        SelectionLevel = 0;
        ToolMode = 1;
        CurrentFrame = 0;
        UndoSceneTest::TearDown();
    }
    // The undo form is switched on for the writer call alone. UndoFileFailed is cleared
    // beforehand, so a 1 afterwards comes from this call.
    void Write(void (*writer)()) {
        UndoFormActive = true;
        CurrentFilePath = Path("snap.tmp");
        UndoFileFailed = 0;
        writer();
        UndoFormActive = false;
    }
    // Reads the path that Write uses, and so takes either the last snapshot written or the bytes a
    // test has put in its place.
    void Read(void (*reader)()) {
        UndoFormActive = true;
        CurrentFilePath = Path("snap.tmp");
        UndoFileFailed = 0;
        reader();
        UndoFormActive = false;
    }
    // Point 2 and facet 5 of b selected in the current group.
    void SelectPointsOfB() {
        // A group owns one bit: group 1 has 1, group 2 has 2, group 8 has 128, which still fits
        // the byte. The assignments replace whole bytes, so marks of other groups on these
        // elements are lost. The object's bits and HasSubSelection sum up the point and facet
        // marks and must be set with them.
        const int bit = 1 << (ObjectGroup - 1);
        PointSelectionBits[ObjectFirstPoint[b] + 1] = static_cast<std::uint8_t>(bit);
        FacetSelectionBits[ObjectFirstFacet[b] + 4] = static_cast<std::uint8_t>(bit);
        ObjectSubSelectionBits[b] = static_cast<std::uint8_t>(bit);
        HasSubSelection = 1;
    }
    // A bit of any group counts here. HasSubSelection is left out, so the tests check it
    // separately.
    bool PointsOfBSelected() const {
        return PointSelectionBits[ObjectFirstPoint[b] + 1] != 0 && FacetSelectionBits[ObjectFirstFacet[b] + 4] != 0 &&
               ObjectSubSelectionBits[b] != 0;
    }
    int a = 0, b = 0;
};

TEST_F(SelectionSnapshotTest, TheSelectionComesBackWithGroupsAndCurrentObjects) {
    // Groups 3 and 5 get values besides the current group 2, since the snapshot has to carry more
    // than the group in use.
    ObjectGroup = 2;
    ObjectSelected(2, a) = 1;
    ObjectVisible(2, b) = 0;
    ObjectSelected(5, b) = 1;
    CurrentObject[2] = a;
    CurrentObject[5] = b;
    CurrentObject[3] = 0;
    SelectPointsOfB();
    Write(WriteSelectionSnapshot);
    EXPECT_EQ(UndoFileFailed, 0);
    EXPECT_GT(WrittenFileSize, 0);

    // The stored values are turned the other way before the read, so one that it fails to take
    // over shows up below.
    ObjectGroup = 1;
    ObjectSelected(2, a) = 0;
    ObjectVisible(2, b) = 1;
    ObjectSelected(5, b) = 0;
    CurrentObject[2] = b;
    CurrentObject[5] = 0;
    CurrentObject[3] = a;
    ClearSubSelections(false);
    MoveDeltaX = 1;  // dropped by the move tool's refresh
    Read(ReadSelectionSnapshot);
    EXPECT_EQ(UndoFileFailed, 0);
    EXPECT_EQ(MoveDeltaX, 0);
    EXPECT_EQ(ObjectGroup, 2);
    EXPECT_EQ(ObjectSelected(2, a), 1);
    EXPECT_EQ(ObjectVisible(2, b), 0);
    EXPECT_EQ(ObjectSelected(5, b), 1);
    EXPECT_EQ(CurrentObject[2], a);
    EXPECT_EQ(CurrentObject[5], b);
    EXPECT_EQ(CurrentObject[3], 0);  // a group without a current object is row 0
    EXPECT_TRUE(PointsOfBSelected());
    EXPECT_NE(HasSubSelection, 0);
    EXPECT_EQ(ToolStateDirty, 0);  // set, and taken by the move tool's refresh
}

TEST_F(SelectionSnapshotTest, AGroupWithoutCurrentObjectIsRowZeroAndRowsFollowTheTree) {
    // With the other groups emptied, group 1 alone has a current object, and the expected rows are
    // one 6 followed by seven zeros.
    CurrentObject.assign(CurrentObject.size(), 0);
    CurrentObject[1] = b;
    Write(WriteSelectionSnapshot);
    const std::vector<std::string> lines = LinesOf(ReadBytes(Path("snap.tmp")));
    const auto mark = std::find(lines.begin(), lines.end(), ">ex_merk");
    ASSERT_NE(mark, lines.end());
    // Guards the indexing below, which reaches mark[9]: the keyword itself, eight group rows and
    // the next keyword.
    ASSERT_GE(lines.end() - mark, 10);
    // b is the sixth object and stands at tree row 6 (four defaults, then a and b); rows are
    // written in hexadecimal in the undo form.
    EXPECT_EQ(mark[1], "6");
    for (int g = 2; g <= 8; ++g) EXPECT_EQ(mark[g], "0") << g;
    EXPECT_EQ(mark[9], ">P_NOSELECT");
    EXPECT_EQ(lines.front(), "BRVK3D-QV-UOBSEL");
    EXPECT_EQ(lines.back(), ">EOF");
}

TEST_F(SelectionSnapshotTest, NoSubSelectionInTheFileClearsAPresentOne) {
    Write(WriteSelectionSnapshot);
    // Selected after the write, so the marks exist in memory but not in the file; the read has to
    // remove them instead of leaving them alone.
    SelectPointsOfB();
    Read(ReadSelectionSnapshot);
    EXPECT_FALSE(PointsOfBSelected());
    EXPECT_EQ(HasSubSelection, 0);
}

TEST_F(SelectionSnapshotTest, OnlyObjectsComeBackAwayFromFrameZeroTheLevelOrTheTool) {
    const struct {
        const char* what;
        int frame, textureMode, toolMode, level;
        bool objectsBack;  // the bones tool's refresh then selects its skeleton instead
    } cases[] = {
        {"frame above 0", 3, 0, 1, 1, true},
        {"texture mode", 0, 1, 1, 1, true},
        {"bones tool", 0, 0, 10, 1, false},
        {"another level", 0, 0, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshot is written at level 1 in every pass; the case's own values are set after
        // the write, so they apply to the read.
        SelectionLevel = 1;
        ObjectSelected(1, a) = 1;
        CurrentObject[1] = a;
        SelectPointsOfB();
        Write(WriteSelectionSnapshot);
        ObjectSelected(1, a) = 0;
        CurrentObject[1] = b;
        CurrentFrame = c.frame;
        TextureMode = static_cast<std::int16_t>(c.textureMode);
        ToolMode = static_cast<std::int16_t>(c.toolMode);
        SelectionLevel = static_cast<std::int16_t>(c.level);
        Read(ReadSelectionSnapshot);
        if (c.objectsBack) {
            EXPECT_EQ(ObjectSelected(1, a), 1);
            EXPECT_EQ(CurrentObject[1], a);
        }
        // The marks were still in memory when the read began, so this shows that they are cleared,
        // not merely left unrestored.
        EXPECT_FALSE(PointsOfBSelected());
        EXPECT_EQ(HasSubSelection, 0);
        // The next pass must write its snapshot in the ordinary state again; the level is put back
        // at the top of the loop.
        CurrentFrame = 0;
        TextureMode = 0;
        ToolMode = 1;
    }
}

TEST_F(SelectionSnapshotTest, AChangedMeshLosesItsStoredPointsOnly) {
    SelectPointsOfB();
    Write(WriteSelectionSnapshot);
    // b loses a point since: its stored bytes no longer fit.
    --ObjectPointCount[b];
    // Count and last index go down together, so that the object's point range stays consistent.
    --ObjectLastPoint[b];
    Read(ReadSelectionSnapshot);
    EXPECT_EQ(ObjectSubSelectionBits[b], 0);
    // The number of facets is unchanged, yet the facet mark goes too: the stored marks are dropped
    // for the whole object, and this does not count as a failed read.
    EXPECT_EQ(FacetSelectionBits[ObjectFirstFacet[b] + 4], 0);
    EXPECT_EQ(UndoFileFailed, 0);
}

TEST_F(SelectionSnapshotTest, TheViewCentreFileHasFourLinesAndRepaintsThePlaneViewsOnly) {
    ViewPanX = 1.5, ViewPanY = -2, ViewPanZ = 300;
    Write(WriteViewCenterSnapshot);
    const std::vector<std::string> lines = LinesOf(ReadBytes(Path("snap.tmp")));
    EXPECT_EQ(lines, (std::vector<std::string>{"BRVK3D-QV-UWP", ">WP", "1.5;-2;300", ">EOF"}));

    ViewportCount = 2;
    if (ViewportRecordTable.size() < 11) ViewportRecordTable.resize(11);
    ViewportRecordTable[1].ViewType = 0;  // the camera view
    ViewportRecordTable[2].ViewType = 2;
    // Starts clean, so a set flag can only come from the read.
    ViewportDirty.assign(11, false);
    ViewPanX = ViewPanY = ViewPanZ = 0;
    MoveDeltaX = 4;
    ToolMode = 2;
    InitControlTables();
    for (int slot : {10, 11, 12}) ControlSlotUsed[slot] = 1, ControlDetailTable[slot].Hidden = 1;
    MoveFieldX = 10, MoveFieldY = 11, MoveFieldZ = 12;
    Read(ReadViewCenterSnapshot);
    EXPECT_DOUBLE_EQ(ViewPanX, 1.5);
    EXPECT_DOUBLE_EQ(ViewPanY, -2);
    EXPECT_DOUBLE_EQ(ViewPanZ, 300);
    EXPECT_EQ(MoveDeltaX, 0);
    EXPECT_FALSE(ViewportDirty[1]);
    EXPECT_TRUE(ViewportDirty[2]);
    // The view panel's fields show the new centre.
    EXPECT_EQ(ControlValueText[10], "1.5");
    // The panel shows -2 as "-2.0", while the file above holds the shorter "-2".
    EXPECT_EQ(ControlValueText[11], "-2.0");
    EXPECT_EQ(ControlValueText[12], "300.0");
    // TearDown does not reset the field slots or the view count, so the test does it here.
    MoveFieldX = MoveFieldY = MoveFieldZ = 0;
    ViewportCount = 0;
}

TEST_F(SelectionSnapshotTest, AWrongMagicOrAMissingFileFailsAndChangesNothing) {
    ObjectSelected(1, a) = 1;
    Write(WriteSelectionSnapshot);
    ObjectSelected(1, a) = 0;
    // The first entry is a well-formed view-centre snapshot, wrong here only by its kind; the
    // empty one stands for the missing file.
    for (const std::string& bytes : {std::string("BRVK3D-QV-UWP\r>WP\r1;2;3\r>EOF\r"), std::string()}) {
        if (bytes.empty())
            fs::remove(Path("snap.tmp"));
        else
            qvtest::WriteBytes(Path("snap.tmp"), bytes);
        Read(ReadSelectionSnapshot);
        EXPECT_EQ(UndoFileFailed, 1);
        EXPECT_EQ(ObjectSelected(1, a), 0);
    }
}

}  // namespace

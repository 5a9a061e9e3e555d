// The DXF import reached from the File menu's Open and Merge on the headless program: the dialog
// with its options, help and kept place, the driver's walk over the sections, what an open and
// a merge leave behind, the full scene, and files that are refused with the scene as it was.
#include "exchange/dxf/dxf_import.h"
#include "desk/command_ids.h"
#include "dxf_fixture.h"
#include "exchange/dxf/dxf_import_dialog.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "platform/ui/keys.h"
#include "project/file_commands.h"
#include "ui/control_tables.h"

namespace exchange_test {
namespace {

constexpr int kOpen = 0, kMerge = 1;  // CommandOpenMerge

std::string Fixture(const std::string& name) { return ReadAll(std::string(QV_FIXTURES) + "/exchange/" + name); }

// A LINE from (x, 0, 0) to (x, 5, 0), with thickness when asked, on the layer.
Groups Line(const std::string& layer, double x, bool thick = true) {
    Groups g = {{0, "LINE"}, {8, layer}};
    if (thick) g.push_back({39, "1"});
    g.insert(g.end(), {{10, Num(x)}, {20, "0"}, {30, "0"}, {11, Num(x)}, {21, "5"}, {31, "0"}});
    return g;
}

Groups Entities(const std::vector<Groups>& entities) {
    Groups g = {{0, "SECTION"}, {2, "ENTITIES"}};
    for (const Groups& e : entities) g.insert(g.end(), e.begin(), e.end());
    g.push_back({0, "ENDSEC"});
    return g;
}

// A TABLES section with an LTYPE table and a LAYER table of the named layers and colours.
Groups Tables(const std::vector<std::pair<std::string, int>>& layers) {
    Groups g = {{0, "SECTION"},    {2, "TABLES"}, {0, "TABLE"},  {2, "LTYPE"}, {70, "1"},    {0, "LTYPE"},
                {2, "CONTINUOUS"}, {70, "0"},     {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "1"}};
    for (const auto& [name, colour] : layers)
        g.insert(g.end(), {{0, "LAYER"}, {2, name}, {70, "0"}, {62, std::to_string(colour)}, {6, "CONTINUOUS"}});
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}});
    return g;
}

Groups Join(std::initializer_list<Groups> parts) {
    Groups g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"}};
    for (const Groups& p : parts) g.insert(g.end(), p.begin(), p.end());
    g.push_back({0, "EOF"});
    return g;
}

class DxfImport : public DxfTest {
protected:
    void SetUp() override {
        DxfTest::SetUp();
        DxfGrouping = 0;
        ImportHintText.clear();
    }
    void TearDown() override {
        DxfGrouping = 1;
        DxfTest::TearDown();
    }
    static std::string Text(int k) {
        ReadLanguageSection(DxfImportSection, 0, 16);
        return LanguageLine[static_cast<std::size_t>(k)];
    }
    static std::string Caption(int command) { return ControlCaption[SlotOf(DialogWindowHandle, command)]; }
};

TEST_F(DxfImport, TheDialogShowsTheFileAndImportsWithTheOptionsTheUserSets) {
    fs::create_directories(dir_ / "a_folder_with_a_rather_long_name");
    const std::string path = Write("a_folder_with_a_rather_long_name/lines.dxf",
                                   DxfText(Join({Entities({Line("0", 0), Line("0", 10), Line("0", 20, false)})})));
    std::string title, option3, fileLine, status, openCaption;
    std::vector<std::string> segmentsShown, thicknessShown;
    ThenTypeFileName(path);
    ThenCheck([&] {
        ASSERT_NE(DialogWindowHandle, 0);
        title = plat::GetTitle(DialogWindowHandle);
        option3 = Caption(3);
        for (const std::string& caption : Captions(DialogWindowHandle, KindGroupBox))
            if (caption.find(Text(13)) == 0) fileLine = caption;
        status = ControlCaption[ImportStatusLabel];
        openCaption = Caption(DxfImportCommand);
    });
    ThenClick(&DialogWindowHandle, 3);                // one object per entity
    for (const char* typed : {"2", "1500", "7.5"}) {  // the box holds three characters
        ThenType(&DialogWindowHandle, DxfCircleSegmentsCommand, typed);
        ThenCheck(
            [&] { segmentsShown.push_back(ControlValueText[SlotOf(DialogWindowHandle, DxfCircleSegmentsCommand)]); });
    }
    for (const char* typed : {"0", "1000"}) {
        ThenType(&DialogWindowHandle, DxfThicknessCommand, typed);
        ThenCheck([&] { thicknessShown.push_back(ControlValueText[SlotOf(DialogWindowHandle, DxfThicknessCommand)]); });
    }
    ThenClick(&DialogWindowHandle, DxfImportCommand);
    RunFileCommand(CommandOpenMerge[kOpen]);

    EXPECT_EQ(title, Text(0));
    EXPECT_EQ(option3, Text(4) + "5000)");
    const std::string cut = path.substr(0, 6) + "..." + path.substr(path.size() - 33);
    EXPECT_EQ(fileLine, Text(13) + cut);
    EXPECT_EQ(status, std::string(51, '_'));
    EXPECT_EQ(openCaption, Text(14));
    EXPECT_EQ(segmentsShown, (std::vector<std::string>{"3", "150", "8"}));
    EXPECT_EQ(DxfCircleSegments, 8);
    EXPECT_EQ(thicknessShown, (std::vector<std::string>{"0.01", "999.99"}));
    EXPECT_EQ(DxfLineThickness, 999.99);
    EXPECT_EQ(DxfGrouping, 2);
    EXPECT_EQ(ImportHintText, "Press ESC to Abort");
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    // The two lines with thickness make an object each; the thin one makes none.
    ASSERT_EQ(ObjectCount, 6);
    EXPECT_EQ(ObjectName[5], "lines001");
    EXPECT_EQ(ObjectName[6], "lines002");
    EXPECT_EQ(ObjectFacetCount[5], 2);
}

TEST_F(DxfImport, CancelAndTheCloseBoxKeepOnlyTheOptionsAlreadySet) {
    const std::string path = Write("one.dxf", DxfText(Join({Entities({Line("0", 0)})})));
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        DxfGrouping = 0;
        const int steps = UndoStepCount, objects = ObjectCount;
        ThenTypeFileName(path);
        ThenClick(&DialogWindowHandle, 4);  // all in one object
        if (closeBox)
            ThenCloseBox(&DialogWindowHandle);
        else
            ThenClick(&DialogWindowHandle, DxfCancelCommand);
        RunFileCommand(CommandOpenMerge[kOpen]);
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(DxfGrouping, 3);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(ObjectName[ObjectCount], "kept");
        EXPECT_EQ(ImportHintText, "");
    }
}

TEST_F(DxfImport, F1ShowsTheHelpPageAndTheDialogReopensWhereItWasLeft) {
    const std::string path = Write("one.dxf", DxfText(Join({Entities({Line("0", 0)})})));
    plat::Rect moved{};
    ThenTypeFileName(path);
    ThenKey(plat::vk::F1);
    ThenDragCaption(&DialogWindowHandle, 37, 23);
    ThenCheck([&] { moved = plat::GetWindowRect(DialogWindowHandle); });
    ThenClick(&DialogWindowHandle, DxfCancelCommand);
    RunFileCommand(CommandOpenMerge[kMerge]);
    EXPECT_TRUE(HelpOpened(DxfImportHelpTopic)) << LastHelpPage;
    EXPECT_EQ(DialogPosition(DxfImportPositionSlot, 0), moved.left);

    plat::Rect again{};
    std::string mergeCaption;
    ThenTypeFileName(path);
    ThenCheck([&] {
        again = plat::GetWindowRect(DialogWindowHandle);
        mergeCaption = Caption(DxfImportCommand);
    });
    ThenClick(&DialogWindowHandle, DxfCancelCommand);
    RunFileCommand(CommandOpenMerge[kMerge]);
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
    EXPECT_EQ(mergeCaption, Text(15));
}

TEST_F(DxfImport, MergingIntoAFullSceneTellsSoImportsNothingAndClosesTheDialog) {
    const std::string path = Write("one.dxf", DxfText(Join({Entities({Line("0", 0)})})));
    while (ObjectCount < MaxObjects) AddMesh("filler", {});
    const int steps = UndoStepCount;
    ImportThroughDialog(path, kMerge);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(UndoStepCount, steps);
    ASSERT_EQ(QueuedMessageCount, 1);
    ReadLanguageSection(137, 1, 1);
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[1]), std::string::npos);
}

TEST_F(DxfImport, WithoutALayerTableOrWithItBehindTheEntitiesEveryLayerTakesColourSeven) {
    const Groups entities = Entities({Line("WALLS", 0), Line("ROOF", 10)});
    const Groups tables = Tables({{"WALLS", 1}, {"ROOF", 5}});
    struct Case {
        const char* what;
        Groups groups;
        std::vector<int> colours;  // of the objects, one per colour
    } cases[] = {
        {"no layer table", Join({entities}), {7}},
        {"entities before the tables", Join({entities, tables}), {7}},
        {"the tables first", Join({tables, entities}), {1, 5}},
    };
    DxfGrouping = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportThroughDialog(Write("layers.dxf", DxfText(c.groups)), kOpen);
        std::vector<int> colours;
        for (int n = 5; n <= ObjectCount; ++n) colours.push_back(ColourEntry(n));
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(ObjectName[5], "layers001");
        EXPECT_EQ(ObjectFacetCount[ObjectCount], c.colours.size() == 1 ? 4 : 2);
        EXPECT_EQ(QueuedMessageCount, 0);
    }
}

TEST_F(DxfImport, AnOpenStartsAtFrameZeroWithOneStepAndAMergeKeepsTheFrame) {
    ASSERT_GT(CommonText.size(), 78u);
    AddMesh("old", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    const std::string lines = Write("part.dxf", DxfText(Join({Entities({Line("0", 0)})})));
    const std::string empty = Write("empty.dxf", DxfText(Join({Entities({Line("0", 0, false)})})));
    struct Case {
        const char* what;
        std::string path;
        int which, frameAfter;
        std::size_t step;
        bool modified;
        int objects;  // after the import
    } cases[] = {
        {"open", lines, kOpen, 0, 78, false, 5},
        {"merge", lines, kMerge, 7, 43, true, 6},
        {"open without geometry", empty, kOpen, 0, 78, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentFrame = 7;
        SceneModified = 255;
        const int steps = UndoStepCount;
        ImportThroughDialog(c.path, c.which);
        EXPECT_EQ(CurrentFrame, c.frameAfter);
        EXPECT_EQ(SceneModified != 0, c.modified);
        EXPECT_EQ(ObjectCount, c.objects);
        if (c.which == kMerge) EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], CommonText[c.step]);
        EXPECT_EQ(QueuedMessageCount, 0);
        if (c.objects > 4) {
            EXPECT_EQ(ObjectName[ObjectCount], "0");
            EXPECT_EQ(ObjectVisible(ObjectGroup, ObjectCount), 1);
        } else {
            for (int n = 1; n <= 4; ++n) EXPECT_GT(ObjectKind[n], KindLastGeometric) << n;
        }
    }
}

TEST_F(DxfImport, EscDuringALargeFileStopsTheImportKeepsWhatWasReadAndPushesTheStep) {
    std::vector<Groups> faces;
    for (int k = 0; k < 20000; ++k)
        faces.push_back({{0, "3DFACE"},
                         {8, "0"},
                         {10, Num(k)},
                         {20, "0"},
                         {30, "0"},
                         {11, Num(k + 1)},
                         {21, "0"},
                         {31, "0"},
                         {12, Num(k)},
                         {22, "1"},
                         {32, "0"},
                         {13, Num(k)},
                         {23, "1"},
                         {33, "0"}});
    const std::string path = Write("large.dxf", DxfText(Join({Entities(faces)})));
    DxfGrouping = 3;
    const int steps = UndoStepCount, objects = ObjectCount;
    ThenTypeFileName(path);
    Then([this] {
        ClickSlot(SlotOf(DialogWindowHandle, DxfImportCommand));
        host_->Key(plat::vk::Escape, 27);  // typed while the file is read
    });
    RunFileCommand(CommandOpenMerge[kMerge]);
    EXPECT_TRUE(DxfAbort);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoPosition], CommonText[43]);
    std::int32_t facets = 0;
    for (int n = objects + 1; n <= ObjectCount; ++n) facets += ObjectFacetCount[n];
    EXPECT_LT(facets, 20000);
}

TEST_F(DxfImport, BaseNames) {
    struct Case {
        const char* path;
        const char* base;
    } cases[] = {
        {"ABCDEFGHIJKL", "ABCDEFGH"}, {"dir/a.b.dxf", "a.b"},         {"C:\\cad\\HOUSE.DXF", "HOUSE"},
        {"dir.v2/plan", "plan"},      {"x/LONGNAME.dxf", "LONGNAME"},
    };
    for (const Case& c : cases) EXPECT_EQ(DxfBaseNameOf(c.path), c.base) << c.path;
}

TEST_F(DxfImport, DamagedFilesAreRefusedWithOneMessageAndTheSceneAsItWas) {
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    const std::string sound = DxfText(Join({Entities({Line("0", 0), Line("0", 10)})}));
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 21);
    std::string nan = sound, badCode = sound;
    nan.replace(nan.find(" 20\r\n0\r\n"), 8, " 20\r\nnan\r\n");
    badCode.replace(badCode.find(" 39\r\n"), 5, "x1\r\n");
    // A 3 x 3 polygon mesh holding eight vertices, beside a sound line.
    std::vector<Groups> mesh = {Line("0", 0), {{0, "POLYLINE"}, {66, "1"}, {70, "16"}, {71, "3"}, {72, "3"}}};
    for (int k = 0; k < 8; ++k)
        mesh.push_back({{0, "VERTEX"}, {10, Num(k % 3)}, {20, Num(k / 3)}, {30, "0"}, {70, "64"}});
    mesh.push_back({{0, "SEQEND"}});
    struct Case {
        const char* what;
        std::string name, bytes;  // name "" : no file
        int section, line;        // the message and a line of it
    } cases[] = {
        {"a binary DXF", "binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x05\0\0", 171, 1},
        {"cut inside the entities", "cut.dxf", sound.substr(0, sound.find("ENDSEC", sound.find("ENTITIES")) - 4), 143,
         6},
        {"cut in a value", "cut2.dxf", sound.substr(0, sound.find(" 21\r\n") + 7), 143, 6},
        {"a code line x1", "code.dxf", badCode, 143, 1},
        {"nan in a coordinate", "nan.dxf", nan, 143, 1},
        {"a picture named .dxf", "picture.dxf", png, 143, 1},
        {"a mesh header claiming 1500 x 1500 vertices", "claims.dxf", Fixture("mesh_claims_1500x1500.dxf"), 143, 6},
        {"a 3 x 3 mesh of eight vertices", "eight.dxf", DxfText(Join({Entities(mesh)})), 143, 6},
        {"a missing file", "", "", 143, 1},
    };
    const std::string before = SceneBytes();
    const int steps = UndoStepCount;
    const std::int32_t pointRoom = PointPoolBound();
    for (const Case& c : cases)
        for (const int which : {kOpen, kMerge}) {
            SCOPED_TRACE(std::string(c.what) + (which == kOpen ? " opened" : " merged"));
            QueuedMessageCount = 0;
            CurrentFilePath = c.name.empty() ? File("missing.dxf") : Write(c.name, c.bytes);
            ReplaceScene = which == kOpen ? 1 : 0;
            EXPECT_FALSE(ImportDxfFile());
            EXPECT_EQ(PointPoolBound(), pointRoom) << "no room is taken for what the file does not hold";
            ASSERT_EQ(QueuedMessageCount, 1);
            if (c.section == 143) {
                const std::string shownName = c.name.empty() ? "missing.dxf" : c.name;
                EXPECT_NE(QueuedMessage[1].find(shownName), std::string::npos) << QueuedMessage[1];
            }
            ReadLanguageSection(c.section, 1, c.line);
            EXPECT_NE(QueuedMessage[1].find(LanguageLine[static_cast<std::size_t>(c.line)]), std::string::npos)
                << QueuedMessage[1];
            EXPECT_EQ(UndoStepCount, steps);
            EXPECT_EQ(FileOpen, 0);
            EXPECT_TRUE(SceneBytes() == before);
        }
}

// A coordinate is taken when strtod reads all of it, blanks around it aside, as a finite number;
// anything else refuses the file with the message that names it.
TEST_F(DxfImport, ACoordinateIsTakenExactlyWhenItIsAFiniteNumber) {
    const std::string sound = DxfText(Join({Entities({Line("0", 0), Line("0", 10)})}));
    const std::string nines299(299, '9'), nines400(400, '9');
    struct Case {
        std::string value;
        bool taken;
    } cases[] = {
        {"0", true},
        {"-0", true},
        {"+.5", true},
        {"5.", true},
        {"  -12.25\t", true},
        {"000123.4500", true},
        {"1e5", true},
        {"-1.5E-3", true},
        {"0x1p3", true},
        {nines299, true},
        {"-" + nines299 + ".5", true},
        {".", false},
        {"-", false},
        {"", false},
        {"  ", false},
        {"1.5x", false},
        {"1.2.3", false},
        {"1,5", false},
        {"- 1", false},
        {"1e400", false},
        {nines400, false},
        {"inf", false},
        {"nan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.value));
        std::string bytes = sound;
        bytes.replace(bytes.find(" 20\r\n0\r\n"), 8, " 20\r\n" + c.value + "\r\n");
        QueuedMessageCount = 0;
        CurrentFilePath = Write("value.dxf", bytes);
        ReplaceScene = 1;
        EXPECT_EQ(ImportDxfFile(), c.taken);
        EXPECT_EQ(QueuedMessageCount, c.taken ? 0 : 1);
        if (!c.taken && QueuedMessageCount == 1) {
            ReadLanguageSection(143, 1, 1);
            EXPECT_NE(QueuedMessage[1].find("value.dxf"), std::string::npos) << QueuedMessage[1];
            EXPECT_NE(QueuedMessage[1].find(LanguageLine[1]), std::string::npos) << QueuedMessage[1];
        }
    }
}

// The end of a file is the group code 0 with "EOF"; a text or a layer named EOF or ENDSEC is a
// value like any other, and the entities behind it are read.
TEST_F(DxfImport, TextsAndLayersNamedEofOrEndsecEndNothing) {
    const Groups text = {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {1, "EOF"}};
    struct Case {
        const char* what;
        std::string bytes;
        int grouping;
        std::vector<Made> made;
    } cases[] = {
        {"a text EOF between lines",
         DxfText(Join({Entities({Line("0", 0), text, Line("0", 10)})})),
         3,
         {{"texts", 7, 8, 4}}},
        {"texts EOF and ENDSEC, a layer EOF, by layer",
         Fixture("text_eof.dxf"),
         0,
         {{"WALLS", 1, 8, 4}, {"EOF", 5, 4, 2}}},
        {"texts EOF and ENDSEC, a layer EOF, all in one", Fixture("text_eof.dxf"), 3, {{"texts", 1, 12, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DxfGrouping = static_cast<std::int16_t>(c.grouping);
        QueuedMessageCount = 0;
        ImportThroughDialog(Write("texts.dxf", c.bytes), kOpen);
        std::vector<Made> made;
        for (int n = 5; n <= ObjectCount; ++n)
            made.push_back({ObjectName[n], ColourEntry(n), ObjectPointCount[n], ObjectFacetCount[n]});
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(QueuedMessageCount, 0) << QueuedMessage[1];
    }
}

TEST_F(DxfImport, ARefusedOpenThroughTheDialogKeepsTheSceneAndTheProject) {
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    ProjectName = "kept.qvo";
    const std::vector<std::string> recent = RecentProject;
    const int objects = ObjectCount;
    ImportThroughDialog(Write("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)), kOpen);
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(ObjectName[ObjectCount], "kept");
    EXPECT_EQ(ProjectName, "kept.qvo");
    EXPECT_EQ(RecentProject, recent);
}

}  // namespace
}  // namespace exchange_test

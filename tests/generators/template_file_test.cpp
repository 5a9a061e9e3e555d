// Profile template files as the editor's template commands write and read them: the bytes of a
// saved profile, round trips of several contours with their kinds and steps, the files the
// reader takes although they differ from the writer's, and the files and profiles it refuses,
// each leaving the profile and the files as they were.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "generators/profile_panel.h"
#include "generators/profile_staging.h"
#include "generators/template_file.h"
#include "model/program_paths.h"
#include "platform/sys/disk.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/message_box.h"
#include "profile_window_fixture.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/project_file.h"

namespace profile_test {
namespace {

namespace fs = std::filesystem;

// Searched for inside a longer message that also carries the file's path, while the three texts
// below are compared whole, bars included.
const std::string kTemplateLine = "Please choose a profile template (.TMP).";
const std::string kPointLimit = "No point can be inserted.|The largest number of points of one contour is 999||";
const std::string kTooFew = "The profile has too few points for this command.|";
const std::string kClearFirst = "Please clear the profile before using this command.|";

// Reads in binary so that no line end is translated before the comparison. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream closes on return, so the bytes are on file before a
// load or a comparison reads them.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Lines as the line layer writes them.
std::string FileOf(const std::vector<std::string>& lines) {
    // The line end is line feed first, then carriage return, the reverse of the usual pair. The
    // last line gets one too, so ">EOF" takes up 6 bytes at the end of a file.
    std::string s;
    for (const std::string& l : lines) s += l + "\n\r";
    return s;
}

// The lines of a template file of the given parts; an empty part is left out.
struct TemplateParts {
    // The refusal cases change these lines by index: 0 is the magic, 1 and 2 the version key and
    // its value, 3 and 4 the date key and its value.
    std::vector<std::string> head = {"BRVK3D-TEMPLATE", "VERSION", "10.05", "DATE", "01.02.2026"};
    std::vector<std::string> points, kinds, steps;
    std::vector<std::string> polyNo, layer, polyPoints;
    std::vector<std::string> tail = {">EOF"};
    // Puts the parts in the writer's order, so a case changes or empties one part and the lines
    // around it keep their places.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out = head;
        auto add = [&](const std::vector<std::string>& part) { out.insert(out.end(), part.begin(), part.end()); };
        add(points), add(kinds), add(steps), add(polyNo), add(layer), add(polyPoints), add(tail);
        return out;
    }
};

// A triangle and a square, the square being edited, as the writer would put them.
TemplateParts TwoContours() {
    // The counts agree: 3 + 4 points make the 7 of the point block. Each block begins with its
    // key, so the values are shifted: kinds[2] and steps[2] belong to the second point, 20;0,
    // which is a spline point of 4 steps. The layer counts from 1, so "2" is the contour with
    // index 1.
    TemplateParts t;
    t.points = {">TMP_POINTS", "7", ">TMP_POINTSTART", "0;0", "20;0", "10;20", "40;0", "40;10", "50;10", "50;0"};
    t.kinds = {">TMP_LINEFLAGSTART", "0", "1", "0", "0", "0", "0", "0"};
    t.steps = {">TMP_BSPLINENOSTART", "0", "4", "0", "0", "0", "0", "0"};
    t.polyNo = {">TMP_POLYNO", "2"};
    t.layer = {">TMP_LAYER", "2"};
    t.polyPoints = {">TMP_POLYPOINTS", "3", "4"};
    return t;
}

class TemplateFileTest : public ProfileWindowTest {
protected:
    // The base set-up comes first, since it makes the host and the main window that Open and the
    // idle handler need.
    void SetUp() override {
        ProfileWindowTest::SetUp();
        Open(201, 151);
        // The process number in the name keeps test programs running side by side out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("qv_template_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Just a path in the test's folder; no test here creates the scene file, so it does not
        // disturb the file count of the failed save.
        ProjectFilePath = (dir_ / "scene.qvo").string();
        // The user agrees to replace a file he chose to save over.
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            // Counts every box that comes up, including those without a Yes button, for which the
            // hook gives no answer.
            ++questions_;
            return std::find(spec.results.begin(), spec.results.end(), plat::kIdYes) != spec.results.end()
                       ? std::optional<int>(plat::kIdYes)
                       : std::nullopt;
        });
        // The user answers each file dialog with the path of the test.
        host_->SetIdleHandler([this] {
            // The host calls this whenever it is idle, mostly with no dialog open; without the
            // check the keys would go to whatever window has the focus.
            if (!plat::ActiveCommonDialog()) return;
            ++dialogs_;
            // Selects the name already in the field, so the typed path replaces it instead of
            // being added to it. Return then accepts the dialog.
            host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_->Type(answer_);
            host_->Key(plat::vk::Return, 13);
        });
    }
    // The disk space override and the message box hook outlive the fixture unless they are taken
    // back, and the hook holds a pointer to this object. The idle handler holds one too and goes
    // with the host in the base tear-down.
    void TearDown() override {
        plat::ClearFreeDiskSpaceOverride();
        plat::SetMessageBoxHook(nullptr);
        std::error_code ec;
        // The error code form does not throw, so a folder that cannot be removed does not keep the
        // base tear-down from running.
        fs::remove_all(dir_, ec);
        ProfileWindowTest::TearDown();
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The answer must be set before the command, because the dialog opens and is answered while
    // the command runs. Command 1 saves and 2 loads.
    void Save(const std::string& path) {
        answer_ = path;
        TemplateFileCommand(1);
    }
    void Load(const std::string& path) {
        answer_ = path;
        TemplateFileCommand(2);
    }
    // Every contour, the edited one and the counts.
    struct State {
        std::vector<Contour> contours;
        int current = 0, workPoints = 0, currentPoint = 0;
        bool operator==(const State&) const = default;
    };
    // Not a plain read: the work contour is packed into the template arrays first, since
    // TemplateContour reads from there. ContourCount is the index of the last contour, not their
    // number, hence the loop up to and including it.
    static State Now() {
        PackProfileContours();
        State s;
        for (int c = 0; c <= ContourCount; ++c) s.contours.push_back(TemplateContour(c));
        s.current = CurrentContour;
        s.workPoints = ProfilePointCount;
        s.currentPoint = ProfileCurrentPoint;
        return s;
    }
    // Points count from 1, so the point count is also the number of the last point; for an empty
    // work contour the current point becomes 0.
    static void Edit(const std::vector<Contour>& contours, int current) {
        SetContours(contours, current);
        ProfileCurrentPoint = ProfilePointCount;
    }

    fs::path dir_;
    // Path typed into the next file dialog. Tests that call a command directly set it themselves.
    std::string answer_;
    int dialogs_ = 0;
    int questions_ = 0;
};

// The closing edge is implied: the first point is not repeated at the end, and the file holds 4
// points as well.
Contour Square40() { return {{0, 0}, {0, 40}, {40, 40}, {40, 0}}; }

TEST_F(TemplateFileTest, AClosedSquareIsWrittenLineForLine) {
    Edit({Square40()}, 0);
    const std::string path = Path("square.tmp");
    Save(path);
    EXPECT_EQ(dialogs_, 1);
    // The version line carries the program's version text, or 10.05 when that is empty, so the
    // expected bytes follow the same choice.
    const std::string version = ProgramVersionText.empty() ? "10.05" : ProgramVersionText;
    EXPECT_EQ(Bytes(path), FileOf({"BRVK3D-TEMPLATE",
                                   "VERSION",
                                   version,
                                   "DATE",
                                   FileDateText(),
                                   ">TMP_POINTS",
                                   "4",
                                   ">TMP_POINTSTART",
                                   "0;0",
                                   "0;40",
                                   "40;40",
                                   "40;0",
                                   ">TMP_LINEFLAGSTART",
                                   "0",
                                   "0",
                                   "0",
                                   "0",
                                   ">TMP_BSPLINENOSTART",
                                   "0",
                                   "0",
                                   "0",
                                   "0",
                                   ">TMP_POLYNO",
                                   "1",
                                   ">TMP_LAYER",
                                   "1",
                                   ">TMP_POLYPOINTS",
                                   "4",
                                   ">EOF"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TemplateFileTest, AnEmptyNewContourIsSavedAndComesBackAsTheWorkContour) {
    Edit({Square40()}, 0);
    StartNewContour();
    ASSERT_EQ(ProfilePointCount, 0);
    const std::string path = Path("two.tmp");
    // Set by hand because the save below does not go through Save().
    answer_ = path;
    SaveTemplateFile();  // the save command itself wants 3 points in the work contour
    const std::string bytes = Bytes(path);
    // Checks the end of the file as one run: two contours, the second being edited, with 4 and 0
    // points. The empty contour keeps its own count line, without which it would be lost on
    // loading.
    EXPECT_NE(bytes.find(FileOf({">TMP_POLYNO", "2", ">TMP_LAYER", "2", ">TMP_POLYPOINTS", "4", "0", ">EOF"})),
              std::string::npos);

    // Empties the first contour as well, so the square found below can have come from the file
    // alone.
    ClearProfile();
    Load(path);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ContourCount, 1);
    EXPECT_EQ(CurrentContour, 1);
    EXPECT_EQ(ProfilePointCount, 0);
    EXPECT_EQ(ProfileCurrentPoint, 0);
    EXPECT_EQ(Coords(TemplateContour(0)), Square40());
}

TEST_F(TemplateFileTest, ThreeContoursWithSplinesComeBackWhole) {
    // The step counts run up to 255, the highest a file may hold; 256 is among the refused files
    // below.
    const Contour outer = {{-60, -40, 1, 7}, {-60, 40, 0, 0}, {60, 40, 1, 3}, {60, -40, 1, 255}};
    const Contour hole1 = {{-40, -20}, {-20, -20, 1, 5}, {-20, 0}};
    const Contour hole2 = {{20, -20, 1, 12}, {40, -20}, {40, 0}, {20, 0, 1, 4}};
    // The middle contour is the one edited, so its points lie between those of the others and a
    // mistake in the contour bounds would show on either side.
    Edit({outer, hole1, hole2}, 1);
    const State saved = Now();
    const std::string path = Path("three.tmp");
    Save(path);
    ClearProfile();
    ASSERT_EQ(TemplatePointCount, 0);
    Load(path);
    EXPECT_TRUE(Messages().empty());
    // The current point is not in the file. Loading makes the last point of the edited contour
    // current, here point 3 of hole1.
    State want = saved;
    want.currentPoint = 3;  // the edited contour's last point
    EXPECT_EQ(Now(), want);
    // Looks at the work arrays themselves, which loading has to fill besides the template arrays.
    EXPECT_EQ(WorkPoints(3), hole1);
}

TEST_F(TemplateFileTest, FilesThatDifferFromTheWritersStillLoad) {
    struct Case {
        const char* what;
        TemplateParts parts;
        std::vector<Contour> want;
        int current;
    };
    TemplateParts noCounts = TwoContours();
    // With all three count blocks gone, the 7 points can be read only as one contour.
    noCounts.polyNo.clear(), noCounts.layer.clear(), noCounts.polyPoints.clear();
    TemplateParts foreignKeys = TwoContours();
    // The values under unknown keys must be skipped too, whether one line or several, and even
    // when they look like data, such as "1;2;3".
    foreignKeys.kinds.insert(foreignKeys.kinds.begin(), {">TMP_COLOUR", "3", "not a key", ">TMP_NAME", "leaf"});
    foreignKeys.polyNo.insert(foreignKeys.polyNo.begin(), {">TMP_FUTURE", "1;2;3"});
    const Contour triangle = {{0, 0}, {20, 0, 1, 4}, {10, 20}};
    const Contour square = {{40, 0}, {40, 10}, {50, 10}, {50, 0}};
    Contour all = triangle;
    all.insert(all.end(), square.begin(), square.end());
    const Case cases[] = {
        {"without contour counts: one contour of all points", noCounts, {all}, 0},
        {"keys it does not know are passed over", foreignKeys, {triangle, square}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading is refused while the work contour has points, so what the case before loaded has
        // to go first.
        ClearProfile();
        QueuedMessageCount = 0;
        const std::string path = Path("case.tmp");
        WriteBytes(path, FileOf(c.parts.Lines()));
        Load(path);
        EXPECT_TRUE(Messages().empty());
        PackProfileContours();
        // Stops the test on a mismatch, since the loop below uses the contour number as an index
        // into the expected list.
        ASSERT_EQ(ContourCount + 1, static_cast<int>(c.want.size()));
        for (int k = 0; k <= ContourCount; ++k) EXPECT_EQ(TemplateContour(k), c.want[k]) << k;
        EXPECT_EQ(CurrentContour, c.current);
    }
}

TEST_F(TemplateFileTest, EveryTemplateFixtureLoads) {
    int files = 0;
    // QV_FIXTURES is a macro set outside this source. A folder that does not exist makes the
    // iterator throw, which fails the test.
    for (const auto& e : fs::directory_iterator(std::string(QV_FIXTURES) + "/template")) {
        SCOPED_TRACE(e.path().filename().string());
        ++files;
        ClearProfile();
        QueuedMessageCount = 0;
        Load(e.path().string());
        EXPECT_TRUE(Messages().empty());
        EXPECT_GT(TemplatePointCount, 0);
    }
    // Without this an empty folder would pass, the loop never having run.
    EXPECT_GT(files, 0);
}

TEST_F(TemplateFileTest, AnExtrusionTemplateLoadsUnchangedInTheLatheEditor) {
    const Contour profile = {{10, -30}, {30, -30, 1, 6}, {25, 30}, {10, 30}};
    Edit({profile}, 0);
    const std::string path = Path("vase.tmp");
    Save(path);
    ClearProfile();
    // Switches to the lathe editor by its two mode variables; the base tear-down sets both back
    // for the next test.
    LatheMode = 1;
    ToolMode = 8;
    Load(path);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(TemplateContour(0), profile);
    EXPECT_EQ(WorkPoints(4), profile);
}

TEST_F(TemplateFileTest, SeveralContoursCloseAnOpenPathAndOneKeepsIt) {
    const std::string two = Path("two.tmp");
    WriteBytes(two, FileOf(TwoContours().Lines()));
    TemplateParts oneParts = TwoContours();
    oneParts.polyNo.clear(), oneParts.layer.clear(), oneParts.polyPoints.clear();
    const std::string one = Path("one.tmp");
    WriteBytes(one, FileOf(oneParts.Lines()));

    // A template has no line for open or closed, so the flag is the editor's own: one contour
    // leaves it at 1, several set it to 0.
    ContourOpen = 1;
    Load(one);
    EXPECT_EQ(ContourOpen, 1);
    ClearProfile();
    Load(two);
    EXPECT_EQ(ContourOpen, 0);
}

// A profile of one finished contour and an empty work contour, which the refusals must keep.
class TemplateRefusalTest : public TemplateFileTest {
protected:
    void SetUp() override {
        TemplateFileTest::SetUp();
        // The work contour is empty so that loading gets as far as reading the file, and the
        // finished square is what a half-done load would damage.
        Edit({Square40(), {}}, 1);
        before_ = Now();
    }
    State before_;
};

TEST_F(TemplateRefusalTest, DamagedFilesChangeNothingAndNameTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        bool pointLimit = false;  // message 136 instead of message 142
    };
    // Starts from a fresh valid file for every case, so what a case changes is the sole reason for
    // its refusal.
    auto with = [](auto change) {
        TemplateParts t = TwoContours();
        change(t);
        return FileOf(t.Lines());
    };
    // The count and the number of point lines agree, so the size itself is what is refused.
    std::vector<std::string> many = {">TMP_POINTS", "1600", ">TMP_POINTSTART"};
    for (int i = 0; i < 1600; ++i) many.push_back("0;0");
    std::vector<std::string> contours302 = {">TMP_POLYNO", "302"};
    // Every point is a spline point of 10 steps: 100 points are few enough for the file, but 100 *
    // 10 = 1000 steps go past the 999 points a contour may have.
    std::vector<std::string> spline100 = {">TMP_POINTS", "100", ">TMP_POINTSTART"}, kinds100 = {">TMP_LINEFLAGSTART"},
                             steps100 = {">TMP_BSPLINENOSTART"};
    for (int i = 0; i < 100; ++i) {
        spline100.push_back(std::to_string(i) + ";" + std::to_string(i % 7));
        kinds100.push_back("1");
        steps100.push_back("10");
    }
    const std::string whole = FileOf(TwoContours().Lines());
    const Case cases[] = {
        {"wrong magic", with([](TemplateParts& t) { t.head[0] = "BRVK3D-TEMPLATF"; })},
        {"no VERSION line", with([](TemplateParts& t) { t.head.erase(t.head.begin() + 1, t.head.begin() + 3); })},
        {"no DATE line", with([](TemplateParts& t) { t.head[3] = "DAY"; })},
        {"1600 points", with([&](TemplateParts& t) { t.points = many; })},
        {"302 contours", with([&](TemplateParts& t) { t.polyNo = contours302; })},
        {"counts that do not add up", with([](TemplateParts& t) {
             // 3 + 5 = 8, against the 7 points of the block.
             t.polyPoints = {">TMP_POLYPOINTS", "3", "5"};
         })},
        {"several contours without counts", with([](TemplateParts& t) { t.polyPoints.clear(); })},
        {"the layer past the contours", with([](TemplateParts& t) {
             // Layers count from 1, so two contours allow 1 and 2; this case and the next lie just
             // outside on either side.
             t.layer = {">TMP_LAYER", "3"};
         })},
        {"the layer 0", with([](TemplateParts& t) {
             t.layer = {">TMP_LAYER", "0"};
         })},
        {"a kind 2", with([](TemplateParts& t) { t.kinds[3] = "2"; })},
        {"steps 256", with([](TemplateParts& t) { t.steps[2] = "256"; })},
        {"a point line that is no point", with([](TemplateParts& t) { t.points[5] = "ten;0"; })},
        {"a point block before its count",
         with([](TemplateParts& t) { std::swap(t.points[0], t.points[2]), std::swap(t.points[1], t.points[3]); })},
        {"cut inside the point block", whole.substr(0, whole.find("40;10"))},
        {"cut before its end mark", whole.substr(0, whole.size() - 6)},
        {"empty", ""},
        {"an expansion past 999 points", with([&](TemplateParts& t) {
             t.points = spline100, t.kinds = kinds100, t.steps = steps100;
             // One contour holding all 100 points, so the counts are in order and the expansion is
             // left as the reason.
             t.polyNo = {">TMP_POLYNO", "1"}, t.layer = {">TMP_LAYER", "1"}, t.polyPoints = {">TMP_POLYPOINTS", "100"};
         }),
         true},
    };
    // The profile is not set anew between cases; since each must leave it as it was, all of them
    // start from the same state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueuedMessageCount = 0;
        const std::string path = Path("bad.tmp");
        WriteBytes(path, c.bytes);
        Load(path);
        EXPECT_EQ(Now(), before_);
        const std::vector<std::string> m = Messages();
        // One message and no more; the test stops here otherwise, because m[0] is read next.
        ASSERT_EQ(m.size(), 1u);
        if (c.pointLimit) {
            EXPECT_EQ(m[0], kPointLimit);
        } else {
            EXPECT_NE(m[0].find(kTemplateLine), std::string::npos) << m[0];
            EXPECT_NE(m[0].find("bad.tmp"), std::string::npos) << m[0];
        }
        EXPECT_EQ(Bytes(path), c.bytes);
    }
}

TEST_F(TemplateRefusalTest, CommandsThatAreRefusedAskForNoFile) {
    const std::string path = Path("kept.tmp");
    WriteBytes(path, FileOf(TwoContours().Lines()));
    struct Case {
        const char* what;
        std::vector<Contour> contours;
        int current, which;
        std::string message;
    };
    const Case cases[] = {
        {"loading while the work contour has points", {Square40()}, 0, 2, kClearFirst},
        {"saving two points", {{{0, 0}, {10, 10}}}, 0, 1, kTooFew},
        {"saving an empty work contour", {Square40(), {}}, 1, 1, kTooFew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueuedMessageCount = 0;
        // The fixture's counter runs on over the cases, so it starts again at 0 for each.
        dialogs_ = 0;
        Edit(c.contours, c.current);
        const State before = Now();
        // Names a real, valid file: if a dialog did open, a load would change the profile and a
        // save the file, and the checks below would show it.
        answer_ = path;
        TemplateFileCommand(c.which);
        EXPECT_EQ(dialogs_, 0);
        EXPECT_EQ(Now(), before);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(Bytes(path), FileOf(TwoContours().Lines()));
    }
}

TEST_F(TemplateRefusalTest, ASaveThatRunsOutOfRoomKeepsTheOldFile) {
    const std::string path = Path("old.tmp");
    // 24 bytes with the line ends, less than the header lines of a real template take, so the new
    // file cannot fit into the room of the old one.
    const std::string old = FileOf({"BRVK3D-TEMPLATE", "short"});
    WriteBytes(path, old);
    plat::SetFreeDiskSpaceOverride(0);  // the old file's bytes are all the room there is
    // Four points, because the save command refuses a work contour of fewer than 3 before it
    // touches the disk.
    Edit({Square40()}, 0);
    Save(path);
    // The hook answered Yes, so the old file survives although the user agreed to replace it.
    EXPECT_EQ(questions_, 1);  // replace the file?
    EXPECT_EQ(Bytes(path), old);
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].find("The file could not be saved."), std::string::npos) << m[0];
    EXPECT_EQ(MessageState, 0);
    // Nothing of the attempt is left beside it.
    int files = 0;
    // Counts files of any name, so a partly written file under a temporary name would make it 2.
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace profile_test

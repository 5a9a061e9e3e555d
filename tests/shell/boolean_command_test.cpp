// The join and boolean commands as the user reaches them: through the menu dispatcher, the
// viewport context menu and the object tree window, with the question box answered, the progress
// form watched while the steps run and its Cancel clicked, and the results judged by their
// volume and closedness.
#include "pick_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../meshops/closed_mesh.h"
#include "desk/dialog_windows.h"
#include "desk/tree_frame.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "meshops/skin_services.h"
#include "model/object_naming.h"
#include "model/pool_tables.h"
#include "model/skin_lists.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/metrics.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/undo_stack.h"
#include "shell/menu_commands.h"
#include "shell/tree_window.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/program_windows.h"

namespace shell_test {
namespace {

using test_scene::NotClosed;
using test_scene::SignedVolume;
using test_scene::Triangles;

// What the user sees at one moment while a command runs, taken whenever the pointer moves over
// the probe window (each scripted move is handed over at one progress point of the steps).
struct Seen {
    bool formShown = false;
    std::string action, caption;
    bool mainEnabled = false, dialogEnabled = false;
    plat::WindowId owner = 0;
    plat::Point formCorner{0, 0};
};

std::vector<Seen>* SeenLog = nullptr;

std::string NameOffered(const ObjectNameBox& box) { return box.name; }

class BooleanCommandTest : public PickTest {
protected:
    void SetUp() override {
        runsModeLoop_ = modeLoop_;
        PickTest::SetUp();
        EditObjectNameInBox = NameOffered;  // the joined object keeps the name it is offered
        QueuedMessageCount = 0;
        BooleanCancelRequested = BooleanInProgress = 0;
        SceneChanged = 0;  // as every turn of a tool loop leaves it
        keptUndoMax_ = UndoMax;
        UndoMax = 99;
        plat::WindowParams p;
        p.style = plat::kStyleNoActivate | plat::kStyleTopmost | plat::kStyleBorder;
        p.rect = {1200, 980, 1270, 1016};
        p.name = "probe";
        probe_ = plat::CreateWindow(p);
        SeenLog = &seen_;
        plat::Bind(probe_, plat::EventKind::MouseMove, [](plat::Event&) { SeenLog->push_back(Look()); });
        host_->RunUntilIdle();
    }
    void TearDown() override {
        EditObjectNameInBox = nullptr;
        SeenLog = nullptr;
        UndoMax = keptUndoMax_;
        HideBooleanProgress();
        BooleanCancelRequested = BooleanInProgress = 0;
        PickTest::TearDown();
    }

    static Seen Look() {
        Seen s;
        s.formShown = BooleanProgressShown();
        const plat::WindowId form = plat::FindWindowByName("Boolprogress");
        if (s.formShown) {
            s.action = plat::GetControlText(plat::FindWindowByName("BP_Action"));
            s.caption = plat::GetTitle(form);
            const plat::Rect r = plat::GetWindowRect(form);
            s.formCorner = {r.left, r.top};
        }
        s.owner = BooleanProgressOwner();
        s.mainEnabled = plat::IsEnabled(MainWindow);
        s.dialogEnabled = DialogWindowHandle != 0 && plat::IsEnabled(DialogWindowHandle);
        return s;
    }

    // A box from `origin` with the edge lengths `size`, shown.
    static int Box(const test_scene::Point& origin, const test_scene::Point& size, const std::string& name) {
        std::vector<test_scene::Point> pts;
        for (const test_scene::Point& c : test_scene::CubePoints())
            pts.push_back({origin[0] + size[0] * c[0], origin[1] + size[1] * c[1], origin[2] + size[2] * c[2]});
        const int n = Mesh(pts, test_scene::CubeFacets(), name);
        ObjectVisible(ObjectGroup, n) = 1;
        return n;
    }
    static int Cube(const test_scene::Point& origin, double edge, const std::string& name) {
        return Box(origin, {edge, edge, edge}, name);
    }
    // The crossing pair: two 10-unit cubes, the second moved by (3.7, 4.1, 5.3). Recorded as the
    // state the undo stack holds, as every made object is.
    void CrossingPair() {
        a_ = Cube({0, 0, 0}, 10, "Box");
        b_ = Cube({3.7, 4.1, 5.3}, 10, "Lid");
        SelectOnly({a_, b_});
        PushUndoStep("made");
        Settle();
    }
    // The scene as the program holds it once the recorded state was loaded and the views drawn
    // (loading evaluates every object again, which may round its points in the last bit): what a
    // reload after Cancel comes back to.
    void Settle() {
        StepUndo(0);
        LoopTurn();
        host_->RunUntilIdle();
    }
    static int ObjectNamed(const std::string& name) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }

    // The whole scene as the undo stack would record it, read back as bytes.
    static std::string SceneBytes() {
        const std::string kept = CurrentFilePath;
        const auto path = std::filesystem::temp_directory_path() / ("qv_boolean_scene_" + std::to_string(::getpid()));
        CurrentFilePath = path.string();
        UndoFormActive = true;
        SaveSceneFile(1);
        UndoFormActive = false;
        CurrentFilePath = kept;
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return bytes;
    }

    // "" when the scene's bytes equal `before`; otherwise the text around the first difference.
    static std::string SceneChangedFrom(const std::string& before) {
        const std::string now = SceneBytes();
        if (now == before) return "";
        std::size_t i = 0;
        while (i < now.size() && i < before.size() && now[i] == before[i]) ++i;
        // Named by the object and the key the first difference falls in.
        const std::size_t name = before.rfind(">NAME\r", i), key = before.rfind("\r>", i);
        const std::string object = name == std::string::npos ? "" : before.substr(name + 6, before.find('\r', name + 6) - name - 6);
        const std::string tag = key == std::string::npos ? "" : before.substr(key + 1, before.find('\r', key + 1) - key - 1);
        return "first difference at byte " + std::to_string(i) + ", object " + object + ", key " + tag;
    }
    // What a turn of the tool loop does before it takes the next command: an undo or a load
    // before has been answered by the tool's refresh, and the flag that tells it so is cleared.
    // Outside the tree window the form then stands over the main window.
    void LoopTurn() {
        if (Win4DialogId != OwnerTreeWindow) SceneChanged = 0;
    }
    // Scripts `count` moves over the probe window, one for each progress point to come.
    void ProbeMoves(int count) {
        for (int i = 0; i < count; ++i) host_->MouseMove(1210 + (i % 2) * 20, 995);
    }
    // The screen point of the form's Cancel button: the form opens at the same place every time
    // over the same owner.
    plat::Point CancelPoint(int command) {
        LoopTurn();
        ShowBooleanProgress(command, a_, b_);
        const plat::WindowId button = plat::FindWindowByName("Bool_Cancel");
        const plat::Rect r = plat::GetClientRect(button);
        const plat::Point at = plat::ClientToScreen(button, {r.Width() / 2, r.Height() / 2});
        HideBooleanProgress();
        host_->RunUntilIdle();
        return at;
    }
    // Runs the command with a probe at every progress point; the leftover moves are used up
    // afterwards.
    void RunWatched(int command, int probes = 400) {
        seen_.clear();
        LoopTurn();
        ProbeMoves(probes);
        RunMenuCommand(command);
        host_->RunUntilIdle();
    }
    // Runs the command and clicks Cancel so that the release arrives at progress point `point`
    // (counted from 0, the form's opening).
    void RunCancelledAt(int command, int point, plat::Point cancel) {
        seen_.clear();
        LoopTurn();
        ProbeMoves(point - 2);
        host_->MouseMove(cancel.x, cancel.y);
        host_->MouseDown(plat::kLeftButton, cancel.x, cancel.y);
        host_->MouseUp(plat::kLeftButton, cancel.x, cancel.y);
        RunMenuCommand(command);
        host_->RunUntilIdle();
    }
    // The last progress point that showed a step label beginning with `label`; -1 for none.
    int LastPointOf(const std::string& label) const {
        for (int i = static_cast<int>(seen_.size()) - 1; i >= 0; --i)
            if (seen_[static_cast<std::size_t>(i)].action.rfind(label, 0) == 0) return i;
        return -1;
    }

    bool modeLoop_ = false;  // the test runs the main mode loop
    std::int32_t keptUndoMax_ = 0;
    int a_ = 0, b_ = 0;
    plat::WindowId probe_ = 0;
    std::vector<Seen> seen_;
};

constexpr double kUnion = 1825.301, kDifference = 825.301, kIntersection = 174.699;

// ---- the pair and the question ------------------------------------------------------------------

// Three selected meshes, or one, leave every command without a word; a sphere, a bone or a helper
// object among the selected refuses it with message 170 before any question.
TEST_F(BooleanCommandTest, APairOfPlainMeshesIsNeededBeforeAnyQuestion) {
    CrossingPair();
    const int third = Cube({30, 0, 0}, 5, "Spare");
    const struct {
        const char* name;
        std::vector<int> selected;
        void (*make)(int n);
        bool message;
    } cases[] = {
        {"three meshes", {1, 2, 3}, nullptr, false},
        {"one mesh", {1}, nullptr, false},
        {"a sphere", {1, 3}, [](int n) { ObjectKind[n] = KindSphere; }, true},
        {"a bone", {1, 3}, [](int n) { ObjectRecordTable[n].BoneKind = 1; }, true},
        {"a helper", {1, 3}, [](int n) { ObjectRecordTable[n].HelperObject = 1; }, true},
        {"a sphere as the third", {1, 2, 3}, [](int n) { ObjectKind[n] = KindSphere; }, true},
    };
    for (const auto& c : cases) {
        if (c.make) c.make(third);
        std::vector<int> objects;
        for (int k : c.selected) objects.push_back(k == 1 ? a_ : k == 2 ? b_ : third);
        SelectOnly(objects);
        const std::string before = SceneBytes();
        const int steps = UndoStepCount;
        for (int command = 220; command <= 225; ++command) {
            SCOPED_TRACE(std::string(c.name) + ", command " + std::to_string(command));
            boxes_.clear();
            QueuedMessageCount = 0;
            RunMenuCommand(command);
            EXPECT_TRUE(boxes_.empty());
            EXPECT_EQ(QueuedMessageCount, c.message ? 1 : 0);
            if (c.message) {
                EXPECT_NE(QueuedMessage[1].find("plain meshes"), std::string::npos) << QueuedMessage[1];
            }
            EXPECT_EQ(SceneChangedFrom(before), "");
            EXPECT_EQ(UndoStepCount, steps);
            EXPECT_FALSE(BooleanInProgress);
        }
        ObjectKind[third] = KindMesh;
        ObjectRecordTable[third].BoneKind = ObjectRecordTable[third].HelperObject = 0;
    }
    QueuedMessageCount = 0;
}

// The question names the object that takes the result; the second button changes nothing. The
// split asks nothing.
TEST_F(BooleanCommandTest, ADeclinedQuestionChangesNothing) {
    CrossingPair();
    const std::string before = SceneBytes();
    const int steps = UndoStepCount;
    const struct {
        int command;
        const char* named;
    } cases[] = {{220, "Box"}, {221, "Box"}, {222, "Box"}, {223, "Lid"}, {224, "Box"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        boxes_.clear();
        answers_ = {2};
        RunMenuCommand(c.command);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], std::string("\nThe two meshes become one in \"") + c.named + "\".");
        EXPECT_EQ(SceneChangedFrom(before), "");
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_FALSE(plat::FindWindowByName("Boolprogress"));
    }
    answers_.clear();
    boxes_.clear();
    RunWatched(225);
    EXPECT_TRUE(boxes_.empty()) << "the split asks nothing";
    EXPECT_EQ(UndoStepCount, steps + 1);
}

// ---- results --------------------------------------------------------------------------------

// With the current object second in the tree, the join, the union and the intersection put the
// result into it under its name; the differences follow the tree order and the menu: 222 takes
// the second from the first, 223 the first from the second, and its caption names the second
// first. Each is one undo step under its own name, with the form shown while it runs.
TEST_F(BooleanCommandTest, TheResultGoesWhereTheCommandAndTheCurrentObjectSay) {
    const struct {
        int command;
        bool currentSecond;
        const char* kept;
        double volume;
        int step;
        const char* caption;  // "" for the join, which shows no form
    } cases[] = {
        {220, true, "Lid", 2000, 47, ""},
        {221, true, "Lid", kUnion, 61, "Union of \"Lid\" and \"Box\""},
        {224, true, "Lid", kIntersection, 63, "Intersection of \"Lid\" and \"Box\""},
        {221, false, "Box", kUnion, 61, "Union of \"Box\" and \"Lid\""},
        {222, true, "Box", kDifference, 62, "Difference \"Box\" - \"Lid\""},
        {223, false, "Lid", kDifference, 62, "Difference \"Lid\" - \"Box\""},
        {225, false, nullptr, 2000, 60, "Splitting \"Box\" and \"Lid\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CrossingPair();
        if (c.currentSecond) CurrentObject[static_cast<std::size_t>(ObjectGroup)] = b_;
        const int objects = ObjectCount, steps = UndoStepCount;
        boxes_.clear();
        RunWatched(c.command);
        EXPECT_EQ(boxes_.size(), c.command == 225 ? 0u : 1u);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[static_cast<std::size_t>(UndoStepCount)], Common(c.step));
        const bool formShown = std::any_of(seen_.begin(), seen_.end(), [](const Seen& s) { return s.formShown; });
        EXPECT_EQ(formShown, c.command != 220);
        if (formShown) {
            // The first step's first progress point: the form shows and its owner is disabled.
            const auto shown = std::find_if(seen_.begin(), seen_.end(), [](const Seen& s) { return !s.action.empty(); });
            ASSERT_NE(shown, seen_.end());
            EXPECT_EQ(shown->caption, c.caption);
            EXPECT_FALSE(shown->mainEnabled) << "the main window takes no input while the form shows";
        }
        EXPECT_FALSE(plat::FindWindowByName("Boolprogress"));
        EXPECT_TRUE(plat::IsEnabled(MainWindow));
        EXPECT_FALSE(BooleanInProgress);
        EXPECT_FALSE(BooleanCancelRequested);
        if (c.kept) {
            ASSERT_EQ(ObjectCount, objects - 1);
            const int n = ObjectNamed(c.kept);
            ASSERT_NE(n, 0);
            EXPECT_EQ(CurrentObject[static_cast<std::size_t>(ObjectGroup)], n);
            const auto tris = Triangles({n});
            EXPECT_NEAR(SignedVolume(tris), c.volume, 1e-6);
            if (c.command != 220) {
                EXPECT_EQ(NotClosed(tris), "");
            }
        } else {
            // The split keeps both meshes, each cut along the other and still closed.
            ASSERT_EQ(ObjectCount, objects);
            EXPECT_GT(ObjectFacetCount[a_], 12);
            EXPECT_GT(ObjectFacetCount[b_], 12);
            for (int n : {a_, b_}) EXPECT_EQ(NotClosed(Triangles({n})), "") << n;
            EXPECT_NEAR(SignedVolume(Triangles({a_, b_})), c.volume, 1e-6);
        }
        // Back to the pair for the next case.
        StepUndo(-1);
        ASSERT_EQ(ObjectCount, objects);
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == "Box" || ObjectName[n] == "Lid") {
                ObjectName[n] = "gone" + std::to_string(n);
                ObjectVisible(ObjectGroup, n) = 0;
                ObjectSelected(ObjectGroup, n) = 0;
            }
    }
}

// ---- cancel ---------------------------------------------------------------------------------

// A click on Cancel while the split, the weld or the classification runs leaves the scene as it
// was to the byte, the undo history without a new step and every flag cleared.
TEST_F(BooleanCommandTest, CancelInAnyStepLeavesTheSceneAsBefore) {
    CrossingPair();
    const std::string before = SceneBytes();
    // Where each step's progress points fall: a run to the end, then taken back (its step stays
    // for redo, and a cancelled run must keep it).
    const int base = UndoStepCount;
    RunWatched(221);
    ASSERT_EQ(UndoStepCount, base + 1);
    StepUndo(-1);
    Settle();
    ASSERT_EQ(SceneChangedFrom(before), "");
    const int steps = UndoStepCount, position = UndoPosition;
    const struct {
        const char* step;
        int point;
    } cases[] = {{"split", LastPointOf("Cutting along the facets of ")},
                 {"weld", LastPointOf("Merging coincident points")},
                 {"classification", LastPointOf("Sorting the facets of ")}};
    const plat::Point cancel = CancelPoint(221);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_GE(c.point, 2) << "no progress point in this step";
        RunCancelledAt(221, c.point, cancel);

        EXPECT_EQ(SceneChangedFrom(before), "");
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(UndoPosition, position);
        EXPECT_FALSE(BooleanCancelRequested);
        EXPECT_FALSE(BooleanInProgress);
        EXPECT_FALSE(plat::FindWindowByName("Boolprogress"));
        EXPECT_TRUE(plat::IsEnabled(MainWindow));
    }
    // Left alone, the same pair is united.
    RunWatched(221);
    EXPECT_EQ(UndoPosition, position + 1);
    EXPECT_EQ(TopStep(), Common(61));
}

// ---- placements the split finds nothing in -------------------------------------------------------

// Meshes that touch face to face, at an edge or a corner, or lie one inside the other: message
// 236, nothing changed, no undo step, and the bones bound to either keep their skin lists. A
// crossing pair, by contrast, is cut and its lists go with the old point numbers.
TEST_F(BooleanCommandTest, MeshesThatDoNotCrossKeepEverythingTheirBonesToo) {
    const struct {
        const char* name;
        test_scene::Point origin;
        double edge;
        bool crossing;
    } cases[] = {
        {"face to face", {10, 2, 3}, 5, false},      {"at an edge", {10, 10, 2}, 5, false},
        {"at a corner", {10, 10, 10}, 5, false},     {"one inside the other", {2, 3, 4}, 2, false},
        {"crossing", {3.7, 4.1, 5.3}, 10, true},
    };
    int round = 0;
    for (const auto& c : cases)
        for (int command = 221; command <= 225; ++command) {
            SCOPED_TRACE(std::string(c.name) + ", command " + std::to_string(command));
            const std::string suffix = std::to_string(++round);
            a_ = Cube({0, 0, 0}, 10, "Box" + suffix);
            b_ = Cube(c.origin, c.edge, "Lid" + suffix);
            int bones[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                const int skin = k == 0 ? a_ : b_;
                bones[k] = Mesh({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {{1, 2, 3}}, "Bone" + suffix + "_" + std::to_string(k));
                ObjectRecordTable[bones[k]].BoneKind = 1;
                ObjectRecordTable[bones[k]].SkinObject = skin;
                ObjectRecordTable[skin].CarriesBones = 1;
                for (std::int32_t p = ObjectFirstPoint[skin]; p <= ObjectLastPoint[skin]; ++p)
                    MeshMarkByte[p] = (p - ObjectFirstPoint[skin]) % 2;
                BuildSkinList(skin, bones[k], 4);
                ASSERT_EQ(ObjectRecordTable[bones[k]].SkinPointCount, 4);
            }
            SelectOnly({a_, b_});
            PushUndoStep("made");
            Settle();
            const std::string before = SceneBytes();
            const int steps = UndoStepCount;
            QueuedMessageCount = 0;
            RunWatched(command);
            if (c.crossing) {
                EXPECT_EQ(QueuedMessageCount, 0);
                EXPECT_EQ(UndoStepCount, steps + 1);
                // The bones may have moved down with a deleted mesh: found by their names.
                for (int k = 0; k < 2; ++k) {
                    const int bone = ObjectNamed("Bone" + suffix + "_" + std::to_string(k));
                    ASSERT_NE(bone, 0);
                    EXPECT_EQ(ObjectRecordTable[bone].SkinPointCount, 0) << "bone " << k;
                }
                StepUndo(-1);
                LoopTurn();
                host_->RunUntilIdle();
                EXPECT_EQ(SceneChangedFrom(before), "") << "the undo step brings the lists back";
            } else {
                ASSERT_EQ(QueuedMessageCount, 1);
                EXPECT_NE(QueuedMessage[1].find("do not intersect"), std::string::npos) << QueuedMessage[1];
                EXPECT_EQ(SceneChangedFrom(before), "");
                EXPECT_EQ(UndoStepCount, steps);
            }
            for (int bone : {bones[0], bones[1]}) EXPECT_EQ(ObjectRecordTable[bone].SkinPointCount, 4) << bone;
            EXPECT_FALSE(plat::FindWindowByName("Boolprogress"));
            EXPECT_TRUE(plat::IsEnabled(MainWindow));
            for (int n : {a_, b_, bones[0], bones[1]}) {
                ObjectVisible(ObjectGroup, n) = 0;
                ObjectSelected(ObjectGroup, n) = 0;
            }
        }
    QueuedMessageCount = 0;
}

// ---- the object tree window ------------------------------------------------------------------

// From the tree window's button: the menu opens over the tree window, the form stands over it,
// the tree window (not the main window) is disabled while the steps run and enabled again after.
TEST_F(BooleanCommandTest, FromTheTreeWindowTheMenuAndTheFormStandOverIt) {
    CrossingPair();
    const int objects = ObjectCount, steps = UndoStepCount;
    plat::WindowId tree = 0;
    plat::Rect treeRect{}, treeClient{};
    plat::Rect menu{};
    int rowsShown = 0;
    Then([&] {
        tree = DialogWindowHandle;
        ASSERT_NE(tree, 0u);
        rowsShown = TreeLastScreenRow;
        treeRect = plat::GetWindowRect(tree);
        treeClient = plat::GetClientAreaOnScreen(tree);
        ASSERT_GT(TreeButtonJoin, 0);
        const auto s = static_cast<std::size_t>(TreeButtonJoin);
        const plat::Point p =
            plat::ClientToScreen(tree, {(ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2});
        host_->Click(p.x, p.y);
    });
    Then([&] {
        const plat::MenuId m = plat::OpenPopupMenu();
        ASSERT_NE(m, 0u) << "the boolean menu did not open";
        menu = plat::GetWindowRect(plat::OpenPopupWindow());
        for (int i = 0; i < plat::MenuItemCount(m); ++i)
            if (plat::GetMenuItemAt(m, i).command == 221) {
                const plat::Point p = Centre(plat::PopupItemScreenRect(i));
                host_->Click(p.x, p.y);
            }
        seen_.clear();
        ProbeMoves(400);
    });
    Then([&] {
        EXPECT_EQ(ObjectCount, objects - 1);
        EXPECT_EQ(TreeLastScreenRow, rowsShown - 1) << "the tree is drawn again without the joined row";
        EXPECT_TRUE(plat::IsEnabled(tree));
        EXPECT_FALSE(plat::IsEnabled(MainWindow)) << "the tree window keeps the main window disabled";
        // Closed by its close box.
        const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
        const int h = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        host_->Click(treeRect.right - f - 2 - (h - 2) / 2, treeRect.top + f + h / 2);
    });
    RunObjectTreeWindow();
    EXPECT_GE(menu.left, treeRect.left);
    EXPECT_LT(menu.left, treeRect.right);
    EXPECT_GE(menu.top, treeRect.top);
    EXPECT_LT(menu.top, treeRect.bottom);
    const auto shown = std::find_if(seen_.begin(), seen_.end(), [](const Seen& s) { return !s.action.empty(); });
    ASSERT_NE(shown, seen_.end()) << "the form never showed";
    EXPECT_TRUE(shown->formShown);
    EXPECT_EQ(shown->owner, tree);
    EXPECT_FALSE(shown->dialogEnabled);
    EXPECT_EQ(shown->formCorner.x, treeClient.left + 4 * CharWidth);
    EXPECT_EQ(shown->formCorner.y, treeClient.top + 3 * CharHeight);
    ASSERT_GT(UndoStepCount, steps);
    EXPECT_EQ(UndoStepName[static_cast<std::size_t>(steps + 1)], Common(61));
}

// Changes made in the tree window are recorded only when it closes; a Cancel there reloads the
// last recorded state, so they are recorded before the steps start and survive it.
TEST_F(BooleanCommandTest, CancelFromTheTreeWindowKeepsWhatWasChangedThere) {
    CrossingPair();
    const int steps = UndoStepCount;
    plat::Rect treeRect{};
    plat::Point cancel{};
    Then([&] {
        treeRect = plat::GetWindowRect(DialogWindowHandle);
        host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA, 1);  // show every object
    });
    std::vector<int> shown;
    Then([&] {
        for (int n = 0; n <= ObjectCount; ++n) shown.push_back(ObjectVisible(ObjectGroup, n));
        ASSERT_EQ(std::count(shown.begin() + 1, shown.end(), 1), ObjectCount) << "Ctrl+A shows every object";
        cancel = CancelPoint(221);
        const auto s = static_cast<std::size_t>(TreeButtonJoin);
        const plat::Point p = plat::ClientToScreen(
            DialogWindowHandle, {(ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2});
        host_->Click(p.x, p.y);
    });
    Then([&] {
        const plat::MenuId m = plat::OpenPopupMenu();
        ASSERT_NE(m, 0u);
        for (int i = 0; i < plat::MenuItemCount(m); ++i)
            if (plat::GetMenuItemAt(m, i).command == 221) {
                const plat::Point p = Centre(plat::PopupItemScreenRect(i));
                host_->Click(p.x, p.y);
            }
        // Well into the steps, Cancel.
        seen_.clear();
        ProbeMoves(20);
        host_->MouseMove(cancel.x, cancel.y);
        host_->MouseDown(plat::kLeftButton, cancel.x, cancel.y);
        host_->MouseUp(plat::kLeftButton, cancel.x, cancel.y);
    });
    Then([&] {
        ASSERT_FALSE(seen_.empty());
        EXPECT_TRUE(seen_.back().formShown) << "Cancel came after the steps ended";
        // Every object still shown, the pair still selected and whole.
        for (int n = 1; n <= ObjectCount; ++n) EXPECT_EQ(ObjectVisible(ObjectGroup, n), shown[n]) << n;
        EXPECT_EQ(SelectedObjects(), (std::vector<int>{a_, b_}));
        EXPECT_EQ(ObjectFacetCount[a_], 12);
        EXPECT_EQ(ObjectFacetCount[b_], 12);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[static_cast<std::size_t>(steps + 1)], Common(44));
        const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
        const int h = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        host_->Click(treeRect.right - f - 2 - (h - 2) / 2, treeRect.top + f + h / 2);
    });
    RunObjectTreeWindow();
}

// ---- end to end -------------------------------------------------------------------------------

class BooleanEndToEndTest : public BooleanCommandTest {
protected:
    void SetUp() override {
        modeLoop_ = true;
        BooleanCommandTest::SetUp();
        EditObjectNameInBox = nullptr;  // the name box shows
    }
};

// Two overlapping boxes picked in a plane view, the union chosen from the viewport's context
// menu and confirmed: the form shows, one closed mesh of the union's volume remains, and Ctrl+Z
// brings both boxes back.
TEST_F(BooleanEndToEndTest, UnionFromTheContextMenuAndBackWithCtrlZ) {
    int objects = 0;
    Then([&] {
        a_ = Box({-60, -60, -60}, {100, 100, 100}, "Box");
        b_ = Box({-23, -19, -7}, {100, 100, 100}, "Lid");
        SelectOnly({});
        PushUndoStep("made");
        objects = ObjectCount;
        ClickWorld(-50, -50);       // the first box alone
        ClickWorld(70, 70, kCtrl);  // the second, added
        ASSERT_EQ(SelectedObjects(), (std::vector<int>{a_, b_}));
        const plat::Point p = OnScreen(ViewWindow(kPlaneSlot), PlanePixel(-100, 80).x, PlanePixel(-100, 80).y);
        host_->MouseMove(p.x, p.y);
        host_->MouseDown(plat::kRightButton, p.x, p.y);
        host_->MouseUp(plat::kRightButton, p.x, p.y);
    });
    auto choose = [this](int command) {
        const plat::MenuId m = plat::OpenPopupMenu();
        ASSERT_NE(m, 0u) << "no menu open for " << command;
        for (int i = 0; i < plat::MenuItemCount(m); ++i)
            if (plat::GetMenuItemAt(m, i).command == command) {
                const plat::Point p = Centre(plat::PopupItemScreenRect(i));
                host_->Click(p.x, p.y);
                return;
            }
        ADD_FAILURE() << "no item " << command;
    };
    Then([&, choose] { choose(209); });
    Then([&, choose] {
        choose(221);
        seen_.clear();
        ProbeMoves(400);
    });
    Then([&] {
        // The name box of the joined mesh: its offered name stands.
        host_->Key(plat::vk::Return, 13);
    });
    Then([&] {
        EXPECT_TRUE(std::any_of(seen_.begin(), seen_.end(), [](const Seen& s) { return s.formShown; }));
        ASSERT_EQ(ObjectCount, objects - 1);
        const int n = ObjectNamed("Box") ? ObjectNamed("Box") : ObjectNamed("Lid");
        ASSERT_NE(n, 0);
        EXPECT_EQ(ObjectNamed("Box") && ObjectNamed("Lid"), false);
        const auto tris = Triangles({n});
        EXPECT_EQ(NotClosed(tris), "");
        EXPECT_NEAR(SignedVolume(tris), 1825301, 1e-3);
        EXPECT_EQ(TopStep(), Common(61));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        ASSERT_EQ(ObjectCount, objects);
        for (const char* name : {"Box", "Lid"}) {
            const int n = ObjectNamed(name);
            ASSERT_NE(n, 0) << name;
            EXPECT_NEAR(SignedVolume(Triangles({n})), 1e6, 1e-6) << name;
            EXPECT_EQ(ObjectFacetCount[n], 12) << name;
        }
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test

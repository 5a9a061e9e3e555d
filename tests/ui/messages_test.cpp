/*
 * Checks how program messages are built, queued and shown. A routine that raises a message reads
 * its lines from the language text, joins them and puts the result in the queue;
 * ShowQueuedMessages later opens one box for each and empties the queue. The fixture writes a
 * language file whose lines name their own section and line, so a wrong section or line shows up
 * in the joined text. A message box hook answers at once and stores what it saw in boxes_. The
 * last test replaces the generated file with the texts carried by the program and looks for
 * missing lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "animation/animation_settings.h"
#include "desk/viewport_mouse.h"
#include "generators/generator_settings.h"
#include "model/scene_tables.h"
#include "platform/image/imaging.h"
#include "platform/ui/message_box.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

namespace fs = std::filesystem;

// Message sections with the number of lines the routines read.
const std::vector<std::pair<int, int>> kMessageSections = {
    {135, 4}, {136, 2}, {137, 1}, {138, 1}, {139, 1}, {140, 3}, {141, 2}, {142, 5}, {143, 1},
    {144, 3}, {145, 5}, {146, 2}, {148, 6}, {149, 1}, {151, 2}, {153, 4}, {155, 3}, {156, 1},
    {157, 3}, {158, 2}, {166, 1}, {170, 3}, {171, 2}, {172, 3}, {173, 2}, {174, 3}, {175, 1},
    {176, 2}, {177, 2}, {179, 4}, {181, 4}, {182, 1}, {183, 1}, {184, 1}, {185, 1}, {186, 2},
    {187, 2}, {188, 1}, {189, 1}, {201, 2}, {203, 11}, {206, 2}, {207, 4}, {231, 2}, {236, 1},
    {239, 3}, {240, 3}, {241, 3}, {242, 1}, {244, 1}, {245, 1}, {248, 1}, {253, 2}, {261, 2},
    {263, 2}, {267, 1}, {278, 1},
};

// Besides the texts, a box keeps the mouse capture and pointer shape as they were while it was up.
// Reading those globals after the call could not tell whether they changed before or after the
// box.
struct Box {
    std::string text, title;
    std::vector<std::string> captions;
    bool captured;
    int pointer;
};

// A language text whose message lines read "n.k" (section n, line k), and a hook that
// answers and records every box.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("qv_msg_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Each section is a "#" line followed by its quoted lines: section 141 becomes #141,
        // '141.1', '141.2'.
        std::string text = "/* messages */\n";
        for (const auto& [n, count] : kMessageSections) {
            text += "#" + std::to_string(n) + "\n";
            for (int k = 1; k <= count; ++k)
                text.append("'").append(std::to_string(n)).append(".").append(std::to_string(k)).append("'\n");
        }
        text += "EOF\n";
        const fs::path p = dir_ / "messages.txt";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // BuildLanguageIndex reads it. Binary mode keeps the line ends as written.
        std::ofstream(p, std::ios::binary) << text;
        LanguageFilePath = p.string();
        BuildLanguageIndex();
        // The queue, the state and the mouse globals outlive a test, so each one starts from known
        // values.
        QueuedMessageCount = 0;
        MessageState = 0;
        SelectionModifier = 0;
        MouseCaptured = 0;
        ProgramTitle = "Title";
        AlertOkText = "Fine";
        // Stands in for the user: returning kIdOk at once keeps a box from waiting for a click.
        // The hook holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& b) -> std::optional<int> {
            boxes_.push_back({b.text, b.title, b.captions, MouseCaptured != 0, MousePointerShape});
            return plat::kIdOk;
        });
    }
    void TearDown() override {
        plat::SetMessageBoxHook(nullptr);
        QueuedMessageCount = 0;
        // With an error code, a directory that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Messages are numbered from 1, so Queued(1) is the oldest one.
    std::string Queued(int i) const { return QueuedMessage[i]; }

    fs::path dir_;
    std::vector<Box> boxes_;
};

// Raising a message changes just the queue. The boxes come in the order of raising once
// ShowQueuedMessages runs.
TEST_F(MessagesTest, ShownInOrderOneBoxEachAtTheNextTurn) {
    QueueFileErrorMessage();
    QueueWorldLimitMessage();
    EXPECT_TRUE(boxes_.empty());  // nothing is shown while the operation runs
    ASSERT_EQ(QueuedMessageCount, 2);
    ShowQueuedMessages();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, "143.1\n");
    EXPECT_EQ(boxes_[1].text, "141.1141.2\n");
    for (const Box& b : boxes_) {
        EXPECT_EQ(b.title, "Title");
        EXPECT_EQ(b.captions, std::vector<std::string>{"Fine"});
    }
    EXPECT_EQ(QueuedMessageCount, 0);
    // The first call set the count to 0, so a second call has nothing left to show and boxes_
    // stays at two.
    ShowQueuedMessages();
    EXPECT_EQ(boxes_.size(), 2u);
}

// The queue holds ten messages. The eleventh is dropped: the count stays at 10 and entries 1 to 10
// keep their texts, so the earliest reports survive.
TEST_F(MessagesTest, AnEleventhMessageLeavesTheFirstTenIntact) {
    for (int i = 1; i <= 11; ++i) QueueMessageText("m" + std::to_string(i));
    EXPECT_EQ(QueuedMessageCount, 10);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Queued(i), "m" + std::to_string(i));
    // Ten messages plus element 0, which the numbering from 1 passes over; the array has not grown
    // for the eleventh.
    EXPECT_EQ(QueuedMessage.size(), 11u);
    ShowQueuedMessages();
    ASSERT_EQ(boxes_.size(), 10u);
    // boxes_ counts from 0, so element 9 is the tenth message.
    EXPECT_EQ(boxes_[9].text, "m10");
}

// The hook copies the capture and the pointer when the box opens, so the values checked in
// boxes_[0] are those at that moment, not those left at the end.
TEST_F(MessagesTest, CaptureIsReleasedAndTheArrowSetBeforeTheBoxes) {
    MouseCaptured = 1;
    QueueMessage236();
    ShowQueuedMessages();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_FALSE(boxes_[0].captured);
    EXPECT_EQ(boxes_[0].pointer, 0);
    EXPECT_EQ(MouseCaptured, 0);
}

TEST_F(MessagesTest, MessageStateHoldsTheLastReportedCondition) {
    struct Case { const char* name; std::function<void()> raise; std::uint32_t state; };
    // The three memory messages share state 3. Formula errors expect 0, which is a value the
    // routine writes, while 99 marks the routines that leave the state alone.
    const Case cases[] = {
        {"out of memory", QueueOutOfMemoryMessage, 3},
        {"mesh memory", QueueMeshMemoryMessage, 3},
        {"photon memory", QueuePhotonMemoryMessage, 3},
        {"world limit", QueueWorldLimitMessage, 7},
        {"file error", QueueFileErrorMessage, 11},
        {"frame memory", QueueFrameMemoryMessage, 12},
        {"formula error", [] { QueueFormulaErrorMessage(2); }, 0},
        {"profile points", [] { QueueProfilePointLimitMessage(TemplateWorkPointLimit); }, 1},
        {"particle systems", [] { QueueMessage187(ParticleSystemCapacity); }, 1},
        {"no code: DXF memory", QueueDxfMemoryMessage, 99},
        {"no code: last viewport", QueueLastViewportMessage, 99},
    };
    for (const auto& c : cases) {
        // A start value that no routine reports, so an untouched state can be told from one set to
        // 0.
        MessageState = 99;
        c.raise();
        EXPECT_EQ(MessageState, c.state) << c.name;
        // The queue has ten places and there are eleven cases, so without this the last case would
        // meet a full queue.
        QueuedMessageCount = 0;
    }
}

TEST_F(MessagesTest, TextsAreJoinedAsEachMessageSays) {
    ObjectName.assign(4, std::string());
    ObjectName[2] = "Floor";
    TemplateWorkPointLimit = 999;
    ParticleSystemCapacity = 99;
    // keepsModifier tells whether SelectionModifier survives the call; the other routines clear it
    // to 0.
    struct Case { const char* name; std::function<void()> raise; std::string text; bool keepsModifier; };
    const Case cases[] = {
        {"wrong file, project", [] { QueueWrongFileMessage(0); }, "142.1142.2|", false},
        {"wrong file, material", [] { QueueWrongFileMessage(10); }, "142.1142.4|", false},
        {"wrong file, particles", [] { QueueWrongFileMessage(15); }, "142.1142.5|", false},
        {"wrong file, other kind", [] { QueueWrongFileMessage(3); }, "142.1|", false},
        {"formula error 2", [] { QueueFormulaErrorMessage(2); }, "144.2|", false},
        {"formula error 7", [] { QueueFormulaErrorMessage(7); }, "|", false},
        {"read-only file", [] { QueueReadOnlyFileMessage("C:\\P\\a.qvo"); }, "|C:\\P\\a.qvo|244.1", false},
        {"bad path", [] { QueueBadPathMessage("x"); }, "|x|245.1", false},
        {"plane named", [] { QueueObjectNameMessage153(ObjectName[2], 1); }, "153.1\"Floor\"153.2153.4|", false},
        {"image not found", [] { QueueImageNotFoundMessage("b.bmp"); }, "155.1'b.bmp'155.2155.3||", false},
        {"small profile 2-3", QueueMessage148Lines2To3, "148.2148.3|", false},
        {"small profile 4", QueueMessage148Line4, "148.4|", false},
        {"small profile 5-6", QueueMessage148Lines5To6, "148.5148.6|", false},
        {"frame limit", QueueFrameLimitMessage, "158.1158.29999||", false},
        {"profile points", [] { QueueProfilePointLimitMessage(TemplateWorkPointLimit); }, "136.1999||", false},
        {"particle systems", [] { QueueMessage187(ParticleSystemCapacity); }, "187.1187.299||", false},
        {"frame memory", QueueFrameMemoryMessage, "|248.1|||", false},
        {"photon memory", QueuePhotonMemoryMessage, "267.1| |", false},
        {"binary DXF", QueueBinaryDxfMessage, "|Title171.1171.2|", false},
        {"render buffers", QueueMessage181, "181.1181.2|", false},
        {"viewport limit", QueueViewportLimitMessage, "183.1| ", false},
        {"colours", QueueMessage206, "|206.1206.2|||", false},
        {"patch facets", QueueNurbsFacetMessage, "239.1239.2239.3", false},
        {"bitmap layers", QueueBitmapLayerLimitMessage, "253.112253.2", false},
        {"colour range", QueueColorMapLimitMessage, "261.130261.2", false},
        {"not movable 1", [] { QueueNotMovableMessage(1); }, "186.1|", true},
        {"not movable 2", [] { QueueNotMovableMessage(2); }, "186.2|", true},
        {"rename refused", QueueRenameRefusedMessage, "201.1201.2", true},
        {"drop on a bone", QueueMessage278, "278.1|", true},
        {"render stopped", QueueMessage185, "185.1|", true},
        {"reference object", QueueMessage188, "188.1|", true},
        {"axes in a frame", QueueMessage263, "|263.1263.2||", true},
        {"OpenGL error", [] { QueueOpenGLErrorMessage(1282); }, "|OpenGL application error: GL_INVALID_OPERATION||",
         false},
        {"OpenGL unknown error", [] { QueueOpenGLErrorMessage(7); }, "|OpenGL application error: ||", false},
        {"pixel format", QueueNoPixelFormatMessage,
         "|OpenGL application error: Failed to find acceptable pixel format.||", false},
        {"set pixel format", QueueSetPixelFormatMessage, "|OpenGL application error: Failed to set pixel format.||",
         false},
    };
    for (const auto& c : cases) {
        QueuedMessageCount = 0;
        // Starts from a value other than 0, so clearing it can be seen.
        SelectionModifier = 4;
        c.raise();
        // Stops the test if nothing was queued, since entry 1 could still hold the text of the
        // case before.
        ASSERT_EQ(QueuedMessageCount, 1) << c.name;
        EXPECT_EQ(Queued(1), c.text) << c.name;
        EXPECT_EQ(SelectionModifier, c.keepsModifier ? 4 : 0) << c.name;
    }
}

TEST_F(MessagesTest, ImageLibraryMessageReadsTheLineOfTheLastError) {
    struct Case { int error; std::string text; };
    const Case cases[] = {{1, "203.1||"}, {10, "203.10||"}, {0, "203.11||"}, {11, "203.11||"}, {250, "203.11||"}};
    for (const auto& c : cases) {
        QueuedMessageCount = 0;
        plat::ISSetLastError(c.error);
        QueueImageLibraryMessage();
        EXPECT_EQ(Queued(1), c.text) << c.error;
    }
    // The last error outlives this test, so it is put back to 0.
    plat::ISSetLastError(0);
}

// The queued text is "|path|244.1"; each "|" becomes a newline when the box is shown, which sets
// the path on a line by itself.
TEST_F(MessagesTest, ReadOnlyFileBoxShowsThePathOnItsOwnLine) {
    QueueReadOnlyFileMessage("D:\\scenes\\x.qvo");
    ShowQueuedMessages();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "\nD:\\scenes\\x.qvo\n244.1");
}

// This message bypasses the queue: the box appears without a call to ShowQueuedMessages, and the
// count stays 0. The answer given by the hook, kIdOk, ends up in MessageState.
TEST_F(MessagesTest, SmallScreenMessageIsShownAtOnce) {
    ShowSmallScreenMessage();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "135.1135.2135.3135.4\n ");
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(MessageState, static_cast<std::uint32_t>(plat::kIdOk));
}

TEST_F(MessagesTest, MessageReadsDoNotDisturbADialogsReading) {
    // A dialog has the text open at section 142 and has read one line when a message is raised.
    ASSERT_TRUE(OpenLanguageText());
    SeekLanguageSection(142);
    ReadLanguageLines(1, 1);
    LanguageLine[5] = "kept";
    // Reads section 236 from the same language text halfway through the dialog's reading. The
    // position in section 142 and the contents of LanguageLine must both be as before, or the next
    // read would not give 142.2.
    QueueMessage236();
    ReadLanguageLines(2, 2);
    EXPECT_EQ(LanguageLine[1], "142.1");
    EXPECT_EQ(LanguageLine[2], "142.2");
    EXPECT_EQ(LanguageLine[5], "kept");
    CloseLanguageText();
}

// With the texts carried by the program, every message finds all its lines.
TEST_F(MessagesTest, CarriedTextsHoldEveryMessageLine) {
    // Two elements, so that ObjectName[1], used by the plane name cases below, exists.
    ObjectName.assign(2, "Plane");
    // Routines that take an argument are wrapped, several with more than one value because the
    // value picks the lines: wrong file kinds 0, 10 and 15 read different ones. A new message
    // routine has to be added here to be covered.
    const std::vector<std::function<void()>> all = {
        QueueOutOfMemoryMessage,
        QueueDxfMemoryMessage,
        QueueMeshMemoryMessage,
        QueuePhotonMemoryMessage,
        QueueMessage140,
        QueueWorldLimitMessage,
        [] { QueueWrongFileMessage(0); },
        [] { QueueWrongFileMessage(4); },
        [] { QueueWrongFileMessage(10); },
        [] { QueueWrongFileMessage(15); },
        QueueFileErrorMessage,
        QueueFrameMemoryMessage,
        [] { QueueFormulaErrorMessage(1); },
        [] { QueueFormulaErrorMessage(3); },
        QueueFormulaValueMessage,
        QueueObjectScaledMessage,
        QueueNotSelectableMessage,
        QueueNurbsFacetMessage,
        QueueMessage148Line1,
        QueueMessage148Lines2To3,
        QueueMessage148Line4,
        QueueMessage148Lines5To6,
        QueueMessage149,
        QueueSettingsFileMessage,
        [] { QueueObjectNameMessage153(ObjectName[1], 0); },
        [] { QueueObjectNameMessage153(ObjectName[1], 1); },
        [] { QueueImageNotFoundMessage("a.bmp"); },
        QueueMessage156,
        QueueMessage157,
        QueueFrameLimitMessage,
        QueueImageFormatMessage,
        QueueMessage170,
        QueueBinaryDxfMessage,
        QueueMessage172,
        QueueMessage173,
        QueueCannotLinkMessage,
        QueueMessage175,
        QueueRenameRefusedMessage,
        QueueMessage278,
        QueueLightNotAllowedMessage,
        QueueBackgroundNotAllowedMessage,
        QueueMessage179,
        QueueMessage181,
        QueueMessage182,
        QueueViewportLimitMessage,
        QueueLastViewportMessage,
        QueueMessage185,
        [] { QueueNotMovableMessage(1); },
        [] { QueueNotMovableMessage(2); },
        QueueMessage188,
        QueueMessage189,
        QueueMessage206,
        QueueMessage231,
        QueueMessage236,
        QueueMessage240,
        QueueMessage241,
        QueueMessage242,
        [] { QueueReadOnlyFileMessage("f"); },
        [] { QueueBadPathMessage("f"); },
        QueueBitmapLayerLimitMessage,
        QueueColorMapLimitMessage,
        QueueMessage263,
        QueueImageLibraryMessage,
        [] { QueueProfilePointLimitMessage(TemplateWorkPointLimit); },
        [] { QueueMessage187(ParticleSystemCapacity); },
    };
    // QueueImageLibraryMessage picks its line by the last error, so a definite one is set for both
    // languages.
    plat::ISSetLastError(plat::kImageCorrupt);
    for (const char* name : {":gb", ":de"}) {
        LanguageFilePath = name;
        // The index belongs to the text it was built from and must be rebuilt after each change of
        // LanguageFilePath.
        BuildLanguageIndex();
        for (std::size_t i = 0; i < all.size(); ++i) {
            QueuedMessageCount = 0;
            all[i]();
            ASSERT_EQ(QueuedMessageCount, 1) << name << " routine " << i;
            // "---" is taken as the sign of a line that was not found.
            EXPECT_EQ(Queued(1).find("---"), std::string::npos) << name << " routine " << i << ": " << Queued(1);
            // A message made up of a few line breaks contains no "---" and would pass the check
            // above, so a minimum length is asked for as well.
            EXPECT_GT(Queued(1).size(), 6u) << name << " routine " << i;
        }
        // Kept out of the list because it queues nothing; its text is read from the newest box
        // instead.
        ShowSmallScreenMessage();
        EXPECT_EQ(boxes_.back().text.find("---"), std::string::npos);
    }
}

}  // namespace

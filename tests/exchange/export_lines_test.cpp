// The line output of the text exports: CR LF line ends, the budget that must stay above zero,
// the number lines, and the file that takes the target's place only when whole.
#include <sys/stat.h>

#include "exchange/export_lines.h"
#include "exchange/raw_file.h"
#include "exchange_fixture.h"
#include "ui/draw_pointer.h"

namespace exchange_test {
namespace {

class ExportLines : public ExchangeTest {};

// A line costs its length plus 2 and is written only while the budget stays above zero. With a
// budget of 7, "abc" leaves 2, "defgh" costs 7 and takes it to -5, and "x" is no longer charged.
// An integer line costs 6 + 2, so three of them turn 100 into 76.
TEST_F(ExportLines, LinesEndInCrLfAndAreChargedUntilTheBudgetWouldReachZero) {
    const std::string longLine(2000, 'q');
    struct Case {
        const char* what;
        std::int32_t budget;
        std::vector<std::string> lines;  // "#65" an int line, "~2.5" a real line
        std::string bytes;               // the file written; "" with failed: no file
        bool failed;
        std::int32_t budgetAfter;
    } cases[] = {
        {"a line and its end", 100, {"abc"}, "abc\r\n", false, 95},
        {"exactly length + 2 writes nothing", 5, {"abc"}, "", true, 0},
        {"one byte more fits", 6, {"abc"}, "abc\r\n", false, 1},
        {"later lines neither written nor charged", 7, {"abc", "defgh", "x"}, "", true, -5},
        {"an empty text is CR LF", 10, {""}, "\r\n", false, 8},
        {"an integer right-aligned in six", 100, {"#65", "#-32768", "#0"}, "    65\r\n-32768\r\n     0\r\n", false, 76},
        {"reals with a point always",
         100,
         {"~3", "~2.5", "~4e-11", "~-1.25", "~0.12345678904"},
         "3.0\r\n2.5\r\n0.0\r\n-1.25\r\n0.123456789\r\n",
         false,
         65},
        {"a long line whole", 3000, {longLine}, longLine + "\r\n", false, 998},
        {"reals of 1e15 and more: the point in the mantissa",
         100,
         {"~1e15", "~-2.5e20", "~1e300"},
         "1.0e+15\r\n-2.5e+20\r\n1.0e+300\r\n",
         false,
         71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentFilePath = File("lines.txt");
        // Without this, the file of the case before would still be there and a failed case would
        // seem to have written one.
        fs::remove(CurrentFilePath);
        ASSERT_TRUE(BeginExportFile());
        // Set once the file is begun, so that the lines are charged against the table's number.
        WriteBudget = c.budget;
        for (const std::string& line : c.lines) {
            if (!line.empty() && line[0] == '#')
                WriteExportIntLine(static_cast<std::int16_t>(std::stoi(line.substr(1))));
            else if (!line.empty() && line[0] == '~')
                WriteExportRealLine(std::stod(line.substr(1)));
            else
                WriteExportLine(line);
        }
        EXPECT_EQ(WriteFailed != 0, c.failed);
        EXPECT_EQ(WriteBudget, c.budgetAfter);
        EndExportFile();
        // Checked after EndExportFile, which settles whether the file appears under its name; a
        // failed export must leave none, not even its first lines.
        EXPECT_EQ(fs::exists(CurrentFilePath), !c.failed);
        if (!c.failed) {
            EXPECT_EQ(ReadAll(CurrentFilePath), c.bytes);
        }
        // Keeps a message queued by a failed case out of the next one.
        QueuedMessageCount = 0;
    }
}

class ExportFiles : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        // Two triangles with a shared edge, so that there is something to export.
        AddMesh("Wedge", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}});
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // A directory iterator promises no order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ExportFiles, ARefusedPathCreatesNothing) {
    const std::string locked = Write("locked.raw", "kept");
    ::chmod(locked.c_str(), 0444);
    struct Case {
        std::string path;
        int messages;  // the read-only file is named in message 244
    } cases[] = {{"", 0}, {File("sub") + "/", 0}, {locked, 1}};
    // The folder listing would also show a temporary file or a new "sub" left behind by a refused
    // export.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QueuedMessageCount = 0;
        CurrentFilePath = c.path;
        ExportRawFile(1);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"locked.raw"});
        EXPECT_EQ(ReadAll(locked), "kept");
        EXPECT_EQ(QueuedMessageCount, c.messages);
        EXPECT_EQ(FileOpen, 0);
    }
}

// The old file has 28 bytes and the budget must stay above zero, so the new one fails before it is
// whole.
TEST_F(ExportFiles, TheBudgetRunningOutLeavesTheOldFileAsItWasAndTellsAtTheNextTurn) {
    const std::string old = "an older file of this name\r\n";
    const std::string target = Write("scene.raw", old);
    plat::SetFreeDiskSpaceOverride(0);  // the budget is the old file's size
    CurrentFilePath = target;
    // A value other than 0, so that the 0 expected below shows that the export reset it.
    MessageState = 5;
    ExportRawFile(1);
    plat::ClearFreeDiskSpaceOverride();
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"scene.raw"});  // no temporary file left
    EXPECT_EQ(MessageState, 0u);
    EXPECT_EQ(FileOpen, 0);
    // The queue counts from 1, and the lines below read entry 1, so the test stops here if there
    // is none.
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find("scene.raw"), std::string::npos) << QueuedMessage[1];
    ReadLanguageSection(143, 1, 3);  // line 3: the disk is full
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[3]), std::string::npos) << QueuedMessage[1];

    // The message waits for the loop's next turn.
    const std::size_t shown = boxes_.size();
    // Both steps are queued here and run inside RunUntilEnd, while `shown` is still alive for the
    // capture by reference.
    ThenCheck([&] { EXPECT_EQ(boxes_.size(), shown + 1); });
    ThenStop();
    RunUntilEnd();
    // Repeated after the loop has ended: the message came up once, and back() has an entry to
    // read.
    ASSERT_EQ(boxes_.size(), shown + 1);
    EXPECT_NE(boxes_.back().find("scene.raw"), std::string::npos);
}

}  // namespace
}  // namespace exchange_test

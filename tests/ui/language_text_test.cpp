/*
 * Checks the reader of the language text, a file of numbered sections whose lines stand between
 * apostrophes. The fixture writes a text to a temporary file, points LanguageFilePath at it and
 * calls BuildLanguageIndex, which fills the section offsets and CommonText. Reads then seek a
 * section and put its lines into the shared LanguageLine table. As these tables are global and
 * outlive a test, each test indexes its own text before it reads.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "ui/language_text.h"

namespace {

namespace fs = std::filesystem;

// Writes a language text to a temporary file and indexes it.
class LanguageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time from
        // overwriting each other's file.
        dir_ = fs::temp_directory_path() / ("qv_lang_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The text is closed before its folder is removed, since some systems refuse to delete an
        // open file. The error code overload keeps a failed removal from throwing.
        CloseLanguageText();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Use(const std::string& text) {
        const fs::path p = dir_ / "lang.txt";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the index is built. Binary mode keeps the CR and LF bytes exactly as
        // the test wrote them.
        std::ofstream(p, std::ios::binary) << text;
        LanguageFilePath = p.string();
        BuildLanguageIndex();
    }
    // Fills slots 1 to count with a marker before reading, so a slot that the reader did not touch
    // shows up as "(old)" and differs from one it set to "---". Slot 0 is not used here.
    static std::vector<std::string> Read(int section, int count) {
        for (int i = 1; i <= count; ++i) LanguageLine[i] = "(old)";
        ReadLanguageSection(section, 1, count);
        return {LanguageLine.begin() + 1, LanguageLine.begin() + 1 + count};
    }
    fs::path dir_;
};

using Lines = std::vector<std::string>;

// One text with the read to make from it; expected holds one entry for each of the count slots.
struct ReaderCase {
    const char* name;
    std::string text;
    int section;
    int count;
    Lines expected;
};

// Comments and blank lines take no slot, but a line without a pair of apostrophes takes one and
// reads "---". That is why a section line reached by running on shows as "---" between the texts:
// with 'c', #4, 'd' the slots get c, ---, d. EOF ends the read and leaves the remaining slots as
// they were.
TEST_F(LanguageTextTest, ReadsSectionsAsTheFormatSays) {
    const ReaderCase cases[] = {
        {"comments and blank lines are skipped", "#5\n/* note\n\n   \n'word'\nEOF\n", 5, 1, {"word"}},
        {"four apostrophes keep the inner two", "#5\n'it's Bob's'\nEOF\n", 5, 1, {"it's Bob's"}},
        {"two apostrophes alone give the empty text", "#5\n''\n'x'\nEOF\n", 5, 2, {"", "x"}},
        {"a single apostrophe reads ---", "#5\nit's\n'x'\nEOF\n", 5, 2, {"---", "x"}},
        {"blanks around the line and outside the apostrophes", "#5\n  \t' a b '  \nEOF\n", 5, 1, {" a b "}},
        {"an indented section line opens its section", "#1\n'one'\n    #7\n'seven'\nEOF\n", 7, 1, {"seven"}},
        {"reading past a short section runs on into the next", "#3\n'a'\n'b'\n'c'\n#4\n'd'\nEOF\n", 3, 5,
         {"a", "b", "c", "---", "d"}},
        {"reading stops at EOF and later slots keep their texts", "#3\n'a'\nEOF\n'hidden'\n", 3, 3,
         {"a", "(old)", "(old)"}},
        {"a text without EOF ends at its last byte", "#3\n'a'\n'b'", 3, 3, {"a", "b", "(old)"}},
        {"CR LF line ends", "#2\r\n'x'\r\n\r\n'y'\r\nEOF\r\n", 2, 2, {"x", "y"}},
        {"LF CR line ends", "#2\n\r'x'\n\r\n\r'y'\n\rEOF\n\r", 2, 2, {"x", "y"}},
        {"CR line ends", "#2\r'x'\r'y'\rEOF\r", 2, 2, {"x", "y"}},
        {"a section number is rounded", "#8.6\n'nine'\nEOF\n", 9, 1, {"nine"}},
        {"a missing section reads ---", "#1\n'one'\nEOF\n", 6, 2, {"---", "---"}},
        {"section numbers beyond 300 are ignored", "#301\n'x'\n#-2\n'y'\nEOF\n", 300, 1, {"---"}},
        {"lines after EOF are not indexed", "#1\n'one'\nEOF\n#2\n'two'\n", 2, 1, {"---"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.text);
        EXPECT_EQ(Read(c.section, c.count), c.expected);
    }
}

// Three lines are asked of a section that has two: the comment is skipped and the #1 line fills
// the third slot as "---", so the running on is compared for the three kinds of line end as well.
TEST_F(LanguageTextTest, LineEndsReadAlike) {
    const std::string lf = "#0\n'Title'\n'Sub'\n/* c */\n#1\n'&File'\nEOF\n";
    std::string crlf, lfcr;
    for (char ch : lf) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        lfcr += ch == '\n' ? std::string("\n\r") : std::string(1, ch);
    }
    Use(lf);
    const Lines a = Read(0, 3);
    // A copy, because the next Use rebuilds the table.
    const auto offsets = LanguageSectionOffset;
    Use(crlf);
    EXPECT_EQ(Read(0, 3), a);
    Use(lfcr);
    EXPECT_EQ(Read(0, 3), a);
    EXPECT_EQ(a, (Lines{"Title", "Sub", "---"}));
    EXPECT_GT(offsets[1], offsets[0]);
}

// Lines come out in UTF-8: a text in code page 1252 is converted as it is read, a UTF-8 text
// is taken as it is, and the sections after converted lines are still found.
TEST_F(LanguageTextTest, WesternCodePageTextsComeOutInUtf8) {
    // The literals are split after some hex escapes because an escape takes in as many hex digits
    // as follow: without the break, the "e" after \xDF would become part of the number.
    const ReaderCase cases[] = {
        {"code page 1252", "#5\n'Gr\xF6\xDF" "e \xE4 \x80 \x84" "a\x93'\nEOF\n", 5, 1,
         {"Gr\u00F6\u00DF" "e \u00E4 \u20AC \u201E" "a\u201C"}},
        {"UTF-8", "#5\n'Gr\xC3\xB6\xC3\x9F" "e \xC3\xA4'\nEOF\n", 5, 1, {"Gr\u00F6\u00DF" "e \u00E4"}},
        {"a section after converted lines", "#5\n'\xE4\xE4\xE4\xE4'\n#6\n'\xFC" "ber'\nEOF\n", 6, 1, {"\u00FC" "ber"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.text);
        EXPECT_EQ(Read(c.section, c.count), c.expected);
    }
    // The line buffer counts characters: 700 letters of two bytes each stay whole.
    Use("#5\n'" + std::string(700, '\xE4') + "'\nEOF\n");
    std::string expected;
    // Each of the 700 bytes in the file becomes two in UTF-8, so 1400 bytes have to come back.
    for (int i = 0; i < 700; ++i) expected += "\u00E4";
    EXPECT_EQ(Read(5, 1)[0], expected);
}

// The rest of a cut line is skipped, not handed out as a further line, so the second slot gets
// "next" and not more of the x run.
TEST_F(LanguageTextTest, OverlongLineIsCutAtTheBuffer) {
    const std::string longText(2000, 'x');
    Use("#5\n'" + longText + "'\n'next'\nEOF\n");
    const Lines got = Read(5, 2);
    // The closing apostrophe lies beyond the buffer: the line reads "---", the next line is intact.
    EXPECT_EQ(got[0], "---");
    EXPECT_EQ(got[1], "next");
    Use("#5\n'" + std::string(700, 'y') + "'\nEOF\n");
    EXPECT_EQ(Read(5, 1)[0], std::string(700, 'y'));
}

TEST_F(LanguageTextTest, ChannelContinuesWhereTheLastReadStopped) {
    Use("#1\n'a'\n'b'\n#2\n'c'\n#250\n'after'\nEOF\n");
    ASSERT_TRUE(OpenLanguageText());
    SeekLanguageSection(1);
    // Reads on from the current position without seeking. The second call therefore starts at 'b',
    // and its second slot meets the #2 line and gets "---".
    ReadLanguageLines(0, 0);
    EXPECT_EQ(LanguageLine[0], "a");
    ReadLanguageLines(0, 1);
    EXPECT_EQ(LanguageLine[0], "b");
    EXPECT_EQ(LanguageLine[1], "---");
    SeekLanguageSection(2);
    // The single-line reader returns the line as it stands in the text, with its apostrophes, and
    // also hands out section lines and EOF.
    EXPECT_EQ(ReadLanguageLine(), "'c'");
    EXPECT_EQ(ReadLanguageLine(), "#250");
    EXPECT_EQ(ReadLanguageLine(), "'after'");
    EXPECT_EQ(ReadLanguageLine(), "EOF");
    // After EOF the position has moved to section 250.
    EXPECT_EQ(ReadLanguageLine(), "'after'");
    CloseLanguageText();
}

TEST_F(LanguageTextTest, DamagedTextsAreReadWithinBounds) {
    // Random lines of section marks (some out of range), apostrophes, comments, long runs and
    // every kind of line end, often without EOF: the index and the reads stay in their tables.
    std::mt19937 rng(7);
    // The numbers cover both sides of the range 0 to 300, a fraction and a value too large for an
    // int.
    const std::string pieces[] = {"#", "#12", "#-5", "#400", "#99999999999", "#2.5", "'", "''", "'x'",
                                  "/*", "EOF", " ", "\r", "\n", "\r\n", "\n\r", "#232", "#250"};
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            // About one piece in 25 is preceded by a run of up to 1599 equal letters, long enough
            // to overflow the line buffer.
            if (rng() % 25 == 0) text += std::string(rng() % 1600, 'a' + static_cast<char>(rng() % 26));
            text += pieces[rng() % std::size(pieces)];
        }
        Use(text);
        ASSERT_EQ(LanguageSectionOffset.size(), 301u);
        ASSERT_EQ(CommonText.size(), 80u);
        // The index has 301 entries, for sections 0 to 300, so -1 and 301 ask just outside both
        // ends.
        for (int sec : {-1, 0, 12, 232, 250, 300, 301}) {
            ReadLanguageSection(sec, 0, 200);
            ASSERT_EQ(LanguageLine.size(), 201u);
            for (int k = 0; k <= 200; ++k) ASSERT_LE(LanguageLine[k].size(), 766u);
        }
    }
}

TEST_F(LanguageTextTest, CommonTextIsSection232) {
    std::string text = "#0\n'T'\n#232\n";
    for (int i = 1; i <= 80; ++i) text += "'c" + std::to_string(i) + "'\n";
    text += "#233\n'z'\nEOF\n";
    Use(text);
    ASSERT_EQ(CommonText.size(), 80u);
    EXPECT_EQ(CommonText[0], "c1");
    EXPECT_EQ(CommonText[79], "c80");
    // A short section 232 runs on into the next section's lines, as every reader does.
    Use("#232\n'only'\n#233\n'z'\nEOF\n");
    EXPECT_EQ(CommonText[0], "only");
    EXPECT_EQ(CommonText[1], "---");
    EXPECT_EQ(CommonText[2], "z");
    // The earlier text put "c4" here. Reading "---" shows that entries beyond EOF are reset when
    // the index is rebuilt, not left over.
    EXPECT_EQ(CommonText[3], "---");
}

TEST_F(LanguageTextTest, MissingTextShowsTheAlertAndEndsTheProgram) {
    LanguageFilePath = (dir_ / "no-such-text.txt").string();
    // Opening reports a missing file only through its result; the alert and the exit come from
    // BuildLanguageIndex.
    EXPECT_FALSE(OpenLanguageText());
    // The box is answered by the hook and reported on stderr, where the death test reads it.
    plat::SetMessageBoxHook([](const plat::MessageBoxSpec& box) -> std::optional<int> {
        std::fprintf(stderr, "BOX<%s><%s><%zu>\n", box.text.c_str(),
                     box.captions.empty() ? "" : box.captions[0].c_str(), box.captions.size());
        return plat::kIdOk;
    });
    // The call runs in a child process, so its exit does not end the test run. The first dot in
    // the pattern is left unescaped and matches whichever single character separates the two
    // sentences.
    EXPECT_EXIT(BuildLanguageIndex(), ::testing::ExitedWithCode(1),
                "BOX<Cannot find language file!.New installation recommend\\.><   OK   ><1>");
    // The hook is global, so it is removed again to keep later tests from getting its answer.
    plat::SetMessageBoxHook(nullptr);
}

}  // namespace

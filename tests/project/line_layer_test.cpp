/*
 * Checks a line-based file layer byte by byte, in its normal form and in its undo form. The
 * fixture works in two directions: one helper sends lines through the layer and returns the
 * finished file's bytes, the other stores given bytes and opens them for the layer's readers. Both
 * steer the layer through shared globals, so the line form, the write budget and the failure flag
 * are set before a file is opened. The calls report back through further globals for the end of
 * the file, damage and the system error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "project_test_support.h"

namespace {

using qvtest::ReadBytes;
using qvtest::WriteBytes;

class LineLayerTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    // Writes through the layer in the given form and returns the bytes of the finished file.
    std::string Written(bool undoForm, const std::function<void()>& write, std::int32_t budget = 1 << 30) {
        const std::string p = Path("out.txt");
        WriteFailed = 0;
        // The default of 1 << 30, about a billion bytes, keeps the budget out of the way of tests
        // that are not about it.
        WriteBudget = budget;
        UndoFormActive = undoForm;
        EXPECT_TRUE(OpenFileForWriting(p));
        write();
        // The close comes before the bytes are read, because a write can still fail there and
        // leave the old file in place.
        CloseFileChannel(1);
        // The form is a global, so it goes back to normal here; a later call in the same test
        // would otherwise inherit it.
        UndoFormActive = false;
        return ReadBytes(p);
    }
    // Opens the bytes for reading in the given form.
    void Reading(const std::string& bytes, bool undoForm) {
        // The file stays open and the form stays set when this returns, because the reader calls
        // that follow in the test depend on both.
        WriteBytes(Path("in.txt"), bytes);
        UndoFormActive = undoForm;
        // In a helper, ASSERT_TRUE ends the helper alone; the calling test runs on after a failed
        // open.
        ASSERT_TRUE(OpenFileForReading(Path("in.txt")));
    }
};

// The normal line end is LF and then CR, so the CR is the last byte in both forms. The results
// below fit a reader that stops at the CR and, in the normal form, drops the one character before
// it.
TEST_F(LineLayerTest, LinesEndInLfCrOrInCrAloneInTheUndoForm) {
    EXPECT_EQ(Written(false, [] { WriteFileLine(""); }), "\n\r");
    EXPECT_EQ(Written(true, [] { WriteFileLine(""); }), "\r");
    EXPECT_EQ(Written(false, [] { WriteFileLine(">EOF"); }), ">EOF\n\r");

    Reading("\n\r", false);
    EXPECT_EQ(ReadFileLine(), "");
    // A normal-form line read in the undo form keeps its LF; a normal line without its LF
    // loses its last character.
    Reading("abc\n\r", true);
    EXPECT_EQ(ReadFileLine(), "abc\n");
    Reading("abc\r", false);
    EXPECT_EQ(ReadFileLine(), "ab");
}

TEST_F(LineLayerTest, TextLinesComeInUtf8AndOlderCodePageLinesAreConverted) {
    EXPECT_EQ(Written(false, [] { WriteFileLine("Gr\u00F6\u00DF" "e \u20AC"); }), "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\n\r");
    // The second and third lines are not valid UTF-8, so they are taken as single-byte text. Byte
    // 0x80 must come back as the euro sign, its place in Windows-1252; in Latin-1 it would be a
    // control character.
    Reading("Gr\xC3\xB6\xC3\x9F" "e\n\rGr\xF6\xDF" "e \x80\n\rW\xFC" "rfel", false);
    EXPECT_EQ(ReadFileLine(), "Gr\u00F6\u00DF" "e");
    EXPECT_EQ(ReadFileLine(), "Gr\u00F6\u00DF" "e \u20AC");
    // No line end was found here, so no character is dropped, unlike the line that ended in a CR
    // without its LF.
    EXPECT_EQ(ReadFileLine(), "W\u00FC" "rfel");  // the last line, cut short
}

// The undo form writes the 32-bit two's complement pattern in capital hex digits without padding,
// so 31 gives 1F and -1 gives FFFFFFFF. Reading must turn patterns from 80000000 upwards back into
// negative numbers.
TEST_F(LineLayerTest, IntegersInDecimalAndInTheUndoFormsHexadecimal) {
    struct Case {
        std::int32_t value;
        const char* normal;
        const char* undo;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {31, "31", "1F"},
        {-1, "-1", "FFFFFFFF"},
        {65535, "65535", "FFFF"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647", "7FFFFFFF"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648", "80000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Written(false, [&] { WriteIntLine(c.value); }), std::string(c.normal) + "\n\r");
        EXPECT_EQ(Written(true, [&] { WriteIntLine(c.value); }), std::string(c.undo) + "\r");
        Reading(std::string(c.undo) + "\r", true);
        EXPECT_EQ(ReadIntLine(), c.value);
        Reading(std::string(c.normal) + "\n\r", false);
        EXPECT_EQ(ReadIntLine(), c.value);
    }
    // Each field is converted on its own: 10 is A, -2 is 2^32 - 2 or FFFFFFFE, and 255 is FF.
    EXPECT_EQ(Written(true, [] { WriteIntTripleLine(10, -2, 255); }), "A;FFFFFFFE;FF\r");
    Reading("A;FFFFFFFE;FF\r", true);
    std::int32_t a, b, c;
    ReadIntTripleLine(a, b, c);
    EXPECT_EQ(std::vector<std::int32_t>({a, b, c}), std::vector<std::int32_t>({10, -2, 255}));
}

TEST_F(LineLayerTest, RealsRoundedToTenPlacesInTheirShortestText) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.123456789012, "0.123456789"},
        {1.0, "1"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {0.00000000004, "0"},
        {0.00000000006, "0.0000000001"},
        {123456.75, "123456.75"},
        {1e15, "1e+15"},
        {1e14, "100000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Written(false, [&] { WriteRealLine(c.value); }), std::string(c.text) + "\n\r");
        EXPECT_EQ(Written(true, [&] { WriteRealLine(c.value); }), std::string(c.text) + "\r");
    }
    EXPECT_EQ(Written(false, [] { WriteRealTripleLine(0.5, -1, 2.25); }), "0.5;-1;2.25\n\r");
}

TEST_F(LineLayerTest, NumbersIgnoreAGermanLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the pointer from setlocale may no longer be valid after the next
    // call that changes the locale.
    const std::string saved = before ? before : "C";
    // setlocale returns null for a locale that is not installed, so the second spelling is tried
    // only if the first one fails.
    bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE");
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale takes ownership of the facet and deletes it with its last copy, so there is
    // no delete here.
    std::locale savedGlobal = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(Written(false, [] { WriteRealPairLine(1.5, -0.25); }), "1.5;-0.25\n\r");
    Reading("2.75;1e2;-.5\n\r", false);
    double x, y, z;
    ReadRealTripleLine(x, y, z);
    // EXPECT is used rather than ASSERT so that a wrong value does not leave the test before both
    // locales are restored.
    EXPECT_EQ(x, 2.75);
    EXPECT_EQ(y, 100.0);
    EXPECT_EQ(z, -0.5);
    // The C++ locale goes back first. Installing a named locale also sets the C locale, which
    // would undo the LC_NUMERIC setting if that were restored earlier.
    std::locale::global(savedGlobal);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german) GTEST_LOG_(INFO) << "no German C locale here; the C++ locale alone was German";
}

// An integer line is read as a real and rounded, so 2.6 gives 3 and 1e3 gives 1000. Text after the
// number is ignored for the value, and an empty line gives 0.
TEST_F(LineLayerTest, IntegerAndFacetReadersAsTheLinesSay) {
    struct IntCase {
        const char* line;
        std::int32_t value;
    };
    for (const IntCase& c : {IntCase{"2.4", 2}, {"2.6", 3}, {"-7", -7}, {"", 0}, {"1e3", 1000}, {"+12x", 12}}) {
        SCOPED_TRACE(c.line);
        Reading(std::string(c.line) + "\n\r", false);
        EXPECT_EQ(ReadIntLine(), c.value);
    }
    struct FacetCase {
        const char* line;
        std::int32_t a, b, c;
        int d, e;
    };
    const FacetCase facets[] = {
        {"5;6;7", 5, 6, 7, 0, 0},
        {"5;6;7;3", 5, 6, 7, 3, 0},
        {"5;6;7;3;1", 5, 6, 7, 3, 1},
    };
    for (const FacetCase& f : facets) {
        SCOPED_TRACE(f.line);
        Reading(std::string(f.line) + "\n\r", false);
        std::int32_t a, b, c;
        // These start without a value, so the zeros expected for short facet lines must come from
        // the reader itself.
        std::uint8_t d, e;
        ReadFacetLine(a, b, c, d, e);
        EXPECT_EQ(std::vector<int>({a, b, c, d, e}), std::vector<int>({f.a, f.b, f.c, f.d, f.e}));
    }
    Reading("70000;-3\n\r", false);
    std::int16_t s1, s2;
    ReadShortPairLine(s1, s2);
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(s1, static_cast<std::int16_t>(70000));
    EXPECT_EQ(s2, -3);
}

TEST_F(LineLayerTest, TheBudgetStopsTheLineThatWouldUseItUp) {
    // 8 characters need 10 bytes: nothing is written. 7 characters write 9 bytes, 1 is left.
    std::int32_t left = 0;
    // The remaining budget is taken inside the callback, between the write and the close.
    EXPECT_EQ(Written(false, [&] { WriteFileLine("ABCDEFG"); left = WriteBudget; }, 10), "ABCDEFG\n\r");
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(WriteFailed);

    const std::string p = Path("out.txt");
    WriteBytes(p, "old project");
    WriteFailed = 0;
    WriteBudget = 10;
    ASSERT_TRUE(OpenFileForWriting(p));
    // With its two line-end bytes this line needs exactly the 10 that are left. Reaching zero
    // already counts as running out, so the line is refused and the budget is set to 0.
    WriteFileLine("ABCDEFGH");
    EXPECT_TRUE(WriteFailed);
    EXPECT_EQ(WriteBudget, 0);
    WriteFileLine("A");  // dropped after the failure, the budget untouched
    EXPECT_EQ(WriteBudget, 0);
    CloseFileChannel(1);
    EXPECT_EQ(ReadBytes(p), "old project");
    EXPECT_EQ(qvtest::CountFiles(Dir()), 2);  // the text file and the old project only
}

TEST_F(LineLayerTest, AFailedWriteLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        std::int64_t failAfter;  // bytes before writes fail, as on a full disk; -1 never
        bool closeFails;
        int error;  // the system's error code the layer keeps for the message
    };
    // The first line takes 16 + 2 = 18 bytes, so a limit of 7 breaks off in the middle of it.
    const Case cases[] = {{"disk full partway", 7, false, ENOSPC},
                          {"nothing written", 0, false, ENOSPC},
                          {"failure at the close", -1, true, EIO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = Path("scene.qvo");
        WriteBytes(p, "the old scene\n\r");
        plat::SetWriteFailureAfter(c.failAfter);
        plat::SetCloseFailure(c.closeFails);
        WriteFailed = 0;
        WriteBudget = 1 << 30;
        ASSERT_TRUE(OpenFileForWriting(p));
        WriteFileLine("BRVK3D-QV-BIN010");
        WriteFileLine(">EOF");
        CloseFileChannel(1);
        // The flag is checked after the close because the third case has no failure before that
        // point.
        EXPECT_TRUE(WriteFailed);
        EXPECT_EQ(WriteErrorCode, c.error);
        EXPECT_FALSE(FileOpen);
        EXPECT_EQ(ReadBytes(p), "the old scene\n\r");
        EXPECT_EQ(qvtest::CountFiles(Dir()), 2);  // no temporary file is left behind
        // The simulated failures stay switched on until they are reset, and would spoil the good
        // write after the loop.
        plat::SetWriteFailureAfter(-1);
        plat::SetCloseFailure(false);
    }
    // A good write replaces the old file.
    EXPECT_EQ(Written(false, [] { WriteFileLine("new"); }), "new\n\r");
    // The last case left EIO behind, so a 0 here shows that a later good write does not keep the
    // old code.
    EXPECT_EQ(WriteErrorCode, 0);
    // A folder that is gone cannot take the file.
    WriteFailed = 0;
    EXPECT_FALSE(OpenFileForWriting(Path("gone/scene.qvo")));
    EXPECT_TRUE(WriteFailed);
    EXPECT_EQ(WriteErrorCode, ENOENT);
    CloseFileChannel(1);
}

// The readers keep reading a damaged file, but a value they cannot read marks it, so that its
// owner can tell the user.
TEST_F(LineLayerTest, ValuesThatAreNoNumbersMarkTheFileDamaged) {
    enum Reader { Int, Real, RealTriple, IntPair, Facet, Text };
    struct Case {
        const char* line;
        Reader reader;
        bool undoForm;
        bool damaged;
    };
    // Damage is judged more strictly than the value: "+12x" still reads as 12 and an empty line as
    // 0, yet both mark the file. So do a missing digit, as in "1e", and a wrong number of fields,
    // as in two or four where three belong.
    const Case cases[] = {
        {"12", Int, false, false},
        {" 5", Int, false, false},
        {"2.5", Int, false, false},
        {"-.5", Real, false, false},
        {"1e-05", Real, false, false},
        {"7.", Real, false, false},
        {"1;-2.25;3e2", RealTriple, false, false},
        {"FFFFFFFF", Int, true, false},
        {"5;6;7", Facet, false, false},
        {"5;6;7;3;1", Facet, false, false},
        {"a name", Text, false, false},
        {"Stra\xDF"
         "e",
         Text, false, false},  // an older file's code page
        {"", Int, false, true},
        {"+12x", Int, false, true},
        {"1e", Real, false, true},
        {".", Real, false, true},
        {"1;2", RealTriple, false, true},
        {"1;2;3;4", RealTriple, false, true},
        {"3", IntPair, false, true},
        {"12G", Int, true, true},
        {"5;x;7", Facet, false, true},
        {"a\x01name", Text, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Reading(std::string(c.line) + (c.undoForm ? "\r" : "\n\r"), c.undoForm);
        // An earlier case may have set the flag, so this also shows that opening a file clears it.
        EXPECT_FALSE(FileDamageFound);
        double x, y, z;
        std::int32_t a, b, d;
        std::uint8_t e, f;
        switch (c.reader) {
            case Int:
                ReadIntLine();
                break;
            case Real:
                ReadRealLine();
                break;
            case RealTriple:
                ReadRealTripleLine(x, y, z);
                break;
            case IntPair:
                ReadIntPairLine(a, b);
                break;
            case Facet:
                ReadFacetLine(a, b, d, e, f);
                break;
            case Text:
                ReadFileLine();
                break;
        }
        EXPECT_EQ(FileDamageFound, c.damaged);
        CloseFileChannel(1);
        UndoFormActive = false;
    }
    // A zero byte inside a line is no text either.
    Reading(std::string("ab\0c\n\r", 6), false);
    ReadFileLine();
    EXPECT_TRUE(FileDamageFound);
    CloseFileChannel(1);
}

TEST_F(LineLayerTest, UnknownTypedBlocksAndThumbnailsAreSkipped) {
    // 48 bytes of doubles holding LF, CR and ">" must not be taken for lines.
    std::string raw(48, '\0');
    raw[3] = '\n';
    raw[10] = '\r';
    raw[20] = '>';
    raw[47] = '\r';
    // The count of 6 stands for 6 * 8 = 48 raw bytes, and the next key follows them directly
    // without a line end.
    Reading(">UNKNOWN_KEY\n\r>DOUBLE\n\r6\n\r" + raw + ">NEXT\n\r", false);
    EXPECT_EQ(ReadFileLine(), ">UNKNOWN_KEY");
    std::string type = ReadFileLine();
    // The caller has already read the type line; the skip itself reads the count and passes over
    // the elements.
    ASSERT_TRUE(SkipTypedBlock(type));
    EXPECT_EQ(ReadFileLine(), ">NEXT");
    // The file holds no such line. At its end the reader hands out ">EOF" itself, and
    // FileEndReached tells this from a real one.
    EXPECT_EQ(ReadFileLine(), ">EOF");
    EXPECT_TRUE(FileEndReached);

    // A block that claims more than the file holds ends the reading.
    Reading(">INTEGER\n\r5\n\r" + std::string(12, 'x') + ">NEXT\n\r", false);
    // Five integers of four bytes need 20 bytes, but only 12 + 7 = 19 follow the count.
    EXPECT_FALSE(SkipTypedBlock(ReadFileLine()));
    EXPECT_TRUE(FileEndReached);
    EXPECT_EQ(ReadFileLine(), ">EOF");

    // A thumbnail written, read back and skipped.
    std::vector<std::uint8_t> pixels(2 * 3 * 3);
    // The 18 values run from 0 to 221 without a repeat, so a misplaced byte shows. The second one
    // is 13, a CR, which must not end a line.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 13);
    const std::string bytes = Written(false, [&] {
        WriteThumbnail(2, 3, pixels);
        WriteFileLine(">EOF");
    });
    EXPECT_EQ(bytes, ">THUMBNAIL_RGB\n\r2;3\n\r" + std::string(pixels.begin(), pixels.end()) + ">EOF\n\r");
    Reading(bytes, false);
    ASSERT_EQ(ReadFileLine(), ">THUMBNAIL_RGB");
    int w = 0, h = 0;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadThumbnail(w, h, back));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, pixels);
    EXPECT_EQ(ReadFileLine(), ">EOF");
    EXPECT_FALSE(FileEndReached);
    // Cutting 10 bytes removes the 6 of the ">EOF" line and the last 4 of the 18 pixel bytes.
    Reading(bytes.substr(0, bytes.size() - 10), false);
    ReadFileLine();
    EXPECT_FALSE(SkipThumbnail());
    EXPECT_TRUE(FileEndReached);
}

TEST_F(LineLayerTest, TypedBlocksCarryTheirCountAndRawElements) {
    const std::int16_t words[3] = {1, -1, 0x0A0D};
    const std::string bytes = Written(true, [&] { WriteTypedBlock(">FACETFLAGS", ">WORD", 3, words); });
    // The elements are stored low byte first, so 0x0A0D becomes a CR and an LF inside the raw
    // data. The explicit length of 6 is needed because the second byte is zero.
    EXPECT_EQ(bytes, std::string(">FACETFLAGS\r>WORD\r3\r") + std::string("\x01\x00\xff\xff\x0d\x0a", 6));
    Reading(bytes, true);
    EXPECT_EQ(ReadFileLine(), ">FACETFLAGS");
    EXPECT_EQ(TypedBlockElementSize(ReadFileLine()), 2);
    EXPECT_EQ(ReadIntLine(), 3);
    std::int16_t back[3] = {};
    ASSERT_TRUE(ReadRawBytes(back, sizeof back));
    EXPECT_EQ(std::memcmp(back, words, sizeof words), 0);
    // The block was the last thing in the file, so even one more byte cannot be read.
    EXPECT_FALSE(ReadRawBytes(back, 1));
}

// The line end after the 16 characters is taken too, two bytes in the normal form and one in the
// undo form, so the next read starts at VERSION. A file shorter than the magic gives an empty
// string.
TEST_F(LineLayerTest, TheMagicIsReadRawWithItsLineEnd) {
    Reading("BRVK3D-QV-BIN010\n\rVERSION\n\r", false);
    EXPECT_EQ(ReadFileMagic(16), "BRVK3D-QV-BIN010");
    EXPECT_EQ(ReadFileLine(), "VERSION");
    Reading("BRVK3D-QV-UOBSEL\rVERSION\r", true);
    EXPECT_EQ(ReadFileMagic(16), "BRVK3D-QV-UOBSEL");
    EXPECT_EQ(ReadFileLine(), "VERSION");
    Reading("BRVK3D", false);
    EXPECT_EQ(ReadFileMagic(16), "");
    EXPECT_TRUE(FileEndReached);
}

TEST_F(LineLayerTest, AFileCutInsideALineEndsTheReading) {
    Reading(">KEY\n\r12", false);
    EXPECT_EQ(ReadFileLine(), ">KEY");
    EXPECT_FALSE(FileEndReached);
    // The unfinished last line still delivers its value; the end flag is set by the same read, so
    // a caller must not discard the value because of it.
    EXPECT_EQ(ReadIntLine(), 12);
    EXPECT_TRUE(FileEndReached);
    EXPECT_EQ(ReadFileLine(), ">EOF");
    EXPECT_FALSE(OpenFileForReading(Path("missing.qvo")));
    EXPECT_FALSE(FileOpen);
}

}  // namespace

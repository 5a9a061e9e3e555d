// RAW files: the line reader, the import of named and unnamed objects with its closing steps, the
// refusal of damaged files before the scene is touched, and the export read back by our own
// import, by a small reader of the layout here, and by an independent program where it is there.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "../external_tools.h"
#include "exchange/raw_file.h"
#include "exchange_fixture.h"
#include "platform/font/text_encoding.h"
#include "project/file_channels.h"
#include "ui/language_text.h"

namespace exchange_test {
namespace {

// The channel is opened and closed here, while ReadRawLine leaves its results in the Raw globals,
// so they are copied after each call.
class RawLines : public ExchangeTest {
protected:
    struct Line {
        // One less than the number of words for the short lines tested here: -1 for an empty line,
        // 0 for one word, 2 for three. Nine words or more give 9, the mark of a triangle.
        int count;
        std::string text;
        bool end;
        // Lets EXPECT_EQ compare whole lists of lines.
        bool operator==(const Line&) const = default;
    };
    // Every line of the bytes as ReadRawLine gives it.
    std::vector<Line> Lines(const std::string& bytes) {
        EXPECT_TRUE(OpenFileForReading(Write("lines.raw", bytes), 1));
        std::vector<Line> lines;
        // The line is stored before the end flag is tested, because the last read can bring text
        // and the end together. The bound of 100 stops a reader that would not report the end.
        do {
            ReadRawLine();
            lines.push_back({RawTokenCount, RawLineText, RawEndOfFile != 0});
        } while (!RawEndOfFile && lines.size() < 100);
        CloseFileChannel(1);
        return lines;
    }
};

// A line end takes at most two characters, so CR CR and LF CR each end one line, while CR LF CR LF
// leaves an empty line between. A file that closes with a line end gives one more read, empty and
// with the end flag set; without it the flag comes with the last text.
TEST_F(RawLines, CountValuesAndEndAtEveryKindOfLineEnd) {
    using L = std::vector<Line>;
    const std::string nine = "1 2 3 4 5 6 7 8 9";
    // 150 + 1 + 149 characters, to show that a long line is not cut.
    const std::string long300 = std::string(150, 'a') + " " + std::string(149, 'b');
    struct Case {
        const char* what;
        std::string bytes;
        L lines;
    } cases[] = {
        {"nine numbers", nine + "\r\n", {{9, nine, false}, {-1, "", true}}},
        {"a one-word name", "Cube\n", {{0, "Cube", false}, {-1, "", true}}},
        {"a name of two words", "Big Cube\n", {{1, "Big Cube", false}, {-1, "", true}}},
        {"three numbers", "1 2 3\n", {{2, "1 2 3", false}, {-1, "", true}}},
        {"ten numbers", nine + " 10\n", {{9, nine + " 10", false}, {-1, "", true}}},
        {"runs of blanks", "  1  2 3 4 5 6 7 8   9  \n", {{9, "  1  2 3 4 5 6 7 8   9  ", false}, {-1, "", true}}},
        {"CR, LF, CR LF, LF CR and CR CR end a line",
         "a\rb\nc\r\nd\n\re\r\rf",
         {{0, "a", false}, {0, "b", false}, {0, "c", false}, {0, "d", false}, {0, "e", false}, {0, "f", true}}},
        {"an empty line between",
         "a\r\n\r\nb\r\n",
         {{0, "a", false}, {-1, "", false}, {0, "b", false}, {-1, "", true}}},
        {"a 300-character line whole", long300 + "\n", {{1, long300, false}, {-1, "", true}}},
        {"a last line without an end", "T\n" + nine, {{0, "T", false}, {9, nine, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lines(c.bytes), c.lines);
    }
}

// The ninth value gets "9.25 10 x" and reads 9.25 from its start; "abc" has no number and gives 0.
TEST_F(RawLines, ValuesAreTheNumbersAtTheStartOfEachAndTheRestIsTheNinth) {
    OpenFileForReading(Write("v.raw", "-1.5 2e1 abc 4 5 6 7 8 9.25 10 x\n"), 1);
    ReadRawLine();
    CloseFileChannel(1);
    // Must hold before the values are looked at, since a line that is no triangle need not have
    // filled them.
    ASSERT_EQ(RawTokenCount, 9);
    const double expected[] = {-1.5, 20, 0, 4, 5, 6, 7, 8, 9.25};
    // RawValue counts from 1, the expected array from 0.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(RawValue[k], expected[k - 1]) << k;
    // A word without a number counts as 0 and so does not make the line non-finite.
    EXPECT_TRUE(RawValuesFinite);
}

class RawImport : public ExchangeTest {
protected:
    // Returns just the objects read. After a merge they follow those already there; after a
    // replacement the old count means nothing and they follow the default objects of the new
    // scene.
    std::vector<MeshOut> Import(const std::string& name, const std::string& text, int replace = 0) {
        // Taken before the import changes the count.
        const int base = ObjectCount;
        CurrentFilePath = Write(name, text);
        ReplaceScene = static_cast<std::uint8_t>(replace);
        ImportRawFile();
        return MeshesAfter(replace ? DefaultObjects() : base);
    }
    // The objects of a new scene (camera, background, lights).
    static int DefaultObjects() { return 4; }
};

std::vector<std::string> Names(const std::vector<ExchangeTest::MeshOut>& meshes) {
    std::vector<std::string> names;
    for (const auto& m : meshes) names.push_back(m.name);
    return names;
}

// An object named after the file is begun at once and given up if a name line comes before its
// first triangle; the same happens to a name followed directly by another. "1 2 3" is no triangle,
// as it lacks nine values, and so names an object. In the code page 1252 case the literal is split
// after \xDF, because the e that follows is a hex digit and would be drawn into the escape.
TEST_F(RawImport, ObjectsTakeTheirNamesFromTheFileOrItsLines) {
    const std::string t1 = "0 0 0 1 0 0 0 1 0\n", t2 = "1 0 0 0 1 0 1 1 0\n";
    const std::string name300 = std::string(300, 'n');
    struct Case {
        const char* what;
        std::string file, text;
        std::vector<std::string> names;
        std::vector<int> facets;
    } cases[] = {
        {"no name line: named after the file", "Tri.Angles.raw", t1 + t2, {"Tri.Angles"}, {2}},
        {"a first name line drops the file's object", "x.raw", "Cube\n" + t1 + t2, {"Cube"}, {2}},
        {"of two names in a row the first is dropped", "x.raw", "First\nSecond\n" + t1, {"Second"}, {1}},
        {"three numbers name an object", "x.raw", t1 + "1 2 3\n" + t2, {"x", "1 2 3"}, {1, 1}},
        {"a name is trimmed and kept to 255 characters",
         "x.raw",
         "  " + name300 + "  \n" + t1,
         {name300.substr(0, 255)},
         {1}},
        {"a name in code page 1252",
         "x.raw",
         "Gr\xFC\xDF"
         "e\n" +
             t1,
         {"Grüße"},
         {1}},
        {"a triangle whose third corner is its first is passed over", "x.raw", t1 + "0 0 0 1 1 1 0 0 0\n" + t2, {"x"},
         {2}},
        {"a triangle whose second corner is its third is passed over", "x.raw", t1 + "0 0 0 1 1 1 1 1 1\n" + t2, {"x"},
         {2}},
        {"a triangle whose second corner is its first is passed over", "x.raw", t1 + "2 2 2 2 2 2 0 1 0\n" + t2, {"x"},
         {2}},
        {"an object of such triangles only is dropped", "x.raw", t1 + "Flat\n5 5 5 5 5 5 6 6 6\n", {"x"}, {1}},
        {"a last triangle without a line end", "x.raw", t1 + "1 0 0 0 1 0 1 1 0", {"x"}, {2}},
        {"blank lines between are passed over",
         "x.raw",
         "\n\nA\r\n\r\n" + t1 + "\r\n   \r\nB\r\n" + t2,
         {"A", "B"},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto meshes = Import(c.file, c.text);
        EXPECT_EQ(Names(meshes), c.names);
        // The facet counts show that a triangle with a repeated corner was left out while its
        // neighbours stayed.
        std::vector<int> facets;
        for (const auto& m : meshes) facets.push_back(static_cast<int>(m.triangles.size()));
        EXPECT_EQ(facets, c.facets);
    }
    // Both kinds of slash end the folder part, and only the last extension is taken off, so a dot
    // inside the name survives.
    EXPECT_EQ(RawFileObjectName("C:\\models\\car.body.raw"), "car.body");
    EXPECT_EQ(RawFileObjectName("dir/Tri.Angles.raw"), "Tri.Angles");
    EXPECT_EQ(RawFileObjectName("noext"), "noext");
}

TEST_F(RawImport, OpenStartsAtFrameZeroWithOneStepAndMergeKeepsTheFrame) {
    // Entries 78 and 43 of CommonText are read below.
    ASSERT_GT(CommonText.size(), 78u);
    AddMesh("old", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    // The order of the cases matters. Opening replaces the scene, which gives 4 default objects +
    // 1 = 5, and the merge then adds to that scene and gives 6.
    struct Case {
        int replace;
        int frameAfter;
        std::size_t step;
        bool modified;
        int objects;  // after the import
    } cases[] = {{1, 0, 78, false, 5}, {0, 7, 43, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace ? "open" : "merge");
        // Both runs start from frame 7 and a modified scene: opening must reset both, merging must
        // keep both.
        CurrentFrame = 7;
        SceneModified = 255;
        const int steps = UndoStepCount;
        const auto meshes = Import("part.raw", "0 0 0 1 0 0 0 1 0\n", c.replace);
        EXPECT_EQ(CurrentFrame, c.frameAfter);
        EXPECT_EQ(SceneModified != 0, c.modified);
        EXPECT_EQ(ObjectCount, c.objects);
        EXPECT_EQ(ObjectName[ObjectCount], "part");
        // The number of undo steps is compared for a merge only; the name of the current step is
        // checked for both.
        if (!c.replace) {
            EXPECT_EQ(UndoStepCount, steps + 1);
        }
        EXPECT_EQ(UndoStepName[UndoPosition], CommonText[c.step]);
        // The closing steps of the import leave the new object visible and two-sided.
        EXPECT_EQ(ObjectVisible(ObjectGroup, ObjectCount), 1);
        EXPECT_TRUE(ObjectTwoSided[ObjectCount]);
        EXPECT_EQ(QueuedMessageCount, 0);
    }
}

TEST_F(RawImport, DamagedFilesAreRefusedWithOneMessageAndTheSceneAsItWas) {
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    // The length is given because the bytes contain NULs, at the first of which a plain literal
    // would end.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 21);
    struct Case {
        const char* what;
        std::string name, bytes;  // name "" : no file
        // The section of the expected message. The two files with NUL bytes in them expect 142;
        // the others, missing file included, expect 143. 1e999 is too large for a double and so
        // not finite, although it is written as a number.
        int section;
    } cases[] = {
        {"a picture named .raw", "picture.raw", png, 142},
        {"a NUL in a name", "nul.raw", std::string("Cu\0be\n0 0 0 1 0 0 0 1 0\n", 24), 142},
        {"nan in a triangle", "nan.raw", "A\n0 0 0 1 0 0 0 1 0\n0 0 nan 1 0 0 0 1 0\n", 143},
        {"1e999 in a triangle", "big.raw", "0 0 0 1 0 0 0 1 1e999\n", 143},
        {"a missing file", "", "", 143},
        {"no line at all", "empty.raw", "", 143},
        {"names only", "names.raw", ReadAll(std::string(QV_FIXTURES) + "/exchange/names_only.raw"), 143},
        {"triangles with a corner twice", "flat.raw", ReadAll(std::string(QV_FIXTURES) + "/exchange/flat_triangles.raw"),
         143},
    };
    // Taken once for all runs, so a change left behind by one case would show in each later one
    // too.
    const std::string before = SceneBytes();
    const int steps = UndoStepCount;
    for (const Case& c : cases)
        for (const int replace : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (replace ? " opened" : " merged"));
            QueuedMessageCount = 0;
            // For the case without a name no file is written, and the path leads to nothing.
            CurrentFilePath = c.name.empty() ? File("missing.raw") : Write(c.name, c.bytes);
            ReplaceScene = static_cast<std::uint8_t>(replace);
            CurrentFrame = 0;
            ImportRawFile();
            // An ASSERT, as message 1 is read next.
            ASSERT_EQ(QueuedMessageCount, 1);
            const std::string shownName = c.name.empty() ? "missing.raw" : c.name;
            EXPECT_NE(QueuedMessage[1].find(shownName), std::string::npos) << QueuedMessage[1];
            ReadLanguageSection(c.section, 1, 1);  // the first line of the message
            EXPECT_NE(QueuedMessage[1].find(LanguageLine[1]), std::string::npos) << QueuedMessage[1];
            EXPECT_EQ(UndoStepCount, steps);
            // A refusal must also close the channel it was reading from.
            EXPECT_EQ(FileOpen, 0);
            // Compared inside EXPECT_TRUE, so that a failure does not print the bytes of two whole
            // scenes.
            EXPECT_TRUE(SceneBytes() == before);
        }
}

TEST_F(RawImport, TheObjectLimitAtANameLineStopsTheImportAndKeepsWhatWasRead) {
    while (ObjectCount < MaxObjects - 2) AddMesh("filler", {});
    // Two places are free, so A and B fit and the name line of C meets the limit. What was read up
    // to there stays in the scene, together with one message.
    const auto meshes = Import("many.raw", "A\n0 0 0 1 0 0 0 1 0\nB\n0 0 0 1 0 0 0 1 0\nC\n0 0 0 1 0 0 0 1 0\n");
    EXPECT_EQ(Names(meshes), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ObjectCount, MaxObjects);
    ASSERT_EQ(QueuedMessageCount, 1);
    ReadLanguageSection(137, 1, 1);
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[1]), std::string::npos);
}

// ---- the export ----

class RawExport : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        // Taken after the base set-up and before the two meshes, which therefore are base_ + 1 and
        // base_ + 2.
        base_ = ObjectCount;
        AddMesh("Left Part", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}});
        // Values that test the number format: 1e-11 vanishes at ten decimals and is written as 0,
        // 0.12345678912 loses its last digit, and -0.000001 must come out without an exponent.
        AddMesh("Right", {{{{0.5, -2.25, 3}, {1e-11, 1, 1}, {2, 0.12345678912, -0.000001}}}});
    }
    // Mode 1 writes hidden objects too, mode 2 leaves them out. CurrentFilePath still names
    // out.raw afterwards, and the tests that read the file back rely on this when they call
    // ImportRawFile directly.
    std::string Export(int mode) {
        CurrentFilePath = File("out.raw");
        ExportRawFile(mode);
        return ReadAll(CurrentFilePath);
    }
    int base_ = 0;
};

TEST_F(RawExport, WritesNamesAndFacetsWithCrLfAndOneEmptyLineBetweenObjects) {
    EXPECT_EQ(Export(1),
              "Left Part\r\n"
              "0 0 0 1 0 0 0 1 0\r\n"
              "1 0 0 1 1 0 0 1 0\r\n"
              "\r\n"
              "Right\r\n"
              "0.5 -2.25 3 0 1 1 2 0.1234567891 -0.000001\r\n");
    // Hides the first object, so a separating line before the second would show up as a wrong
    // start of the file.
    ObjectVisible(ObjectGroup, base_ + 1) = 0;
    EXPECT_EQ(Export(2), "Right\r\n0.5 -2.25 3 0 1 1 2 0.1234567891 -0.000001\r\n");
    // "Left Part" and its CR LF are 11 characters.
    EXPECT_EQ(Export(1).substr(0, 11), "Left Part\r\n");  // mode 1 keeps hidden objects
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(RawExport, ReadBackGivesTheSameObjectsFacetsAndCoordinates) {
    // Copied before the import adds its own objects to the same scene.
    const auto written = MeshesAfter(base_);
    Export(1);
    ReplaceScene = 0;
    ImportRawFile();
    // The file holds the two exported meshes, so those read back start after base_ + 2.
    const auto read = MeshesAfter(base_ + 2);
    // An ASSERT, since both objects are indexed below.
    ASSERT_EQ(Names(read), Names(written));
    EXPECT_EQ(read[0].points, 4);  // the shared edge is one again
    EXPECT_EQ(read[1].points, 3);
    // Facets and corners are compared in order, so a turned or reordered triangle fails as well.
    // The allowance of 0.5e-10 is half a unit of the tenth decimal, the most that rounding to ten
    // decimals can change.
    for (std::size_t o = 0; o < read.size(); ++o) {
        ASSERT_EQ(read[o].triangles.size(), written[o].triangles.size());
        for (std::size_t f = 0; f < read[o].triangles.size(); ++f)
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(read[o].triangles[f][k][a], written[o].triangles[f][k][a], 0.5e-10)
                        << read[o].name << " facet " << f << " corner " << k;
    }
}

// An object's name goes out so that it reads back as one object of that name: an empty or blank
// name would read as an empty line and its facets join the object before; a name of eight blank
// runs or more, nine numbers among them, would read as a triangle.
TEST_F(RawExport, EveryNameReadsBackAsOneObjectOfItsOwn) {
    const std::vector<Triangle> square = {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}};
    // The first seven blank runs of a name are kept and each later one becomes an underscore, so a
    // name has at most eight words. In "a b  c d e f g h i j" the double blank is one run, so the
    // eighth lies between h and i. CR and LF each turn into an underscore of their own; a tab
    // stays.
    struct Case {
        std::string name, readBack;  // readBack "#": the default name of the object's number
    } cases[] = {
        {"", "#"},
        {"   ", "#"},
        {"1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8_9"},
        {"a b  c d e f g h i j", "a b  c d e f g h_i_j"},
        {"Lid of the Box", "Lid of the Box"},
        {"Tab\tbetween", "Tab\tbetween"},
        {"Two\r\nlines", "Two__lines"},
    };
    // Mode 1 also writes the two meshes from SetUp, and they come first.
    std::vector<std::string> expected = {"Left Part", "Right"};
    for (const Case& c : cases) {
        const int n = AddMesh(c.name, square);
        // An unnamed object reads back as OB and the number it had in the scene when it was
        // exported.
        expected.push_back(c.readBack == "#" ? "OB" + std::to_string(n) : c.readBack);
    }
    const auto written = MeshesAfter(base_);
    Export(1);
    ReplaceScene = 0;
    ASSERT_TRUE(ImportRawFile());
    // Counted back from the end of the scene; an object too many or too few would shift the names
    // and fail the next check.
    const auto read = MeshesAfter(ObjectCount - static_cast<int>(expected.size()));
    EXPECT_EQ(Names(read), expected);
    ASSERT_EQ(read.size(), written.size());
    // Two facets for each square show that none of them went over to the object before.
    for (std::size_t o = 0; o < read.size(); ++o) EXPECT_EQ(read[o].triangles.size(), written[o].triangles.size()) << o;
    EXPECT_EQ(QueuedMessageCount, 0);
}

// A reader of the layout: a line that is not nine numbers names an object, nine numbers are a
// triangle, an empty line separates objects.
struct LayoutObject {
    std::string name;
    std::vector<std::array<double, 9>> triangles;
};
// Leaves problem untouched when the layout is right; when there are several faults, the last one
// found is reported.
std::vector<LayoutObject> ReadLayout(const std::string& bytes, std::string& problem) {
    std::vector<LayoutObject> objects;
    std::size_t at = 0;
    // True at the start and after each empty line. An empty line at the very start therefore
    // counts as a fault as well.
    bool expectName = true;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        // Nothing after an unfinished line can be split reliably, so reading stops there.
        if (end == std::string::npos) {
            problem = "a line without CR LF";
            break;
        }
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        if (line.empty()) {
            if (expectName) problem = "two empty lines";
            expectName = true;
            continue;
        }
        std::istringstream in(line);
        std::array<double, 9> v{};
        // Counts the numbers read, up to nine; a word that is no number stops the count.
        int k = 0;
        while (k < 9 && in >> v[static_cast<std::size_t>(k)]) ++k;
        std::string rest;
        // A triangle has nine numbers with nothing after them and follows a name, so objects has a
        // last element. Where a name is due, even nine numbers are taken as the name.
        if (k == 9 && !(in >> rest) && !expectName) {
            objects.back().triangles.push_back(v);
        } else if (expectName) {
            objects.push_back({line, {}});
            expectName = false;
        } else {
            problem = "a name without an empty line before it: " + line;
        }
    }
    // The loop sees an empty last line as an ordinary separator, so it is looked for here. The
    // size is tested first because size() - 4 would wrap around on shorter texts.
    if (!bytes.empty() && bytes.size() >= 4 && bytes.substr(bytes.size() - 4) == "\r\n\r\n")
        problem = "an empty last line";
    return objects;
}

TEST_F(RawExport, AnIndependentReaderOfTheLayoutFindsEveryObjectAndValue) {
    std::string problem;
    const auto objects = ReadLayout(Export(1), problem);
    EXPECT_EQ(problem, "");
    const auto written = MeshesAfter(base_);
    ASSERT_EQ(objects.size(), written.size());
    for (std::size_t o = 0; o < objects.size(); ++o) {
        EXPECT_EQ(objects[o].name, written[o].name);
        ASSERT_EQ(objects[o].triangles.size(), written[o].triangles.size());
        // The nine values of a line are three corners of x, y, z: value 5 is corner 5 / 3 = 1 and
        // axis 5 % 3 = 2.
        for (std::size_t f = 0; f < objects[o].triangles.size(); ++f)
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(objects[o].triangles[f][static_cast<std::size_t>(i)], written[o].triangles[f][i / 3][i % 3],
                            0.5e-10);
    }
}

// "assimp info --raw" of a file: its vertex and face counts; false when it could not read it.
bool AssimpCounts(const std::string& path, int& vertices, int& faces) {
    const std::string command = "assimp info '" + path + "' --raw 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    // The exit status is available only once the pipe is closed, after all the output has been
    // read.
    const int status = ::pclose(pipe);
    // -1 marks a count that was not found in the output.
    vertices = faces = -1;
    std::istringstream lines(out);
    // sscanf leaves its variable alone on a line that does not match, so a count once found
    // outlasts the lines after it. The blank in the format matches any number of blanks.
    for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), "Vertices: %d", &vertices);
        std::sscanf(line.c_str(), "Faces: %d", &faces);
    }
    // A zero exit status alone is not enough; both counts must have been printed.
    return status == 0 && vertices >= 0 && faces >= 0;
}

// Debian's assimp 5.2.5 stops on RAW files of two or more named objects, so it judges the
// single-object exports; the layout reader above judges the others.
TEST_F(RawExport, AssimpReadsTheVerticesAndFacesOfSingleObjectExports) {
    if (!qvtest::OnPath("assimp")) GTEST_SKIP() << "assimp (Debian's assimp-utils) is not installed";
    // In the tetrahedron 1000000 and 1000001 differ in the seventh digit, so writing fewer digits
    // would make corners coincide.
    struct Case {
        const char* what;
        std::vector<Triangle> triangles;
    } cases[] = {
        {"one triangle", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}},
        {"a square", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}}},
        {"a tetrahedron far out",
         {{{{1e6, 0, 0}, {1e6 + 1, 0, 0}, {1e6, 1, 0}}},
          {{{1e6, 0, 0}, {1e6, 1, 0}, {1e6, 0, 1}}},
          {{{1e6, 0, 0}, {1e6, 0, 1}, {1e6 + 1, 0, 0}}},
          {{{1e6 + 1, 0, 0}, {1e6, 0, 1}, {1e6, 1, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hides all meshes added so far, including "Only" from the case before, so that mode 2
        // writes a single object.
        for (int n = base_ + 1; n <= ObjectCount; ++n) ObjectVisible(ObjectGroup, n) = 0;
        AddMesh("Only", c.triangles);
        Export(2);
        int vertices = 0, faces = 0;
        ASSERT_TRUE(AssimpCounts(File("out.raw"), vertices, faces));
        EXPECT_EQ(faces, static_cast<int>(c.triangles.size()));
        // The layout spells out each corner, so shared points are not joined: the tetrahedron has
        // 4 faces and 12 vertices.
        EXPECT_EQ(vertices, 3 * static_cast<int>(c.triangles.size()));
    }
}

}  // namespace
}  // namespace exchange_test

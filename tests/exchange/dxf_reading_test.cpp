// DXF reading: lines and groups at every kind of line end, the layer table in release 12 order
// and with the further groups current tools write, and layers of a file an independent library
// wrote.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "dxf_fixture.h"

namespace exchange_test {
namespace {

class DxfLines : public DxfTest {
protected:
    // Every group of the bytes up to the end of the file (at most 50).
    std::vector<Group> GroupsOf(const std::string& bytes) {
        Open(bytes);
        std::vector<Group> out;
        for (int i = 0; i < 50; ++i) {
            ReadDxfGroup();
            out.push_back({DxfGroupCode, DxfGroupValue});
            if (DxfGroupValue == "EOF") break;
        }
        CloseFileChannel(1);
        return out;
    }
};

TEST_F(DxfLines, EveryLineEndReadsTheSameGroups) {
    const Groups file = {{0, "SECTION"}, {2, "ENTITIES"}, {8, ""}, {10, "1.5"}, {0, "ENDSEC"}, {0, "EOF"}};
    const std::vector<Group> want = {{0, "SECTION"}, {2, "ENTITIES"}, {8, ""}, {10, "1.5"}, {0, "ENDSEC"}, {0, "EOF"}};
    for (const char* end : {"\r\n", "\n", "\r", "\n\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        // A last line end that is the file's last byte reads as "EOF", so one more line follows.
        EXPECT_EQ(GroupsOf(DxfText(file, end) + "x" + end), want);
    }
}

TEST_F(DxfLines, TheLineReaderAtItsEdges) {
    const std::string long2000(2000, 'v');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"an empty value with LF ends", "  8\n\n 10\n2\n", {"  8", "", " 10", "EOF"}},
        {"an empty value with CR ends", "  8\r\r 10\r2\r", {"  8", "", " 10", "EOF"}},
        {"the last line ended by the last byte", "a\nb\n", {"a", "EOF"}},
        {"a last line end of two bytes is not the last byte", "a\r\nb\r\n", {"a", "b", "EOF"}},
        {"the last line without an end", "a\nb", {"a", "EOF"}},
        {"a 2,000-character line whole", "1\n" + long2000 + "\n\n", {"1", long2000, "EOF"}},
        {"an empty file", "", {"EOF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.bytes);
        std::vector<std::string> got;
        do got.push_back(ReadDxfLine());
        while (got.back() != "EOF" && got.size() < 10);
        CloseFileChannel(1);
        EXPECT_EQ(got, c.lines);
    }
}

// Lines of every length around the reader's eight-byte steps, under every kind of line end, at
// every offset in the file: each comes back whole.
TEST_F(DxfLines, LinesOfEveryLengthAndEndComeBackWhole) {
    const char* const ends[] = {"\r\n", "\n", "\r", "\n\r"};
    std::string bytes;
    std::vector<std::string> lines;
    for (int length = 1; length < 40; ++length)  // (an empty line beside another could join their ends)
        for (int e = 0; e < 4; ++e) {
            std::string line;
            for (int k = 0; k < length; ++k) line += static_cast<char>('a' + (k + e) % 26);
            lines.push_back(line);
            bytes += line + ends[(length + e) % 4];
        }
    bytes += "x\n";  // the file's last line end is its last byte: that line reads as "EOF"
    lines.push_back("EOF");
    Open(bytes);
    std::vector<std::string> got;
    do got.push_back(ReadDxfLine());
    while (got.back() != "EOF" && got.size() < lines.size() + 5);
    CloseFileChannel(1);
    EXPECT_EQ(got, lines);
}

TEST_F(DxfLines, CodesAndValuesAsRead) {
    EXPECT_EQ(GroupsOf("  0\nSECTION\n 10\n-2.5\n2\nENTITIES \nx1\nA\n1e1\nB\n  0\nEOF\n"),
              (std::vector<Group>{{0, "SECTION"}, {10, "-2.5"}, {2, "ENTITIES "}, {0, "A"}, {10, "B"}, {0, "EOF"}}));
    Open("40\n 2.5e1\n  0\nEOF\n");
    ReadDxfGroup();
    EXPECT_DOUBLE_EQ(DxfGroupReal(), 25);
    EXPECT_EQ(DxfGroupInt(), 25);
}

// The reader's own parse of plain decimals must give the full parse's value to the last bit
// (the sign of zero included) and hand everything else over: a table of the texts where the
// two could part.
TEST(DxfNumbers, TheQuickParseGivesTheFullParsesValue) {
    const std::string texts[] = {"0",
                                 "-0",
                                 "+0",
                                 "0.0",
                                 "-0.000",
                                 "1",
                                 "-1",
                                 "+7",
                                 "1.5",
                                 "-1.5",
                                 "  2.25",
                                 "\t-3.125",
                                 "4.5  ",
                                 "5.",
                                 ".5",
                                 "-.5",
                                 "+.",
                                 ".",
                                 "-",
                                 "",
                                 "  ",
                                 "12.5abc",
                                 "1.5e3",
                                 "1.5E-3",
                                 "-2e+2",
                                 "3e",
                                 "3e+",
                                 "1.5.5",
                                 "0.1",
                                 "0.2",
                                 "0.3",
                                 "123456.789012",
                                 "-98765.4321098765",
                                 "9007199254740991",
                                 "9007199254740992",
                                 "9007199254740993",
                                 "0.9007199254740993",
                                 "1234567890123456789",
                                 "12345678901234567890",
                                 "0.0000000000000000001",
                                 "0.00000000000000000001",
                                 "1.0000000000000000000001",
                                 "000000000000000000000000012.5",
                                 "18446744073709551617",
                                 "-1844674407370955161.7",
                                 "3.14159265358979323846264338327950288",
                                 "179769313486231570000000000",
                                 "1\r",
                                 "2\n",
                                 "x1",
                                 "--1",
                                 "+-1",
                                 "1 2"};
    for (const std::string& t : texts) {
        const double want = ParseNumberText(t), got = ParseDxfReal(t);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
            << ::testing::PrintToString(t) << " gives " << got << ", the full parse " << want;
    }
    // A few values known by hand, in case both went wrong together.
    EXPECT_EQ(ParseDxfReal("-12.25"), -12.25);
    EXPECT_EQ(ParseDxfReal("0.1"), 0.1);
    EXPECT_TRUE(std::signbit(ParseDxfReal("-0.0")));
    EXPECT_FALSE(std::signbit(ParseDxfReal("-")));
}

TEST_F(DxfLines, PositionsComeBack) {
    Open(DxfText({{0, "LINE"}, {8, "A"}, {10, "1"}, {0, "CIRCLE"}}, "\n"));
    ReadDxfGroup();
    const std::int64_t behind = DxfFilePosition();
    ReadDxfGroup();
    ReadDxfGroup();
    SeekDxfFile(behind);
    ReadDxfGroup();
    EXPECT_EQ(DxfGroupValue, "A");
}

// An entity's header is read up to the next entity, whose code-0 group is given back: reading
// on, asking the position, seeking, reading lines and opening another file must all behave as if
// the reader had gone back in the file.
TEST_F(DxfLines, AGroupGivenBackIsReadAgainUntilTheFileMoves) {
    const std::string bytes = DxfText({{0, "LINE"}, {8, "A"}, {0, "CIRCLE"}, {8, "B"}, {0, "EOF"}}, "\n");
    struct Case {
        const char* what;
        std::function<void()> then;
        std::vector<Group> next;  // the groups read after it
    } cases[] = {
        {"reading on", [] {}, {{0, "CIRCLE"}, {8, "B"}}},
        {"a seek to the position the reader reports",
         [] { SeekDxfFile(DxfFilePosition()); },
         {{0, "CIRCLE"}, {8, "B"}}},
        {"a seek back to the start", [] { SeekDxfFile(0); }, {{0, "LINE"}, {8, "A"}}},
        {"a seek behind the given-back group",
         [] {
             const std::int64_t at = DxfFilePosition();
             ReadDxfGroup();
             const std::int64_t behind = DxfFilePosition();
             SeekDxfFile(at);
             SeekDxfFile(behind);
         },
         {{8, "B"}, {0, "EOF"}}},
        // The line reader starts at the given-back group; the groups read on are out of step.
        {"a line read", [] { EXPECT_EQ(ReadDxfLine(), "  0"); }, {{0, "  8"}, {0, "  0"}}},
        {"another file on the channel",
         [this] {
             CloseFileChannel(1);
             Open(DxfText({{0, "ARC"}, {0, "EOF"}}, "\n"), "other.dxf");
         },
         {{0, "ARC"}, {0, "EOF"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(bytes);
        ReadDxfGroup();  // LINE
        DxfEntityType = DxfGroupValue;
        ReadDxfEntityHeader();
        EXPECT_EQ(DxfEntityLayer, "A");
        c.then();
        std::vector<Group> got;
        for (std::size_t i = 0; i < c.next.size(); ++i) {
            ReadDxfGroup();
            got.push_back({DxfGroupCode, DxfGroupValue});
        }
        EXPECT_EQ(got, c.next);
        CloseFileChannel(1);
    }
}

class DxfLayers : public DxfTest {
protected:
    struct Layer {
        std::string name;
        int colour;
        bool operator==(const Layer&) const = default;
    };
    // Reads the layer table of the open file from its "2 LAYER" group on.
    std::vector<Layer> ReadTable() {
        do ReadDxfGroup();
        while (!(DxfGroupCode == 2 && DxfGroupValue == "LAYER") && DxfGroupValue != "EOF");
        ReadDxfLayerTable();
        std::vector<Layer> out;
        for (int k = 0; k <= DxfLastLayer; ++k) out.push_back({ExchangeObjectName[k], ImportLayerColor[k]});
        return out;
    }
    static Groups Entry(const std::string& name, int flags, int colour) {
        return {{0, "LAYER"}, {2, name}, {70, std::to_string(flags)}, {62, std::to_string(colour)}, {6, "CONTINUOUS"}};
    }
    static std::string Table(const std::vector<Groups>& entries, const Groups& header = {{70, "9"}}) {
        Groups g = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}};
        g.insert(g.end(), header.begin(), header.end());
        for (const Groups& e : entries) g.insert(g.end(), e.begin(), e.end());
        g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
        return DxfText(g);
    }
};

TEST_F(DxfLayers, FlagsDecideWhichLayersAreKeptAndColoursAreClamped) {
    Open(Table({Entry("A", 0, 1), Entry("FROZEN", 1, 2), Entry("LOCKED", 4, 3), Entry("B", 64, 4),
                Entry("FROZEN_USED", 65, 5), Entry("OFF", 0, -5), Entry("HIGH", 0, 300)}));
    EXPECT_EQ(ReadTable(), (std::vector<Layer>{{"A", 1}, {"B", 4}, {"OFF", 0}, {"HIGH", 255}}));
    ReadDxfGroup();
    EXPECT_EQ(DxfGroupValue, "ENDSEC") << "the table ends behind its ENDTAB";
}

TEST_F(DxfLayers, FurtherGroupsAnyOrderAndCarryOvers) {
    // Handles before the header's count and in each entry, groups in other orders, an entry
    // without colour (the entry before gives it) and one without a name.
    const Groups header = {{5, "2"}, {330, "0"}, {70, "3"}};
    const Groups first = {{0, "LAYER"}, {5, "10"}, {330, "2"}, {2, "WALLS"}, {62, "3"}, {70, "0"}, {6, "CONTINUOUS"}};
    const Groups second = {{0, "LAYER"}, {5, "11"}, {70, "64"}, {2, "DOORS"}};
    const Groups third = {{0, "LAYER"}, {62, "-6"}, {5, "12"}};
    Open(Table({first, second, third}, header));
    EXPECT_EQ(ReadTable(), (std::vector<Layer>{{"WALLS", 3}, {"DOORS", 3}, {"DOORS", 0}}));
}

TEST_F(DxfLayers, ATableCutShortKeepsItsEntries) {
    std::string bytes = Table({Entry("A", 0, 1), Entry("B", 0, 2)});
    bytes.resize(bytes.find("ENDTAB"));
    Open(bytes);
    EXPECT_EQ(ReadTable(), (std::vector<Layer>{{"A", 1}, {"B", 2}}));
}

TEST_F(DxfLayers, FiveThousandEntriesAtMost) {
    std::vector<Groups> entries;
    for (int k = 0; k < 5003; ++k) entries.push_back(Entry("L" + std::to_string(k), 0, k % 256));
    Open(Table(entries));
    const std::vector<Layer> got = ReadTable();
    ASSERT_EQ(got.size(), 5000u);
    EXPECT_EQ(got.back(), (Layer{"L4999", 4999 % 256}));
}

TEST_F(DxfLayers, FiveLayersOfAFileEzdxfWrote) {
    const std::string python = EzdxfPython();
    if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string path = File("layers.dxf");
    const std::string script =
        "import ezdxf,sys\n"
        "doc = ezdxf.new('R12')\n"
        "for name, colour in [('WALLS', 1), ('Doors', 2), ('roof tiles', 3), ('GLASS', 150), ('Z9', 7)]:\n"
        "    doc.layers.new(name, dxfattribs={'color': colour})\n"
        "doc.saveas(sys.argv[1])\n";
    ASSERT_TRUE(qvtest::RunTool({python, "-c", script, path}));
    Open(ReadAll(path));
    std::vector<Layer> got = ReadTable();
    // ezdxf writes its own layer "0" (and perhaps "Defpoints") besides ours.
    for (const Layer& want : {Layer{"WALLS", 1}, Layer{"Doors", 2}, Layer{"roof tiles", 3}, Layer{"GLASS", 150},
                              Layer{"Z9", 7}, Layer{"0", 7}})
        EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << want.name;
}

}  // namespace
}  // namespace exchange_test

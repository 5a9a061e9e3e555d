// The two language texts carried inside the program.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/resources.h"
#include "ui/language_text.h"

namespace {

// Sections and their text lines, split the way the reader splits them.
struct ParsedText {
    std::map<int, std::vector<std::string>> sections;
    std::vector<std::string> badLines;  // text lines that are not a text between apostrophes
    bool hasEof = false;
};

ParsedText Parse(const char* name) {
    ParsedText p;
    const auto res = plat::FindResource(name);
    if (!res) return p;
    const std::string bytes(reinterpret_cast<const char*>(res->data), res->size);
    std::vector<std::string> lines;
    std::string cur;
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    lines.push_back(cur);
    int section = -1;
    for (std::string line : lines) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(0, 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line.rfind("/*", 0) == 0) continue;
        if (line == "EOF") {
            p.hasEof = true;
            break;
        }
        if (line[0] == '#') {
            section = std::stoi(line.substr(1));
            p.sections[section];
            continue;
        }
        if (section < 0 || line.size() < 2 || line.front() != '\'' || line.back() != '\'')
            p.badLines.push_back(line);
        else
            p.sections[section].push_back(line.substr(1, line.size() - 2));
    }
    return p;
}

// The sections the program's routines read and how many lines each reads, written from the
// routines themselves (the largest range any of them asks for), not from the texts.
const std::map<int, int> kSectionsReadByTheRoutines = {
    {0, 2},     // ReadStartUpTexts: program title and suffix
    {130, 5},   // ReadStartUpTexts: the five standard button captions
    {232, 80},  // BuildLanguageIndex: the common texts
    {46, 2},    // particle system defaults: name and description
    {56, 2},    // RenameJoinedObject: title and field caption
    {80, 5},    // NewObjectNameBox: title, three count lines, field caption
    {246, 9},   // ReadRenderWindowMenuTexts
    {247, 3},   // AskStopQuestion
    {250, 1},   // the render window's play command
    {249, 3},   // CreatePlaybackControls: the buttons' tool tips
    {251, 1},   // the question before an animation render
    {87, 2},    // SaveFramesAsAvi, SaveFramesAsPictures: the save dialogs' titles
    {97, 1},    // SaveRenderedPicture: the save dialog's title
    {135, 4},   // ShowSmallScreenMessage
    {30, 58},   // the render settings dialog
    {81, 16},   // the autostereogram dialog
    {268, 4},   // BuildPhotonMaps: the progress form's caption, status line and balancing line
    {85, 9},    // the RAW import dialog
    // The numbered messages (messages_numbered.cpp).
    {136, 2},
    {137, 1},
    {138, 1},
    {139, 1},
    {140, 3},
    {141, 2},
    {142, 7},
    {143, 12},
    {144, 3},
    {145, 5},
    {146, 2},
    {148, 7},
    {149, 1},
    {151, 2},
    {153, 4},
    {155, 3},
    {156, 1},
    {157, 3},
    {158, 2},
    {166, 1},
    {170, 3},
    {171, 2},
    {172, 3},
    {173, 2},
    {174, 3},
    {175, 2},
    {176, 2},
    {177, 2},
    {179, 4},
    {181, 4},
    {182, 1},
    {183, 1},
    {184, 1},
    {185, 1},
    {186, 2},
    {187, 2},
    {188, 1},
    {189, 1},
    {201, 2},
    {203, 11},
    {206, 2},
    {207, 4},
    {231, 2},
    {236, 1},
    {239, 3},
    {240, 3},
    {241, 3},
    {242, 1},
    {244, 1},
    {245, 1},
    {248, 1},
    {253, 2},
    {261, 2},
    {263, 2},
    {267, 1},
    {278, 1},
};

// Sections carried for the menus, tool bars and dialogs whose routines are still to be built,
// with the lines those routines are to read.
const std::map<int, int> kSectionsForRoutinesToCome = {
    {1, 101}, {2, 16},  {24, 23}, {25, 25}, {26, 21},  {27, 4},   {28, 5},  {29, 8},
    {47, 3},  {49, 4},  {50, 16}, {51, 15}, {82, 9},   {83, 10},  {86, 1},  {88, 1},
    {192, 22}, {197, 18}, {199, 1}, {204, 12}, {205, 2}, {233, 6}, {252, 23}, {265, 4},
};

TEST(CarriedLanguageTexts, BothTextsHoldTheSameSectionsAndLines) {
    const ParsedText gb = Parse(":gb");
    const ParsedText de = Parse(":de");
    ASSERT_FALSE(gb.sections.empty());
    ASSERT_FALSE(de.sections.empty());
    EXPECT_TRUE(gb.hasEof);
    EXPECT_TRUE(de.hasEof);
    EXPECT_TRUE(gb.badLines.empty()) << gb.badLines.front();
    EXPECT_TRUE(de.badLines.empty()) << de.badLines.front();
    ASSERT_EQ(gb.sections.size(), de.sections.size());
    for (const auto& [n, lines] : gb.sections) {
        ASSERT_TRUE(de.sections.count(n)) << "section " << n;
        EXPECT_EQ(lines.size(), de.sections.at(n).size()) << "section " << n;
        EXPECT_TRUE(n >= 0 && n <= 300) << n;
    }
}

// A section shorter than its reader's range runs on into the next section's lines.
TEST(CarriedLanguageTexts, EverySectionReadHoldsTheLinesItsRoutineReads) {
    for (const char* name : {":gb", ":de"}) {
        const ParsedText t = Parse(name);
        for (const auto* table : {&kSectionsReadByTheRoutines, &kSectionsForRoutinesToCome})
            for (const auto& [n, count] : *table) {
                ASSERT_TRUE(t.sections.count(n)) << name << " lacks section " << n;
                EXPECT_EQ(static_cast<int>(t.sections.at(n).size()), count) << name << " section " << n;
            }
    }
}

TEST(CarriedLanguageTexts, CommonTextsAreLoadedAndDistinct) {
    for (const char* name : {":gb", ":de"}) {
        LanguageFilePath = name;
        BuildLanguageIndex();
        ASSERT_EQ(CommonText.size(), 80u);
        // The undo stack tells steps apart by their names, so no two may read alike.
        std::set<std::string> seen;
        for (const std::string& t : CommonText) {
            EXPECT_NE(t, "---") << name;
            EXPECT_FALSE(t.empty()) << name;
            EXPECT_TRUE(seen.insert(t).second) << name << ": " << t;
        }
        ReadLanguageSection(0, 1, 2);
        EXPECT_EQ(LanguageLine[1], "Quorvane");
        ReadLanguageSection(130, 1, 1);
        EXPECT_EQ(LanguageLine[1], "OK");
    }
    LanguageFilePath = ":de";
    BuildLanguageIndex();
    ReadLanguageSection(1, 1, 101);
    EXPECT_EQ(LanguageLine[11], "&Datei");  // line 11 of section 1: the File menu's title
    // The German text is stored in code page 1252; its lines come out in UTF-8.
    EXPECT_EQ(LanguageLine[80], "H&\u00FCllquader");
    EXPECT_EQ(CommonText[1], "R\u00FCckg\u00E4ngig");
    LanguageFilePath = ":gb";
    BuildLanguageIndex();
    ReadLanguageSection(1, 1, 101);
    EXPECT_EQ(LanguageLine[11], "&File");
    EXPECT_EQ(LanguageLine[99], "&Help");
}

}  // namespace

// The DXF entity loop: entities gathered into objects by layer, by colour, one per entity or all
// in one, with their names and colours, the entities it passes over, Esc and the object limit.
#include "exchange/dxf/dxf_entity_loop.h"
#include "dxf_fixture.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "platform/ui/keys.h"

namespace exchange_test {
namespace {

// Builds small DXF files as text in memory, imports them and compares the resulting objects by
// name, colour index, point count and facet count. The helpers turn a layer or a line into a run
// of groups, and DxfFile joins the runs into sections, so a case reads as layers plus entities.
// The fixture's Import walks the sections and returns only the objects added after
// ImportBaseObjectCount. The abort flag, the message count and the object count stay behind in
// globals, which the tests read once Import is done.
Groups Layer(const std::string& name, int colour, int flags = 0) {
    return {{0, "LAYER"}, {2, name}, {70, std::to_string(flags)}, {62, std::to_string(colour)}, {6, "CONTINUOUS"}};
}

// A LINE with thickness on the layer, with a colour when one is given.
Groups ThickLine(const std::string& layer, double x, int colour = -1) {
    Groups g = {{0, "LINE"}, {8, layer}};
    // -1 means that no group 62 is written, which leaves the colour to the layer. A colour of -1
    // therefore cannot be put in a file here, and the case with a negative number uses -3.
    if (colour != -1) g.push_back({62, std::to_string(colour)});
    // The line runs from (x, 0) to (x, 5), and its thickness of 1 makes it a wall of 4 points and
    // 2 facets. Lines at different x share no corner, so two of them in one object give the 8 and
    // 4 of the expected lists.
    g.insert(g.end(), {{39, "1"}, {10, Num(x)}, {20, "0"}, {11, Num(x)}, {21, "5"}});
    return g;
}

std::string DxfFile(const std::vector<Groups>& layers, const std::vector<Groups>& entities) {
    Groups g;
    // Without layers the whole TABLES section is left out; Import then enters layer 0 with colour
    // 7 itself when DxfLastLayer is below 0.
    if (!layers.empty()) {
        g = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(layers.size())}};
        for (const Groups& l : layers) g.insert(g.end(), l.begin(), l.end());
        g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}});
    }
    g.insert(g.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    for (const Groups& e : entities) g.insert(g.end(), e.begin(), e.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return DxfText(g);
}

class DxfEntityLoop : public DxfTest {};

TEST_F(DxfEntityLoop, Groupings) {
    using M = std::vector<Made>;
    const std::vector<Groups> threeLayers = {Layer("A", 1), Layer("0", 5), Layer("B", 2)};
    struct Case {
        const char* what;
        // 0 is by layer, 1 by colour, 2 one object per entity and 3 all in one.
        int grouping;
        std::string file;
        // The objects in the order they are made; a layer without usable entities is expected to
        // give none.
        M made;
    } cases[] = {
        {"by layer: every entity on 0 gives one object with its layer's colour", 0,
         DxfFile(threeLayers, {ThickLine("0", 0, 3), ThickLine("0", 10, 4)}), M{{"0", 5, 8, 4}}},
        {"by layer: one object per layer in table order", 0,
         DxfFile(threeLayers, {ThickLine("B", 0), ThickLine("A", 10), ThickLine("B", 20)}),
         M{{"A", 1, 4, 2}, {"B", 2, 8, 4}}},
        {"by colour: two layers of colour 1 give one object", 1,
         DxfFile({Layer("A", 1), Layer("B", 1)}, {ThickLine("A", 0), ThickLine("B", 10)}), M{{"HOUSE001", 1, 8, 4}}},
        {"by colour: an entity of colour 5 on a layer of colour 1 adds an object", 1,
         DxfFile({Layer("A", 1), Layer("B", 1)}, {ThickLine("A", 0), ThickLine("A", 10, 5), ThickLine("B", 20)}),
         M{{"HOUSE001", 1, 8, 4}, {"HOUSE002", 5, 4, 2}}},
        {"by colour: 0 counts as 7, 256 as the layer's colour", 1,
         DxfFile({Layer("0", 7), Layer("A", 2)}, {ThickLine("A", 0, 0), ThickLine("A", 10, 256)}),
         M{{"HOUSE001", 7, 4, 2}, {"HOUSE002", 2, 4, 2}}},
        {"by colour: a layer missing from the table takes the last entry's colour", 1,
         DxfFile({Layer("A", 2), Layer("B", 4)}, {ThickLine("Z", 0), ThickLine("A", 10)}),
         M{{"HOUSE001", 2, 4, 2}, {"HOUSE002", 4, 4, 2}}},
        {"by colour: numbers outside the index count as 7", 1,
         DxfFile({Layer("A", 7)}, {ThickLine("A", 0, 300), ThickLine("A", 10, -3)}), M{{"HOUSE001", 7, 8, 4}}},
        {"one per entity: lines without thickness make none", 2,
         DxfFile({}, {ThickLine("0", 0), {{0, "LINE"}, {10, "0"}, {11, "1"}}, ThickLine("0", 10, 3)}),
         M{{"HOUSE001", 7, 4, 2}, {"HOUSE002", 3, 4, 2}}},
        {"all in one takes the base name and layer 0's colour", 3,
         DxfFile({Layer("A", 4), Layer("B", 2)}, {ThickLine("A", 0), ThickLine("B", 10, 1)}), M{{"HOUSE", 4, 8, 4}}},
        {"no layer table: layer 0 and each layer the entities name, white", 0,
         DxfFile({}, {ThickLine("X", 0), ThickLine("0", 10), ThickLine("X", 20, 3)}),
         M{{"0", 7, 4, 2}, {"X", 7, 8, 4}}},
        {"by layer: a layer missing from the table comes after the table's", 0,
         DxfFile({Layer("A", 1)}, {ThickLine("Z", 0), ThickLine("A", 10)}), M{{"A", 1, 4, 2}, {"Z", 7, 4, 2}}},
        {"by layer: frozen, locked and frozen layers in use bring nothing, a layer never named comes", 0,
         DxfFile({Layer("A", 1), Layer("F", 2, 1), Layer("L", 3, 4), Layer("U", 4, 65), Layer("B", 5, 64)},
                 {ThickLine("F", 0), ThickLine("L", 10), ThickLine("U", 20), ThickLine("Z", 30), ThickLine("B", 40),
                  ThickLine("A", 50)}),
         M{{"A", 1, 4, 2}, {"B", 5, 4, 2}, {"Z", 7, 4, 2}}},
        {"by layer: an entity without a layer stays on the layer of the one before", 0,
         DxfFile({Layer("A", 1), Layer("B", 2)},
                 {ThickLine("B", 0), {{0, "LINE"}, {39, "1"}, {10, "10"}, {11, "10"}, {21, "5"}}, ThickLine("A", 20)}),
         M{{"A", 1, 4, 2}, {"B", 2, 8, 4}}},
        {"INSERT, POINT and TEXT change nothing", 2,
         DxfFile({}, {{{0, "INSERT"}, {2, "B"}, {10, "1"}}, {{0, "POINT"}, {10, "1"}}, {{0, "TEXT"}, {1, "x"}}}), M{}},
    };
    // By layer the objects come from one list of the entities or from a pass per layer: alike.
    for (const bool fromList : {true, false})
        for (const Case& c : cases) {
            // Only grouping 0 is tried with the switch both ways; the other groupings run once,
            // with the list on.
            if (!fromList && c.grouping != 0) continue;
            SCOPED_TRACE(std::string(c.what) + (fromList ? "" : ", a pass per layer"));
            // Has to be set before Import. The last round leaves it false, and the fixture's
            // TearDown puts true back.
            DxfLayersFromList = fromList;
            // Nothing here clears the scene between cases; Import takes the current ObjectCount as
            // its base, so only the new objects are compared.
            EXPECT_EQ(Import(c.file, c.grouping), c.made);
            EXPECT_FALSE(DxfAbort);
            EXPECT_EQ(QueuedMessageCount, 0);
            for (int n = ImportBaseObjectCount + 1; n <= ObjectCount; ++n) EXPECT_TRUE(CornersInside(n));
        }
}

TEST_F(DxfEntityLoop, TheSeventhObjectOfAFileIsNumberedSeven) {
    std::vector<Groups> lines;
    for (int k = 0; k < 7; ++k) lines.push_back(ThickLine("0", 10 * k));
    const std::vector<Made> made = Import(DxfFile({}, lines), 2);
    // Ends the test on a wrong count, since made[6] would otherwise read past the end of the
    // vector.
    ASSERT_EQ(made.size(), 7u);
    EXPECT_EQ(made[6].name, "HOUSE007");
}

TEST_F(DxfEntityLoop, EscStopsTheImportAndKeepsWhatWasRead) {
    // Esc is pressed before the import starts, so neither line becomes an object. SetUp has
    // cleared DxfAbort, so finding it true afterwards is the import's doing.
    host_->Key(plat::vk::Escape, 27);
    const std::vector<Made> made = Import(DxfFile({}, {ThickLine("0", 0), ThickLine("0", 10)}), 2);
    EXPECT_TRUE(DxfAbort);
    EXPECT_TRUE(made.empty()) << "Esc came with the first group";
}

TEST_F(DxfEntityLoop, OnePerEntityStopsAtTheObjectLimit) {
    // Empty objects up to 4998, behind the scene's own.
    const int scene = ObjectCount;
    for (int n = scene + 1; n <= MaxObjects - 2; ++n) {
        // A first index one past the last makes an empty range: if the scene's last point is 8,
        // each filler gets first 9 and last 8. The facets follow the same rule.
        ObjectFirstPoint[n] = ObjectLastPoint[scene] + 1, ObjectLastPoint[n] = ObjectLastPoint[scene];
        ObjectFirstFacet[n] = ObjectLastFacet[scene] + 1, ObjectLastFacet[n] = ObjectLastFacet[scene];
        ObjectPointCount[n] = ObjectFacetCount[n] = 0;
    }
    // Leaves room for two objects, so of the four lines imported next two fit, and the import ends
    // with DxfAbort set and one message queued.
    ObjectCount = MaxObjects - 2;
    const std::vector<Made> made =
        Import(DxfFile({}, {ThickLine("0", 0), ThickLine("0", 10), ThickLine("0", 20), ThickLine("0", 30)}), 2);
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_TRUE(DxfAbort);
    EXPECT_EQ(QueuedMessageCount, 1);
    // Takes the fillers and the imported objects out of the count again before the fixture's
    // TearDown runs.
    ObjectCount = scene;
}

}  // namespace
}  // namespace exchange_test

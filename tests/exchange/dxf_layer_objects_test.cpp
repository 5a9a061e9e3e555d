// Grouping by layer or by colour from one list of the entities gives the scene that a pass over
// the section per layer or colour gives: seeded drawings of every entity kind on layers of the
// table, on layers it left out and on layers it never named, entities without a layer, colours
// of their own the table lacks, and a layer carried in from the import before.
#include <random>

#include "dxf_fixture.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/dxf_layer_objects.h"
#include "model/object_columns.h"

namespace exchange_test {
namespace {

class SeededDrawing {
public:
    explicit SeededDrawing(unsigned seed, bool polylineEndsEarly = false)
        : random_(seed), endsEarly_(polylineEndsEarly) {}

    std::string Text() {
        Groups g = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "9"}};
        static const int kFlags[] = {0, 0, 0, 64, 1, 4, 65};
        for (int k = 0; k < 8; ++k)
            g.insert(g.end(), {{0, "LAYER"},
                               {2, "L" + std::to_string(k)},
                               {70, std::to_string(kFlags[Pick(7)])},
                               {62, std::to_string(1 + Pick(7))},
                               {6, "CONTINUOUS"}});
        g.insert(g.end(), {{0, "LAYER"}, {2, "L2"}, {70, "0"}, {62, "3"}, {6, "CONTINUOUS"}});  // named twice
        g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
        if (Pick(2)) Append(g, NoLayerFace());  // the first entities take the layer carried in
        Append(g, NoLayerFace());
        for (int k = 0; k < 160; ++k) Append(g, Entity());
        g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
        return DxfText(g);
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string Coord() { return Num(Pick(41) - 20); }
    static void Append(Groups& g, const Groups& e) { g.insert(g.end(), e.begin(), e.end()); }

    // A layer of the table, one it never named, or none (the entity keeps the one before).
    void Head(Groups& e, const char* type) {
        e.push_back({0, type});
        const int k = Pick(14);
        if (k < 12) e.push_back({8, k == 11 ? "0" : "L" + std::to_string(k)});
        if (Pick(4) == 0) e.push_back({62, std::to_string(Pick(9))});
    }
    Groups NoLayerFace() {
        Groups e = {{0, "3DFACE"}};
        for (int c = 0; c < 4; ++c)
            e.insert(e.end(), {{10 + c, Coord()}, {20 + c, Coord()}, {30 + c, Coord()}});
        return e;
    }
    Groups Entity() {
        Groups e;
        switch (Pick(8)) {
            case 0:
                Head(e, "3DFACE");
                for (int c = 0; c < 4; ++c) e.insert(e.end(), {{10 + c, Coord()}, {20 + c, Coord()}, {30 + c, Coord()}});
                if (Pick(2)) e.push_back({70, std::to_string(Pick(16))});
                break;
            case 1:
                Head(e, "LINE");
                e.insert(e.end(), {{39, Num(1 + Pick(3))}, {10, Coord()}, {20, Coord()}, {11, Coord()}, {21, Coord()}});
                break;
            case 2:
                Head(e, "CIRCLE");
                if (Pick(2)) e.push_back({39, "2"});
                e.insert(e.end(), {{10, Coord()}, {20, Coord()}, {40, Num(1 + Pick(5))}});
                break;
            case 3:
                Head(e, "SOLID");
                for (int c = 0; c < 4; ++c) e.insert(e.end(), {{10 + c, Coord()}, {20 + c, Coord()}});
                break;
            case 4: {  // a closed 2-D polyline
                Head(e, "POLYLINE");
                e.insert(e.end(), {{66, "1"}, {70, "1"}});
                const int vertices = 3 + Pick(3);
                for (int v = 0; v < vertices; ++v)
                    e.insert(e.end(), {{0, "VERTEX"}, {10, Num(10 * std::cos(v * 2.0))}, {20, Num(10 * std::sin(v * 2.0))}});
                if (!endsEarly_ || Pick(3)) e.push_back({0, "SEQEND"});
                break;
            }
            case 5: {  // a 2 x 3 polygon mesh
                Head(e, "POLYLINE");
                e.insert(e.end(), {{66, "1"}, {70, "16"}, {71, "2"}, {72, "3"}});
                for (int v = 0; v < 6; ++v)
                    e.insert(e.end(), {{0, "VERTEX"}, {10, Num(v / 3)}, {20, Num(v % 3)}, {30, Coord()}, {70, "64"}});
                e.push_back({0, "SEQEND"});
                break;
            }
            case 6: {  // a polyface mesh of two faces
                Head(e, "POLYLINE");
                e.insert(e.end(), {{66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}});
                for (int v = 0; v < 4; ++v)
                    e.insert(e.end(), {{0, "VERTEX"}, {10, Num(v & 1)}, {20, Num(v >> 1)}, {30, Coord()}, {70, "192"}});
                e.insert(e.end(), {{0, "VERTEX"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "3"}});
                e.insert(e.end(), {{0, "VERTEX"}, {70, "128"}, {71, "2"}, {72, "4"}, {73, "-3"}});
                e.push_back({0, "SEQEND"});
                break;
            }
            default:
                Head(e, Pick(2) ? "TEXT" : "INSERT");
                e.insert(e.end(), {{10, Coord()}, {1, "EOF"}});
        }
        return e;
    }

    std::mt19937 random_;
    bool endsEarly_;
};

class DxfLayerObjects : public DxfTest {
protected:
    struct ObjectOut {
        std::string name;
        double r, g, b;
        std::vector<Point> points;
        std::vector<Face> faces;
        bool operator==(const ObjectOut&) const = default;
    };
    // Opens the drawing grouped by layer (0) or colour (1), from the list or by passes; what it
    // made, and the layer an entity without one would take next.
    std::vector<ObjectOut> Open(const std::string& path, int grouping, bool fromList, std::string& carryOut) {
        DxfLayersFromList = fromList;
        DxfColoursFromList = fromList;
        DxfGrouping = static_cast<std::int16_t>(grouping);
        DxfEntityLayer = "L5";  // left by an import before
        CurrentFilePath = path;
        ReplaceScene = 1;
        EXPECT_TRUE(ImportDxfFile());
        carryOut = DxfEntityLayer;
        std::vector<ObjectOut> out;
        for (int n = 5; n <= ObjectCount; ++n)
            out.push_back({ObjectName[n], MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n], PointsOf(n),
                           FacesOf(n)});
        return out;
    }
};

TEST_F(DxfLayerObjects, OneListGivesTheSceneOfAPassPerLayerOrColour) {
    for (const int grouping : {0, 1})
        for (const bool endsEarly : {false, true})
            for (unsigned seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE((grouping == 0 ? "by layer, seed " : "by colour, seed ") + std::to_string(seed) +
                             (endsEarly ? ", polylines without SEQEND" : ""));
                const std::string path = Write("drawing.dxf", SeededDrawing(seed, endsEarly).Text());
                std::string carryPasses, carryList;
                const std::vector<ObjectOut> passes = Open(path, grouping, false, carryPasses);
                const int entries = DxfLastLayer;
                const std::int16_t colourPasses = DxfEntityColor;
                const std::vector<ObjectOut> list = Open(path, grouping, true, carryList);
                ASSERT_GE(passes.size(), 2u);
                EXPECT_TRUE(list == passes);
                EXPECT_EQ(carryList, carryPasses);
                EXPECT_EQ(DxfLastLayer, entries);
                if (grouping == 1) EXPECT_EQ(DxfEntityColor, colourPasses);
                EXPECT_EQ(QueuedMessageCount, 0);
            }
}

}  // namespace
}  // namespace exchange_test

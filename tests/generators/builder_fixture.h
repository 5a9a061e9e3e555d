#pragma once
// A scene for the builder tests: empty, its pools at their start size with plenty of memory, the
// English language text, the name box answered with the offered name (and recorded), and every
// question box recorded and answered by `answer`.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generators/builder_state.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "platform/ui/message_box.h"
#include "profile_fixture.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace builder_test {

inline std::vector<ObjectNameBox> NameBoxes;

struct P3 {
    double x = 0, y = 0, z = 0;
};
inline bool Near(const P3& a, const P3& b, double tol = 1e-9) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// The points of object n in order.
inline std::vector<P3> Points(int n) {
    std::vector<P3> out;
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) out.push_back({PointX[p], PointY[p], PointZ[p]});
    return out;
}
inline P3 Point(int global) { return {PointX[global], PointY[global], PointZ[global]}; }
// The outward normal test: (B - A) x (C - A) of facet f.
inline P3 Normal(int f) {
    const P3 a = Point(FacetCornerA[f]), b = Point(FacetCornerB[f]), c = Point(FacetCornerC[f]);
    const P3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
// Every facet corner of object n names one of its points.
inline bool CornersInside(int n) {
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        for (int c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
            if (c < ObjectFirstPoint[n] || c > ObjectLastPoint[n]) return false;
    return true;
}
inline std::string Queued() {
    std::string all;
    for (int k = 1; k <= QueuedMessageCount; ++k) all += QueuedMessage[k] + "\n";
    return all;
}

// Every facet of object n faces away from the origin (for a convex object about it): the
// normal points the same way as the facet's centre.
inline bool FacesOutward(int n) {
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        P3 m{};
        for (int c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
            const P3 p = Point(c);
            m.x += p.x / 3, m.y += p.y / 3, m.z += p.z / 3;
        }
        const P3 nv = Normal(f);
        if (!(nv.x * m.x + nv.y * m.y + nv.z * m.z > 0)) return false;
    }
    return true;
}

class BuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DimSceneTables();
        DimObjectColumns();
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
    }
    void SetUp() override {
        profile_test::FreshProfile();
        plat::SetFreeMemoryOverride(1ull << 30);
        FreeMemoryCap = FreeMemoryCapDefault;
        DimSceneTables();
        EnsureMeshCapacity(-1, -1);
        FarDistance = 16777216;
        WorldLimit = 8388608;
        QueuedMessageCount = 0;
        MessageState = 0;
        NewObjectName.clear();
        SkipObjectNaming = 0;
        GeneratorDialogCreating = 0;
        NameBoxes.clear();
        EditObjectNameInBox = [](const ObjectNameBox& box) {
            NameBoxes.push_back(box);
            return box.name;
        };
        questions.clear();
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            questions.push_back(spec);
            return spec.results.at(answer);
        });
    }
    void TearDown() override {
        plat::SetMessageBoxHook(nullptr);
        plat::SetFreeMemoryOverride(std::nullopt);
        EditObjectNameInBox = nullptr;
        profile_test::FreshProfile();
    }

    std::vector<plat::MessageBoxSpec> questions;
    int answer = 0;  // index of the button that answers a question box
};

// Message texts as the English language text has them, read independently of the builders.
inline std::string MessageText(int section) { return MessageSectionText(section, 1); }

}  // namespace builder_test

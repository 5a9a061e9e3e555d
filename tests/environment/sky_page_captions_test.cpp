// The sky pages as they stand in the editor: captions and tips shown as the language text's
// lines give them (without the apostrophes around a line), and value rows whose labels stay
// clear of their sliders.
#include <gtest/gtest.h>

#include <string>

#include "sky_effect_pages_fixture.h"
#include "ui/control_tables.h"

namespace environment_test {
namespace {

using SkyPageCaptions = SkyEffectPageTest;

// The slots of the editor window's controls of a kind.
std::vector<int> SlotsOfKind(int kind) {
    std::vector<int> out;
    for (int e = 1; e <= ControlCount; ++e)
        if (ControlRegistry[e][RegistryWindow] == DialogWindowHandle && ControlRegistry[e][RegistryKind] == kind)
            out.push_back(ControlRegistry[e][RegistrySlot]);
    return out;
}

TEST_F(SkyPageCaptions, EveryPageShowsItsTextsWithoutTheLinesApostrophes) {
    for (int page : {0, 1, 5, 6}) {
        SCOPED_TRACE(page);
        std::vector<std::string> texts;
        OpenOnPage(page);
        OpenWith([&] {
            ThenCheck([&] {
                for (int kind : {KindButton, KindLabel, KindSpinField})
                    for (int s : SlotsOfKind(kind)) {
                        texts.push_back(ControlCaption[s]);
                        texts.push_back(ControlTooltip[s]);
                    }
            });
        });
        ASSERT_FALSE(texts.empty());
        for (const std::string& t : texts)
            if (!t.empty()) EXPECT_TRUE(t.front() != '\'' && t.back() != '\'') << t;
    }
}

TEST_F(SkyPageCaptions, TheRainAndStarPagesLabelsEndBeforeTheirSliders) {
    for (int page : {5, 6}) {
        SCOPED_TRACE(page);
        int sliders = 0;
        OpenOnPage(page);
        OpenWith([&] {
            ThenCheck([&] {
                for (int s : SlotsOfKind(KindSlider)) {
                    ++sliders;
                    for (int l : SlotsOfKind(KindLabel)) {
                        const bool sameRow = ControlTop[l] <= ControlBottom[s] && ControlBottom[l] >= ControlTop[s];
                        if (sameRow && ControlLeft[l] < ControlLeft[s]) {
                            EXPECT_LT(ControlRight[l], ControlLeft[s]) << ControlCaption[l];
                        }
                    }
                }
            });
        });
        EXPECT_EQ(sliders, page == 5 ? 5 : 3);
    }
}

}  // namespace
}  // namespace environment_test

// A row's own values while its thread works other rows: a state let go and handed out again
// starts a row as a new one does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/object_columns.h"
#include "raytrace/bound_tests.h"
#include "raytrace/hit_search.h"
#include "raytrace/image_pass.h"
#include "raytrace/ray_state.h"
#include "raytrace/ray_thread_state.h"
#include "render/render_settings.h"

namespace {

struct RowValues {
    std::int32_t rowsTraced;
    double colour;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint64_t> sectorMasks;
    bool operator==(const RowValues&) const = default;
};

RowValues ThreadRowValues() { return {RowsTraced, ResultColorR, *RowCoverage, *SectorRayMasks}; }

TEST(RowThreadState, AStateLetGoAndHandedOutAgainHoldsTheValuesOfANewOne) {
    RowsTraced = 0, ResultColorR = 0.25;
    RowColumnCoverage = {1, 0, 1};
    MeshSectorRayMask = {5, 6};
    const RayThreadStatePointer initial = TakeRayThreadState();
    const RowValues fresh{0, 0.25, {1, 0, 1}, {5, 6}};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RowThreadStatePointer state = NewRowThreadState(*initial);
        SwapRowThreadState(*state);
        EXPECT_TRUE(ThreadRowValues() == fresh);
        // A row's work changes its values, which go back into the state before it is let go.
        RowsTraced = 9 + round, ResultColorR = 0.75;
        (*RowCoverage)[0] = 0, RowCoverage->push_back(1);
        (*SectorRayMasks)[1] = 99;
        SwapRowThreadState(*state);
        state.reset();
    }
}

}  // namespace

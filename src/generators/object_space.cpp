/*
 * Works out how many points and facets the coming extrusion or lathe needs, stores both numbers
 * and refuses the build when the pools cannot take them. The counts are made in 64 bits and
 * limited to 32 only when stored, so an oversized request is refused instead of wrapping round.
 */
#include "generators/object_space.h"

#include <algorithm>
#include <cstdint>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "project/project_file.h"
#include "ui/messages.h"

namespace {

// Whether the pools already hold `points` more points and `facets` more facets after the
// newest object.
bool PoolsHoldRoomFor(std::int64_t points, std::int64_t facets) {
    // The last index of the newest object serves as the number of entries in use, so an empty
    // scene counts as 0.
    const std::int64_t usedP = ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0;
    const std::int64_t usedF = ObjectCount > 0 ? ObjectLastFacet[ObjectCount] : 0;
    return usedP + points <= PointPoolBound() && usedF + facets <= FacetPoolBound();
}

std::int64_t ReservedPoints() {
    const std::int64_t t = TemplatePointCount;
    // A full turn reuses its first ring: 10 profile points and 12 steps give 120 points, but 130
    // at 270 degrees.
    if (LatheMode != 0) return LatheAngle >= 360 ? t * LatheSteps : t * (LatheSteps + 1);
    if (SpringExtrusion != 0) return t * (std::int64_t{SpringTurns} * SpringStepsPerTurn + 1);
    return t * (std::int64_t{ExtrudeSteps} + ExtrudeBevelFront + ExtrudeBevelBack + 1);
}

std::int64_t ReservedFacets(std::int64_t points) {
    if (LatheMode != 0) return 2 * points + 4 * std::int64_t{ContourCount};
    return 2 * points - 4 + 4 * std::int64_t{ContourCount};
}

}  // namespace

void ReserveObjectSpace() {
    const std::int64_t points = std::max<std::int64_t>(ReservedPoints(), 0);
    // Without points and contours the extrusion formula gives -4, which is raised to 0.
    const std::int64_t facets = std::max<std::int64_t>(ReservedFacets(points), 0);
    const bool representable = points <= INT32_MAX && facets <= INT32_MAX;
    ReservePointCount = static_cast<std::int32_t>(std::min<std::int64_t>(points, INT32_MAX));
    ReserveFacetCount = static_cast<std::int32_t>(std::min<std::int64_t>(facets, INT32_MAX));
    bool room;
    if (CreatingFromFile || PreviewObjectsBuilding)
        room = representable && PoolsHoldRoomFor(points, facets);
    else  // pools that already hold the object are left as they are: no copy of every table per build
        room = representable &&
               (PoolsHoldRoomFor(points, facets) || EnsureMeshCapacity(ReservePointCount, ReserveFacetCount));
    if (!room) {
        QueueOutOfMemoryMessage();
        // BuildAllowed is written only on refusal; when there is room it keeps its value.
        BuildAllowed = 1;
    }
}

void ReserveObjectSpaceFor(std::int16_t latheMode) {
    const std::int16_t mode = LatheMode;
    // Both counting functions read the global LatheMode, so it is swapped for the call and put
    // back afterwards.
    LatheMode = latheMode;
    ReserveObjectSpace();
    LatheMode = mode;
}

#pragma once
// What the importers' fuzz targets share: the program started once (StartFuzzProgram), the check that the
// scene's tables hold together after a read, and a signature of what a refused read must leave
// as it was.
#include <cmath>
#include <cstdint>

#include "fuzz_input.h"
#include "fuzz_program.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/clock.h"
#include "platform/sys/memory.h"
#include "project/project_state.h"

namespace fuzz_scene {

inline void PrepareTables() { StartFuzzProgram(); }

// Every object's point and facet ranges inside the pools and in order, every facet corner inside
// its own object, every point of an object from firstImported on finite, every object on a tree row.
inline void CheckScene(int firstImported) {
    std::int32_t lastPoint = 0, lastFacet = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        const std::int32_t p0 = ObjectFirstPoint[n], p1 = ObjectLastPoint[n];
        const std::int32_t f0 = ObjectFirstFacet[n], f1 = ObjectLastFacet[n];
        if (p1 < p0 - 1 || f1 < f0 - 1) __builtin_trap();
        if (p1 >= p0 && (p0 != lastPoint + 1 || p1 > PointPoolBound())) __builtin_trap();
        if (f1 >= f0 && (f0 != lastFacet + 1 || f1 > FacetPoolBound())) __builtin_trap();
        if (p1 >= p0) lastPoint = p1;
        if (f1 >= f0) lastFacet = f1;
        for (std::int32_t f = f0; f <= f1; ++f)
            for (const std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                if (c < p0 || c > p1) __builtin_trap();
        if (n >= firstImported)
            for (std::int32_t p = p0; p <= p1; ++p)
                if (!std::isfinite(PointX[p]) || !std::isfinite(PointY[p]) || !std::isfinite(PointZ[p]))
                    __builtin_trap();
        if (TreeRowOfObject(n) < 1) __builtin_trap();
    }
}

// What a refused read must leave as it was.
inline std::uint64_t SceneSignature() {
    std::uint64_t h = static_cast<std::uint64_t>(ObjectCount) * 1000003u + static_cast<std::uint64_t>(UndoStepCount);
    for (int n = 1; n <= ObjectCount; ++n) {
        h = h * 31 + static_cast<std::uint64_t>(ObjectLastPoint[n]) * 7 +
            static_cast<std::uint64_t>(ObjectLastFacet[n]);
        for (const char c : ObjectName[n]) h = h * 131 + static_cast<unsigned char>(c);
    }
    return h;
}

}  // namespace fuzz_scene

/*
 * Picks the current object of the active object group from the selection, and recomputes whether
 * that group has a point or facet selection. EnsureCurrentObject works in two stages: it fills an
 * empty current object, then may replace it with a selected ancestor. Both functions read
 * ObjectGroup, so it must be set before either is called.
 */
#include "tools/tree_selection.h"

#include <cmath>

#include "desk/tool_mode.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/tool_services.h"

namespace {

// Ambient and parallel lights and the background never become current by this route.
bool Eligible(int o) {
    if (ObjectSelected(ObjectGroup, o) != 1) return false;
    if (ObjectKind[o] == KindBackground) return false;
    if (ObjectKind[o] == KindLight && LightKind[o] < 2) return false;
    return true;
}

}  // namespace

bool EnsureCurrentObject(int n) {
    // In these modes a selected child stays current; elsewhere the climb below also applies to an
    // object that was already current.
    const bool keepChild = (ToolMode == 1 && KinematicsMode == 2 && TextureMode == 0) || ToolMode == 10;
    int current = CurrentObject[ObjectGroup];
    bool changed = false;
    if (current == 0) {
        if (n != 0) {
            double best = 1000000;
            for (int o = 1; o <= ObjectCount; ++o) {
                if (!Eligible(o)) continue;
                const double dx = ObjectCenter(o, 0) - ObjectCenter(n, 0);
                const double dy = ObjectCenter(o, 1) - ObjectCenter(n, 1);
                const double dz = ObjectCenter(o, 2) - ObjectCenter(n, 2);
                const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
                // The first eligible object is taken at any distance, so 1000000 is no cut-off,
                // and a tie keeps the lower index.
                if (current == 0 || d < best) {
                    best = d;
                    current = o;
                }
            }
        } else {
            for (int o = 1; o <= ObjectCount && current == 0; ++o)
                if (Eligible(o)) current = o;
        }
        if (current == 0) return false;
        changed = true;
    }
    if (!keepChild) {
        const int top = TopSelectedAncestor(current);
        if (top != 0 && top != current) {
            current = top;
            changed = true;
        }
    }
    CurrentObject[ObjectGroup] = current;
    return changed;
}

void UpdateSubSelectionFlag() {
    LastPickedFacet = 0;
    LastPickedPoint = 0;
    // Groups count from 1: group 3 tests bit value 4.
    const unsigned bit = 1u << (ObjectGroup - 1);
    HasSubSelection = 0;
    for (int o = 1; o <= ObjectCount; ++o)
        if (ObjectSubSelectionBits[o] & bit) {
            HasSubSelection = -1;
            break;
        }
}

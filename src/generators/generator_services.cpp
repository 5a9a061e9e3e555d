#include "generators/generator_services.h"

#include <algorithm>

#include "model/scene_tables.h"

void StoreObjectBoundingBox() {
    const int n = ObjectCount;
    if (n < 1) return;
    const double lo[3] = {BoxMinX, BoxMinY, BoxMinZ};
    const double hi[3] = {BoxMaxX, BoxMaxY, BoxMaxZ};
    double c[3];
    for (int a = 0; a < 3; ++a) {
        ObjectBox(2 * a, n) = lo[a];
        ObjectBox(2 * a + 1, n) = hi[a];
        c[a] = lo[a] + (hi[a] - lo[a]) / 2;
        ObjectCenter(n, a) = c[a];
        ObjectOrientedBox(n, 0, a) = lo[a];
        for (int e = 1; e <= 3; ++e) ObjectOrientedBox(n, e, a) = e - 1 == a ? hi[a] - lo[a] : 0.0;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double arm = std::max((hi[axis] - lo[axis]) / 2, 1.0);
        for (int a = 0; a < 3; ++a) {
            ObjectFrame(n, 2 * axis, a) = c[a] - (a == axis ? arm : 0);
            ObjectFrame(n, 2 * axis + 1, a) = c[a] + (a == axis ? arm : 0);
        }
    }
    for (int a = 0; a < 3; ++a) ObjectFrame(n, 6, a) = c[a];
}

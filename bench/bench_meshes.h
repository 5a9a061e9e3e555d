#pragma once
// Meshes the benchmarks build their seeded scenes from, made the way a generator makes them.
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include "exchange/import_objects.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/tree_order.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"

namespace bench {

// Registers object n, whose points and facets are in place, as a generator does, unnamed.
inline void FinishObject(int n, int kind) {
    NewObjectKind = static_cast<std::int16_t>(kind);
    SkipObjectNaming = 1;
    FinishNewObject();
    SkipObjectNaming = 0;
    NewObjectKind = 0;
    FinishImportedObject(n);
}

// A UV sphere of radius r about c: a pole point at each end and rings - 1 rings of `segments`
// points between, facets wound outwards, quads split along a hidden diagonal;
// 2 x segments x (rings - 1) facets, smoothed at 60 degrees.
inline int AddSphere(double cx, double cy, double cz, double r, int rings, int segments) {
    const int ringPoints = segments, points = 2 + (rings - 1) * ringPoints;
    const int facets = 2 * rings * segments - 2 * segments;
    EnsureMeshCapacity(points, facets);
    const int n = ObjectCount + 1;
    ObjectCount = n;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = points;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + points - 1;
    auto setPoint = [](int p, double x, double y, double z) {
        PointX[p] = BasePointX[p] = RestPointX[p] = x;
        PointY[p] = BasePointY[p] = RestPointY[p] = y;
        PointZ[p] = BasePointZ[p] = RestPointZ[p] = z;
    };
    const int first = ObjectFirstPoint[n];
    setPoint(first, cx, cy + r, cz);
    setPoint(first + points - 1, cx, cy - r, cz);
    for (int i = 1; i < rings; ++i) {
        const double t = M_PI * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double u = 2 * M_PI * j / segments;
            setPoint(first + 1 + (i - 1) * ringPoints + j, cx + r * std::sin(t) * std::cos(u), cy + r * std::cos(t),
                     cz + r * std::sin(t) * std::sin(u));
        }
    }
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    int f = ObjectFirstFacet[n];
    auto facet = [&](int a, int b, int c, std::uint8_t hidden) {
        FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
        FacetEdgeFlags[f] = hidden;
        FacetFlatFlag[f] = 0;
        ++f;
    };
    auto ring = [&](int i, int j) { return first + 1 + (i - 1) * ringPoints + (j % segments); };
    for (int j = 0; j < segments; ++j) facet(first, ring(1, j + 1), ring(1, j), 0);
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            facet(ring(i, j), ring(i, j + 1), ring(i + 1, j + 1), 4);
            facet(ring(i, j), ring(i + 1, j + 1), ring(i + 1, j), 1);
        }
    for (int j = 0; j < segments; ++j) facet(first + points - 1, ring(rings - 1, j), ring(rings - 1, j + 1), 0);
    ObjectFacetCount[n] = f - ObjectFirstFacet[n];
    ObjectLastFacet[n] = f - 1;
    FinishObject(n, KindMesh);
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 60;
    return n;
}

// A camera at the origin looking along +z and a seeded 10 x 10 grid of `count` spheres of
// rings x segments over 90 % of the view (half sizes at `depth` given), jittered in depth
// (0.8 to 1.2 x depth), size and colour; each sphere goes to `each` with its index. Returns
// the facets made.
inline int AddSphereGrid(int count, double halfWidth, double halfHeight, double depth, int rings, int segments,
                         unsigned seed, const std::function<void(int n, int k)>& each = {}) {
    CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    BuildCameraAxisMatrices();
    BuildCameraMatrix();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    int facets = 0;
    for (int k = 0; k < count; ++k) {
        const int gx = k % 10, gy = k / 10;
        const double z = depth * (0.8 + 0.4 * unit(random));
        const double x = (-0.9 + 1.8 * (gx + 0.5) / 10) * halfWidth * z / depth;
        const double y = (-0.9 + 1.8 * (gy + 0.5) / 10) * halfHeight * z / depth;
        const int n = AddSphere(x, y, z, (0.09 + 0.04 * unit(random)) * halfWidth, rings, segments);
        MaterialColor1R[n] = 0.3 + 0.7 * unit(random);
        MaterialColor1G[n] = 0.3 + 0.7 * unit(random);
        MaterialColor1B[n] = 0.3 + 0.7 * unit(random);
        if (each) each(n, k);
        facets += ObjectFacetCount[n];
    }
    return facets;
}

}  // namespace bench

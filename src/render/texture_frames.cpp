/*
 * Builds the matrices that carry directions between world space and a texture or light map, and
 * stores them in TextureAxes. Three axis vectors are taken from a frame and become the columns of
 * a matrix, whose inverse gives the world-to-texture direction. PrepareTextureFrames does this for
 * the used layers of an object and PrepareLightMapFrame for a light, while
 * ComputeObjectAnimRotation compares an object's current frame with its base frame through the
 * shared axis-matching globals.
 */
#include "render/texture_frames.h"

#include "model/frame.h"
#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"

namespace {

// The axis vectors of a seven-point frame: point 1 - point 0, 3 - 2, 5 - 4.
void FrameAxes(const Table<double, 3>& frame, int n, double axes[3][3]) {
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) axes[a][c] = frame(n, 2 * a + 1, c) - frame(n, 2 * a, c);
}

// M with the three axes as its columns.
Matrix3 ColumnsOf(const double axes[3][3]) {
    Matrix3 m;
    // Matrix3 counts rows and columns from 1, the plain arrays from 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m(r + 1, c + 1) = axes[c][r];
    return m;
}

void StoreRows(const Matrix3& m, int layer, int n, int firstRow) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) TextureAxes(layer, n, firstRow + 3 * r + c) = m(r + 1, c + 1);
}

bool LayerUsed(int n, int layer) {
    if (layer > 0) return BitmapLayerTable(layer - 1, n).On != 0 && ObjectTextureOn != 0;
    const SurfaceRecord& s = SurfaceRecordTable[n];
    return s.Roughness > 0 || WaveRecordTable[n].On != 0 ||
           (ObjectTextureOn != 0 && (s.LandscapeLayersOn != 0 || TextureOn[n] != 0)) ||
           ObjectRecordTable[n].IsFire != 0;
}

void LayerAxes(int n, int layer, double axes[3][3]) {
    if (ObjectRecordTable[n].IsFire != 0) {
        FrameAxes(ObjectFrame, n, axes);
        for (int a = 0; a < 3; ++a) NormalizeVector(axes[a][0], axes[a][1], axes[a][2]);
        return;
    }
    // These axes keep their stored lengths, so the inverse carries the scale as well: along an
    // axis of length 2, a world distance of 2 becomes 1 in the texture.
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) axes[a][c] = TextureLayerFrames(layer, n, a + 1, c);
}

}  // namespace

void PrepareTextureFrames(int n) {
    const bool fire = ObjectRecordTable[n].IsFire != 0;
    const bool turned = RenderIsRayTraced() ? TracedAnalytically(n) : ObjectKind[n] == KindPlane;
    if (turned && !fire) ComputeObjectAnimRotation(n);
    const int layers = SurfaceRecordTable[n].BitmapLayerCount;
    // With a BitmapLayerCount of 2 this visits layers 0, 1 and 2, because layer 0 is not a bitmap
    // layer. The second bound keeps the index inside TextureAxes.
    for (int layer = 0; layer <= layers && layer <= TextureAxes.Upper(0); ++layer) {
        if (!LayerUsed(n, layer)) continue;
        double axes[3][3];
        LayerAxes(n, layer, axes);
        Matrix3 m = ColumnsOf(axes);
        // Must come before InvertMatrix3, which overwrites m with its inverse.
        if (layer == 0 || BitmapLayerTable(layer - 1, n).Mapping == 1) StoreRows(m, layer, n, 9);
        InvertMatrix3(m);
        StoreRows(m, layer, n, 0);
    }
}

void PrepareLightMapFrame(int n) {
    if (LightKind[n] != 1 && LightKind[n] != 3) return;
    if (LightKind[n] == 1) OrientFrameByAngles(n, LightDirectionAngle1[n], LightDirectionAngle2[n]);
    const double cache[3][3] = {{RotationCache11, RotationCache12, RotationCache13},
                                {RotationCache21, RotationCache22, RotationCache23},
                                {RotationCache31, RotationCache32, RotationCache33}};
    double axes[3][3];
    for (int a = 0; a < 3; ++a) {
        double v[3];
        // Point 6 serves as the common origin here: the axes run from it to points 1, 3 and 5,
        // unlike in FrameAxes, which subtracts pairs of points.
        for (int c = 0; c < 3; ++c) v[c] = ObjectFrame(n, 2 * a + 1, c) - ObjectFrame(n, 6, c);
        for (int r = 0; r < 3; ++r) axes[a][r] = cache[r][0] * v[0] + cache[r][1] * v[1] + cache[r][2] * v[2];
        NormalizeVector(axes[a][0], axes[a][1], axes[a][2]);
    }
    Matrix3 m = ColumnsOf(axes);
    InvertMatrix3(m);
    StoreRows(m, 1, n, 0);
}

void ComputeObjectAnimRotation(int n) {
    // The base axes are the source and the current ones the target. Both sets and the options have
    // to be in the globals before MatchAxisFrames runs, which leaves its result in MatchMatrix.
    FrameAxes(ObjectFrame, n, AxisFrameB);
    FrameAxes(ObjectBaseFrame, n, AxisFrameA);
    AxisFrameOptions = MatchRotation | MatchScale | MatchBuildMatrix;
    MatchAxisFrames();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ObjectAnimRotation(n, i, j) = MatchMatrix(j + 1, i + 1);
}

// Fitting an object into the preview's space and putting it back.
#include <algorithm>
#include <cmath>

#include "materials/material_preview.h"
#include "meshops/deform_pipeline.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

// The geometry the fit works on: the rest geometry of a deformed object, else the current one.
struct FitTables {
    // The references lead straight into the scene's tables, so a write through a FitTables changes
    // the object itself and only the record can undo it.
    Table<double, 2>& centre;  // [object, axis]
    Table<double, 2>& box;     // [index, object]
    // Indexed [object, entry, axis]: entry 0 is a position and entries 1 to 3 are vectors, which
    // is why the fit shifts only entry 0.
    Table<double, 3>& oriented;
    PoolColumn<double>& x;
    PoolColumn<double>& y;
    PoolColumn<double>& z;
};
// For a deformed object the fit changes the rest geometry and lets ApplyAllDeformations derive the
// current points; changes made to the current points would be lost in that run.
FitTables TablesFor(bool deformed) {
    if (deformed) return {ObjectRestCenter, ObjectRestBox, ObjectRestOrientedBox, RestPointX, RestPointY, RestPointZ};
    return {ObjectCenter, ObjectBox, ObjectOrientedBox, PointX, PointY, PointZ};
}

// The range includes last: 10 to 12 copies three values. An object without points (last below
// first) leaves the vector empty.
void CopyRange(const PoolColumn<double>& from, std::int32_t first, std::int32_t last, std::vector<double>& to) {
    to.clear();
    if (last >= first) to.assign(from.begin() + first, from.begin() + last + 1);
}
// The length comes from the saved copy, so the object's points must still occupy the same range as
// when Keep ran.
void PutRange(const std::vector<double>& from, std::int32_t first, PoolColumn<double>& to) {
    std::copy(from.begin(), from.end(), to.begin() + first);
}

// Keeps everything the fit (and a re-deformation) may change.
void Keep(int n, PreviewFitRecord& r) {
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    CopyRange(PointX, first, last, r.px), CopyRange(PointY, first, last, r.py), CopyRange(PointZ, first, last, r.pz);
    for (int b = 0; b < 6; ++b) r.objectBox[b] = ObjectBox(b, n), r.restBox[b] = ObjectRestBox(b, n);
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) {
            r.orientedBox[e * 3 + a] = ObjectOrientedBox(n, e, a);
            r.restOrientedBox[e * 3 + a] = ObjectRestOrientedBox(n, e, a);
        }
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) r.frame[p * 3 + a] = ObjectFrame(n, p, a);
    for (int a = 0; a < 3; ++a) r.objectCentre[a] = ObjectCenter(n, a), r.restCentre[a] = ObjectRestCenter(n, a);
    r.globalScale = LightRecordTable[n].GlobalScale;
    // r.deformed must be set before Keep is called, because it decides whether the rest points are
    // copied at all.
    if (r.deformed) {
        CopyRange(RestPointX, first, last, r.rx);
        CopyRange(RestPointY, first, last, r.ry);
        CopyRange(RestPointZ, first, last, r.rz);
    }
}

// Goes by the deformed flag in the record, not the object's present one, since only that tells
// whether rx, ry and rz were filled.
void PutBack(int n, const PreviewFitRecord& r) {
    const std::int32_t first = ObjectFirstPoint[n];
    PutRange(r.px, first, PointX), PutRange(r.py, first, PointY), PutRange(r.pz, first, PointZ);
    for (int b = 0; b < 6; ++b) ObjectBox(b, n) = r.objectBox[b], ObjectRestBox(b, n) = r.restBox[b];
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) {
            ObjectOrientedBox(n, e, a) = r.orientedBox[e * 3 + a];
            ObjectRestOrientedBox(n, e, a) = r.restOrientedBox[e * 3 + a];
        }
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) ObjectFrame(n, p, a) = r.frame[p * 3 + a];
    for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = r.objectCentre[a], ObjectRestCenter(n, a) = r.restCentre[a];
    LightRecordTable[n].GlobalScale = r.globalScale;
    if (r.deformed) {
        PutRange(r.rx, first, RestPointX), PutRange(r.ry, first, RestPointY), PutRange(r.rz, first, RestPointZ);
    }
}

// The scale for the largest extent; an object without extent keeps its size.
double ScaleFor(double size, double extent) { return extent > 0 ? size / extent : 1.0; }

void ChooseScale(int n, PreviewFitRecord& r, double dx, double dy, double dz) {
    const ObjectRecord& rec = ObjectRecordTable[static_cast<std::size_t>(n)];
    const double largest = std::max({dx, dy, dz});
    if (rec.IsFire && !r.deformed) {
        // FireFitScale carries this scale over to the fire's child, so the fire has to be fitted
        // first. An extent of 70 gives 2.
        r.scale = FireFitScale = ScaleFor(140, largest);
        r.lift = 0;
        return;
    }
    if (rec.FireChild && !r.deformed) {
        r.scale = FireFitScale;
        r.lamp = true;
        const int parent = ParentObjectOf(n);
        // Reads the parent's box as it stands now; a parent height of 120 puts the child's centre
        // at -20.
        r.lift = -(ObjectBox(3, parent) - ObjectBox(2, parent)) / 6.0;
        return;
    }
    // Stands the object on y = -50: extents 60, 30, 60 give scale 2, half height 30 and lift -20,
    // so the bottom lies at -20 - 30 = -50.
    r.scale = ScaleFor(120, largest);
    double half = dy * r.scale / 2;
    // A flat object would lie exactly in that level; with dy 0 the lift becomes -49 instead of
    // -50.
    if (std::abs(half) < 1) half += 1;
    r.lift = half - 50;
}

}  // namespace

void FitObjectForPreview(int n, int mode, PreviewFitRecord& r) {
    if (mode == 0) {
        // The record belongs to another object, so its values must not be written into this one.
        if (r.object != n) return;
        PutBack(n, r);
        if (r.deformed) {
            // Leaves n as the only object marked for re-deformation. The rest geometry has to be
            // back by now, as the deformation starts from it.
            for (int k = 0; k <= ObjectCount; ++k) ObjectDirty[static_cast<std::size_t>(k)] = 0;
            ObjectDirty[static_cast<std::size_t>(n)] = 1;
            ApplyAllDeformations();
            // The re-deformation gives the points they had; the copies make that exact.
            PutBack(n, r);
        }
        return;
    }
    // ChooseScale only ever sets lamp to true, so a reused record has to be reset here.
    r = PreviewFitRecord{};
    r.object = n;
    r.deformed = ObjectDeformed[static_cast<std::size_t>(n)] != 0;
    Keep(n, r);
    if (r.deformed) {
        for (int k = 0; k <= ObjectCount; ++k) ObjectDirty[static_cast<std::size_t>(k)] = 0;
        ObjectDirty[static_cast<std::size_t>(n)] = 1;
    }
    FitTables t = TablesFor(r.deformed);
    for (int a = 0; a < 3; ++a) r.centre[a] = t.centre(n, a);
    for (int b = 0; b < 6; ++b) r.box[b] = t.box(b, n);
    ChooseScale(n, r, r.box[1] - r.box[0], r.box[3] - r.box[2], r.box[5] - r.box[4]);
    // Comes after Keep, which saved the unscaled GlobalScale for the way back.
    if (r.lamp) LightRecordTable[static_cast<std::size_t>(n)].GlobalScale *= r.scale;

    const double s = r.scale, y0 = r.lift, cx = r.centre[0], cy = r.centre[1], cz = r.centre[2];
    // The three mappings take the old centre to (0, y0, 0). With cx 10 and s 2, an x of 30 becomes
    // 40. They use copies of the centre, so overwriting the table later does not disturb them.
    const auto X = [&](double x) { return (x - cx) * s; };
    const auto Y = [&](double y) { return (y - cy) * s + y0; };
    const auto Z = [&](double z) { return (z - cz) * s; };
    t.box(0, n) = X(r.box[0]), t.box(1, n) = X(r.box[1]);
    t.box(2, n) = Y(r.box[2]), t.box(3, n) = Y(r.box[3]);
    t.box(4, n) = Z(r.box[4]), t.box(5, n) = Z(r.box[5]);
    t.oriented(n, 0, 0) = X(t.oriented(n, 0, 0));
    t.oriented(n, 0, 1) = Y(t.oriented(n, 0, 1));
    t.oriented(n, 0, 2) = Z(t.oriented(n, 0, 2));
    // Directions with lengths take the scale but no shift.
    for (int e = 1; e <= 3; ++e)
        for (int a = 0; a < 3; ++a) t.oriented(n, e, a) *= s;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        t.x[p] = X(t.x[p]);
        t.y[p] = Y(t.y[p]);
        t.z[p] = Z(t.z[p]);
    }
    // The frame has no rest counterpart in FitTables, so its seven points are mapped in place for
    // deformed objects too.
    for (int p = 0; p < 7; ++p) {
        ObjectFrame(n, p, 0) = X(ObjectFrame(n, p, 0));
        ObjectFrame(n, p, 1) = Y(ObjectFrame(n, p, 1));
        ObjectFrame(n, p, 2) = Z(ObjectFrame(n, p, 2));
    }
    t.centre(n, 0) = 0, t.centre(n, 1) = y0, t.centre(n, 2) = 0;
    // Runs last, when the rest points, boxes and centre are all in preview space.
    if (r.deformed) ApplyAllDeformations();
}

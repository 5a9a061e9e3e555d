/*
 * Writes one object's geometry as ">" keys with value lines and binary blocks, and reads a file's
 * whole object list back into the object tables. ReadObjectList takes the lines one by one, opens
 * an object at its begin key, offers each remaining key to ReadGeometryKey and then
 * ReadMaterialKey, and closes the object through FinishGeometricObject. gReading holds the open
 * object and what the file has supplied for it. Counts must come before the blocks they size.
 * UndoFormActive selects a second layout on both sides, so writer and reader have to change
 * together.
 */
#include "project/geometry_block.h"
#include "project/selection_snapshots.h"

#include "animation/track_services.h"
#include "desk/tree_scroll.h"
#include "generators/generator_services.h"
#include "materials/library_settings.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/light_records.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "model/skin_lists.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/animation_block.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/object_blocks.h"
#include "project/particle_block.h"
#include "project/project_file.h"
#include "project/scene_blocks.h"
#include "project/scene_clear.h"
#include "project/settings_block.h"
#include "project/tree_order.h"
#include "project/value_lines.h"
#include "tools/tool_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace value_lines;

namespace {

// ---- writing ----

void WriteTextKey(const char* key, const std::string& text) {
    // An empty text writes no key either, so the key is never followed by a blank value line.
    if (text.empty()) return;
    WriteFileLine(key);
    WriteFileLine(text);
}

template <class T>
void AppendRaw(std::vector<std::uint8_t>& out, T v) {
    // The bytes go out in the machine's own order, and ReadFacets copies them back the same way.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Objects lie one after another in the point pool, counted from 1, and the base is the last point
// before object n. If object 1 holds points 1 to 8, the base of object 2 is 8, and its pool point
// 10 is its own point 2.
std::int32_t PointBase(int n) { return n > 1 ? ObjectLastPoint[n - 1] : 0; }

// Rounding to hundredths lets a version held as 7.9999999 count as 8.00.
bool VersionAtLeast8() { return std::lround(FileVersion * 100.0) >= 800; }

void WritePoints(int n) {
    const std::int32_t count = ObjectPointCount[n], first = ObjectFirstPoint[n];
    WriteIntKey(">POINTS", count);
    WriteFileLine(">POINTSTART");
    // A point costs 24 bytes, three doubles of 8, so 1000 points take 24000 from the budget. The
    // sum is made in 64 bits and held at INT32_MIN, because a large count would overflow 32 bits.
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{WriteBudget} - 24LL * count, INT32_MIN));
    if (WriteBudget <= 0) {
        // The key lines are already out by now; WriteGeometryBlock sees the flag and writes
        // nothing more of this object.
        WriteFailed = 1;
        return;
    }
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count) * 3);
    // The undo form stores the X values of the object's points first, then Y, then Z; the saved
    // form stores x, y, z point by point. ReadPoints relies on the same choice.
    if (UndoFormActive) {
        for (const auto* pool : {&BasePointX, &BasePointY, &BasePointZ})
            for (std::int32_t i = 0; i < count; ++i) values.push_back((*pool)[first + i]);
    } else {
        for (std::int32_t i = 0; i < count; ++i) {
            values.push_back(BasePointX[first + i]);
            values.push_back(BasePointY[first + i]);
            values.push_back(BasePointZ[first + i]);
        }
    }
    WriteFileLine(">DOUBLE");
    // This line counts doubles, not points: 8 points give 24.
    WriteIntLine(count * 3);
    WriteRawBytes(values.data(), values.size() * sizeof(double));
}

void WriteFacets(int n) {
    const std::int32_t m = ObjectFacetCount[n], first = ObjectFirstFacet[n], b = PointBase(n);
    WriteIntKey(">FACETS", m);
    // A facet costs 14 bytes: three corners of 4 bytes and two flag bytes.
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{WriteBudget} - 14LL * m, INT32_MIN));
    if (WriteBudget <= 0) {
        WriteFailed = 1;
        return;
    }
    WriteFileLine(">FACETSTART");
    std::vector<std::uint8_t> raw;
    if (UndoFormActive) {
        // The undo form keeps pool-wide corner numbers and puts the point base in front, so
        // ReadFacets can move them if the object now starts elsewhere.
        AppendRaw(raw, b);
        for (const auto* corners : {&FacetCornerA, &FacetCornerB, &FacetCornerC})
            for (std::int32_t i = 0; i < m; ++i) AppendRaw(raw, (*corners)[first + i]);
        for (std::int32_t i = 0; i < m; ++i) raw.push_back(FacetEdgeFlags[first + i]);
        for (std::int32_t i = 0; i < m; ++i) raw.push_back(FacetFlatFlag[first + i]);
        WriteFileLine(">BYTE");
        // For 2 facets this is 32: 4 bytes of base, 24 of corners, 2 edge flags and 2 flat flags.
        WriteIntLine(14 * m + 4);
        WriteRawBytes(raw.data(), raw.size());
        return;
    }
    // Saved corners are relative to the object, the first point being 1, so they hold wherever the
    // object lands on reading.
    for (std::int32_t i = 0; i < m; ++i) {
        AppendRaw(raw, FacetCornerA[first + i] - b);
        AppendRaw(raw, FacetCornerB[first + i] - b);
        AppendRaw(raw, FacetCornerC[first + i] - b);
    }
    WriteBlockElements(">INTEGER", 3 * m, raw.data());
    std::vector<std::uint8_t> flat(static_cast<std::size_t>(m)), edges(static_cast<std::size_t>(m));
    for (std::int32_t i = 0; i < m; ++i) {
        // The bit is cleared in the scene's own flags as well as in the written copy, 3 becoming
        // 1. The undo form above returns earlier and keeps it.
        FacetFlatFlag[first + i] &= static_cast<std::uint8_t>(~2u);  // the smoothing mark is not kept
        flat[i] = FacetFlatFlag[first + i];
        edges[i] = FacetEdgeFlags[first + i];
    }
    WriteTypedBlock(">FACETINTERPOLATION", ">BYTE", m, flat.data());
    WriteTypedBlock(">FACETLINEFLAG", ">BYTE", m, edges.data());
}

void WriteBones(int mode, int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    if (r.BoneKind == 0) return;
    WriteIntKey(">BONE", r.BoneKind);
    WriteRealKey(">BONE_R1", r.BoneRadius1);
    WriteRealKey(">BONE_R2", r.BoneRadius2);
    WriteIntKey(">BONE_F", r.BoneFalloff);
    const std::int16_t skin = MapObjectReference(mode, r.SkinObject);
    // A skin that maps to 0 has no number in this file, so its point offsets and weights are left
    // out with it.
    if (r.SkinObject == 0 || skin == 0) return;
    WriteIntKey(">BONE_SKIN", skin);
    const std::vector<SkinListEntry>* list = SkinListData(r.SkinListHandle);
    const std::int32_t k = r.SkinPointCount;
    // A list shorter than the recorded count would be read past its end below, so only the keys
    // written so far remain.
    if (list == nullptr || k <= 0 || static_cast<std::int32_t>(list->size()) < k) return;
    std::vector<std::int32_t> offsets(static_cast<std::size_t>(k)), weights(static_cast<std::size_t>(k));
    for (std::int32_t i = 0; i < k; ++i) {
        offsets[i] = (*list)[i].pointOffset;
        weights[i] = (*list)[i].weight;
    }
    WriteIntKey(">BONE_SP", k);
    // An offset is 4 bytes in both forms: 5 offsets are 10 words or 5 integers, 20 bytes either
    // way. ReadSkinOffsets compares byte sizes, so it takes either type.
    const bool patchSkin = r.SkinObject <= ObjectCount && ObjectKind[r.SkinObject] == KindPatch;
    if (patchSkin)
        WriteBlockElements(">WORD", 2 * k, offsets.data());
    else
        WriteBlockElements(">INTEGER", k, offsets.data());
    WriteTypedBlock(">BONE_SPW", ">WORD", 2 * k, weights.data());
}

void WriteRealTriples(const char* key, const Table<double, 3>& t, int n, int rows) {
    WriteFileLine(key);
    for (int e = 0; e < rows; ++e) WriteRealTripleLine(t(n, e, 0), t(n, e, 1), t(n, e, 2));
}

void WriteAreaLight(int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    if (!r.AreaLight) return;
    const LightRecord& l = LightRecordTable[n];
    WriteFileLine(">AREALIGHT_ON");
    WriteIntKey(">AREALIGHT_TWOSIDED", r.AreaLightTwoSided);
    WriteFileLine(">ALIGHT_COLOR");
    // Colours are stored on a scale of 255 as whole values and divided by 255 on reading, so 0.5
    // becomes 128 and returns as about 0.502.
    for (float c : {l.ColorR, l.ColorG, l.ColorB}) WriteRealLine(std::round(c * 255.0));
    WriteIntKey(">ALGT_MAXDIST", l.MaxDistance);
    WriteIntKey(">ALGT_NOSHADOW", l.NoShadow);
    WriteIntKey(">ALGT_NOPHMAP", l.NoPhotonMap);
    WriteIntKey(">ALGT_PHMAPCAUST", l.CausticPhotons);
    WriteIntKey(">ALGT_GLPHNO", l.PhotonCount);
    WriteIntKey(">ALGT_CAUSTPHFACTOR", l.CausticPhotonFactor);
    WriteRealKey(">ALGT_PHENERGYCOR", l.PhotonEnergyCorrection);
    WriteRealKey(">ALGT_CPHENERGYCOR", l.CausticEnergyCorrection);
}

// ---- reading ----

// The object whose block is being read.
struct ObjectReading {
    // 0 means no object is open; keys for an object are then passed over or have their values read
    // and dropped.
    int n = 0;
    // These two record what the file supplied, so that FinishGeometricObject gives defaults only
    // for what was missing.
    bool treeRead = false;
    bool animationRead = false;
    bool facetsToCheck = false;
};

ObjectReading gReading;

// Reads a typed block's type and count lines; the bytes of its elements.
std::int64_t ReadBlockHead(std::string* type = nullptr) {
    const std::string t = ReadFileLine();
    const std::int64_t count = ReadIntLine();
    if (type) *type = t;
    const int size = TypedBlockElementSize(t);
    // An unknown type or a negative count gives -1, which ReadElements refuses without moving the
    // file position.
    return (size == 0 || count < 0) ? -1 : count * size;
}

// Reads `bytes` bytes into `out` when the file holds them; otherwise moves on safely.
template <class T>
bool ReadElements(std::int64_t bytes, std::vector<T>& out, std::size_t count) {
    if (bytes < 0) return false;
    // The block must have exactly the size the caller expects from an earlier count. One of
    // another size is stepped over, so the next line read is a key again and not binary data.
    if (bytes != static_cast<std::int64_t>(count * sizeof(T)) || bytes > FileBytesLeft()) {
        SkipFileBytesChecked(bytes);
        return false;
    }
    out.resize(count);
    return ReadRawBytes(out.data(), static_cast<std::size_t>(bytes));
}

void ReadPoints(int n) {
    const std::int32_t count = ObjectPointCount[n], first = ObjectFirstPoint[n];
    std::vector<double> v;
    bool ok;
    // Files before version 8 hold the points as text, one triple to a line; the undo form is
    // binary whatever FileVersion says.
    if (UndoFormActive || VersionAtLeast8()) {
        ok = ReadElements(ReadBlockHead(), v, static_cast<std::size_t>(count) * 3);
    } else {
        v.resize(static_cast<std::size_t>(count) * 3);
        for (std::int32_t i = 0; i < count && !FileEndReached; ++i) ReadRealTripleLine(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        ok = !FileEndReached;
    }
    if (ok) {
        for (std::int32_t i = 0; i < count; ++i) {
            const bool runs = UndoFormActive;
            // With 3 points in runs, X is in v[0..2], Y in v[3..5] and Z in v[6..8], so point i =
            // 1 takes v[1], v[4] and v[7].
            PointX[first + i] = runs ? v[i] : v[3 * i];
            PointY[first + i] = runs ? v[count + i] : v[3 * i + 1];
            PointZ[first + i] = runs ? v[2 * count + i] : v[3 * i + 2];
        }
    }
    // The accumulators are emptied first so that nothing of an earlier object enters this box, and
    // the box is stored before InitNewObject runs.
    ResetBoxAccumulators();
    ComputeObjectBounds(n, false);
    StoreObjectBoundingBox();
    const std::int16_t kind = ObjectKind[n];
    NewObjectKind = kind;
    // The defaults go in at the points, and WriteGeometryBlock writes its other object keys after
    // them, so values read later replace the defaults and are not overwritten by them.
    InitNewObject(NewObjectByReader);
    NewObjectKind = 0;
    // Smoothing starts off here because >INTERPOLATION_ON is a bare switch that can only turn it
    // on.
    ObjectRecordTable[n].Smooth = 0;
}

// A stored corner number moved by `shift`; a number that leaves the 32-bit range becomes -1,
// which no object holds, so its facet is dropped with the other damaged ones.
std::int32_t MovedCorner(std::int64_t corner, std::int64_t shift) {
    const std::int64_t v = corner + shift;
    return v < INT32_MIN || v > INT32_MAX ? -1 : static_cast<std::int32_t>(v);
}

void ReadFacets(int n) {
    const std::int32_t m = ObjectFacetCount[n], first = ObjectFirstFacet[n];
    const std::int32_t base = n > 1 ? ObjectLastPoint[n - 1] : 0;
    if (UndoFormActive) {
        std::vector<std::uint8_t> raw;
        if (!ReadElements(ReadBlockHead(), raw, static_cast<std::size_t>(m) * 14 + 4)) return;
        std::int32_t b;
        std::memcpy(&b, raw.data(), 4);
        // The shift is the new base less the stored one. With 8 stored and 20 now it is 12, so
        // corner 10 becomes 22.
        const std::int64_t shift = std::int64_t{base} - b;
        auto corner = [&](int run, std::int32_t i) {
            std::int32_t v;
            // The numbers lie in a byte buffer, so they are copied out instead of being read
            // through an integer pointer.
            std::memcpy(&v, raw.data() + 4 + (static_cast<std::size_t>(run) * m + i) * 4, 4);
            return MovedCorner(v, shift);
        };
        for (std::int32_t i = 0; i < m; ++i) {
            FacetCornerA[first + i] = corner(0, i);
            FacetCornerB[first + i] = corner(1, i);
            FacetCornerC[first + i] = corner(2, i);
            // The flags follow the 4 base bytes and the 12 * m corner bytes. For m = 2 the edge
            // flags are bytes 28 and 29, the flat flags 30 and 31.
            FacetEdgeFlags[first + i] = raw[4 + 12 * static_cast<std::size_t>(m) + i];
            FacetFlatFlag[first + i] = raw[4 + 13 * static_cast<std::size_t>(m) + i];
        }
    } else if (VersionAtLeast8()) {
        std::vector<std::int32_t> c;
        if (!ReadElements(ReadBlockHead(), c, static_cast<std::size_t>(m) * 3)) return;
        for (std::int32_t i = 0; i < m; ++i) {
            FacetCornerA[first + i] = MovedCorner(c[3 * i], base);
            FacetCornerB[first + i] = MovedCorner(c[3 * i + 1], base);
            FacetCornerC[first + i] = MovedCorner(c[3 * i + 2], base);
        }
    } else {
        // In these older files a text line carries a facet's corners and both of its flags
        // together.
        for (std::int32_t i = 0; i < m && !FileEndReached; ++i) {
            std::int32_t a, b, c;
            std::uint8_t edges, flat;
            ReadFacetLine(a, b, c, edges, flat);
            FacetCornerA[first + i] = MovedCorner(a, base);
            FacetCornerB[first + i] = MovedCorner(b, base);
            FacetCornerC[first + i] = MovedCorner(c, base);
            FacetEdgeFlags[first + i] = edges;
            FacetFlatFlag[first + i] = flat;
        }
    }
    // The check waits for the end of the object: in the saved form the flag blocks follow the
    // corners, and removing facets now would put those flags on the wrong ones.
    gReading.facetsToCheck = true;
}

// A facet flag block, read by its own count line so the reader stays in step with the file;
// each flag lands on its facet.
void ReadFacetFlags(int n, PoolColumn<std::uint8_t>& pool) {
    std::vector<std::uint8_t> bytes;
    const std::int64_t size = ReadBlockHead();
    if (size < 0 || size > FileBytesLeft()) {
        SkipFileBytesChecked(std::max<std::int64_t>(size, 0));
        return;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (!ReadRawBytes(bytes.data(), bytes.size())) return;
    // The shorter of the two lengths counts: surplus bytes are ignored, and facets without a byte
    // keep the flag they had.
    const std::int32_t m = std::min<std::int32_t>(ObjectFacetCount[n], static_cast<std::int32_t>(bytes.size()));
    for (std::int32_t i = 0; i < m; ++i) pool[ObjectFirstFacet[n] + i] = bytes[i];
}

// Facets naming a point outside their object, and facets repeating a corner, go with their
// flags once the flags are in.
void CheckFacets(int n) {
    if (!gReading.facetsToCheck) return;
    gReading.facetsToCheck = false;
    // An object without points has hi = lo - 1, so none of its facets counts as inside and they
    // are removed.
    const std::int32_t lo = ObjectFirstPoint[n], hi = ObjectLastPoint[n];
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const bool inside = FacetCornerA[f] >= lo && FacetCornerA[f] <= hi && FacetCornerB[f] >= lo &&
                            FacetCornerB[f] <= hi && FacetCornerC[f] >= lo && FacetCornerC[f] <= hi;
        // Three equal corners make the facet degenerate, which is how RemoveDegenerateFacets comes
        // to take it out.
        if (!inside) FacetCornerA[f] = FacetCornerB[f] = FacetCornerC[f] = lo;  // dropped below
    }
    RemoveDegenerateFacets(n, false);
}

void ReadSkinOffsets(int n) {
    ObjectRecord& r = ObjectRecordTable[n];
    // An object's earlier list is released first, so a repeated key does not leave one behind. The
    // skin reference must already be read, as WriteBones writes >BONE_SKIN before the offsets.
    FreeSkinList(n);
    const std::int32_t k = ReadIntLine();
    const std::int64_t bytes = ReadBlockHead();
    std::vector<std::int32_t> offsets;
    if (k < 0 || r.SkinObject == 0 || !ReadElements(bytes, offsets, static_cast<std::size_t>(std::max(k, 0)))) {
        // With no skin object the condition above ends before ReadElements runs, so the block is
        // still unread and has to be stepped over here. When ReadElements did run and refused, it
        // did its own skipping.
        if (k >= 0 && r.SkinObject == 0 && bytes == 4LL * k) SkipFileBytesChecked(bytes);
        r.SkinPointCount = 0;
        return;
    }
    const std::int32_t handle = AllocateSkinList(k);
    std::vector<SkinListEntry>* list = SkinListData(handle);
    if (list == nullptr) return;
    for (std::int32_t i = 0; i < k; ++i) (*list)[i].pointOffset = offsets[i];
    // The list is tied to the object only once its offsets are filled in.
    r.SkinListHandle = handle;
    r.SkinPointCount = k;
}

void ReadSkinWeights(int n) {
    ObjectRecord& r = ObjectRecordTable[n];
    const std::int64_t bytes = ReadBlockHead();
    // The weights go into the list that ReadSkinOffsets made, so they must follow the offsets;
    // without a list the block is stepped over.
    std::vector<SkinListEntry>* list = SkinListData(r.SkinListHandle);
    std::vector<std::int32_t> weights;
    if (list == nullptr || r.SkinObject == 0) {
        SkipFileBytesChecked(std::max<std::int64_t>(bytes, 0));
        return;
    }
    if (!ReadElements(bytes, weights, static_cast<std::size_t>(r.SkinPointCount))) return;
    for (std::int32_t i = 0; i < r.SkinPointCount; ++i) (*list)[i].weight = weights[i];
}

void ReadTriples(Table<double, 3>& t, int n, int rows) {
    for (int e = 0; e < rows; ++e) ReadRealTripleLine(t(n, e, 0), t(n, e, 1), t(n, e, 2));
}

template <class T>
T ReadIntAs() {
    return static_cast<T>(ReadIntLine());
}

// Sets the point or facet range of the object from the count just read, inside the pools.
void SetPointRange(int n, std::int32_t count) {
    // With the previous object ending at 8, a count of 4 gives 9 to 12. A count of 0 gives 9 to 8,
    // an empty range that still lets the next object start at 9.
    const std::int32_t first = (n > 1 ? ObjectLastPoint[n - 1] : 0) + 1;
    // The sum is made in 64 bits, as a damaged count near the 32-bit limit would otherwise
    // overflow and pass the test.
    if (count < 0 || std::int64_t{first} + count - 1 > PointPoolBound()) {
        FileDamageFound = true;  // more points than the file can carry
        count = 0;
    }
    ObjectPointCount[n] = count;
    ObjectFirstPoint[n] = first;
    ObjectLastPoint[n] = first + count - 1;
}

void SetFacetRange(int n, std::int32_t count) {
    const std::int32_t first = (n > 1 ? ObjectLastFacet[n - 1] : 0) + 1;
    // An oversized count leaves the object without facets, and a facet block that follows then
    // fails the size test in ReadElements and is skipped.
    if (count < 0 || std::int64_t{first} + count - 1 > FacetPoolBound()) {
        FileDamageFound = true;
        count = 0;
    }
    ObjectFacetCount[n] = count;
    ObjectFirstFacet[n] = first;
    ObjectLastFacet[n] = first + count - 1;
}

// The keys of the geometry block that the reader handles itself; false for any other key.
bool ReadGeometryKey(int n, const std::string& key) {
    ObjectRecord& r = ObjectRecordTable[n];
    LightRecord& l = LightRecordTable[n];
    DeformerRecord& d = DeformerRecordTable[n];
    NurbsRecord& nurbs = NurbsRecordTable[n];
    // This is the kind before the present key, so >ANALYTICAL_OBJECT must precede >BOUNDINGBOX.
    // For a mesh or patch the box key is not taken here and its value lines are passed over, as
    // they do not start with ">".
    const std::int16_t kind = ObjectKind[n];
    if (key == ">POINTS") SetPointRange(n, ReadIntLine());
    else if (key == ">POINTSTART") ReadPoints(n);
    else if (key == ">FACETS") SetFacetRange(n, ReadIntLine());
    else if (key == ">FACETSTART") ReadFacets(n);
    else if (key == ">FACETINTERPOLATION") ReadFacetFlags(n, FacetFlatFlag);
    else if (key == ">FACETLINEFLAG") ReadFacetFlags(n, FacetEdgeFlags);
    else if (key == ">ANALYTICAL_OBJECT") {
        const std::int32_t k = ReadIntLine();
        // A kind number outside 0 to KindPatch becomes 0, so no unknown kind reaches the object
        // table.
        ObjectKind[n] = static_cast<std::int16_t>(k >= 0 && k <= KindPatch ? k : 0);
        // BeginGeometricObject makes objects two-sided; these kinds are turned one-sided even when
        // the file has no >OB_CLOSE_OFF.
        if (ObjectKind[n] == KindSphere || ObjectKind[n] == KindClosedCylinder || ObjectKind[n] == KindTube)
            ObjectTwoSided[n] = false;
        // This is only a default: WriteGeometryBlock puts >PHM_NOPHMAP later in the block, and its
        // value then replaces it.
        if (ObjectKind[n] == KindPlane) r.NoPhotonMap = 1;
    } else if (key == ">BONE") r.BoneKind = ReadIntAs<std::uint8_t>();
    else if (key == ">BONE_R1") r.BoneRadius1 = static_cast<float>(ReadRealLine());
    else if (key == ">BONE_R2") r.BoneRadius2 = static_cast<float>(ReadRealLine());
    else if (key == ">BONE_F") r.BoneFalloff = ReadIntAs<std::uint8_t>();
    else if (key == ">BONE_SKIN") r.SkinObject = RenumberFileReference(ReadIntLine());
    else if (key == ">BONE_SP") ReadSkinOffsets(n);
    else if (key == ">BONE_SPW") ReadSkinWeights(n);
    else if (key == ">BOUNDINGBOX" && kind != KindMesh && kind != KindPatch) ReadTriples(ObjectOrientedBox, n, 4);
    else if (key == ">OB_CENTER") {
        ReadRealTripleLine(ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2));
        // The file holds the base centre, so the value read serves as both the current and the
        // base one.
        for (int a = 0; a < 3; ++a) ObjectBaseCenter(n, a) = ObjectCenter(n, a);
    } else if (key == ">OB_AXIS") ReadTriples(ObjectFrame, n, 7);
    else if (key == ">OB_SUPAXES") ReadTriples(ObjectReferenceFrame, n, 7);
    else if (key == ">KINEMATIC_ANGLES") ReadRealTripleLine(JointAngles(n, 0), JointAngles(n, 1), JointAngles(n, 2));
    else if (key == ">KINEMATIC_DF") {
        // The limits of axis a are in columns 2a and 2a + 1, so the three pairs fill columns 0 to
        // 5.
        for (int a = 0; a < 3; ++a) ReadRealPairLine(JointLimits(n, 2 * a), JointLimits(n, 2 * a + 1));
    } else if (key == ">KINEMATIC_LOCK") JointLocked[n] = ReadIntAs<std::int16_t>();
    else if (key == ">NILLOB") r.HelperObject = 1;
    else if (key == ">OB_CLOSE_OFF") ObjectTwoSided[n] = false;
    else if (key == ">INTERPOLATION_ON") r.Smooth = 1;
    else if (key == ">AUTOSMOOTH_ANGLE") r.SmoothingAngle = static_cast<float>(ReadRealLine());
    else if (key == ">KONVEX_ON") r.Convex = 1;
    else if (key == ">POINT2SPHERE_ON") r.PointsAsSpheres = 1;
    else if (key == ">PARTICLE_REFLECTOR_ON") r.ParticleReflector = 1;
    else if (key == ">POINT2SPHERE_RADIUS") r.PointSphereRadius = static_cast<float>(ReadRealLine());
    else if (key == ">ISFIRE") r.IsFire = 1;
    else if (key == ">PHM_CAUSTFOC") r.CausticFocus = ReadIntAs<std::uint8_t>();
    else if (key == ">PHM_NOPHMAP") r.NoPhotonMap = ReadIntAs<std::uint8_t>();
    else if (key == ">AREALIGHT_ON") {
        r.AreaLight = 1;
        LightKind[n] = 2;
    } else if (key == ">AREALIGHT_TWOSIDED") r.AreaLightTwoSided = ReadIntAs<std::uint8_t>();
    else if (key == ">ALIGHT_COLOR") {
        // Undoes the scaling by 255 in WriteAreaLight.
        for (float* c : {&l.ColorR, &l.ColorG, &l.ColorB}) *c = static_cast<float>(ReadRealLine() / 255.0);
    } else if (key == ">ALGT_MAXDIST") l.MaxDistance = ReadIntLine();
    else if (key == ">ALGT_NOSHADOW") l.NoShadow = ReadIntAs<std::uint8_t>();
    else if (key == ">ALGT_NOPHMAP") l.NoPhotonMap = ReadIntAs<std::uint8_t>();
    else if (key == ">ALGT_PHMAPCAUST") l.CausticPhotons = ReadIntAs<std::uint8_t>();
    else if (key == ">ALGT_GLPHNO") l.PhotonCount = ReadIntLine();
    else if (key == ">ALGT_CAUSTPHFACTOR") l.CausticPhotonFactor = ReadIntAs<std::uint8_t>();
    else if (key == ">ALGT_PHENERGYCOR") l.PhotonEnergyCorrection = static_cast<float>(ReadRealLine());
    else if (key == ">ALGT_CPHENERGYCOR") l.CausticEnergyCorrection = static_cast<float>(ReadRealLine());
    else if (key == ">DEFORM_AXIS") d.Axis = ReadIntAs<std::uint8_t>();
    else if (key == ">DEFORM_BENDMODE") d.BendMode = ReadIntAs<std::uint8_t>();
    else if (key == ">DEFORM_BENDSCALE") d.BendScale = static_cast<float>(ReadRealLine());
    else if (key == ">DEFORM_TWISTMODE") d.TwistMode = ReadIntAs<std::uint8_t>();
    else if (key == ">DEFORM_TWISTANGLE") d.TwistAngle = static_cast<float>(ReadRealLine());
    else if (key == ">DEFORM_CURVEMODE") d.CurveMode = ReadIntAs<std::uint8_t>();
    else if (key == ">DEFORM_CURVESCALE") d.CurveScale = static_cast<float>(ReadRealLine());
    else if (key == ">NURBS_COLUMNS") nurbs.Columns = ReadIntAs<std::int16_t>();
    else if (key == ">NURBS_ROWS") nurbs.Rows = ReadIntAs<std::int16_t>();
    else if (key == ">NURBS_RESOLUTION") nurbs.Resolution = ReadIntAs<std::uint8_t>();
    else if (key == ">NURBS_TYPE") nurbs.Closed = ReadIntAs<std::uint8_t>();
    else if (key == ">TEXTURE_REFERENCE") TexturePattern(n, 0) = RenumberFileReference(ReadIntLine());
    else if (key == ">VRML_ANURL") ObjectTexts(0, n) = ReadFileLine();
    else if (key == ">VRML_ANDESCRIPTION") ObjectTexts(1, n) = ReadFileLine();
    else if (key == ">VRML_ANPARAMETER") ObjectTexts(2, n) = ReadFileLine();
    else return false;
    return true;
}

void BeginGeometricObject() {
    // The count goes up first, making n the new last object; ReadObjectList has already checked
    // that there is room.
    const int n = ++ObjectCount;
    gReading = ObjectReading{n};
    ObjectKind[n] = KindMesh;
    ObjectRowCount[n] = 0;
    ObjectTwoSided[n] = true;
    // Empty ranges right behind the previous object keep the pools in order even if the file never
    // gives this object points or facets.
    SetPointRange(n, 0);
    SetFacetRange(n, 0);
    StartMaterialReading();
}

void FinishGeometricObject() {
    const int n = gReading.n;
    // Nothing happens when no object is open, so ReadObjectList can call this at an end key and
    // again at the next begin key.
    if (n == 0) return;
    FinishMaterialReading(n);
    CheckFacets(n);
    if (!gReading.treeRead) AppendTreeRow();
    // The undo form leaves the sub-selection alone, so what belongs to the state being restored is
    // not lost here.
    if (!UndoFormActive) ClearObjectSubSelection(n);
    if (!gReading.animationRead) ResetObjectTracks(n);
    // Back to n = 0: keys between objects no longer reach the finished one.
    gReading = ObjectReading{};
}

void ReadThumbnailKey() {
    // Only a file that replaces the scene brings its thumbnail; on a merge or an undo the data is
    // read past and the current picture stays.
    if (!ReplaceScene || UndoFormActive) {
        SkipThumbnail();
        return;
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    // A picture of any other size is dropped and ProjectThumbnail keeps its content.
    if (ReadThumbnail(w, h, rgb) && w == ThumbnailFileWidth && h == ThumbnailFileHeight) {
        ProjectThumbnail = std::move(rgb);
        ThumbnailLoaded = 1;
    }
}

// A reference read before its object existed may point past the objects the file made.
void DropDanglingReferences(int firstNew) {
    // Only the objects this file added are looked at, and only after the loop, when ObjectCount is
    // final. Before that, a reference to a later object would look wrong.
    for (int n = firstNew; n <= ObjectCount; ++n) {
        if (TexturePattern(n, 0) > ObjectCount) TexturePattern(n, 0) = 0;
        ObjectRecord& r = ObjectRecordTable[n];
        if (r.SkinObject > ObjectCount) {
            FreeSkinList(n);
            r.SkinObject = 0;
        }
    }
}

}  // namespace

void WriteGeometryBlock(int mode, int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    const DeformerRecord& d = DeformerRecordTable[n];
    const std::int16_t kind = ObjectKind[n];
    WritePoints(n);
    if (WriteFailed) return;
    WriteFacets(n);
    if (WriteFailed) return;
    // A mesh needs no key because BeginGeometricObject starts with that kind. For other kinds the
    // key has to stand before >BOUNDINGBOX, which the reader accepts or passes over by kind.
    if (kind != KindMesh) WriteIntKey(">ANALYTICAL_OBJECT", kind);
    WriteBones(mode, n);
    if (kind != KindMesh && kind != KindPatch) WriteRealTriples(">BOUNDINGBOX", ObjectBaseOrientedBox, n, 4);
    WriteFileLine(">OB_CENTER");
    WriteRealTripleLine(ObjectBaseCenter(n, 0), ObjectBaseCenter(n, 1), ObjectBaseCenter(n, 2));
    WriteRealTriples(">OB_AXIS", ObjectBaseFrame, n, 7);
    WriteRealTriples(">OB_SUPAXES", ObjectBaseReferenceFrame, n, 7);
    WriteFileLine(">KINEMATIC_ANGLES");
    WriteRealTripleLine(JointAngles(n, 0), JointAngles(n, 1), JointAngles(n, 2));
    WriteFileLine(">KINEMATIC_DF");
    for (int a = 0; a < 3; ++a) WriteRealPairLine(JointLimits(n, 2 * a), JointLimits(n, 2 * a + 1));
    WriteIntKey(">KINEMATIC_LOCK", JointLocked[n]);
    // The keys written by WriteSwitch carry no value for the reader, which sets the flag on
    // meeting the key.
    WriteSwitch(">NILLOB", r.HelperObject == 1);
    WriteSwitch(">OB_CLOSE_OFF", !ObjectTwoSided[n]);
    WriteSwitch(">INTERPOLATION_ON", r.Smooth != 0);
    WriteRealKey(">AUTOSMOOTH_ANGLE", r.SmoothingAngle);
    WriteSwitch(">KONVEX_ON", r.Convex != 0);
    WriteSwitch(">POINT2SPHERE_ON", r.PointsAsSpheres != 0);
    WriteSwitch(">PARTICLE_REFLECTOR_ON", r.ParticleReflector != 0);
    if (kind == KindMesh || kind == KindPatch) WriteRealKey(">POINT2SPHERE_RADIUS", r.PointSphereRadius);
    WriteSwitch(">ISFIRE", r.IsFire != 0);
    WriteIntKey(">PHM_CAUSTFOC", r.CausticFocus);
    WriteIntKey(">PHM_NOPHMAP", r.NoPhotonMap);
    WriteAreaLight(n);
    WriteIntKey(">DEFORM_AXIS", d.Axis);
    WriteIntKey(">DEFORM_BENDMODE", d.BendMode);
    WriteRealKey(">DEFORM_BENDSCALE", d.BendScale);
    WriteIntKey(">DEFORM_TWISTMODE", d.TwistMode);
    WriteRealKey(">DEFORM_TWISTANGLE", d.TwistAngle);
    WriteIntKey(">DEFORM_CURVEMODE", d.CurveMode);
    WriteRealKey(">DEFORM_CURVESCALE", d.CurveScale);
    if (kind == KindPatch) {
        const NurbsRecord& nurbs = NurbsRecordTable[n];
        WriteIntKey(">NURBS_COLUMNS", nurbs.Columns);
        WriteIntKey(">NURBS_ROWS", nurbs.Rows);
        WriteIntKey(">NURBS_RESOLUTION", nurbs.Resolution);
        WriteIntKey(">NURBS_TYPE", nurbs.Closed);
    }
    // A reference that maps to 0 is left out, and the reader then keeps whatever the object
    // started with.
    const std::int16_t reference = MapObjectReference(mode, TexturePattern(n, 0));
    if (reference != 0) WriteIntKey(">TEXTURE_REFERENCE", reference);
    WriteTextKey(">VRML_ANURL", ObjectTexts(0, n));
    WriteTextKey(">VRML_ANDESCRIPTION", ObjectTexts(1, n));
    WriteTextKey(">VRML_ANPARAMETER", ObjectTexts(2, n));
    WriteMaterialBlock(n);
}

void ReadObjectList() {
    const int firstNew = ObjectCount + 1;
    // The flag is put back to its former value at the end instead of being cleared, so a caller
    // that had set it finds it still set.
    const std::uint8_t creating = CreatingFromFile;
    CreatingFromFile = 1;
    gReading = ObjectReading{};
    std::string pending;  // a key line a block reader read ahead
    for (;;) {
        std::string key = pending.empty() ? ReadFileLine() : std::move(pending);
        // A string that has been moved from has no certain content, so it is emptied before the
        // next test.
        pending.clear();
        if (key == ">EOF") break;
        // Value lines of keys nobody handled are passed over here, which brings the loop back in
        // step at the next ">" line.
        if (key.empty() || key[0] != '>') continue;
        const int n = gReading.n;
        if (key == ">BEGIN_OBJECT") {
            FinishGeometricObject();
            // At the object limit the reading of the list ends, and the steps after the loop still
            // run for what was read.
            if (ObjectCount >= MaxObjects) break;
            BeginGeometricObject();
        } else if (key == ">END_OBJECT") {
            FinishGeometricObject();
        } else if (key == ">THUMBNAIL_RGB") {
            ReadThumbnailKey();
        } else if (key == ">UNDO_OBSEL") {
            ReadSelectionBlock(SavedFrameOnLoad);
        } else if (key == ">SETTING") {
            ReadRenderSettingsBlock();
        } else if (key == ">OBTREESLIDER") {
            TreeScrollX = ReadIntAs<std::int16_t>();
            TreeFirstRow = ReadIntAs<std::int16_t>();
        } else if (key == ">BEGIN_OBJECT_PARTICLESYSTEM") {
            // Unlike the light, camera and background blocks, this one does not close the open
            // object.
            ReadParticleSystemBlock();
        } else if (key == ">BEGIN_OBJECT_LIGHT") {
            FinishGeometricObject();
            ReadLightBlock();
        } else if (key == ">BEGIN_OBJECT_CAMERA") {
            FinishGeometricObject();
            ReadCameraBlock();
        } else if (key == ">BEGIN_OBJECT_BACKGROUND") {
            FinishGeometricObject();
            ReadBackgroundBlock();
        } else if (key == ">BEGIN_OBJECT_STARFIELD") {
            ReadLegacyStarFieldBlock();
        } else if (key == ">A_BEGIN_ANIM" || key == ">BEGIN_ANIMATION_DATA") {
            if (n) {
                gReading.animationRead = true;
                // The tracks are emptied before the data is read, so nothing left in this slot
                // mixes with the file's animation.
                ResetObjectTracks(n);
            }
            // The call is made even with n = 0, when no object is open to receive the data.
            ReadAnimationData(n);
        } else if (key == ">NAME") {
            // The value line is read with or without an open object; otherwise a name starting
            // with ">" would be taken for a key.
            std::string name = ReadFileLine();
            if (n) ObjectName[n] = std::move(name);
        } else if (key == ">OBTREE_POSITION") {
            std::int16_t depth, order;
            ReadShortPairLine(depth, order);
            if (n) {
                SetObjectTreePosition(n, depth, order);
                gReading.treeRead = true;
            }
        } else if (key == ">OBTREE_FOLDERSTATE") {
            const std::int32_t fold = ReadIntLine();
            // The file's numbers 1 and 2 are swapped for the table: 1 becomes 2, 2 becomes 1 and
            // anything else 0.
            if (n) TreeRowState[n].fold = static_cast<std::int16_t>(fold == 1 ? 2 : fold == 2 ? 1 : 0);
            FoldStatesRead = true;
        } else if (key == ">OBJECT_SELECTION") {
            ReadObjectSelection(n);
        } else if (n && ReadGeometryKey(n, key)) {
            // handled
        } else if (std::string material = key; n && ReadMaterialKey(n, material)) {
            // ReadMaterialKey works on a copy of the key, and what it leaves there is handled as
            // the next line. When it refuses, the key itself is unchanged for the block test
            // below.
            pending = std::move(material);
        } else if (TypedBlockElementSize(key) > 0) {
            // Binary data could hold bytes that look like lines or keys, so the block is stepped
            // over by its size and not searched line by line.
            SkipTypedBlock(key);  // the block of a key nobody knows
        }
    }
    FinishGeometricObject();  // a block cut short by the end still gets its row and tracks
    DropDanglingReferences(firstNew);
    CreatingFromFile = creating;
}

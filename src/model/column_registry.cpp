/*
 * Lists the per-object tables as rows of function pointers, so that copying, moving, resetting or
 * testing an object slot is one loop over a list. The templates take the table itself as an
 * argument; the Vec family serves tables indexed by object alone, the Tab family those with
 * further indices, where an axis tells which index is the object. BuildColumns pairs tables with
 * roles, ObjectColumns keeps the finished list, and the functions at the end filter it by role
 * bits. Slot numbers are not checked here, so callers must pass slots the tables already have.
 */
#include "model/column_registry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "model/object_columns.h"
#include "model/scene_tables.h"

namespace {

template <auto& V>
void CopyVec(int from, int to) {
    V[to] = V[from];
}
template <auto& V>
void MoveVec(int from, int to, int count) {
    // Equal positions must leave here: move_backward does not allow a destination that ends where
    // its source ends, and a text moved onto itself could lose its value.
    if (from == to || count <= 0) return;
    const auto source = V.begin() + from;
    // Overlapping ranges must be moved starting from the side that faces the destination. Slots
    // 3..6 onto 2..5 go upwards, 3 to 2 first; slots 2..4 onto 3..5 go downwards, 4 to 5 first. In
    // the opposite direction elements would be overwritten before they were moved.
    if (to < from)
        std::move(source, source + count, V.begin() + to);
    else
        std::move_backward(source, source + count, V.begin() + to + count);
}
template <auto& V>
void ResetVec(int slot) {
    using T = typename std::remove_reference_t<decltype(V)>::value_type;
    V[slot] = T{};
}
template <class T>
T Sentinel(std::uint8_t seed) {
    if constexpr (std::is_same_v<T, bool>) {
        // Seeds 1 and 2 both give true, so a test that must tell two bool slots apart needs 0 as
        // one of its seeds.
        return seed != 0;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<T>(seed);
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string text(1, '#');
        return text.append(std::to_string(seed));
    } else {
        // Filling an object with memset is defined only for trivially copyable types, so a record
        // that gains a string or vector member stops the build here.
        static_assert(std::is_trivially_copyable_v<T>);
        T t;
        std::memset(static_cast<void*>(&t), seed, sizeof t);
        return t;
    }
}

// Numbers and texts compare by value, records byte by byte, padding included. The results differ
// at the edges: 0.0 equals -0.0 in a plain column but not inside a record, and a NaN differs from
// itself in a plain column but matches inside a record with the same bits.
template <class T>
bool SameValue(const T& a, const T& b) {
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return a == b;
    } else {
        return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
    }
}

template <auto& V>
void MarkVec(int slot, std::uint8_t seed) {
    using T = typename std::remove_reference_t<decltype(V)>::value_type;
    V[slot] = Sentinel<T>(seed);
}
template <auto& V>
bool EqualVec(int a, int b) {
    using T = typename std::remove_reference_t<decltype(V)>::value_type;
    return SameValue<T>(V[a], V[b]);
}
// The Tab wrappers leave the walk over the other indices to the table. They fix the axis at
// compile time, which gives them the same signatures as their Vec counterparts and lets both kinds
// share one row type.
template <auto& Tab, int Axis>
void MarkTab(int slot, std::uint8_t seed) {
    using T = typename std::remove_reference_t<decltype(Tab)>::value_type;
    Tab.FillSlot(Axis, slot, Sentinel<T>(seed));
}
template <auto& Tab, int Axis>
bool EqualTab(int a, int b) {
    using T = typename std::remove_reference_t<decltype(Tab)>::value_type;
    return Tab.SlotsEqual(Axis, a, b, [](const T& x, const T& y) { return SameValue<T>(x, y); });
}

template <auto& Tab, int Axis>
void CopyTab(int from, int to) {
    Tab.CopySlot(Axis, from, to);
}
template <auto& Tab, int Axis>
void MoveTab(int from, int to, int count) {
    Tab.MoveSlots(Axis, from, to, count);
}
template <auto& Tab, int Axis>
void ResetTab(int slot) {
    Tab.ResetSlot(Axis, slot);
}

constexpr std::uint32_t M = ColumnMoved;
constexpr std::uint32_t C = ColumnCopied;
constexpr std::uint32_t H = ColumnByHand;
constexpr std::uint32_t D = ColumnDefaulted;
constexpr std::uint32_t R = ColumnDerived;
constexpr std::uint32_t Mat = ColumnMaterial;

// The row's text and its five functions come from the same token, so the name FindObjectColumn
// searches for cannot drift from the table it stands for.
#define QV_VEC(name, roles) \
    ObjectColumn { #name, (roles), 0, &CopyVec<name>, &MoveVec<name>, &ResetVec<name>, &MarkVec<name>, &EqualVec<name> }
#define QV_TAB(name, axis, roles)                                                                      \
    ObjectColumn {                                                                                     \
        #name, (roles), (axis), &CopyTab<name, axis>, &MoveTab<name, axis>, &ResetTab<name, axis>, &MarkTab<name, axis>, \
            &EqualTab<name, axis>                                                                      \
    }

// The roles decide which walks reach a row. ObjectKind (M | C | D) is copied and moved as a plain
// slot; ObjectName (M | C | H) is moved but left out of the plain copy; ObjectReferenceFrame (M)
// is moved but not given to a copy; ObjectDirty (R) is reached only by a reset. A table without a
// row here is passed over by all of them, and nothing reports it.
std::vector<ObjectColumn> BuildColumns() {
    return {
        // Scene model.
        QV_VEC(ObjectKind, M | C | D),
        QV_VEC(ObjectName, M | C | H),
        QV_TAB(ObjectTexts, 1, M | C | D | Mat),
        QV_VEC(ObjectFirstPoint, M | C | H),
        QV_VEC(ObjectLastPoint, M | C | H),
        QV_VEC(ObjectPointCount, M | C | H),
        QV_VEC(ObjectFirstFacet, M | C | H),
        QV_VEC(ObjectLastFacet, M | C | H),
        QV_VEC(ObjectFacetCount, M | C | H),
        QV_TAB(ObjectFrame, 0, M | C | H),
        QV_TAB(ObjectBaseFrame, 0, M | C | H),
        QV_TAB(ObjectReferenceFrame, 0, M),
        QV_TAB(ObjectBaseReferenceFrame, 0, M | C | H),
        QV_TAB(ObjectCenter, 0, M | C | H),
        QV_TAB(ObjectRestCenter, 0, M),
        QV_TAB(ObjectBaseCenter, 0, M | C | H),
        QV_TAB(ObjectBox, 1, M | C | H),
        QV_TAB(ObjectRestBox, 1, M),
        QV_TAB(ObjectOrientedBox, 0, M | C | H),
        QV_TAB(ObjectRestOrientedBox, 0, M),
        QV_TAB(ObjectBaseOrientedBox, 0, M | C | H),
        QV_TAB(ObjectVisible, 1, M),
        QV_TAB(ObjectSelected, 1, M),
        QV_VEC(ObjectSubSelectionBits, M),
        QV_VEC(ObjectRecordTable, M | C | H | D),
        QV_VEC(ObjectDeformed, M | D),
        QV_VEC(RestCopyStored, M | C | H | D),
        QV_VEC(ObjectDirty, R),
        QV_VEC(ObjectTwoSided, M | C),
        QV_VEC(ObjectRowCount, M | C),
        QV_VEC(ObjectMark, M),

        // Patch surfaces, kinematics, deformer.
        QV_VEC(NurbsRecordTable, M | C),
        QV_TAB(JointAngles, 0, M | C | D),
        QV_TAB(JointLimits, 0, M | C | D),
        QV_VEC(JointLocked, M | C | D),
        QV_VEC(DeformerRecordTable, M | C | D),

        // Material.
        QV_VEC(MaterialColor1R, M | C | D | Mat),
        QV_VEC(MaterialColor1G, M | C | D | Mat),
        QV_VEC(MaterialColor1B, M | C | D | Mat),
        QV_VEC(MaterialColor2R, M | C | D | Mat),
        QV_VEC(MaterialColor2G, M | C | D | Mat),
        QV_VEC(MaterialColor2B, M | C | D | Mat),
        QV_VEC(SurfaceRecordTable, M | C | D | Mat),
        QV_VEC(TextureColorMap, M | C | D | Mat),
        QV_VEC(TextureOn, M | C | D | Mat),
        QV_VEC(HaloRecordTable, M | C | D | Mat),
        QV_VEC(WaveRecordTable, M | C | D | Mat),
        QV_TAB(TexturePattern, 0, M | C | D | Mat),
        QV_TAB(TextureParams, 0, M | C | D | Mat),
        QV_VEC(TextureScale, M | C | D | Mat),
        QV_TAB(LandscapeLayerTable, 0, M | C | D | Mat),
        QV_TAB(TextureLayerFrames, 1, M | C | H | Mat),
        QV_TAB(BitmapLayerTable, 1, M | C | Mat),
        QV_TAB(BitmapLayerFile, 1, M | C | Mat),
        QV_TAB(BitmapLayerAlphaFile, 1, M | C | Mat),

        // Lights.
        QV_VEC(LightRecordTable, M | C | D),
        QV_VEC(LightOn, R),
        QV_VEC(LightKind, M | C | D),
        QV_VEC(LightDirectionAngle1, M | C),
        QV_VEC(LightDirectionAngle2, M | C),
        QV_VEC(SpotAngle, M | C),
        QV_TAB(LightDirectionVector, 0, M | C),
        QV_TAB(LightPosition, 0, R),
        QV_TAB(LightDirectionCamera, 0, R),
        QV_TAB(LightSpots, 0, M | C),

        // Animation.
        QV_TAB(ObjectAnimRotation, 0, R),
        QV_TAB(ObjectAnimTranslation, 0, R),
        QV_TAB(AnimLinkVectorA, 0, R),
        QV_TAB(AnimLinkVectorB, 0, R),
        QV_TAB(AnimBoneFrame, 0, R),
        QV_TAB(ParticleFrame, 0, R),
        QV_TAB(AnimMarkBits, 0, R),
        QV_VEC(AnimEditorRowObject, R),

        // Render control, shading, ray tracer, viewports, exchange formats.
        QV_VEC(RenderRelevantObject, R),
        QV_VEC(ParticleCopyFlag, R),
        QV_TAB(ObjectRandomTable, 0, R),
        QV_TAB(TextureAxes, 1, R),
        QV_TAB(LoadedBitmapWidth, 1, R),
        QV_TAB(LoadedBitmapHeight, 1, R),
        QV_TAB(LoadedBitmapPixels, 1, R),
        QV_TAB(AnalyticConstants, 0, R),
        QV_TAB(ObjectBoxCorners, 0, R),
        QV_TAB(BoxPlaneNormalX, 0, R),
        QV_TAB(BoxPlaneNormalY, 0, R),
        QV_TAB(BoxPlaneNormalZ, 0, R),
        QV_TAB(BoxPlaneD, 0, R),
        QV_TAB(SectorPlanes, 0, R),
        QV_VEC(MeshSectorMask, R),
        QV_VEC(MeshSectorRayMask, R),
        QV_TAB(MeshSectorLists, 0, R),
        QV_VEC(ObjectBoundRadius2, R),
        QV_TAB(ShadowCacheFacet, 0, R),
        QV_TAB(ShadowCacheObject, 0, R),
        QV_VEC(ObjectFrustumCode, R),
        QV_VEC(ObjectVisibleSaved, R),
        QV_VEC(ExchangeObjectName, R),
        QV_VEC(ImportLayerColor, R),
    };
}

#undef QV_VEC
#undef QV_TAB

}  // namespace

// The local static is built on the first call, once even if several threads arrive together, and
// is not changed afterwards, so references to it and pointers from FindObjectColumn hold until the
// program's exit. Building stores addresses and reads no table contents, so the tables may still
// be empty then.
const std::vector<ObjectColumn>& ObjectColumns() {
    static const std::vector<ObjectColumn> columns = BuildColumns();
    return columns;
}

// An exact, case-sensitive search from the front; a caller that needs the column repeatedly can
// keep the pointer.
const ObjectColumn* FindObjectColumn(std::string_view name) {
    for (const auto& c : ObjectColumns())
        if (name == c.name) return &c;
    return nullptr;
}

// Columns skipped here keep whatever slot `to` held before, so the caller has to set or reset
// those itself.
void CopyObjectSlot(int from, int to) {
    for (const auto& c : ObjectColumns())
        if ((c.roles & ColumnCopied) && !(c.roles & ColumnByHand)) c.copySlot(from, to);
}

// Works through copySlot, so slot `from` still holds its values afterwards and has to be reset or
// overwritten. By-hand columns belong here because the object only changes its number: its name,
// for instance, goes along unchanged.
void MoveObjectSlot(int from, int to) {
    for (const auto& c : ObjectColumns())
        if (c.roles & ColumnMoved) c.copySlot(from, to);
}

// To close a gap at slot 3 with slots up to 7, call it with from 4, to 3 and count 4; slot 7 is
// then left to reset.
void MoveObjectSlots(int from, int to, int count) {
    for (const auto& c : ObjectColumns())
        if (c.roles & ColumnMoved) c.moveSlots(from, to, count);
}

// One shared role is enough: ColumnMaterial | ColumnDerived resets both groups. The ~0u test also
// takes in a row without roles, which the bit test alone would miss.
void ResetObjectSlot(int slot, std::uint32_t roleMask) {
    for (const auto& c : ObjectColumns())
        if (c.roles & roleMask || roleMask == ~0u) c.resetSlot(slot);
}

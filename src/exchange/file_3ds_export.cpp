// The 3DS writer. Every chunk length is known before its header is written (the output does not
// seek), so the whole file's length is added up first from the same parts that are then written.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "exchange/export_lines.h"
#include "exchange/export_planes.h"
#include "exchange/file_3ds.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"

namespace {

namespace id = chunk3ds;

constexpr std::int32_t kMaxCount = 65535;  // counts, corners and facet numbers are 16-bit
constexpr std::size_t kObjectNameBytes = 10;    // an object's name in the format, before its NUL
constexpr std::size_t kMaterialNameBytes = 16;  // a material's name

// A named mesh object of the file: an object, or one part of an object too large for one.
struct MeshPart {
    int object = 0;
    std::string name;                  // the object's name, "_2", "_3" ... for later parts
    std::vector<std::int32_t> points;  // the points written, in order
    // Both ends are included, so the default 0 and -1, or f and f - 1 in a part just started, give
    // Facets() zero.
    std::int32_t firstFacet = 0, lastFacet = -1;
    // Three entries per facet: facet firstFacet + i has its corners from index 3 * i. The numbers
    // index `points`, not the program's point table.
    std::vector<std::uint16_t> corners;  // per facet the local numbers of A, B, C
    std::int64_t Facets() const { return lastFacet - firstFacet + 1; }
};

std::string Trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// s cut to at most `bytes` bytes, not inside a character.
std::string CutName(const std::string& s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    // s[end] is the first byte dropped. While it is a UTF-8 continuation byte the cut lies inside
    // a character and moves back: a two-byte character at bytes 9 and 10 makes a limit of 10 end
    // at 9.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

// The object number at its start keeps the cut names apart.
std::string MaterialNameOf(int n) {
    // Trimming comes last because the cut can leave a space at the end. The lengths, the material
    // entry and the mesh's material group each call this again, so ObjectName must not change
    // during the export.
    return Trimmed(CutName("M" + std::to_string(n) + "_" + ObjectName[n], kMaterialNameBytes));
}

// Gives the named objects of the file, in the order written, names the format holds, each its
// own: a name that fits and is not yet taken stays; the others are cut, and a cut name already
// taken ends in "_2", "_3", ... within the ten bytes.
void FitObjectNames(const std::vector<std::string*>& names) {
    std::unordered_set<std::string> taken;
    std::vector<std::string*> cut;
    // A first pass over the whole list reserves the names that fit, so a long name cut early
    // cannot take a short name that comes later. An overlong name is not inserted here, as the
    // size test short-circuits.
    for (std::string* name : names)
        if (name->size() > kObjectNameBytes || !taken.insert(*name).second) cut.push_back(name);
    for (std::string* name : cut) {
        std::string fitted = CutName(*name, kObjectNameBytes);
        // The tail's own length is taken off the limit. With "Long table" taken, "Long table leg"
        // becomes "Long tab_2", again ten bytes.
        for (int k = 2; taken.count(fitted) != 0; ++k) {
            const std::string tail = "_" + std::to_string(k);
            fitted = CutName(*name, kObjectNameBytes - tail.size()) + tail;
        }
        taken.insert(fitted);
        *name = fitted;
    }
}

// Mode 2 leaves out the objects that are not visible in the current group; with other modes
// visibility plays no part here.
bool TakesPart(int n, int mode) { return mode != 2 || ObjectVisible(ObjectGroup, n) == 1; }
bool IsExportedLight(int n) { return ObjectKind[n] == KindLight && (LightKind[n] == 2 || LightKind[n] == 3); }

// The object's parts: the whole object when it fits the 16-bit counts, else runs of facets each
// with the points they use.
void SplitObject(int n, std::vector<MeshPart>& parts) {
    // Point and facet ranges include both ends, and an object without points has its last before
    // its first. Such an object with no facets still gives one part, with empty lists.
    const std::int32_t p0 = ObjectFirstPoint[n], p1 = ObjectLastPoint[n];
    const std::int32_t f0 = ObjectFirstFacet[n], f1 = ObjectLastFacet[n];
    const std::int32_t pointCount = std::max(p1 - p0 + 1, 0);
    if (pointCount <= kMaxCount && f1 - f0 + 1 <= kMaxCount) {
        MeshPart part{n, ObjectName[n], {}, f0, f1, {}};
        for (std::int32_t p = p0; p <= p1; ++p) part.points.push_back(p);
        // Corners become numbers counted from the object's first point. The clamp keeps a corner
        // outside the range from wrapping in the 16-bit cast.
        for (std::int32_t f = f0; f <= f1; ++f)
            for (const std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                part.corners.push_back(static_cast<std::uint16_t>(std::clamp(c - p0, 0, kMaxCount)));
        parts.push_back(std::move(part));
        return;
    }
    // For each point of the object its number in the current part, or -1 while that part does not
    // hold it. A point used on both sides of a split is written in both parts.
    std::vector<std::int32_t> local(static_cast<std::size_t>(pointCount), -1);
    MeshPart part;
    auto startPart = [&](std::int32_t f) {
        // Resets just the entries the finished part had set, which costs less than refilling the
        // table for each part. It has to run before `part` is replaced, as it reads the old point
        // list.
        for (const std::int32_t p : part.points) local[static_cast<std::size_t>(p - p0)] = -1;
        const int k = static_cast<int>(parts.size()) + 1;
        part = MeshPart{n, ObjectName[n], {}, f, f - 1, {}};
        if (k > 1) part.name += "_" + std::to_string(k);
    };
    auto flush = [&] {
        // The part is copied, not moved, since startPart still needs its points to reset `local`.
        // Object 0 marks that no part has been started.
        if (part.object) parts.push_back(part);
    };
    part.object = 0;
    for (std::int32_t f = f0; f <= f1; ++f) {
        const std::int32_t c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        // Counts the points this facet would add. A point named twice in one facet counts twice,
        // which at worst starts a new part slightly early.
        int fresh = 0;
        for (const std::int32_t p : c)
            if (p >= p0 && p <= p1 && local[static_cast<std::size_t>(p - p0)] < 0) ++fresh;
        // A facet is never divided between parts, so the room is checked before its corners are
        // added: 65533 points and 2 new ones still fit, 3 new ones start another part. An object
        // of 40000 points and 70000 facets gives parts of 65535 and 4465 facets.
        if (!part.object || part.Facets() >= kMaxCount ||
            static_cast<std::int64_t>(part.points.size()) + fresh > kMaxCount) {
            flush();
            startPart(f);
        }
        for (const std::int32_t p : c) {
            // A corner outside the object's points is moved to the nearest end of the range, so
            // that `local` is not indexed outside its size.
            const std::int32_t q = std::clamp(p, p0, p1);
            std::int32_t& l = local[static_cast<std::size_t>(q - p0)];
            if (l < 0) {
                l = static_cast<std::int32_t>(part.points.size());
                part.points.push_back(q);
            }
            part.corners.push_back(static_cast<std::uint16_t>(l));
        }
        part.lastFacet = f;
    }
    // The loop flushes a part only when the next one starts, so the last part is added here.
    flush();
}

// ---- lengths ----

std::int64_t NameBytes(const std::string& s) { return static_cast<std::int64_t>(s.size()) + 1; }

// Must match WriteMaterialEntry byte for byte. The 90 is the entry header 6, the name chunk's
// header and NUL 7, three colour chunks of 15 and two percentages of 16; each optional percentage
// adds 16.
std::int64_t MaterialEntryLength(int n) {
    const SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(n)];
    return 90 + static_cast<std::int64_t>(MaterialNameOf(n).size()) + (s.TransparentOn ? 16 : 0) + (s.GleamOn ? 16 : 0);
}
// Header 6, the name with its NUL, the 16-bit count, then two bytes per facet.
std::int64_t MaterialGroupLength(const MeshPart& m) {
    return static_cast<std::int64_t>(MaterialNameOf(m.object).size()) + 9 + 2 * m.Facets();
}
std::int64_t SmoothGroupLength(const MeshPart& m) { return 4 * m.Facets() + 6; }
std::int64_t PointArrayLength(const MeshPart& m) { return 12 * static_cast<std::int64_t>(m.points.size()) + 8; }
// The material and smoothing groups lie inside the face array chunk, so their lengths count in its
// own.
std::int64_t FaceArrayLength(const MeshPart& m) {
    return 8 * m.Facets() + 8 + MaterialGroupLength(m) + SmoothGroupLength(m);
}
std::int64_t MeshLength(const MeshPart& m) { return 6 + PointArrayLength(m) + FaceArrayLength(m); }
// In mode 2 TakesPart has already dropped such lights, so the off chunk appears in the other
// modes.
bool LightOffInFile(int n) { return ObjectVisible(ObjectGroup, n) != 1; }
// The 27 is the chunk header 6, the position 12 and a 24-bit colour chunk of 9. The spot chunk's
// 26 is a header, a target of 12 bytes and two floats.
std::int64_t LightLength(int n) { return 27 + (LightOffInFile(n) ? 6 : 0) + (LightKind[n] == 3 ? 26 : 0); }

// ---- bytes ----

void Put16(std::uint16_t v) {
    // Low byte first, whatever the byte order of the machine: 0x1234 goes out as 34 12.
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Write3dsBytes(b, 2);
}
void Put32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Write3dsBytes(b, 4);
}
void PutFloat(double v) {
    const float f = static_cast<float>(v);
    // The float's bits are copied into an integer so that Put32 fixes their byte order as well.
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    Put32(u);
}
// The length counts these six header bytes and everything nested in the chunk.
void PutHeader(std::uint16_t chunk, std::int64_t length) {
    Put16(chunk);
    Put32(static_cast<std::uint32_t>(length));
}
void PutName(const std::string& s) { Write3dsBytes(s.c_str(), static_cast<std::int32_t>(s.size() + 1)); }
// A point as the format has it: (x, z, y).
void PutPoint(double x, double y, double z) {
    // The twelve bytes are gathered first, so a point costs one call of Write3dsBytes instead of
    // three.
    std::uint8_t b[12];
    const float v[3] = {static_cast<float>(x), static_cast<float>(z), static_cast<float>(y)};
    for (int k = 0; k < 3; ++k) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v[k], sizeof u);
        for (int i = 0; i < 4; ++i) b[4 * k + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    Write3dsBytes(b, 12);
}

void WriteMaterialEntry(int n) {
    const auto i = static_cast<std::size_t>(n);
    const SurfaceRecord& s = SurfaceRecordTable[i];
    const std::string name = MaterialNameOf(n);
    PutHeader(id::MaterialEntry, MaterialEntryLength(n));
    PutHeader(id::MaterialName, static_cast<std::int64_t>(name.size()) + 7);
    PutName(name);
    // The object's one main colour serves as both ambient and diffuse. Each 15 is this header plus
    // the nine bytes of Write3dsColor24.
    for (const std::uint16_t chunk : {id::MaterialAmbient, id::MaterialDiffuse}) {
        PutHeader(chunk, 15);
        Write3dsColor24(MaterialColor1R[i], MaterialColor1G[i], MaterialColor1B[i]);
    }
    PutHeader(id::MaterialSpecular, 15);
    Write3dsColor24(s.SpecularR, s.SpecularG, s.SpecularB);
    // Reflection goes to the shininess chunk and Shininess to the shine strength chunk; the import
    // maps them back the same way, so the two must change together.
    PutHeader(id::MaterialShininess, 16);
    Write3dsFloatPercent(s.Reflection);
    PutHeader(id::MaterialShineStrength, 16);
    Write3dsFloatPercent(s.Shininess);
    // The same switches add the 16 bytes in MaterialEntryLength; a condition changed in one place
    // only would make the lengths wrong.
    if (s.TransparentOn) {
        PutHeader(id::MaterialTransparency, 16);
        Write3dsFloatPercent(s.Transparency);
    }
    if (s.GleamOn) {
        PutHeader(id::MaterialSelfIllum, 16);
        Write3dsFloatPercent(s.Gleaming);
    }
}

// Face flags: all three edges shown, less the hidden ones (corners written A, C, B).
std::uint16_t FaceFlags(std::int32_t f) {
    const std::uint8_t hidden = FacetEdgeFlags[f];
    std::uint16_t flags = 7;
    if (hidden & 4) flags &= ~4u;  // CA
    if (hidden & 2) flags &= ~2u;  // BC
    if (hidden & 1) flags &= ~1u;  // AB
    return flags;
}

void WriteMesh(const MeshPart& m) {
    PutHeader(id::NamedObject, 6 + NameBytes(m.name) + MeshLength(m));
    PutName(m.name);
    PutHeader(id::TriObject, MeshLength(m));
    PutHeader(id::PointArray, PointArrayLength(m));
    Put16(static_cast<std::uint16_t>(m.points.size()));
    for (const std::int32_t p : m.points) {
        // After a failed write nothing more reaches the file, so the long loops stop early.
        if (WriteFailed) return;
        PutPoint(PointX[p], PointY[p], PointZ[p]);
    }
    PutHeader(id::FaceArray, FaceArrayLength(m));
    Put16(static_cast<std::uint16_t>(m.Facets()));
    for (std::int32_t f = m.firstFacet, k = 0; f <= m.lastFacet; ++f, k += 3) {
        if (WriteFailed) return;
        const auto* c = &m.corners[static_cast<std::size_t>(k)];
        // PutPoint swaps two axes, which mirrors the mesh; writing the corners as A, C, B turns
        // the facets back to face the same way.
        const std::uint16_t v[4] = {c[0], c[2], c[1], FaceFlags(f)};
        std::uint8_t b[8];
        for (int i = 0; i < 4; ++i) {
            b[2 * i] = static_cast<std::uint8_t>(v[i]);
            b[2 * i + 1] = static_cast<std::uint8_t>(v[i] >> 8);
        }
        Write3dsBytes(b, 8);
    }
    const std::string material = MaterialNameOf(m.object);
    PutHeader(id::MaterialGroup, MaterialGroupLength(m));
    PutName(material);
    Put16(static_cast<std::uint16_t>(m.Facets()));
    // The one material covers the whole part, so its facets are listed by their numbers within the
    // part, from 0.
    for (std::int64_t k = 0; k < m.Facets() && !WriteFailed; ++k) Put16(static_cast<std::uint16_t>(k));
    PutHeader(id::SmoothGroup, SmoothGroupLength(m));
    // The same bit for each facet puts the whole part in one smoothing group.
    for (std::int64_t k = 0; k < m.Facets() && !WriteFailed; ++k) Put32(1);
}

void WriteLight(int n, const std::string& name) {
    const auto i = static_cast<std::size_t>(n);
    const LightRecord& l = LightRecordTable[i];
    PutHeader(id::NamedObject, 6 + NameBytes(name) + LightLength(n));
    PutName(name);
    PutHeader(id::DirectLight, LightLength(n));
    const double cx = ObjectCenter(n, 0), cy = ObjectCenter(n, 1), cz = ObjectCenter(n, 2);
    PutPoint(cx, cy, cz);
    Write3dsColor24(l.ColorR, l.ColorG, l.ColorB);
    if (LightOffInFile(n)) PutHeader(id::LightOff, 6);
    // LightLength adds the spot chunk's 26 bytes under the same test.
    if (LightKind[n] != 3) return;
    PutHeader(id::SpotLight, 26);
    // The format stores a target point instead of a direction, so a point 100 units along the
    // direction is written.
    PutPoint(cx + 100 * LightDirectionVector(n, 0), cy + 100 * LightDirectionVector(n, 1),
             cz + 100 * LightDirectionVector(n, 2));
    // The inner cone comes first, then the full angle. An angle of 40 with an interpolation of
    // 0.25 gives 30 and 40, from which the import gets 0.25 again.
    PutFloat((1 - l.SpotInterpolation) * SpotAngle[i]);
    PutFloat(SpotAngle[i]);
}

// The colour of the first ambient light, of the last object when there is none.
const LightRecord& AmbientRecord() {
    // Searches the whole scene, without asking TakesPart, so a hidden ambient light counts too.
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectKind[n] == KindLight && LightKind[n] == 0) return LightRecordTable[static_cast<std::size_t>(n)];
    return LightRecordTable[static_cast<std::size_t>(ObjectCount)];
}

}  // namespace

void Write3dsBytes(const void* bytes, std::int32_t count) {
    const std::int64_t left = std::int64_t{WriteBudget} - count;
    // The budget goes on falling after a failure; the lower bound keeps it from overflowing.
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(left, std::numeric_limits<std::int32_t>::min()));
    if (WriteFailed) return;
    // A write must leave more than 100 in the budget. The first one that would not sets
    // WriteFailed, and later calls then write nothing.
    if (left > 100)
        WriteRawBytes(bytes, static_cast<std::size_t>(count));
    else
        WriteFailed = 255;
}

void Write3dsColor24(double r, double g, double b) {
    PutHeader(id::Color24, 9);
    std::uint8_t c[3];
    const double v[3] = {r, g, b};
    // Clamped before scaling, so values outside 0 to 1 do not wrap in the byte; 0.5 becomes 128.
    for (int k = 0; k < 3; ++k) c[k] = static_cast<std::uint8_t>(std::lround(std::clamp(v[k], 0.0, 1.0) * 255));
    Write3dsBytes(c, 3);
}

void Write3dsFloatPercent(double value) {
    PutHeader(id::FloatPercent, 10);
    PutFloat(value);
}

void Export3dsFile(int mode) {
    if (!BeginExportFile()) return;
    const ExportPlaneScope planes(mode);
    std::vector<int> materials;    // geometric objects taking part
    std::vector<int> named;        // objects written as named objects, in object order
    std::vector<MeshPart> meshes;  // the mesh parts of the geometric ones
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!TakesPart(n, mode)) continue;
        if (ObjectKind[n] <= KindLastGeometric) {
            materials.push_back(n);
            named.push_back(n);
            SplitObject(n, meshes);
        } else if (IsExportedLight(n)) {
            named.push_back(n);
        }
    }
    // Sized once, because `names` keeps pointers into it. `meshes` must not grow after this
    // either, for the same reason.
    std::vector<std::string> lightNames(named.size());  // by place in `named`
    std::vector<std::string*> names;                    // every named object's, in the order written
    // `meshes` was filled in object order, so one index moving forward finds the parts of each
    // object.
    for (std::size_t k = 0, part = 0; k < named.size(); ++k) {
        const int n = named[k];
        if (ObjectKind[n] == KindLight) {
            lightNames[k] = ObjectName[n];
            names.push_back(&lightNames[k]);
        }
        for (; part < meshes.size() && meshes[part].object == n; ++part) names.push_back(&meshes[part].name);
    }
    // Has to come before the sum, as the name lengths are part of the chunk lengths.
    FitObjectNames(names);
    // Main header, version chunk, mesh data header and ambient chunk.
    std::int64_t total = 6 + 10 + 6 + 15;
    for (const int n : materials) total += MaterialEntryLength(n);
    for (const MeshPart& m : meshes) total += 6 + NameBytes(m.name) + MeshLength(m);
    for (std::size_t k = 0; k < named.size(); ++k)
        if (ObjectKind[named[k]] == KindLight) total += 6 + NameBytes(lightNames[k]) + LightLength(named[k]);

    // A length that does not fit 32 bits fails the export before the first byte; the calls below
    // then write nothing, and EndExportFile still runs.
    if (total > std::numeric_limits<std::uint32_t>::max()) WriteFailed = 255;
    PutHeader(id::Main, total);
    PutHeader(id::Version, 10);
    Put32(3);
    // The main header and the version chunk, 6 + 10 bytes, lie outside this chunk.
    PutHeader(id::MeshData, total - 16);
    PutHeader(id::Ambient, 15);
    const LightRecord& ambient = AmbientRecord();
    Write3dsColor24(ambient.ColorR, ambient.ColorG, ambient.ColorB);
    for (const int n : materials) WriteMaterialEntry(n);
    std::size_t part = 0;
    for (std::size_t k = 0; k < named.size(); ++k) {
        const int n = named[k];
        if (WriteFailed) break;
        if (ObjectKind[n] == KindLight) {
            WriteLight(n, lightNames[k]);
            continue;
        }
        for (; part < meshes.size() && meshes[part].object == n && !WriteFailed; ++part) WriteMesh(meshes[part]);
    }
    EndExportFile();
}

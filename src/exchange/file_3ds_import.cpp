// The 3DS reader. The file is read whole and walked twice with the same walk: first to check
// it and count what it holds, so that a damaged file or one without room changes nothing, then
// to build the objects. Every read is bounded by its chunk.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "environment/background_model.h"
#include "environment/light_objects.h"
#include "environment/sky_tables.h"
#include "exchange/dxf/import_points.h"
#include "exchange/file_3ds.h"
#include "exchange/import_objects.h"
#include "exchange/import_services.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/font/text_encoding.h"
#include "platform/sys/paths.h"
#include "project/default_scene.h"
#include "project/file_channels.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

namespace id = chunk3ds;

// Counted after the text is decoded, so these are not bytes of the file.
constexpr std::size_t kNameLength = 255;  // characters of an object name
constexpr int kOpenObjects = 4;           // camera, background, ambient and parallel light

// Picks the message Import3dsFile shows; NotFinite stands for a float that is infinite or not a
// number.
enum class Problem { None, Damaged, NotFinite };

// A red of -1 means that no colour was read, so the object keeps the colour it has.
struct Color {
    double r = -1, g = -1, b = -1;
};

struct Material {
    std::string name;
    Color diffuse, specular;
    double percent[4] = {-1, -1, -1, -1};  // transparency, shininess, its strength, self-illumination
};

// Positions and target are already in the program's axis order but in file units. The kind becomes
// 3 once a spot chunk is read, and the colour stays black when no colour chunk follows.
struct Light {
    bool off = false;
    int kind = 2;
    double x = 0, y = 0, z = 0;
    double tx = 0, ty = 0, tz = 0;
    double r = 0, g = 0, b = 0;
    double hotspot = 0, falloff = 0;
};

// One walk over the file: checking and counting (build false) or building the objects.
class Walk {
public:
    // Keeps a reference to the bytes, so the vector must outlive the walk and must not change
    // meanwhile.
    Walk(const std::vector<std::uint8_t>& bytes, bool build) : b_(bytes), build_(build) {}

    // The main chunk's content.
    void Run(std::size_t begin, std::size_t end) { Children(begin, end, id::Main); }

    Problem problem = Problem::None;
    // In the first walk these totals decide how much room is reserved. They may be too high, as a
    // light also counts as a named object, but the build must not need more than they say.
    std::int64_t objects = 0, points = 0, faces = 0, lights = 0;
    std::vector<Material> materials;
    std::vector<Light> lightList;

private:
    // Neither U16 nor U32 checks its range; the caller must have compared the chunk's size first.
    std::uint16_t U16(std::size_t p) const { return static_cast<std::uint16_t>(b_[p] | (b_[p + 1] << 8)); }
    std::uint32_t U32(std::size_t p) const {
        return static_cast<std::uint32_t>(b_[p]) | (static_cast<std::uint32_t>(b_[p + 1]) << 8) |
               (static_cast<std::uint32_t>(b_[p + 2]) << 16) | (static_cast<std::uint32_t>(b_[p + 3]) << 24);
    }
    double F32(std::size_t p) {
        const std::uint32_t u = U32(p);
        float f = 0;
        std::memcpy(&f, &u, sizeof f);
        // The value is still returned, so callers go on to the end of their step and the walk
        // stops at the next check.
        if (!std::isfinite(f)) Fail(Problem::NotFinite);
        return f;
    }
    void Fail(Problem p) {
        // The first problem is kept, and with it the message shown.
        if (problem == Problem::None) problem = p;
    }
    // stop_ ends the building when no further object can be made, without marking the file as
    // damaged.
    bool Stopped() const { return problem != Problem::None || stop_; }

    // Walks the chunks of [begin, end); each must be whole and inside.
    void Children(std::size_t begin, std::size_t end, std::uint16_t parent) {
        std::size_t p = begin;
        while (p < end && !Stopped()) {
            // Fewer than six bytes cannot hold a header, so leftover bytes at the end of a chunk
            // count as damage.
            if (end - p < 6) return Fail(Problem::Damaged);
            const std::uint16_t chunk = U16(p);
            const std::uint32_t length = U32(p + 2);
            // The length includes the header. Refusing less than 6 also guarantees that p moves
            // on, since a length of 0 would loop forever.
            if (length < 6 || length > end - p) return Fail(Problem::Damaged);
            // Chunk gets the content without its header. The parent passed along limits which
            // chunks may nest, and so how deep the recursion goes.
            Chunk(chunk, p + 6, p + length, parent);
            p += length;
        }
    }

    // The text from p up to its NUL byte, which must lie before end; p moves behind the NUL.
    bool ReadZeroTerminatedText(std::size_t& p, std::size_t end, std::string& text) {
        const auto* start = b_.data() + p;
        // The search stops at the chunk's end, so a name without its NUL is damage and does not
        // run into the next chunk. An empty range fails the same way.
        const void* nul = std::memchr(start, 0, end - p);
        if (!nul) {
            Fail(Problem::Damaged);
            return false;
        }
        const std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - start);
        text.assign(reinterpret_cast<const char*>(start), n);
        p += n + 1;
        return true;
    }

    // The first sub-chunk of a colour chunk; the colour as it was for another kind.
    void Read3dsColorChunk(std::size_t begin, std::size_t end, Color& c) {
        // Later sub-chunks are not used, but Sub still checks their lengths.
        bool first = true;
        Sub(begin, end, [&](std::uint16_t chunk, std::size_t a, std::size_t e) {
            if (!first) return;
            first = false;
            ColorValue(chunk, a, e, c);
        });
    }
    void ColorValue(std::uint16_t chunk, std::size_t a, std::size_t e, Color& c) {
        if (chunk == id::ColorFloat) {
            if (e - a < 12) return Fail(Problem::Damaged);
            // Float colours are taken as they are, without a limit to 0 to 1; byte colours are
            // divided by 255.
            c = {F32(a), F32(a + 4), F32(a + 8)};
        } else if (chunk == id::Color24) {
            if (e - a < 3) return Fail(Problem::Damaged);
            c = {b_[a] / 255.0, b_[a + 1] / 255.0, b_[a + 2] / 255.0};
        }
    }
    // The first sub-chunk of a percentage chunk: 0 for another kind, -1 when there is none.
    double Read3dsPercentChunk(std::size_t begin, std::size_t end) {
        double value = -1;
        bool first = true;
        Sub(begin, end, [&](std::uint16_t chunk, std::size_t a, std::size_t e) {
            if (!first) return;
            first = false;
            value = 0;
            if (chunk == id::IntPercent) {
                if (e - a < 2) return Fail(Problem::Damaged);
                // Whole percentages are signed and become fractions, so 50 gives 0.5. The float
                // form is already a fraction and matches what Write3dsFloatPercent writes.
                value = static_cast<std::int16_t>(U16(a)) / 100.0;
            } else if (chunk == id::FloatPercent) {
                if (e - a < 4) return Fail(Problem::Damaged);
                value = F32(a);
            }
        });
        return value;
    }
    // Every sub-chunk of [begin, end), checked, handed to fn (id, content begin, content end).
    template <class Fn>
    void Sub(std::size_t begin, std::size_t end, Fn fn) {
        // Used for the small chunks whose contents are read on the spot. It makes the same length
        // checks as Children but does not go through Chunk, so it does not recurse.
        for (std::size_t p = begin; p < end && problem == Problem::None;) {
            if (end - p < 6) return Fail(Problem::Damaged);
            const std::uint32_t length = U32(p + 2);
            if (length < 6 || length > end - p) return Fail(Problem::Damaged);
            fn(U16(p), p + 6, p + length);
            p += length;
        }
    }

    void Chunk(std::uint16_t chunk, std::size_t a, std::size_t e, std::uint16_t parent) {
        switch (chunk) {
            case id::MeshData:
                // Containers in an unexpected place are skipped whole, while a misplaced point,
                // face, material or smoothing chunk further down counts as damage.
                if (parent == id::Main) Children(a, e, id::MeshData);
                return;
            case id::NamedObject:
                if (parent == id::MeshData) NamedObject(a, e);
                return;
            case id::TriObject:
                if (parent == id::NamedObject) Children(a, e, id::TriObject);
                return;
            case id::MaterialEntry:
                if (parent == id::MeshData) Children(a, e, id::MaterialEntry);
                return;
            case id::PointArray:
            case id::FaceArray:
                if (parent != id::TriObject) return Fail(Problem::Damaged);
                return chunk == id::PointArray ? PointArray(a, e) : FaceArray(a, e);
            case id::MaterialGroup:
            case id::SmoothGroup:
                if (parent != id::TriObject && parent != id::FaceArray) return Fail(Problem::Damaged);
                return chunk == id::MaterialGroup ? MaterialGroup(a, e) : SmoothGroup(a, e);
            case id::Ambient:
                return AmbientLight(a, e);
            case id::DirectLight:
                return Read3dsDirectLight(a, e);
            case id::MaterialName:
                return MaterialName(a, e);
            case id::MaterialDiffuse:
            case id::MaterialSpecular: {
                Color c;
                Read3dsColorChunk(a, e, c);
                // Colours and percentages belong to the material named last, so the name chunk has
                // to come before them.
                if (materials.empty()) return;  // values before the first name are passed over
                Color& into = chunk == id::MaterialDiffuse ? materials.back().diffuse : materials.back().specular;
                // An unset colour must not overwrite one read earlier for the same material.
                if (c.r > -1) into = c;
                return;
            }
            case id::MaterialShininess:
            case id::MaterialShineStrength:
            case id::MaterialTransparency:
            case id::MaterialSelfIllum: {
                const double v = Read3dsPercentChunk(a, e);
                if (materials.empty() || v == -1) return;
                // The order of `percent`, which ApplyMaterial reads by the same numbers.
                const int k = chunk == id::MaterialTransparency    ? 0
                              : chunk == id::MaterialShininess     ? 1
                              : chunk == id::MaterialShineStrength ? 2
                                                                   : 3;
                materials.back().percent[k] = v;
                return;
            }
            default:
                return;  // version, key-frame data and everything else
        }
    }

    void NamedObject(std::size_t a, std::size_t e) {
        std::string name;
        if (!ReadZeroTerminatedText(a, e, name)) return;
        ++objects;
        // These describe the current object only and start afresh for each name.
        objectPoints_ = 0;
        maxCorner_ = -1;
        groupRead_ = false;
        // The object is made before its chunks are walked, because those fill the object at
        // ObjectCount. A name holding a light or camera gets one too, which DropEmpty3dsObject
        // later takes away.
        if (build_) Begin3dsObject(name);
        if (stop_) return;
        Children(a, e, id::NamedObject);
        // Compared after the children, since the faces may come before the points. Corners count
        // from 0, so with 8 points the highest allowed is 7. The first walk finds this before the
        // scene is touched.
        if (maxCorner_ >= objectPoints_) Fail(Problem::Damaged);
    }

    void PointArray(std::size_t a, std::size_t e) {
        if (e - a < 2) return Fail(Problem::Damaged);
        const std::uint32_t n = U16(a);
        // The count comes from the file, so it is checked against the bytes present before
        // anything is read.
        if (std::uint64_t{n} * 12 > e - a - 2) return Fail(Problem::Damaged);
        points += n;
        objectPoints_ = n;
        const int o = ObjectCount;
        // A second point array in the same object starts at the same point and overwrites the
        // first.
        const std::int32_t first = build_ ? ObjectFirstPoint[o] : 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t p = a + 2 + 12 * std::size_t{i};
            // Read in the checking walk too, so that a value that is not finite is found before
            // the scene changes.
            const double x = F32(p), y = F32(p + 4), z = F32(p + 8);
            if (!build_) continue;
            PointX[first + static_cast<std::int32_t>(i)] = x;
            // The file's order is x, z, y, the reverse of PutPoint.
            PointY[first + static_cast<std::int32_t>(i)] = z;
            PointZ[first + static_cast<std::int32_t>(i)] = y;
        }
        if (!build_) return;
        ObjectPointCount[o] = static_cast<std::int32_t>(n);
        // With no points the last lies one before the first, the program's form of an empty range.
        ObjectLastPoint[o] = first + static_cast<std::int32_t>(n) - 1;
    }

    void FaceArray(std::size_t a, std::size_t e) {
        if (e - a < 2) return Fail(Problem::Damaged);
        const std::uint32_t n = U16(a);
        if (std::uint64_t{n} * 8 > e - a - 2) return Fail(Problem::Damaged);
        faces += n;
        const int o = ObjectCount;
        const std::int32_t first = build_ ? ObjectFirstFacet[o] : 0;
        // Corners in the file count from the object's own first point; adding base makes them
        // places in the shared point table.
        const std::int32_t base = build_ ? ObjectFirstPoint[o] : 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t p = a + 2 + 8 * std::size_t{i};
            const std::uint16_t c[3] = {U16(p), U16(p + 2), U16(p + 4)};
            maxCorner_ = std::max<std::int64_t>({maxCorner_, c[0], c[1], c[2]});
            if (!build_) continue;
            const std::uint16_t flags = U16(p + 6);
            const std::int32_t f = first + static_cast<std::int32_t>(i);
            FacetCornerA[f] = base + c[0];
            FacetCornerB[f] = base + c[1];
            FacetCornerC[f] = base + c[2];
            // The file marks visible edges and the program hidden ones, with the bits in opposite
            // order: 4 is AB in the file and 1 here. Flags of 7 give 0, flags of 6 give 4, a
            // hidden CA.
            FacetEdgeFlags[f] =
                static_cast<std::uint8_t>(((flags & 1) ? 0 : 4) | ((flags & 2) ? 0 : 2) | ((flags & 4) ? 0 : 1));
            FacetFlatFlag[f] = 0;
        }
        // Set before the nested chunks are walked, as SmoothGroup reads the facet count.
        if (build_) {
            ObjectFacetCount[o] = static_cast<std::int32_t>(n);
            ObjectLastFacet[o] = first + static_cast<std::int32_t>(n) - 1;
        }
        // What follows the facets is a list of nested chunks; the size check above keeps its start
        // within the chunk.
        Children(a + 2 + 8 * std::size_t{n}, e, id::FaceArray);
    }

    void MaterialGroup(std::size_t a, std::size_t e) {
        std::string name;
        if (!ReadZeroTerminatedText(a, e, name)) return;
        if (e - a < 2) return Fail(Problem::Damaged);
        if (std::uint64_t{U16(a)} * 2 > e - a - 2) return Fail(Problem::Damaged);
        // An object takes one material, that of its first group, for all its facets; the facet
        // numbers in the group are checked for size but not used. A first group whose name matches
        // nothing still counts.
        if (groupRead_) return;
        groupRead_ = true;
        if (!build_) return;
        // Searches the materials this walk has met so far, so a material must stand before the
        // object using it. Among equal names the first wins.
        for (const Material& m : materials)
            if (m.name == name) return ApplyMaterial(m, ObjectCount);
    }

    void SmoothGroup(std::size_t a, std::size_t e) {
        if (!build_) return;
        const int o = ObjectCount;
        // Limited to the words really present, so a short chunk is no error and the checking walk
        // has nothing to test here.
        const std::size_t words = std::min<std::size_t>(static_cast<std::size_t>(ObjectFacetCount[o]), (e - a) / 4);
        for (std::size_t i = 0; i < words; ++i)
            if (U32(a + 4 * i) != 0) {
                ObjectRecordTable[static_cast<std::size_t>(o)].Smooth = 1;
                return;
            }
    }

    void AmbientLight(std::size_t a, std::size_t e) {
        Color c;
        Read3dsColorChunk(a, e, c);
        // Only the checks matter in the first walk. In the second, a chunk without a usable colour
        // leaves the ambient light alone.
        if (!build_ || c.r <= -1) return;
        // Takes the first ambient light in the whole scene. When a file is added to a scene, that
        // is the light already there.
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindLight && LightKind[n] == 0) {
                LightRecord& l = LightRecordTable[static_cast<std::size_t>(n)];
                l.ColorR = static_cast<float>(c.r);
                l.ColorG = static_cast<float>(c.g);
                l.ColorB = static_cast<float>(c.b);
                return;
            }
    }

    void Read3dsDirectLight(std::size_t a, std::size_t e) {
        if (e - a < 12) return Fail(Problem::Damaged);
        ++lights;
        Light l;
        // Stored as x, z, y, like the points of a mesh.
        l.x = F32(a);
        l.z = F32(a + 4);
        l.y = F32(a + 8);
        Sub(a + 12, e, [&](std::uint16_t chunk, std::size_t s, std::size_t t) {
            if (chunk == id::SpotLight) {
                // Twelve bytes of target and two floats, hotspot and falloff.
                if (t - s < 20) return Fail(Problem::Damaged);
                l.tx = F32(s);
                l.tz = F32(s + 4);
                l.ty = F32(s + 8);
                l.hotspot = F32(s + 12);
                l.falloff = F32(s + 16);
                l.kind = 3;
            } else if (chunk == id::LightOff) {
                l.off = true;
            } else {
                Color c{l.r, l.g, l.b};
                // Other sub-chunks leave the colour as it was, and the last colour chunk wins.
                ColorValue(chunk, s, t, c);
                l.r = c.r;
                l.g = c.g;
                l.b = c.b;
            }
        });
        // Lights are only collected here. Creating them now would move ObjectCount off the mesh
        // being filled, and the scale for their positions is not known until the meshes are built.
        lightList.push_back(l);
    }

    void MaterialName(std::size_t a, std::size_t e) {
        Material m;
        if (ReadZeroTerminatedText(a, e, m.name)) materials.push_back(m);
    }

    void Begin3dsObject(const std::string& name);
    static void ApplyMaterial(const Material& m, int o);

    const std::vector<std::uint8_t>& b_;
    const bool build_;
    bool stop_ = false;
    bool groupRead_ = false;
    std::int64_t objectPoints_ = 0, maxCorner_ = -1;
};

// The last object, when this import made it and it has fewer than two points or no facet, goes.
void DropEmpty3dsObject() {
    const int n = ObjectCount;
    // Protects the objects that were there before the import.
    if (n <= ImportBaseObjectCount) return;
    if (ObjectFirstPoint[n] < ObjectLastPoint[n] && ObjectLastFacet[n] >= ObjectFirstFacet[n]) return;
    --ObjectCount;
    --NextTreeOrderKey;
}

void Walk::Begin3dsObject(const std::string& name) {
    // The previous object is tested now that its chunks are finished. Doing this before the limit
    // check frees its place for the new one.
    DropEmpty3dsObject();
    if (ObjectCount >= MaxObjects) {
        // Objects built so far stay; the walk just ends.
        stop_ = true;
        QueueOutOfMemoryMessage();
        return;
    }
    BeginImportedMeshObject(plat::CharSubstr(plat::TextFromStored(name), 0, kNameLength));
}

void Walk::ApplyMaterial(const Material& m, int o) {
    const auto n = static_cast<std::size_t>(o);
    SurfaceRecord& s = SurfaceRecordTable[n];
    // Values the file did not give are skipped, so the object keeps its defaults for them.
    if (m.diffuse.r > -1) {
        MaterialColor1R[n] = m.diffuse.r;
        MaterialColor1G[n] = m.diffuse.g;
        MaterialColor1B[n] = m.diffuse.b;
    }
    if (m.specular.r > -1) {
        s.SpecularR = static_cast<float>(m.specular.r);
        s.SpecularG = static_cast<float>(m.specular.g);
        s.SpecularB = static_cast<float>(m.specular.b);
    }
    // A transparency of 0 does not switch transparency on, whereas self-illumination is switched
    // on by any value above -1, even 0.
    if (m.percent[0] > 0) {
        s.Transparency = static_cast<float>(m.percent[0]);
        s.TransparentOn = 1;
    }
    if (m.percent[1] > -1) s.Reflection = static_cast<float>(m.percent[1]);
    if (m.percent[2] > -1) s.Shininess = static_cast<float>(m.percent[2]);
    if (m.percent[3] > -1) {
        s.Gleaming = static_cast<float>(m.percent[3]);
        s.GleamOn = 1;
    }
}

// A count beyond 32 bits becomes the largest value instead of wrapping to a small one that would
// pass the room check.
std::int32_t Clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

// The imported lights, in file order, their positions scaled by f.
void CreateImportedLights(const std::vector<Light>& lights, double f) {
    CreatingFromFile = 1;
    for (const Light& l : lights) {
        const int before = ObjectCount;
        CreateLightObject(l.kind);
        // An unchanged count means the light was not created. Leaving by break, not return, makes
        // sure CreatingFromFile is cleared below.
        if (ObjectCount == before) break;
        const int n = ObjectCount;
        ObjectVisible(ObjectGroup, n) = l.off ? 0 : 1;
        // MoveObjectBy takes its distance from these shared variables; they are cleared afterwards
        // so that a later move does not start from them.
        MoveDeltaX = l.x * f;
        MoveDeltaY = l.y * f;
        MoveDeltaZ = l.z * f;
        MoveObjectBy(n, true, false);
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        LightRecord& rec = LightRecordTable[static_cast<std::size_t>(n)];
        rec.ColorR = static_cast<float>(l.r);
        rec.ColorG = static_cast<float>(l.g);
        rec.ColorB = static_cast<float>(l.b);
        AppendTreeRow();
        if (l.kind == 3) {
            SpotAngle[static_cast<std::size_t>(n)] = l.falloff;
            // Both must be positive, which also avoids a division by zero. A hotspot of 30 in a
            // falloff of 40 gives 0.25; one wider than the falloff is clamped and gives 0.
            if (l.hotspot > 0 && l.falloff > 0)
                rec.SpotInterpolation = static_cast<float>(1 - std::clamp(l.hotspot / l.falloff, 0.0, 1.0));
            // Target and position are both in file units, so their difference gives the direction
            // without f. When they coincide there is no direction, and the new light keeps the one
            // it has.
            const double dx = l.tx - l.x, dy = l.ty - l.y, dz = l.tz - l.z;
            if (dx != 0 || dy != 0 || dz != 0) {
                DeriveLightAngles(n, 1, dx, dy, dz);
                OrientFrameByAngles(n, LightDirectionAngle1[static_cast<std::size_t>(n)],
                                    LightDirectionAngle2[static_cast<std::size_t>(n)]);
            }
        }
        FitLightGizmoToHalo(n);
        ResetObjectTracks(n);
    }
    CreatingFromFile = 0;
}

// Reads the file into memory; false when it cannot be read.
bool ReadWholeFile(std::vector<std::uint8_t>& bytes) {
    // The caller has opened channel 1 and also closes it, whether the read succeeds or not.
    std::FILE* f = FileChannelHandle[1];
    if (!f) return false;
    bytes.clear();
    std::uint8_t buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error, so the two are told apart here.
    return !std::ferror(f);
}

// The main chunk's length; 0 when the file ends inside its header.
std::uint32_t MainChunkLength(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 6) return 0;
    // The top byte is made unsigned before its shift, since a value of 128 or more would not fit a
    // signed int.
    return static_cast<std::uint32_t>(bytes[2] | (bytes[3] << 8) | (bytes[4] << 16)) |
           (static_cast<std::uint32_t>(bytes[5]) << 24);
}

// Checks the whole file and counts its named objects, points, faces and lights.
Walk PreScan3dsFile(const std::vector<std::uint8_t>& bytes, std::uint32_t mainLength) {
    Walk scan(bytes, false);
    // Also catches the 0 of a file too short for its header. Bytes behind the main chunk are
    // allowed and are not walked.
    if (mainLength < 6 || mainLength > bytes.size())
        scan.problem = Problem::Damaged;
    else
        scan.Run(6, mainLength);
    return scan;
}

}  // namespace

double ScaleImported3dsObjects(int a, int b) {
    double m = 0;
    for (int n = a; n <= b; ++n) {
        // Objects without points have no extent to measure.
        if (ObjectLastPoint[n] < ObjectFirstPoint[n]) continue;
        ComputeObjectBounds(n, false);
        // One largest distance from the origin over the whole range gives one factor, so the
        // objects keep their sizes and places relative to each other.
        for (const double v : {BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ}) m = std::max(m, std::abs(v));
    }
    if (m <= WorldLimit) return 1;
    // Rounded up to 10, 100 or 1000. A mesh 25 times too large is divided by 100 and ends at a
    // quarter of the limit; above 1000 the exact ratio is used and it ends at the limit.
    double f = m / WorldLimit;
    if (f < 10)
        f = 10;
    else if (f < 100)
        f = 100;
    else if (f < 1000)
        f = 1000;
    const double k = 1 / f;
    for (int n = a; n <= b; ++n)
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            PointX[p] *= k;
            PointY[p] *= k;
            PointZ[p] *= k;
        }
    // Returned so that the lights can be moved by the same factor.
    return k;
}

bool Import3dsFile() {
    // An odd ReplaceScene opens the file as a new scene; otherwise its objects are added to the
    // current one.
    const bool opening = ReplaceScene % 2 == 1;
    const int frameBefore = CurrentFrame;
    const std::string path = CurrentFilePath;
    if (CheckFilePath(path, false, false) != 1) return false;
    SetMousePointer(2);
    std::vector<std::uint8_t> bytes;
    const bool read = plat::IsRegularFile(path) && OpenFileForReading(path, 1) && ReadWholeFile(bytes);
    // Closed before the result is looked at, so a failed read does not leave the channel open.
    CloseFileChannel(1);
    if (!read) return QueueFileNotReadMessage(path, FileNotFound), false;
    // Another first chunk means a different kind of file. One with the right two bytes but cut off
    // in the header gets length 0 and is reported as damaged.
    if (bytes.size() < 2 || (bytes[0] | (bytes[1] << 8)) != chunk3ds::Main)
        return QueueWrongFileMessage(Studio3dsFileKind, path), false;

    const std::uint32_t mainLength = MainChunkLength(bytes);
    const Walk scan = PreScan3dsFile(bytes, mainLength);
    if (scan.problem != Problem::None)
        return scan.problem == Problem::NotFinite ? QueueFileNotReadMessage(path, FileValueNotNumber)
                                                  : QueueDamagedFileMessage(path),
               false;

    // The room: the object limit, then the key tables and pools, all before the scene changes.
    const std::int64_t steps = std::int64_t{LightGizmoSteps} + 1;
    // Lights have a mesh of their own. With LightGizmoSteps at 8, steps is 9 and each light needs
    // 36 points and 68 facets.
    const std::int32_t points = Clamp32(scan.points + scan.lights * steps * 4);
    const std::int32_t faces = Clamp32(scan.faces + scan.lights * (steps * 4 - 2) * 2);
    // When opening, the present objects will be cleared, so the fixed ones are counted in their
    // place.
    const std::int64_t objects = scan.objects + scan.lights + (opening ? kOpenObjects : ObjectCount);
    if (objects > MaxObjects) return QueueOutOfMemoryMessage(), false;
    // When opening, the old scene still exists at this point, so the key tables must not be sized
    // below its object count.
    const auto keyObjects = static_cast<std::int32_t>(std::max<std::int64_t>(objects, opening ? ObjectCount : 1));
    // When opening, the mesh room is only tested, as the old scene still fills the pools; they
    // grow after ClearScene. When adding, they grow at once, so a failure leaves the scene's
    // objects as they were.
    if (!EnsureAnimationKeyCapacity(keyObjects, KeyCapacity, 1, false) ||
        (opening ? !MeshGrowthFits(points, faces) : (points > 0 || faces > 0) && !EnsureMeshCapacity(points, faces)))
        return QueueOutOfMemoryMessage(), false;

    // The objects are built at frame 0; the frame from before is handed to FinishImportSteps at
    // the end.
    CurrentFrame = 0;
    // Has to be set back to 0 on each way out from here on.
    SelectionReadMode = 1;
    ProjectFilePath = path;
    if (opening) {
        ClearScene();
        // A file with its own lights gets just the camera, background and ambient light, so that
        // the default scene's objects do not add to its lighting.
        if (scan.lights == 0) {
            CreateDefaultSceneObjects();
        } else {
            ResetCamera();
            CreateBackgroundObject();
            CreateLightObject(0);
        }
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        if ((points > 0 || faces > 0) && !EnsureMeshCapacity(points, faces)) {  // measured above
            QueueOutOfMemoryMessage();
            StoreAllAnimationBases();
            SelectionReadMode = 0;
            return true;  // the scene was cleared
        }
    }
    // Taken after the fixed objects are made and before the walk, because DropEmpty3dsObject and
    // the finishing loop treat everything above it as imported.
    ImportBaseObjectCount = ObjectCount;

    Walk walk(bytes, true);
    walk.Run(6, mainLength);
    // The walk drops an empty object only when the next one begins, so the last one is tested
    // here.
    DropEmpty3dsObject();
    double f = 1;
    if (ObjectCount > ImportBaseObjectCount) {
        // Runs once the meshes are complete, as the factor depends on the largest of them. A file
        // with lights alone keeps f at 1.
        f = ScaleImported3dsObjects(ImportBaseObjectCount + 1, ObjectCount);
        for (int n = ImportBaseObjectCount + 1; n <= ObjectCount; ++n) {
            FinishImportedObject(n, false);  // the file's winding is kept
            ResetObjectTracks(n);
            ObjectVisible(ObjectGroup, n) = 1;
        }
    }
    CreateImportedLights(walk.lightList, f);
    // An opened file counts as unchanged, an addition to a scene as a change.
    SceneModified = opening ? 0 : 255;
    FinishImportSteps(opening, frameBefore, ImportBaseObjectCount);
    SelectionReadMode = 0;
    return true;
}

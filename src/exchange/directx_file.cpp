/*
 * Writes the objects in scope as a text-format DirectX .x file, materials first and then one mesh
 * per object. Both halves refer to objects by the unique names MakeExchangeObjectNames leaves in
 * ExchangeObjectName, so that call must come before them. A material owner gets a plain material
 * plus one textured material per colour layer, and objects with the same owner share them. For a
 * mesh with colour layers, sampling the facet corners yields both the texture coordinates and the
 * material index of each facet; ListPosition and WriteMaterialList must therefore count the layers
 * in the same order.
 */
#include "exchange/directx_file.h"

#include <algorithm>
#include <vector>

#include "exchange/export_lines.h"
#include "exchange/export_planes.h"
#include "exchange/export_sampling.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "project/line_layer.h"
#include "render/facet_preparation.h"
#include "render/texture_frames.h"

namespace {

// Layers 0 to 11 are looked at; the materials and the meshes' lists must use the same limit, or a
// list would name a material that was not written.
constexpr int kLayerLimit = 12;

// Scope 2 narrows the geometric objects to those visible in ObjectGroup; any other scope takes
// them all.
bool InScope(int o, int scope) {
    return ObjectKind[o] <= KindLastGeometric && (scope != 2 || ObjectVisible(ObjectGroup, o) == 1);
}

// The objects in scope in tree order.
std::vector<int> ObjectsInScope(int scope) {
    std::vector<int> out;
    // Rows count from 1. The table may be shorter than the number of objects, and an entry that is
    // no valid object number is skipped.
    for (int row = 1; row <= ObjectCount && row < static_cast<int>(TreeObjectAt.size()); ++row) {
        const int o = TreeObjectAt[static_cast<std::size_t>(row)];
        if (o >= 1 && o <= ObjectCount && InScope(o, scope)) out.push_back(o);
    }
    return out;
}

std::string N6(double x) { return ExportNumberText(x, 6); }

const std::string& NameOf(int o) { return ExchangeObjectName[static_cast<std::size_t>(o)]; }

// "r;g;b;;" of colour 1 times a gleaming value, or black.
std::string EmissiveLine(int m, bool on, double gleaming) {
    // Both forms end in two semicolons: one closes the last number, the other the colour.
    if (!on) return "0.000000;0.000000;0.000000;;";
    return N6(MaterialColor1R[m] * gleaming) + ";" + N6(MaterialColor1G[m] * gleaming) + ";" +
           N6(MaterialColor1B[m] * gleaming) + ";;";
}

// The lines follow the format's fixed order: face colour with alpha, specular power, specular
// colour, emissive colour.
void WriteMaterial(int m) {
    const SurfaceRecord& s = SurfaceRecordTable[m];
    WriteExportLine("Material Mat_" + NameOf(m) + " {");
    // The file wants opacity, so a transparency of 0.3 is written as 0.7.
    const std::string alpha = s.TransparentOn ? N6(1 - s.Transparency) + ";;" : "1.000000;;";
    WriteExportLine(N6(MaterialColor1R[m]) + ";" + N6(MaterialColor1G[m]) + ";" + N6(MaterialColor1B[m]) + ";" + alpha);
    WriteExportLine("0.000000;");
    WriteExportLine(N6(s.SpecularR) + ";" + N6(s.SpecularG) + ";" + N6(s.SpecularB) + ";;");
    WriteExportLine(EmissiveLine(m, s.GleamOn != 0, s.Gleaming));
    WriteExportLine("}");
}

void WriteTextureMaterial(int m, int j) {
    const SurfaceRecord& s = SurfaceRecordTable[m];
    const BitmapLayerRecord& layer = BitmapLayerTable(j, m);
    WriteExportLine("Material Mat_" + NameOf(m) + "_BMP" + std::to_string(j) + " {");
    // A layer can opt out of the surface's transparency and is then written opaque.
    const bool seeThrough = !layer.TransparencyOff && s.TransparentOn;
    // The face colour is white, so that the picture's own colours are not tinted.
    WriteExportLine("1.000000;1.000000;1.000000;" + (seeThrough ? N6(1 - s.Transparency) + ";;" : "1.000000;;"));
    WriteExportLine("0.000000;");
    WriteExportLine("1.000000;1.000000;1.000000;;");
    // The strength comes from the layer, but the colour it scales is still the material's colour
    // 1.
    WriteExportLine(EmissiveLine(m, layer.GleamOn != 0, layer.Gleaming));
    WriteExportLine("TextureFilename {\"" + BitmapLayerFile(j, m) + "\";}");
    WriteExportLine("}");
}

// Position of colour layer `layer` of m in a mesh's material list: 1 for the first colour
// layer, 2 for the second ...; 0 when it is none.
int ListPosition(int m, int layer) {
    // With colour layers 0, 2 and 5, layer 5 gets position 3. Position 0 is left for the plain
    // material at the head of the list.
    if (!ExportColorLayer(m, layer)) return 0;
    int position = 1;
    for (int j = 0; j < layer; ++j)
        if (ExportColorLayer(m, j)) ++position;
    return position;
}

// ---- One mesh ----

struct MeshWork {
    // The object, its material owner and the owner's number of colour layers; the last is 0 when
    // the pictures are not loaded.
    int o = 0, m = 0, k = 0;
    std::vector<int> material;  // per facet of o, its index in the material list
};

// Comes after the semicolon that closes an item: a comma leads to the next one, a second semicolon
// ends the array.
std::string Separator(bool last) { return last ? ";" : ","; }

void WritePointLine(std::int32_t p, bool last) {
    WriteExportLine(N6(PointX[p]) + ";" + N6(PointY[p]) + ";" + N6(PointZ[p]) + ";" + Separator(last));
}

void WriteFacetLine(std::int32_t a, std::int32_t b, std::int32_t c, bool last) {
    WriteExportLine("3;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ";" +
                    Separator(last));
}

void WriteVerticesAndFaces(const MeshWork& w) {
    const int o = w.o;
    const std::int32_t first = ObjectFirstFacet[o], last = ObjectLastFacet[o], facets = ObjectFacetCount[o];
    // With several layers, two facets may need different coordinates at a shared point, so each
    // facet gets three vertices of its own. Otherwise the object's points are written once and
    // shared.
    if (w.k > 1) {
        WriteExportLine(std::to_string(3 * facets) + ";");
        for (std::int32_t f = first; f <= last; ++f) {
            WritePointLine(FacetCornerA[f], false);
            WritePointLine(FacetCornerB[f], false);
            WritePointLine(FacetCornerC[f], f == last);
        }
        WriteExportLine("");
        WriteExportLine(std::to_string(facets) + ";");
        for (std::int32_t f = first; f <= last; ++f) {
            // Must match the order the corners were written in: the second facet uses vertices 3,
            // 4 and 5.
            const std::int32_t i = 3 * (f - first);
            WriteFacetLine(i, i + 1, i + 2, f == last);
        }
    } else {
        WriteExportLine(std::to_string(ObjectPointCount[o]) + ";");
        for (std::int32_t p = ObjectFirstPoint[o]; p <= ObjectLastPoint[o]; ++p)
            WritePointLine(p, p == ObjectLastPoint[o]);
        WriteExportLine("");
        WriteExportLine(std::to_string(facets) + ";");
        // Indices in the file count from 0 within the mesh: with a first point of 100, point 120
        // is written as 20.
        const std::int32_t base = ObjectFirstPoint[o];
        for (std::int32_t f = first; f <= last; ++f)
            WriteFacetLine(FacetCornerA[f] - base, FacetCornerB[f] - base, FacetCornerC[f] - base, f == last);
    }
    WriteExportLine("");
}

// Samples corners A, B and C of the facet in turn up to the first that no colour layer covers
// or that another layer covers than the corners before it; `store` takes each sampled corner.
// Returns the facet's index in the material list: the layer's position when all three agree.
template <class Store>
int SampleFacet(const MeshWork& w, std::int32_t f, Store store) {
    const std::int32_t corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    int layer = -1;
    for (int c = 0; c < 3; ++c) {
        const CornerSample s = SampleFacetCorner(w.o, f, corners[c]);
        // The comparison is skipped for the first corner, while no layer is known yet. Corners
        // stored before a return of 0 stay stored, so the caller must go by the index.
        if (!s.sampled || (layer >= 0 && s.layer != layer)) return 0;
        layer = s.layer;
        store(c, corners[c], s);
    }
    return ListPosition(w.m, layer);
}

std::string PairText(double u, double v) { return N6(u) + ";" + N6(v) + ";"; }

void WriteTextureCoords(MeshWork& w) {
    const int o = w.o;
    const std::int32_t first = ObjectFirstFacet[o], last = ObjectLastFacet[o];
    WriteExportLine("MeshTextureCoords {");
    PrepareTextureFrames(o);
    // The owner's frames are needed besides the object's own when the material belongs to another
    // object.
    if (w.m != o) PrepareTextureFrames(w.m);
    if (w.k > 1) {
        WriteExportLine(std::to_string(3 * ObjectFacetCount[o]) + ";");
        for (std::int32_t f = first; f <= last; ++f) {
            // Fresh for each facet, so nothing carries over from the one before.
            double u[3] = {}, v[3] = {};
            const int index = SampleFacet(w, f, [&](int c, std::int32_t, const CornerSample& s) {
                u[c] = s.u;
                v[c] = s.v;
            });
            w.material[static_cast<std::size_t>(f - first)] = index;
            for (int c = 0; c < 3; ++c) {
                // A facet that fell back to the plain material may have been sampled in part;
                // those coordinates are dropped.
                const std::string pair = index > 0 ? PairText(u[c], v[c]) : "0;0;";
                WriteExportLine(pair + Separator(f == last && c == 2));
            }
        }
    } else {
        const std::int32_t p0 = ObjectFirstPoint[o], points = ObjectPointCount[o];
        WriteExportLine(std::to_string(points) + ";");
        // Starts at zero, which is what a point without a sampled corner is written with. A point
        // shared by several facets keeps the last sample stored for it.
        std::vector<double> u(static_cast<std::size_t>(points)), v(static_cast<std::size_t>(points));
        for (std::int32_t f = first; f <= last; ++f)
            w.material[static_cast<std::size_t>(f - first)] =
                SampleFacet(w, f, [&](int, std::int32_t p, const CornerSample& s) {
                    u[static_cast<std::size_t>(p - p0)] = s.u;
                    v[static_cast<std::size_t>(p - p0)] = s.v;
                });
        for (std::int32_t i = 0; i < points; ++i)
            WriteExportLine(PairText(u[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i)]) +
                            Separator(i == points - 1));
    }
    WriteExportLine("}");
}

void WriteNormalLine(int o, std::int32_t f, int k, bool last) {
    double x = 0, y = 0, z = 0;
    ExportFacetNormal(o, f, k, x, y, z);
    WriteExportLine(N6(x) + ";" + N6(y) + ";" + N6(z) + ";" + Separator(last));
}

void WriteNormals(int o) {
    const std::int32_t first = ObjectFirstFacet[o], last = ObjectLastFacet[o];
    std::int32_t count = 0;
    // The count stands before the list, so it needs a pass of its own. A flat facet has one
    // normal, any other has three: two flat and one smooth make 5.
    for (std::int32_t f = first; f <= last; ++f) count += ExportFacetIsFlat(o, f) ? 1 : 3;
    WriteExportLine("MeshNormals {");
    WriteExportLine(std::to_string(count) + ";");
    for (std::int32_t f = first; f <= last; ++f) {
        if (ExportFacetIsFlat(o, f)) {
            WriteNormalLine(o, f, 0, f == last);
        } else {
            for (int k = 0; k < 3; ++k) WriteNormalLine(o, f, k, f == last && k == 2);
        }
    }
    WriteExportLine(std::to_string(ObjectFacetCount[o]) + ";");
    // Runs through the normals in the order just written. For flat, flat, smooth the facets get
    // 0,0,0 then 1,1,1 then 2,3,4.
    std::int32_t v = 0;
    for (std::int32_t f = first; f <= last; ++f) {
        if (ExportFacetIsFlat(o, f)) {
            WriteFacetLine(v, v, v, f == last);
            v += 1;
        } else {
            WriteFacetLine(v, v + 1, v + 2, f == last);
            v += 3;
        }
    }
    WriteExportLine("}");
}

void WriteMaterialList(const MeshWork& w) {
    WriteExportLine("MeshMaterialList {");
    // The plain material plus one for each colour layer.
    WriteExportLine(std::to_string(w.k > 0 ? w.k + 1 : 1) + ";");
    WriteExportLine(std::to_string(w.material.size()) + ";");
    for (std::size_t i = 0; i < w.material.size(); ++i)
        WriteExportLine(std::to_string(w.material[i]) + (i + 1 == w.material.size() ? ";;" : ","));
    // The plain material is index 0 and the layers follow in rising order, which is what
    // ListPosition counts on. These are references by name to materials written earlier in the
    // file.
    WriteExportLine("{Mat_" + NameOf(w.m) + "}");
    if (w.k > 0)
        for (int j = 0; j < kLayerLimit; ++j)
            if (ExportColorLayer(w.m, j)) WriteExportLine("{Mat_" + NameOf(w.m) + "_BMP" + std::to_string(j) + "}");
    WriteExportLine("}");
}

void WriteMesh(int o, bool picturesLoaded) {
    MeshWork w;
    w.o = o;
    w.m = ExportMaterialOwner(o);
    w.k = picturesLoaded ? ExportColorLayerCount(w.m) : 0;
    // Index 0 for each facet, which stands when there are no colour layers and texture coordinates
    // are not written.
    w.material.assign(static_cast<std::size_t>(std::max(ObjectFacetCount[o], 0)), 0);
    PrepareObjectFacets(o);
    WriteExportLine("Mesh " + NameOf(o) + " {");
    WriteVerticesAndFaces(w);
    // Must come before WriteMaterialList, because it fills in the facets' material indices.
    if (w.k >= 1) WriteTextureCoords(w);
    WriteExportLine("");
    WriteNormals(o);
    WriteExportLine("");
    WriteMaterialList(w);
    WriteExportLine("}");
    WriteExportLine("");
}

}  // namespace

// Reduces a name to ASCII letters, digits and underscores: "3 Box" becomes "_3_Box". An empty name
// stays empty.
std::string DirectXNameText(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes 0x80 to 0xBF continue a UTF-8 character, so a character of several bytes turns
        // into one underscore, not several.
        if ((c & 0xC0) == 0x80) continue;  // the rest of a character already replaced
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (out.empty() && digit) out += '_';
        out += letter || digit || c == '_' ? static_cast<char>(c) : '_';
    }
    return out;
}

// Object n itself is left out, so its own entry does not count as a clash.
bool ExchangeNameTaken(int n, const std::string& name) {
    for (int i = 1; i <= ObjectCount; ++i)
        if (i != n && ExchangeObjectName[static_cast<std::size_t>(i)] == name) return true;
    return false;
}

void MakeExchangeObjectNames() {
    if (ExchangeObjectName.size() < static_cast<std::size_t>(ObjectCount) + 1)
        ExchangeObjectName.resize(static_cast<std::size_t>(ObjectCount) + 1);
    // The names are converted in a loop of their own, since the search for clashes below also
    // compares with objects further on.
    for (int i = 1; i <= ObjectCount; ++i)
        ExchangeObjectName[static_cast<std::size_t>(i)] = DirectXNameText(ObjectName[i]);
    // Runs on across the objects and is not reset. Three objects called Box become Box_c1, Box_c2
    // and Box: the last finds no other holder of the name and keeps it.
    int c = 1;
    for (int i = 1; i <= ObjectCount; ++i) {
        // A copy of the plain name, so a second attempt gives Box_c2 and not Box_c1_c2.
        const std::string name = ExchangeObjectName[static_cast<std::size_t>(i)];
        std::string candidate = name;
        while (ExchangeNameTaken(i, candidate)) candidate = name + "_c" + std::to_string(c++);
        ExchangeObjectName[static_cast<std::size_t>(i)] = candidate;
    }
}

void WriteDirectXMaterials(int scope) {
    // Indexed by material owner, so an owner shared by several objects is written once, even if it
    // is not in scope itself.
    std::vector<bool> written(static_cast<std::size_t>(ObjectCount) + 1, false);
    for (const int o : ObjectsInScope(scope)) {
        const int m = ExportMaterialOwner(o);
        if (written[static_cast<std::size_t>(m)]) continue;
        written[static_cast<std::size_t>(m)] = true;
        WriteMaterial(m);
        for (int j = 0; j < kLayerLimit; ++j)
            if (ExportColorLayer(m, j)) WriteTextureMaterial(m, j);
    }
}

void WriteDirectXMeshes(int scope) {
    // Held over the whole loop, because WriteMesh samples the pictures while it lives.
    const ExportSamplingScope sampling;
    for (const int o : ObjectsInScope(scope)) {
        // After a failed write the remaining meshes are skipped.
        if (WriteFailed) break;
        WriteMesh(o, sampling.PicturesLoaded());
    }
}

void ExportDirectXFile(int scope) {
    // With nothing to export, the channel is closed and neither header nor objects are written.
    if (ObjectsInScope(scope).empty()) {
        CloseFileChannel(1);
        return;
    }
    if (!BeginExportFile()) return;
    // Lives to the end of the function, so it covers the materials, the meshes and the closing of
    // the export.
    const ExportPlaneScope planes(scope);
    // The format's signature: version 3.2, text form, 64-bit floating-point numbers.
    WriteExportLine("xof 0302txt 0064");
    WriteExportLine("");
    MakeExchangeObjectNames();
    WriteDirectXMaterials(scope);
    WriteDirectXMeshes(scope);
    EndExportFile();
}

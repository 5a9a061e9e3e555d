/*
 * Writes the visible part of the scene as a VRML 2.0 world, line by line. WriteVrmlFile opens the
 * file and one outer Group, puts in the headlight setting and the background, then sends the
 * visible objects through WriteSceneObject, which chooses between a light, an Anchor and plain
 * Shapes. An object with pictures is split by colour layer: MarkFacetsOfLayer marks the covered
 * facets in gWork, and WriteVrmlFaceSet writes just the facets with a given mark.
 * WriteVrmlObjectShapes must therefore have set up gWork for the same object first, and
 * VrmlAmbientIntensity must be set before the first material is written.
 */
#include "exchange/vrml_file.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "environment/sky_values.h"
#include "exchange/export_lines.h"
#include "exchange/export_planes.h"
#include "exchange/export_sampling.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "render/facet_preparation.h"
#include "render/texture_frames.h"

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
// Layers 0 to 11 are tried; their marks, 1 to 12, fit a byte and leave 0 for facets without a
// picture.
constexpr int kLayerLimit = 12;
constexpr double kHighestFogShare = 0.999999;  // keeps the logarithm of the fog range finite

// The state of the object being written: facet marks, and u, v per point of the object.
struct ShapeWork {
    bool picturesLoaded = false;
    std::vector<std::uint8_t> mark;
    std::vector<double> u, v;
} gWork;

std::string N(double x, int places) { return ExportNumberText(x, places); }

std::string Triple(double x, double y, double z, int places) {
    return N(x, places) + " " + N(y, places) + " " + N(z, places);
}

std::string GroundColorLine() { return Triple(VrmlGroundColorR, VrmlGroundColorG, VrmlGroundColorB, 3); }

// The fog colour: the colour the background editor gives the haze.
std::string FogColorLine() { return Triple(HazeColorR, HazeColorG, HazeColorB, 3); }

void WriteGroundLines() {
    WriteExportLine("groundColor [");
    WriteExportLine(GroundColorLine());
    // VRML wants one colour more than there are angles. The same colour twice gives an even ground
    // from straight down to the horizon, 1.57 being about a quarter turn.
    WriteExportLine(GroundColorLine());
    WriteExportLine("]");
    WriteExportLine("groundAngle [ 1.57 ]");
}

// The distance at which 1 - q, q = d * d * 0.005 for the fog density d, falls to about 1/256,
// in the file's units; 0 (no fog) for a density of 0.
double FogVisibilityRange() {
    // A density of 10 gives q = 0.5 and a range of 5.5468 / 0.6931 / 100, about 0.08; a density of
    // 1 gives q = 0.005 and about 11.07.
    double q = AtmosphereFogDensity * AtmosphereFogDensity * 0.005;
    if (!(q > 0)) return 0;
    q = std::min(q, kHighestFogShare);
    return -5.546778725846536 / std::log(1 - q) / 100;
}

void WriteFog() {
    WriteExportLine("Fog {");
    WriteExportLine("color " + FogColorLine());
    WriteExportLine("fogType \"EXPONENTIAL\"");
    WriteExportLine("visibilityRange " + N(FogVisibilityRange(), 2));
    WriteExportLine("}");
    WriteExportLine("Background { skyColor " + FogColorLine() + " }");
}

// The range test comes first, so a number outside 1..ObjectCount counts as hidden and never
// reaches ObjectVisible.
bool VisibleInGroup(int o) { return o >= 1 && o <= ObjectCount && ObjectVisible(ObjectGroup, o) == 1; }

// The intensity of the first ambient light of the light list when it is visible; 0 else.
double AmbientIntensity() {
    for (int i = 1; i <= LightCount && i < static_cast<int>(LightList.size()); ++i) {
        const int l = LightList[static_cast<std::size_t>(i)];
        if (l < 1 || l > ObjectCount || LightKind[l] != 0) continue;
        if (!VisibleInGroup(l)) return 0;
        const LightRecord& r = LightRecordTable[l];
        // A material has a single ambient number, so the three channels are averaged: 0.2, 0.3 and
        // 0.7 give 0.4.
        return (r.ColorR + r.ColorG + r.ColorB) / 3.0;
    }
    return 0;
}

// Writes `items` with ", " after every one but the last, `perLine` to a line.
void WriteListLines(const std::vector<std::string>& items, std::size_t perLine) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        line += items[i];
        if (i + 1 < items.size()) line += ", ";
        if ((i + 1) % perLine == 0 || i + 1 == items.size()) {
            WriteExportLine(line);
            line.clear();
        }
    }
}

// Samples the corners of every facet of o for colour layer L of its material owner; a facet
// whose three corners the layer covers gets the mark L + 1 and its points their coordinates.
bool MarkFacetsOfLayer(int o, int layer) {
    const std::int32_t first = ObjectFirstFacet[o], p0 = ObjectFirstPoint[o];
    bool any = false;
    for (std::int32_t f = first; f <= ObjectLastFacet[o]; ++f) {
        bool all = true;
        for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
            const CornerSample s = SampleFacetCorner(o, f, p);
            if (!s.sampled || s.layer != layer) {
                all = false;
                break;
            }
            // Coordinates are kept per point, not per facet, so at a shared point the last corner
            // sampled decides. The caller writes the layer's Shape before it samples the next
            // layer, which may overwrite them.
            gWork.u[static_cast<std::size_t>(p - p0)] = s.u;
            // VRML counts v upward from the bottom of the picture, so v is turned over: 0.25
            // becomes 0.75.
            gWork.v[static_cast<std::size_t>(p - p0)] = 1 - s.v;
        }
        if (!all) continue;
        gWork.mark[static_cast<std::size_t>(f - first)] = static_cast<std::uint8_t>(layer + 1);
        any = true;
    }
    return any;
}

void WriteShape(int o, bool textured, int layer, bool solid) {
    WriteExportLine("Shape {");
    WriteVrmlAppearance(o, textured, layer);
    WriteVrmlFaceSet(o, textured, textured ? layer + 1 : 0, solid);
    WriteExportLine("}");
}

void WriteAnchorEnd(int o) {
    WriteExportLine("]");
    WriteExportLine("url " + VrmlStringText(ObjectTexts(0, o)));
    if (!ObjectTexts(1, o).empty()) WriteExportLine("description " + VrmlStringText(ObjectTexts(1, o)));
    if (!ObjectTexts(2, o).empty()) WriteExportLine("parameter [ " + VrmlStringText(ObjectTexts(2, o)) + " ]");
    WriteExportLine("}");
}

void WriteSceneObject(int o) {
    const int kind = ObjectKind[o];
    if (kind == KindCamera || kind == KindBackground) return;
    if (kind == KindLight) {
        // Ambient lights, kind 0, write nothing here; AmbientIntensity takes them into the
        // materials. The return also keeps lights out of Anchors: a DirectionalLight reaches only
        // its own group, so it has to stand directly in the outer Group.
        if (LightKind[o] >= 1 && LightKind[o] <= 3) WriteVrmlLight(o, LightKind[o]);
        return;
    }
    const bool linked = !ObjectTexts(0, o).empty();
    if (linked) {
        WriteExportLine("Anchor {");
        WriteExportLine("children [");
    }
    WriteVrmlObjectShapes(o);
    if (linked) WriteAnchorEnd(o);
}

}  // namespace

std::string VrmlStringText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The sky needs a visible background object of type 1 or 2, and Fog is written only along with it,
// while a ground colour can stand alone.
void WriteVrmlBackground() {
    const int b = BackgroundObject;
    if (VisibleInGroup(b) && (BackgroundType == 1 || BackgroundType == 2)) {
        const ColorMapRecord& map = BackgroundColorMap;
        // The Position of entry 0 holds the number of entries, not a place in the sky. The clamp
        // keeps the loops at 1 to 30 entries whatever the record holds.
        const int entries = std::clamp<int>(map.Entries[0].Position, 1, 30);
        WriteExportLine("Background {");
        WriteExportLine("skyColor [");
        for (int e = 0; e < entries; ++e)
            WriteExportLine(
                Triple(map.Entries[e].Red / 255.0, map.Entries[e].Green / 255.0, map.Entries[e].Blue / 255.0, 3));
        WriteExportLine("]");
        WriteExportLine("skyAngle [ ");
        // Entry 0 is the zenith and needs no angle, so there is one angle fewer than colours.
        // Position is a percentage of the way down to the horizon: 50 gives 0.785.
        for (int e = 1; e < entries; ++e) WriteExportLine(N(map.Entries[e].Position / 100.0 * 1.57, 3));
        WriteExportLine("]");
        if (VrmlGroundOn) WriteGroundLines();
        WriteExportLine("}");
        if (AtmosphereOn) WriteFog();
    } else if (VrmlGroundOn) {
        WriteExportLine("Background {");
        WriteGroundLines();
        WriteExportLine("}");
    }
}

void WriteVrmlObjectShapes(int o) {
    bool solid = !(o < static_cast<int>(ObjectTwoSided.size()) && ObjectTwoSided[static_cast<std::size_t>(o)]);
    const int m = ExportMaterialOwner(o);
    const std::int32_t facets = std::max(ObjectFacetCount[o], 0), points = std::max(ObjectPointCount[o], 0);
    gWork.mark.assign(static_cast<std::size_t>(facets), 0);
    gWork.u.assign(static_cast<std::size_t>(points), 0);
    gWork.v.assign(static_cast<std::size_t>(points), 0);
    if (gWork.picturesLoaded) {
        PrepareObjectFacets(o);
        PrepareTextureFrames(o);
        if (m != o) PrepareTextureFrames(m);
        for (int layer = 0; layer < kLayerLimit && !WriteFailed; ++layer) {
            if (!ExportColorLayer(m, layer) || !MarkFacetsOfLayer(o, layer)) continue;
            // Textured Shapes show both sides, and because the value stays changed, so does the
            // untextured rest of the same object.
            solid = false;
            WriteShape(o, true, layer, solid);
        }
    }
    // Facets that no layer covered form one last Shape: of 12 facets with 4 marked, 8 go here. An
    // object without facets has no marks and writes nothing.
    if (std::find(gWork.mark.begin(), gWork.mark.end(), 0) != gWork.mark.end()) WriteShape(o, false, 0, solid);
}

void WriteVrmlFaceSet(int o, bool textured, int mark, bool solid) {
    const std::int32_t first = ObjectFirstFacet[o], p0 = ObjectFirstPoint[o];
    const std::size_t points = gWork.u.size();
    // Only points of the chosen facets are written, renumbered without gaps: offsets 2, 5 and 6
    // become 0, 1 and 2. Both facet loops use the same mark test, so an index of -1 for an unused
    // point never gets into a face.
    std::vector<std::uint8_t> used(points, 0);
    for (std::int32_t f = first; f <= ObjectLastFacet[o]; ++f) {
        if (gWork.mark[static_cast<std::size_t>(f - first)] != mark) continue;
        for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
            used[static_cast<std::size_t>(p - p0)] = 1;
    }
    std::vector<std::int32_t> index(points, -1);
    std::vector<std::string> coords, pairs;
    for (std::size_t i = 0; i < points; ++i) {
        if (!used[i]) continue;
        index[i] = static_cast<std::int32_t>(coords.size());
        const std::int32_t p = p0 + static_cast<std::int32_t>(i);
        coords.push_back(Triple(PointX[p] / 100, PointY[p] / 100, -PointZ[p] / 100, 8));
        // Pairs grow in step with coords, because no texCoordIndex is written and VRML then uses
        // coordIndex for both lists.
        pairs.push_back(N(gWork.u[i], 4) + " " + N(gWork.v[i], 4));
    }
    WriteExportLine("geometry IndexedFaceSet {");
    WriteExportLine("coord Coordinate {point [");
    WriteListLines(coords, 3);
    WriteExportLine("] }");
    WriteExportLine("coordIndex [");
    std::vector<std::string> faces;
    for (std::int32_t f = first; f <= ObjectLastFacet[o]; ++f) {
        if (gWork.mark[static_cast<std::size_t>(f - first)] != mark) continue;
        auto at = [&](std::int32_t p) { return std::to_string(index[static_cast<std::size_t>(p - p0)]); };
        // Mirroring z reverses the turn of each triangle; naming the corners from C to A restores
        // it. The -1 ends the face.
        faces.push_back(at(FacetCornerC[f]) + " " + at(FacetCornerB[f]) + " " + at(FacetCornerA[f]) + " -1");
    }
    WriteListLines(faces, 1);
    WriteExportLine("]");
    if (textured) {
        WriteExportLine("texCoord TextureCoordinate {");
        WriteExportLine("point [");
        WriteListLines(pairs, 3);
        WriteExportLine("]}");
        WriteExportLine("");
    }
    WriteExportLine("colorPerVertex FALSE");
    // VRML's default crease angle of 0 shows facets flat, so only smooth objects write one; 60
    // degrees gives 1.05.
    if (ObjectRecordTable[o].Smooth)
        WriteExportLine("creaseAngle " + N(ObjectRecordTable[o].SmoothingAngle * RadiansPerDegree, 2));
    WriteExportLine(solid ? "solid TRUE" : "solid FALSE");
    WriteExportLine("ccw TRUE");
    WriteExportLine("convex TRUE");
    WriteExportLine("}");
}

void WriteVrmlAppearance(int o, bool textured, int layer) {
    // The layers are those the shading sampled: the material owner's.
    const int m = ExportMaterialOwner(o);
    // Colours and surface values come from o itself, the picture and its switches from the
    // material owner. The bitmap record is read only for a textured Shape.
    const SurfaceRecord& s = SurfaceRecordTable[o];
    const BitmapLayerRecord& bitmap = BitmapLayerTable(layer, m);
    WriteExportLine("appearance Appearance {");
    if (textured) {
        WriteExportLine("texture ImageTexture {");
        WriteExportLine("url " + VrmlStringText(BitmapLayerFile(layer, m)));
        WriteExportLine("}");
    }
    WriteExportLine("material Material {");
    WriteExportLine("diffuseColor " + (textured
                                           ? std::string("1.0 1.0 1.0")
                                           : Triple(MaterialColor1R[o], MaterialColor1G[o], MaterialColor1B[o], 3)));
    WriteExportLine("ambientIntensity " + N(VrmlAmbientIntensity, 3));
    // A textured Shape glows as its layer does, an untextured one as its material does.
    const bool gleams = textured ? bitmap.GleamOn != 0 : s.GleamOn != 0;
    const double gleaming = textured ? bitmap.Gleaming : s.Gleaming;
    if (gleams)
        WriteExportLine("emissiveColor " + Triple(MaterialColor1R[o] * gleaming, MaterialColor1G[o] * gleaming,
                                                  MaterialColor1B[o] * gleaming, 3));
    if (s.Reflection > 0) {
        WriteExportLine("specularColor " +
                        (textured ? std::string("1.0 1.0 1.0") : Triple(s.SpecularR, s.SpecularG, s.SpecularB, 3)));
        WriteExportLine("shininess " + N(s.Shininess, 2));
    }
    // A layer can switch transparency off for its own Shape; the untextured rest follows the
    // surface alone.
    if (s.TransparentOn && (!textured || !bitmap.TransparencyOff))
        WriteExportLine("transparency " + N(s.Transparency, 2));
    WriteExportLine("}");
    WriteExportLine("}");
}

void WriteVrmlLight(int c, int kind) {
    // The kind indexes this table, so it must be 1, 2 or 3; WriteSceneObject lets no other
    // through.
    static const char* const kHeaders[] = {"", "DirectionalLight {", "PointLight {", "SpotLight {"};
    const LightRecord& r = LightRecordTable[c];
    WriteExportLine(kHeaders[kind]);
    WriteExportLine(VisibleInGroup(c) ? "on TRUE" : "on FALSE");
    WriteExportLine("intensity 1.0");
    WriteExportLine("ambientIntensity 0.0");
    WriteExportLine("color " + Triple(r.ColorR, r.ColorG, r.ColorB, 3));
    const std::string location =
        "location " + Triple(ObjectCenter(c, 0) / 100, ObjectCenter(c, 1) / 100, -ObjectCenter(c, 2) / 100, 6);
    const std::string direction =
        "direction " + Triple(LightDirectionVector(c, 0), LightDirectionVector(c, 1), -LightDirectionVector(c, 2), 6);
    const std::string radius = "radius " + N(r.MaxDistance / 200.0, 2);
    const double cone = SpotAngle[c] * RadiansPerDegree;
    if (kind == 1) WriteExportLine(direction);
    if (kind >= 2) WriteExportLine(location);
    if (kind == 3) WriteExportLine(direction);
    if (kind >= 2) {
        WriteExportLine("attenuation 1 0 0");
        WriteExportLine(radius);
    }
    if (kind == 3) {
        WriteExportLine("cutOffAngle " + N(cone, 2));
        // Full strength inside beamWidth fades out towards cutOffAngle. A SpotAngle of 45 is 0.79
        // radians; an interpolation of 0.25 leaves a beam of 0.59, and one of 0 makes both equal,
        // which gives a sharp edge.
        WriteExportLine("beamWidth " + N((1 - r.SpotInterpolation) * cone, 2));
    }
    WriteExportLine("}");
}

void WriteVrmlFile() {
    if (!BeginExportFile()) return;
    const ExportPlaneScope planes(2);  // the objects shown in the current object group
    WriteExportLine("#VRML V2.0 utf8");
    WriteExportLine("Group {");
    WriteExportLine("children [");
    WriteExportLine(VrmlHeadlightOn ? "NavigationInfo {headlight TRUE}" : "NavigationInfo {headlight FALSE}");
    WriteVrmlBackground();
    // Every export starts from no ambient light, so that an earlier scene's does not carry over.
    VrmlAmbientIntensity = AmbientIntensity();
    {
        // Sampling is set up once for all the objects and ends with this block. A failed write
        // stops the loop, yet EndExportFile still runs.
        const ExportSamplingScope sampling;
        gWork.picturesLoaded = sampling.PicturesLoaded();
        for (int o = 1; o <= ObjectCount && !WriteFailed; ++o)
            if (VisibleInGroup(o)) WriteSceneObject(o);
    }
    WriteExportLine("]");
    WriteExportLine("}");
    EndExportFile();
}

// VRML 2.0 worlds written through the export dialog: the whole text of a box, coordinates, the
// sky and the ground, a textured object, links, lights, fog, escaped texts and the ambient
// intensity of a later export; a failed write over an older file; and a small structural check
// of every file written (brackets that balance, indices below the point count).
#include <regex>
#include <sstream>

#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "exchange/vrml_export_dialog.h"
#include "exchange/vrml_file.h"
#include "model/light_direction.h"
#include "model/object_delete.h"
#include "model/scene_objects.h"
#include "scene_export_fixture.h"
#include "ui/language_text.h"

namespace exchange_test {
namespace {

// Brackets and braces outside strings balance, and every coordIndex number is below the
// number of points of the Coordinate before it (-1 ends a face).
void ExpectWellFormed(const std::string& text) {
    // Two passes: the first counts brackets character by character, the second reads line by line
    // and follows which list it is in.
    int braces = 0, brackets = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and an escaped backslash does not escape what follows it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        braces += c == '{' ? 1 : c == '}' ? -1 : 0;
        brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
        // Checked at each character because a closing brace ahead of its opening one would still
        // give a total of 0. A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_GE(braces, 0);
        ASSERT_GE(brackets, 0);
    }
    EXPECT_FALSE(inString);
    EXPECT_EQ(braces, 0);
    EXPECT_EQ(brackets, 0);
    std::istringstream in(text);
    enum { None, Points, Indices } part = None;
    int points = 0, faces = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only this exact line starts a point list, so the "point [" of texture coordinates is not
        // counted. Points are counted by their commas: "0 0 0, 1 0 0, 0 0.5 0, " has three and
        // ends in a separator, giving 3, while a last line with one comma and no separator at its
        // end gives 2. The count starts again with each shape, as indices are relative to their
        // own list.
        if (line == "coord Coordinate {point [")
            part = Points, points = 0;
        else if (line == "coordIndex [")
            part = Indices;
        else if (line.rfind("]", 0) == 0)
            part = None;
        else if (part == Points)
            points += static_cast<int>(std::count(line.begin(), line.end(), ',')) +
                      (line.size() >= 2 && line.substr(line.size() - 2) == ", " ? 0 : 1);
        else if (part == Indices) {
            // Commas become blanks so that the stream reads "1 2 0 -1, " as four integers instead
            // of stopping at the comma.
            std::istringstream numbers(std::regex_replace(line, std::regex(","), " "));
            for (int v; numbers >> v;) {
                EXPECT_GE(v, -1);
                EXPECT_LT(v, points) << line;
                faces += v == -1;
            }
        }
    }
    // A file without a single face fails, so every world checked here needs at least one visible
    // mesh.
    EXPECT_GT(faces, 0);
}

class VrmlExport : public SceneExportTest {
protected:
    void SetUp() override {
        SceneExportTest::SetUp();
        // The options outlast a single export, so they are set to known values; tests that want
        // the ground switch it on themselves.
        VrmlHeadlightOn = VrmlGroundOn = 0;
        VrmlGroundColorR = VrmlGroundColorG = 0.5, VrmlGroundColorB = 0;
        HideStartObjects();
    }
    // Save As of the name with Export pressed in the dialog; the file's lines, checked for their
    // line ends and their structure.
    std::vector<std::string> Export(const std::string& name = "world.wrl") {
        // Both steps have to be queued before the command runs, because RunFileCommand returns
        // only when the dialog has closed.
        ThenTypeFileName(File(name));
        ThenClick(&DialogWindowHandle, VrmlExportCommand);
        RunFileCommand(CommandSaveAs);
        const std::string text = ReadAll(File(name));
        ExpectWellFormed(text);
        bool whole = false;
        std::vector<std::string> lines = Lines(text, &whole);
        EXPECT_TRUE(whole) << "every line ends in CR LF";
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The lines after the first that equals `first`.
    static std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& first,
                                          std::size_t count) {
        const auto at = std::find(lines.begin(), lines.end(), first);
        // A missing line gives an empty result and a short file gives fewer lines, so the
        // comparison in the test fails without reading past the end.
        if (at == lines.end()) return {};
        const std::size_t from = static_cast<std::size_t>(at - lines.begin()) + 1;
        return std::vector<std::string>(lines.begin() + static_cast<long>(from),
                                        lines.begin() + static_cast<long>(std::min(lines.size(), from + count)));
    }
};

TEST_F(VrmlExport, TheWholeTextOfABox) {
    AddBox("Box");
    // Point 7 at (100, 50, 12.5) comes out as 1 0.5 -0.125. Mirroring z turns the facets inside
    // out, so each one is written with its corners reversed, {0, 2, 1} as "1 2 0 -1", to keep them
    // counter-clockwise seen from outside. Points stand three to a line and faces one to a line,
    // without a separator after the last. The ambient intensity is 0 because the start-up lights
    // are hidden.
    const std::vector<std::string> expected = {
        "#VRML V2.0 utf8",
        "Group {",
        "children [",
        "NavigationInfo {headlight FALSE}",
        "Shape {",
        "appearance Appearance {",
        "material Material {",
        "diffuseColor 1 0.5 0.25",
        "ambientIntensity 0",
        "}",
        "}",
        "geometry IndexedFaceSet {",
        "coord Coordinate {point [",
        "0 0 0, 1 0 0, 0 0.5 0, ",
        "1 0.5 0, 0 0 -0.125, 1 0 -0.125, ",
        "0 0.5 -0.125, 1 0.5 -0.125",
        "] }",
        "coordIndex [",
        "1 2 0 -1, ",
        "3 2 1 -1, ",
        "6 5 4 -1, ",
        "6 7 5 -1, ",
        "5 1 0 -1, ",
        "4 5 0 -1, ",
        "7 6 2 -1, ",
        "3 7 2 -1, ",
        "6 4 0 -1, ",
        "2 6 0 -1, ",
        "7 3 1 -1, ",
        "5 7 1 -1",
        "]",
        "colorPerVertex FALSE",
        "solid TRUE",
        "ccw TRUE",
        "convex TRUE",
        "}",
        "}",
        "]",
        "}",
    };
    EXPECT_EQ(Export(), expected);
}

TEST_F(VrmlExport, PointsAreDividedBy100WithZMirrored) {
    AddObject("T", {{150, 20, 300}, {0, 0, 0}, {100, 0, 0}}, {{0, 1, 2}});
    // 300 becomes -3, while the z of 0 must be written as "0" and not as "-0".
    EXPECT_EQ(After(Export(), "coord Coordinate {point [", 1), std::vector<std::string>{"1.5 0.2 -3, 0 0 0, 1 0 0"});
}

TEST_F(VrmlExport, TheSkyAndTheGround) {
    AddSquare("Square");
    BackgroundType = 1;
    AtmosphereOn = 0;
    // An entry is a position in percent followed by red, green and blue up to 255, so the 51 of
    // the second one is written as 0.2.
    BackgroundColorMap.Entries[0] = {3, 255, 0, 0};
    BackgroundColorMap.Entries[1] = {50, 0, 51, 0};
    BackgroundColorMap.Entries[2] = {100, 0, 0, 255};
    ObjectVisible(ObjectGroup, BackgroundObject) = 1;
    std::vector<std::string> lines = Export();
    // Three colours take two angles: the first colour has none, so its position 3 does not show in
    // the file. The others are parts of 1.57, a quarter turn: 50 percent gives 0.785 and 100
    // percent the whole.
    EXPECT_EQ(After(lines, "NavigationInfo {headlight FALSE}", 10),
              (std::vector<std::string>{"Background {", "skyColor [", "1 0 0", "0 0.2 0", "0 0 1", "]", "skyAngle [ ",
                                        "0.785", "1.57", "]"}));
    // The Background node closes right after the angles, so no ground is written while the option
    // is off.
    EXPECT_EQ(After(lines, "skyAngle [ ", 4)[3], "}");

    VrmlGroundOn = 1;
    lines = Export("ground.wrl");
    // The ground is one even colour, given twice because a single angle separates two colours.
    EXPECT_EQ(After(lines, "skyAngle [ ", 9),
              (std::vector<std::string>{"0.785", "1.57", "]", "groundColor [", "0.5 0.5 0", "0.5 0.5 0", "]",
                                        "groundAngle [ 1.57 ]", "}"}));

    ObjectVisible(ObjectGroup, BackgroundObject) = 0;  // the ground alone
    lines = Export("alone.wrl");
    EXPECT_EQ(After(lines, "NavigationInfo {headlight FALSE}", 7),
              (std::vector<std::string>{"Background {", "groundColor [", "0.5 0.5 0", "0.5 0.5 0", "]",
                                        "groundAngle [ 1.57 ]", "}"}));
}

TEST_F(VrmlExport, FogRangesStayFinite) {
    AddSquare("Square");
    BackgroundType = 2;
    AtmosphereOn = 1;
    HazeColorR = 1, HazeColorG = 1, HazeColorB = 0.5;
    ObjectVisible(ObjectGroup, BackgroundObject) = 1;
    // The ranges follow from q = 0.005 * density * density and -5.5468 / ln(1 - q) / 100. Density
    // 0.15 gives q = 0.0001125 and so 493.02. Density 0 would divide by ln(1) = 0 and is written
    // as 0, which in VRML means no fog. Density 20 gives q = 2, whose logarithm does not exist,
    // hence the limit just below 1; the resulting 0.004 rounds to 0 at two decimals.
    const struct {
        double density;
        const char* range;
    } cases[] = {
        {0, "visibilityRange 0"},      // no fog
        {1, "visibilityRange 11.07"},  // -5.5468 / ln(0.995) / 100
        {0.15, "visibilityRange 493.02"},
        {20, "visibilityRange 0"},  // q = 2 taken as 0.999999: 0.004
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        AtmosphereFogDensity = c.density;
        // A new file name for each case keeps the result of one export from being mistaken for
        // that of another.
        const std::vector<std::string> lines = Export("fog" + std::to_string(k++) + ".wrl");
        // The sky takes the colour of the fog, so distant objects fade into the background.
        EXPECT_EQ(After(lines, "Fog {", 5),
                  (std::vector<std::string>{"color 1 1 0.5", "fogType \"EXPONENTIAL\"", c.range, "}",
                                            "Background { skyColor 1 1 0.5 }"}));
    }
}

TEST_F(VrmlExport, AFullyTexturedObjectIsOneTexturedShape) {
    WritePicture("pic.bmp");
    const int n = AddSquare("Square");
    // The layer falls on facets facing -z, and both facets of the square do, so nothing is left
    // over for a second, untextured shape.
    AddColorLayer(n, 0, "pic.bmp");
    const std::vector<std::string> lines = Export();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Shape {"), 1);
    // The material is white instead of the object's own 1 0.5 0.25, and the picture is named
    // without its folder.
    EXPECT_EQ(After(lines, "appearance Appearance {", 6),
              (std::vector<std::string>{"texture ImageTexture {", "url \"pic.bmp\"", "}", "material Material {",
                                        "diffuseColor 1.0 1.0 1.0", "ambientIntensity 0"}));
    // u is the texel column, v one less the row: (-100, 0) (0, 0) (0, 100) (-100, 100).
    EXPECT_EQ(After(lines, "point [", 2), (std::vector<std::string>{"0 0, 1 0, 1 1, ", "0 1"}));
    // A textured shape is written as two-sided although the object itself is one-sided.
    EXPECT_TRUE(Has(lines, "solid FALSE"));
    EXPECT_FALSE(Has(lines, "solid TRUE"));
}

TEST_F(VrmlExport, ATextureNamesThePictureTheShadingSampled) {
    WritePicture("pic.bmp");
    WritePicture("mine.bmp");
    const int owner = AddSquare("Owner");
    AddColorLayer(owner, 0, "pic.bmp");
    const int user = AddSquare("User");
    AddColorLayer(user, 0, "mine.bmp");
    TexturePattern(user, 0) = static_cast<std::int16_t>(owner);  // its points take the owner's layers
    const std::vector<std::string> lines = Export();
    // Both shapes name the owner's picture; going by the user's own layer would have put
    // "mine.bmp" beside texture coordinates that were worked out from another layer.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "url \"pic.bmp\""), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "url \"mine.bmp\""), 0);
    // Here "solid FALSE" marks a textured shape, so a count of two shows that neither object fell
    // back to its plain material.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "solid FALSE"), 2);
}

TEST_F(VrmlExport, AnUntexturedShapeGlowsAsItsMaterialDoes) {
    const int n = AddSquare("Glow");
    SurfaceRecordTable[n].GleamOn = 1;
    SurfaceRecordTable[n].Gleaming = 0.5f;
    SurfaceRecordTable[n].Reflection = 0.5f;
    SurfaceRecordTable[n].Shininess = 0.25f;
    // The glow is the material colour times Gleaming: 0.5 * (1, 0.5, 0.25) = (0.5, 0.25, 0.125).
    // The specular colour is written unscaled even though Reflection is 0.5. The values chosen are
    // exact in binary, so float and double print alike.
    EXPECT_EQ(After(Export(), "ambientIntensity 0", 3),
              (std::vector<std::string>{"emissiveColor 0.5 0.25 0.125", "specularColor 1 1 1", "shininess 0.25"}));
}

TEST_F(VrmlExport, ALinkedObjectStandsInAnAnchor) {
    const int n = AddSquare("Square");
    // The quote inside the address has to be escaped in the file, or it would end the string
    // early.
    ObjectTexts(0, n) = "http://example.org/a\"b";
    std::vector<std::string> lines = Export();
    const auto at = std::find(lines.begin(), lines.end(), "NavigationInfo {headlight FALSE}");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "Anchor {");
    EXPECT_EQ(*(at + 2), "children [");
    EXPECT_EQ(*(at + 3), "Shape {");
    // From the end backwards: the last two lines close the Group, the brace before them closes the
    // Anchor, and the url follows the bracket that ends the Anchor's children. With the other two
    // texts empty, no description or parameter line is written.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{"]", "url \"http://example.org/a\\\"b\"", "}", "]", "}"}));

    ObjectTexts(1, n) = "say \"hi\" \\ bye";
    ObjectTexts(2, n) = "target=x";
    lines = Export("described.wrl");
    // The Group's two closing lines are left out of this comparison. Quotes and backslashes are
    // each preceded by a backslash, so the single backslash of the description is doubled.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end() - 2),
              (std::vector<std::string>{"]", "url \"http://example.org/a\\\"b\"",
                                        "description \"say \\\"hi\\\" \\\\ bye\"", "parameter [ \"target=x\" ]", "}"}));
}

TEST_F(VrmlExport, Lights) {
    AddSquare("Square");
    CreateLightObject(3);
    // The new light is the last object, so the count is also its index.
    const int spot = ObjectCount;
    ObjectVisible(ObjectGroup, spot) = 1;
    SpotAngle[spot] = 45;
    LightRecordTable[spot].SpotInterpolation = 0.5f;
    LightRecordTable[spot].ColorR = 1, LightRecordTable[spot].ColorG = 0.5f, LightRecordTable[spot].ColorB = 0;
    LightRecordTable[spot].MaxDistance = 1000;
    ObjectCenter(spot, 0) = 100, ObjectCenter(spot, 1) = 200, ObjectCenter(spot, 2) = 300;
    LightDirectionVector(spot, 0) = 0, LightDirectionVector(spot, 1) = -1, LightDirectionVector(spot, 2) = 0.5;
    // The position is divided by 100 with z mirrored, whereas the direction is only mirrored and
    // keeps its length. MaxDistance 1000 gives radius 5, a 200th. The angle of 45 degrees is 0.785
    // radians, written as 0.79, and the beam width at an interpolation of 0.5 is half of it, 0.39.
    EXPECT_EQ(After(Export(), "SpotLight {", 11),
              (std::vector<std::string>{"on TRUE", "intensity 1.0", "ambientIntensity 0.0", "color 1 0.5 0",
                                        "location 1 2 -3", "direction 0 -1 -0.5", "attenuation 1 0 0", "radius 5",
                                        "cutOffAngle 0.79", "beamWidth 0.39", "}"}));
}

TEST_F(VrmlExport, TheAmbientIntensityOfALaterExportStartsFromNone) {
    AddSquare("Square");
    int ambient = 0;
    // LightList counts from 1 and holds object numbers; the light of kind 0 belongs to the
    // start-up scene and was hidden in SetUp, so it is made visible again below.
    for (int i = 1; i <= LightCount; ++i)
        if (LightKind[LightList[i]] == 0) ambient = LightList[i];
    ASSERT_NE(ambient, 0);
    ObjectVisible(ObjectGroup, ambient) = 1;
    LightRecordTable[ambient].ColorR = 0.2f, LightRecordTable[ambient].ColorG = 0.3f,
    LightRecordTable[ambient].ColorB = 0.4f;
    // 0.3 is the mean of the three colour parts 0.2, 0.3 and 0.4.
    EXPECT_TRUE(Has(Export(), "ambientIntensity 0.3"));
    // With the light gone nothing sets the intensity any more, so a value kept from the first
    // export would show up as 0.3 in the second file.
    DeleteObject(ambient);
    EXPECT_TRUE(Has(Export("later.wrl"), "ambientIntensity 0"));
}

TEST_F(VrmlExport, AFailedWriteLeavesTheOlderFileAsItWas) {
    AddBox("Box");
    const std::string old = "an older world\r\n";
    Write("old.wrl", old);
    // Set only after the older file has been written, so that the export alone finds the disk
    // full.
    plat::SetFreeDiskSpaceOverride(0);
    CurrentFilePath = File("old.wrl");
    // Called directly, without the dialogs, so the target has to be put into CurrentFilePath
    // first.
    WriteVrmlFile();
    // Cleared before the checks, so a failing one cannot leave the override in force for later
    // tests.
    plat::ClearFreeDiskSpaceOverride();
    EXPECT_EQ(ReadAll(File("old.wrl")), old);
    // An ASSERT, because the message read below exists only if one was queued; the queue counts
    // from 1.
    ASSERT_EQ(QueuedMessageCount, 1);
    ReadLanguageSection(143, 1, 3);
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[3]), std::string::npos) << QueuedMessage[1];
}

}  // namespace
}  // namespace exchange_test

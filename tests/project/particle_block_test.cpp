/*
 * Checks that particle systems survive a save and a load, and that blocks written by hand are read
 * with the right defaults, limits and object references. Systems live in parallel global tables
 * indexed from 1, and ParticleSystemCount tells how many are in use. A test fills the tables or
 * builds a file from lines, loads it as a replacement or a merge, and compares the tables with
 * numbers gathered beforehand. Object numbers can change on the way, so references are checked
 * through object names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "animation/particle_tables.h"
#include "animation/track_services.h"
#include "model/scene_objects.h"
#include "project/particle_block.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"

namespace {

using qvtest::Append;
using qvtest::Join;
using qvtest::QueuedSections;
using qvtest::ReadBytes;
using qvtest::WriteBytes;

// The header always announces three objects and no points, whatever the body holds; some tests
// pass fewer and expect a normal read.
std::string FileOf(const std::vector<std::string>& body) {
    std::string s = "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\rx\n\rOBJECTS\n\r3\n\rPOINTS\n\r0\n\r";
    for (const std::string& line : body) s += line + "\n\r";
    return s + ">EOF\n\r";
}

std::vector<std::string> Mesh(const std::string& name) { return {">BEGIN_OBJECT", ">NAME", name, ">END_OBJECT"}; }

// The keys go between the name and the closing line. A key left out here is how a test asks for
// the default of a new system.
std::vector<std::string> System(const std::string& name, const std::vector<std::string>& keys) {
    std::vector<std::string> lines = {">BEGIN_OBJECT_PARTICLESYSTEM", ">PARTICLESYSTEM_NAME", name};
    lines.insert(lines.end(), keys.begin(), keys.end());
    lines.push_back(">END_OBJECT_PARTICLESYSTEM");
    return lines;
}

// Every value of system s but its texts and reference object, as numbers.
std::vector<double> SystemValues(int s) {
    // Numbers of different types go into one list of doubles, so a single comparison covers the
    // whole system. Callers must take the list before a load overwrites the tables.
    std::vector<double> v;
    Append(v, ParticleNo[s], ParticleNoVar[s], ParticleStartFrame[s], ParticleEndFrame[s], ParticleGenEveryNFrame[s],
           ParticleGenEveryNFrameVar[s], ParticleGenOverNFrame[s], ParticleGenOverNFrameVar[s], ParticleLifetime[s],
           ParticleLifetimeVar[s], ParticleRandom[s], ParticleGenScale[s], ParticleGenScaleVar[s],
           ParticleAlignToVVector[s], ParticleVVectorAxis[s], ParticleVVectorAngle[s], ParticleVVectorVelocity[s],
           ParticleVVectorVelocityVar[s], ParticleAddObjectMovement[s], ParticleAcceleration[s],
           ParticleAccelerationVar[s], ParticleAVector[s], ParticleFriction[s], ParticleTurbulenceOn[s],
           ParticleTurbulenceStrength[s], ParticleWhirlwindOn[s], ParticleWhirlwindOrientation[s],
           ParticleWhirlInnerVelocity[s], ParticleWhirlInnerVelocityVar[s], ParticleWhirlOuterVelocity[s],
           ParticleWhirlOuterVelocityVar[s], ParticleIntensityDecreaseOn[s], ParticleIntensityDecrease[s],
           ParticleIntensityDecreaseVar[s], ParticleIntensityPulseOn[s], ParticleCollisionTestOn[s],
           ParticleCollisionTestMode[s], ParticleReflexion[s], ParticleReflexionVar[s]);
    // These four tables hold several numbers per system, so they are flattened one by one.
    for (const auto* t : {&ParticleGenPosition, &ParticleGenRotate, &ParticleRotation, &ParticleRotationVar})
        for (double x : (*t)[s]) Append(v, x);
    return v;
}

// Gives system s values of its own, each within the range the editor allows (a read brings
// every value into it); `on` sets every switch, else none.
void FillSystem(int s, bool on) {
    ParticleSystemName[s] = "system " + std::to_string(s);
    // The text contains a comma and spaces, which must come back as part of the one value.
    ParticleSystemText[s] = "sparks, " + std::to_string(s) + " of them";
    // Nearly every value depends on s, so values that land in the wrong system are noticed. System
    // 1 has 1001 particles and system 2 has 1002.
    ParticleNo[s] = 1000 + s, ParticleNoVar[s] = 10 + s, ParticleStartFrame[s] = 3 + s, ParticleEndFrame[s] = 90 + s;
    ParticleGenEveryNFrame[s] = 2 + s, ParticleGenEveryNFrameVar[s] = s,
    ParticleGenOverNFrame[s] = static_cast<std::int16_t>(1 + s);
    ParticleGenOverNFrameVar[s] = static_cast<std::int16_t>(s), ParticleLifetime[s] = 40 + s,
    ParticleLifetimeVar[s] = 4 + s;
    // The fractions here and below are built from powers of two, so they are exact in binary and
    // can be compared with plain equality. For system 1, 0.25 + 0.125 gives 0.375.
    ParticleRandom[s] = 0.25 + 0.125 * s, ParticleGenScale[s] = 1.5 + 0.25 * s, ParticleGenScaleVar[s] = 0.125 * s;
    ParticleVVectorAxis[s] = static_cast<std::uint8_t>(s), ParticleVVectorAngle[s] = static_cast<std::int16_t>(30 * s);
    ParticleVVectorVelocity[s] = 10.5 + s, ParticleVVectorVelocityVar[s] = 0.25 * s;
    // The one negative value, -3.5 for system 1, makes sure that a sign survives.
    ParticleAcceleration[s] = -(2.5 + s), ParticleAccelerationVar[s] = 0.5 * s,
    ParticleAVector[s] = static_cast<std::uint8_t>(s);
    ParticleFriction[s] = 0.0625 * s, ParticleTurbulenceStrength[s] = 0.125 + 0.25 * s,
    ParticleWhirlwindOrientation[s] = static_cast<std::uint8_t>(s - 1);
    ParticleWhirlInnerVelocity[s] = 20.5 + s, ParticleWhirlInnerVelocityVar[s] = 0.75 * s;
    ParticleWhirlOuterVelocity[s] = 30.25 + s, ParticleWhirlOuterVelocityVar[s] = 1.25 * s;
    ParticleIntensityDecrease[s] = 0.0625 * s, ParticleIntensityDecreaseVar[s] = 0.0078125 * s;
    // Modes count from 0, so systems 1 and 2 get 0 and 1.
    ParticleCollisionTestMode[s] = static_cast<std::uint8_t>(s - 1), ParticleReflexion[s] = 0.5 + s,
    ParticleReflexionVar[s] = 0.125 * s;
    for (int k = 0; k < 3; ++k) {
        ParticleGenPosition[s][k] = 5 * s + k, ParticleGenRotate[s][k] = 10.5 * s + k;
        ParticleRotation[s][k] = 1.5 * s + k, ParticleRotationVar[s][k] = 0.5 * s + 0.25 * k;
    }
    for (auto* flag : {&ParticleAlignToVVector, &ParticleAddObjectMovement, &ParticleTurbulenceOn, &ParticleWhirlwindOn,
                       &ParticleIntensityDecreaseOn, &ParticleIntensityPulseOn, &ParticleCollisionTestOn})
        (*flag)[s] = on;
}

// Gives each test a fresh default scene without particle systems and a scratch folder for its
// files.
class ParticleBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
        ParticleSystemCount = 0;
    }
    // The flag is global and would otherwise reach the next test.
    void TearDown() override { UndoFormActive = false; }
    void Load(const std::string& bytes, bool replace = true) { LoadBytes("p.qvo", bytes, replace); }
    // Returns the number of the first object with the name, or 0 if there is none, which works
    // because objects count from 1. Note that 0 also means "no object" in ParticleRefObject.
    int Named(const std::string& name) const {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }
};

TEST_F(ParticleBlockTest, TwoSystemsComeBackInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        // Both passes must start from the same default scene, or the second would hold the objects
        // loaded in the first.
        ClearScene();
        CreateDefaultSceneObjects();
        const int spark = test_scene::AddTriangle(0, "spark");
        test_scene::AddTriangle(2, "smoke");
        ParticleSystemCount = 2;
        FillSystem(1, true);
        // One system has all its switches set and the other none, so a switch that is stuck at
        // either value fails.
        FillSystem(2, false);
        ParticleRefObject[1] = static_cast<std::int16_t>(spark);
        ParticleRefObject[2] = 0;
        const std::vector<double> one = SystemValues(1), two = SystemValues(2);
        UndoFormActive = undoForm;
        CurrentFilePath = Path("p.qvo");
        SaveSceneFile(1);
        // With the count at 0, finding two systems afterwards proves that they came from the file.
        ParticleSystemCount = 0;
        LoadSceneFile();
        UndoFormActive = false;
        EXPECT_EQ(QueuedSections(), "");
        ASSERT_EQ(ParticleSystemCount, 2);
        EXPECT_EQ(SystemValues(1), one);
        EXPECT_EQ(SystemValues(2), two);
        EXPECT_EQ(ParticleSystemName[1], "system 1");
        EXPECT_EQ(ParticleSystemText[2], "sparks, 2 of them");
        // Compared by name, since the load may give the object another number.
        EXPECT_EQ(ParticleRefObject[1], Named("spark"));
        EXPECT_EQ(ParticleRefObject[2], 0);
    }
}

TEST_F(ParticleBlockTest, MissingKeysKeepTheDefaultsOfANewSystem) {
    // Two keys are given, one of them below its lower limit; everything else must come from the
    // defaults.
    Load(FileOf(Join({Mesh("a"), System("bare", {">PARTICLE_STARTFRAME", "0", ">PARTICLE_NO", "12"})})));
    EXPECT_EQ(QueuedSections(), "");
    ASSERT_EQ(ParticleSystemCount, 1);
    EXPECT_EQ(ParticleStartFrame[1], 1);  // frame 0 is the modelling frame
    EXPECT_EQ(ParticleNo[1], 12);
    EXPECT_EQ(ParticleTurbulenceStrength[1], 0.25);
    EXPECT_EQ(ParticleWhirlOuterVelocity[1], 15);
    EXPECT_EQ(ParticleVVectorAxis[1], 4);
    EXPECT_EQ(ParticleReflexion[1], 1);
    EXPECT_EQ(ParticleTurbulenceOn[1], 0);
    EXPECT_EQ(ParticleSystemText[1], ParticleDefaultDescriptionText);
}

TEST_F(ParticleBlockTest, AFullTableDropsTheBlockWholeAndReadingGoesOn) {
    // A replacing read of a hundred systems keeps the first 99.
    std::vector<std::string> body = Mesh("a");
    for (int s = 1; s <= 100; ++s) {
        // The name and the particle number both carry s, so the last slot shows which block it was
        // filled from.
        const auto block = System("P" + std::to_string(s), {">PARTICLE_NO", std::to_string(s)});
        body.insert(body.end(), block.begin(), block.end());
    }
    // An object behind the dropped block shows that the reader passed over all of its lines and is
    // still in step.
    const auto after = Mesh("after");
    body.insert(body.end(), after.begin(), after.end());
    Load(FileOf(body));
    EXPECT_EQ(QueuedSections(), "");
    EXPECT_EQ(ParticleSystemCount, 99);
    EXPECT_EQ(ParticleSystemName[99], "P99");
    // If the hundredth block had written into the last slot, this would be 100.
    EXPECT_EQ(ParticleNo[99], 99);
    EXPECT_NE(Named("after"), 0);

    // A merge into a scene that has 99 systems takes none and still reads the objects after.
    ParticleSystemName[99] = "ours";
    // The same limit in a merge, where the slots are taken by the scene itself. The name set just
    // above shows whether slot 99 was touched.
    Load(FileOf(Join({System("theirs", {">PARTICLE_NO", "5"}), Mesh("merged")})), false);
    EXPECT_EQ(ParticleSystemCount, 99);
    EXPECT_EQ(ParticleSystemName[99], "ours");
    EXPECT_EQ(ParticleNo[99], 99);
    EXPECT_NE(Named("merged"), 0);
}

TEST_F(ParticleBlockTest, AMergedSystemFollowsItsObjectToItsNewNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> objects;  // the file's three objects
    };
    // In both files "third" is object number 3. In the second, the merge leaves the camera out, so
    // a reference moved by a fixed offset would miss its object by one.
    const Case cases[] = {
        {"three meshes", Join({Mesh("a"), Mesh("b"), Mesh("third")})},
        {"a camera the merge leaves out before them",
         Join({{">BEGIN_OBJECT_CAMERA", ">NAME", "their camera", ">END_OBJECT_CAMERA"}, Mesh("b"), Mesh("third")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScene();
        CreateDefaultSceneObjects();
        // An object of our own, along with the default ones, takes up low numbers, so file number
        // 3 cannot stay 3 by chance.
        test_scene::AddTriangle(0, "ours");
        ParticleSystemCount = 0;
        Load(FileOf(Join({c.objects, System("follows", {">PARTICLE_REFOBJECT", "3"}),
                          System("none", {">PARTICLE_REFOBJECT", "0"})})),
             false);
        EXPECT_EQ(QueuedSections(), "");
        ASSERT_EQ(ParticleSystemCount, 2);
        // Without this, a missing object would give 0 and could match a reference that was lost as
        // well.
        ASSERT_NE(Named("third"), 0);
        EXPECT_EQ(ParticleRefObject[1], Named("third"));
        EXPECT_EQ(ParticleRefObject[2], 0);
    }
}

TEST_F(ParticleBlockTest, AParticleSystemFileKeepsNoReferenceObject) {
    const int spark = test_scene::AddTriangle(0, "spark");
    ParticleSystemCount = 1;
    FillSystem(1, true);
    // The reference is set in memory so that the 0 in the file is the work of the writer, not of
    // an empty field.
    ParticleRefObject[1] = static_cast<std::int16_t>(spark);
    const std::vector<double> values = SystemValues(1);
    ASSERT_TRUE(OpenFileForWriting(Path("s.ptl"), 1));
    WriteBudget = 1 << 20;
    // The writer is called directly on an open channel, so the file holds one block without the
    // project header.
    WriteParticleSystemBlock(-1, 1);
    CloseFileChannel(1);
    const std::string bytes = ReadBytes(Path("s.ptl"));
    // 1001 is the particle number FillSystem gives system 1, and its key must come directly after
    // the reference.
    EXPECT_NE(bytes.find(">PARTICLE_REFOBJECT\n\r0\n\r>PARTICLE_NO\n\r1001\n\r"), std::string::npos);
    // After its closing line the block ends with an empty line, a rule of 41 equals signs and
    // another empty line.
    const std::string tail = ">END_OBJECT_PARTICLESYSTEM\n\r\n\r" + std::string(41, '=') + "\n\r\n\r";
    // The sizes are unsigned, so a shorter file would make the subtraction below wrap round.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    // Emptying the table makes the block read below land in slot 1 again.
    ParticleSystemCount = 0;
    ASSERT_TRUE(OpenFileForReading(Path("s.ptl"), 1));
    // The caller takes the opening line; ReadParticleSystemBlock goes on from the line after it.
    ASSERT_EQ(ReadFileLine(), ">BEGIN_OBJECT_PARTICLESYSTEM");
    ReadParticleSystemBlock();
    CloseFileChannel(1);
    ASSERT_EQ(ParticleSystemCount, 1);
    EXPECT_EQ(ParticleRefObject[1], 0);
    EXPECT_EQ(SystemValues(1), values);
}

}  // namespace

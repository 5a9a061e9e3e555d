// Particle systems as records and files: the defaults of a new system, copying one slot into
// another, the exact bytes of a particle-system file with the reading back, and the files the
// reader refuses, cuts short or brings into the editor's ranges.
#include "animation/particles/particle_system_file.h"
#include "animation/particles/particle_limits.h"
#include "model/program_paths.h"
#include "particle_fixture.h"
#include "project/project_file.h"

namespace particle_test {
namespace {

// A system that differs from the defaults in every value it can, within the editor's ranges.
void SmokeSystem(int s) {
    const auto n = static_cast<std::size_t>(s);
    ParticleSystemName[n] = "Smoke", ParticleSystemText[n] = "Rising from the chimney";
    ParticleRefObject[n] = 7;
    ParticleNo[n] = 12, ParticleNoVar[n] = 3, ParticleStartFrame[n] = 5, ParticleEndFrame[n] = 40;
    ParticleGenEveryNFrame[n] = 4, ParticleGenEveryNFrameVar[n] = 1;
    // The span of 2 frames stays within the spacing of 4, and each variation stays below its own
    // value. The reader caps what breaks this, and a capped value would make the reading back
    // differ from the source.
    ParticleGenOverNFrame[n] = 2, ParticleGenOverNFrameVar[n] = 1;
    ParticleLifetime[n] = 20, ParticleLifetimeVar[n] = 5, ParticleRandom[n] = 0.25;
    ParticleGenPosition[n] = {1, 2, 3}, ParticleGenRotate[n] = {10, 0, 45.5};
    ParticleGenScale[n] = 1.5, ParticleGenScaleVar[n] = 0.25;
    ParticleAlignToVVector[n] = 0, ParticleVVectorAxis[n] = 1, ParticleVVectorAngle[n] = 30;
    ParticleVVectorVelocity[n] = 2.5, ParticleVVectorVelocityVar[n] = 0.5;
    ParticleRotation[n] = {1, 2, 3}, ParticleRotationVar[n] = {0.5, 0, 1};
    ParticleAddObjectMovement[n] = 0;
    ParticleAcceleration[n] = -1.5, ParticleAccelerationVar[n] = 0.25, ParticleAVector[n] = 2;
    // Turbulence is the one on/off switch set here. In SmokeBlock it shows as the key
    // >PARTICLE_TURBULENCE_ON with no value line after it, while the switches at 0 have no key at
    // all, so changing a switch here adds or takes away a line there.
    ParticleFriction[n] = 0.125, ParticleTurbulenceOn[n] = 1, ParticleTurbulenceStrength[n] = 0.75;
    ParticleWhirlwindOn[n] = 0, ParticleWhirlwindOrientation[n] = 1;
    ParticleWhirlInnerVelocity[n] = 20, ParticleWhirlInnerVelocityVar[n] = 2;
    ParticleWhirlOuterVelocity[n] = 10, ParticleWhirlOuterVelocityVar[n] = 1;
    ParticleIntensityDecreaseOn[n] = 0, ParticleIntensityDecrease[n] = 0.02, ParticleIntensityDecreaseVar[n] = 0.005;
    ParticleIntensityPulseOn[n] = 0, ParticleCollisionTestOn[n] = 0, ParticleCollisionTestMode[n] = 1;
    ParticleReflexion[n] = 0.8, ParticleReflexionVar[n] = 0.125;
}

// The block the writer makes of SmokeSystem, written by hand from the file's key table.
std::vector<std::string> SmokeBlock() {
    // A value stands on the line after its key, and triples are joined with semicolons, as in
    // "10;0;45.5". The order counts as much as the text, because the saved file is compared as one
    // string, down to the row of 41 equals signs between two empty lines.
    return {">BEGIN_OBJECT_PARTICLESYSTEM",
            ">PARTICLESYSTEM_NAME",
            "Smoke",
            ">PARTICLESYSTEM_TEXT",
            "Rising from the chimney",
            ">PARTICLE_REFOBJECT",
            "0",
            ">PARTICLE_NO",
            "12",
            ">PARTICLE_NO_V",
            "3",
            ">PARTICLE_STARTFRAME",
            "5",
            ">PARTICLE_ENDFRAME",
            "40",
            ">PARTICLE_GENEVERYNFRAME",
            "4",
            ">PARTICLE_GENEVERYNFRAME_V",
            "1",
            ">PARTICLE_GENOVERNFRAME",
            "2",
            ">PARTICLE_GENOVERNFRAME_V",
            "1",
            ">PARTICLE_LIFETIME",
            "20",
            ">PARTICLE_LIFETIME_V",
            "5",
            ">PARTICLE_RANDOM",
            "0.25",
            ">PARTICLE_GENPOSITION",
            "1;2;3",
            ">PARTICLE_GENROTATE",
            "10;0;45.5",
            ">PARTICLE_GENSCALE",
            "1.5",
            ">PARTICLE_GENSCALE_V",
            "0.25",
            ">PARTICLE_VVECTORAXIS",
            "1",
            ">PARTICLE_VVECTORANGLE",
            "30",
            ">PARTICLE_VVECTORVELOCITY",
            "2.5",
            ">PARTICLE_VVECTORVELOCITY_V",
            "0.5",
            ">PARTICLE_ROTATION",
            "1;2;3",
            ">PARTICLE_ROTATION_V",
            "0.5;0;1",
            ">PARTICLE_ACCELERATION",
            "-1.5",
            ">PARTICLE_ACCELERATION_V",
            "0.25",
            ">PARTICLE_AVECTOR",
            "2",
            ">PARTICLE_FRICTION",
            "0.125",
            ">PARTICLE_TURBULENCE_ON",
            ">PARTICLE_TURBULENCE_STRENGTH",
            "0.75",
            ">PARTICLE_WWORIENTATION",
            "1",
            ">PARTICLE_WWINNERVELOCITY",
            "20",
            ">PARTICLE_WWINNERVELOCITY_V",
            "2",
            ">PARTICLE_WWOUTERVELOCITY",
            "10",
            ">PARTICLE_WWOUTERVELOCITY_V",
            "1",
            ">PARTICLE_INTDECREASE",
            "0.02",
            ">PARTICLE_INTDECREASE_V",
            "0.005",
            ">PARTICLE_CTESTMODE",
            "1",
            ">PARTICLE_CREFLEXION",
            "0.8",
            ">PARTICLE_CREFLEXION_V",
            "0.125",
            ">END_OBJECT_PARTICLESYSTEM",
            "",
            std::string(41, '='),
            ""};
}

// Tests spoil these lines by index: 1 is the VERSION keyword and 3 the DATE keyword, each followed
// by its value. A line put in between would shift both.
std::vector<std::string> Header() { return {"BRVK3D-PARTICLESYSTEM", "VERSION", "10.05", "DATE", "15.12.2026"}; }

// Joins the header and the blocks in the order given. With `end` false the closing >EOF is left
// out, so a test can stop the file short or append its own tail. A block may be any list of lines,
// which lets stray keys stand between two systems.
std::string PtlFile(std::initializer_list<std::vector<std::string>> blocks, bool end = true) {
    std::vector<std::string> lines = Header();
    for (const auto& b : blocks) lines.insert(lines.end(), b.begin(), b.end());
    if (end) lines.push_back(">EOF");
    return Lines(lines);
}

// The block of a system given by its key lines alone (the rest keeps the defaults).
std::vector<std::string> Block(std::vector<std::string> keys) {
    // The list is taken by value, so the caller's copy stays as it was. Unlike SmokeBlock, nothing
    // follows the end key here, so these tests also hold the reader to doing without the row of
    // equals signs.
    keys.insert(keys.begin(), ">BEGIN_OBJECT_PARTICLESYSTEM");
    keys.push_back(">END_OBJECT_PARTICLESYSTEM");
    return keys;
}

class ParticleFileTest : public ParticleTest {
protected:
    // Save and Load go through the file dialog, with `path` as its answer, so the dialog's title
    // and the queued messages can be checked. Tests about the values alone call
    // ReadParticleSystemFile and check what it returns.
    void Save(int s, const std::string& path) {
        WithDialogAnswer(path, [&] { SaveParticleSystemFile(s); });
    }
    void Load(const std::string& path) {
        WithDialogAnswer(path, [&] { LoadParticleSystemFile(); });
    }
    std::string WrongFileText() const { return MessageSectionText(142, 1); }
};

TEST_F(ParticleFileTest, ANewSystemTakesTheDefaults) {
    // 37 comes back as "end=37" in the list below: a new system takes its end frame from this
    // count and not from a fixed number.
    AnimFrameCount = 37;
    ParticleDefaultNameText = "Particles";
    ParticleDefaultDescriptionText = "A new particle system";
    // Slot 5 gets other values first, so that a field InitParticleSystem left alone would still
    // show Smoke's value, such as "no=12" in place of "no=1".
    SmokeSystem(5);
    InitParticleSystem(5);
    // The order is that of SystemValues, and other tests rely on it when they reach the reference
    // as entry 2. The name is the default text with the slot number behind it, hence "Particles5".
    const std::vector<std::string> expected = {"name=Particles5",
                                               "text=A new particle system",
                                               "ref=0",
                                               "no=1",
                                               "noV=0",
                                               "start=1",
                                               "end=37",
                                               "every=0",
                                               "everyV=0",
                                               "over=0",
                                               "overV=0",
                                               "life=0",
                                               "lifeV=0",
                                               "random=1",
                                               "genPosition=0;0;0",
                                               "genRotate=0;0;0",
                                               "genScale=1",
                                               "genScaleV=0",
                                               "align=0",
                                               "axis=4",
                                               "angle=0",
                                               "velocity=0",
                                               "velocityV=0",
                                               "rotation=0;0;0",
                                               "rotationV=0;0;0",
                                               "follow=0",
                                               "acceleration=0",
                                               "accelerationV=0",
                                               "aVector=0",
                                               "friction=0",
                                               "turbulence=0",
                                               "turbulenceStrength=0.25",
                                               "whirl=0",
                                               "whirlSense=0",
                                               "inner=15",
                                               "innerV=0",
                                               "outer=15",
                                               "outerV=0",
                                               "fade=0",
                                               "decrease=0.01",
                                               "decreaseV=0",
                                               "pulse=0",
                                               "collision=0",
                                               "collisionMode=0",
                                               "reflexion=1",
                                               "reflexionV=0"};
    EXPECT_EQ(SystemValues(5), expected);
    // Slot 0 is the template of the first system, so the number in its name is 1 and not 0.
    InitParticleSystem(0);
    EXPECT_EQ(ParticleSystemName[0], "Particles1");
    // The language text names them.
    SetAnimationEditorDefaults();
    EXPECT_EQ(ParticleSystemName[0], "Particles1");
    EXPECT_EQ(ParticleSystemText[0], "A new particle system");
}

TEST_F(ParticleFileTest, CopyingASystemCopiesEveryValue) {
    SmokeSystem(3);
    const std::vector<std::string> source = SystemValues(3);
    CopyParticleSystem(3, 4);
    EXPECT_EQ(SystemValues(4), source);
    EXPECT_EQ(SystemValues(3), source);
}

TEST_F(ParticleFileTest, ASavedSystemHasTheExactBytesAndReadsBackWithoutItsReference) {
    SmokeSystem(1);
    ParticleSystemCount = 1;
    ProjectFilePath = Path("scene.qvo");
    Save(1, Path("smoke.ptl"));
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(dialogTitle_, "Save particle system");
    EXPECT_EQ(QueuedMessageCount, 0);
    // The saved file carries the date that FileDateText gives, so the header is spelled out here;
    // Header, with its fixed date, would not match.
    std::vector<std::string> lines = {"BRVK3D-PARTICLESYSTEM", "VERSION", "10.05", "DATE", FileDateText()};
    for (const std::string& l : SmokeBlock()) lines.push_back(l);
    lines.push_back(">EOF");
    EXPECT_EQ(ReadBytes(Path("smoke.ptl")), Lines(lines));
    EXPECT_EQ(ProjectFilePath, plat::ToProgramPath(Path("smoke.ptl")));
    EXPECT_EQ(ParticleRefObject[1], 7);  // the system itself keeps its reference

    Load(Path("smoke.ptl"));
    EXPECT_EQ(dialogTitle_, "Load particle systems");
    ASSERT_EQ(ParticleSystemCount, 2);
    // Loading appends: system 1 stays and the file's system lands in slot 2. The expected list is
    // that of slot 1, whose entry 2 still reads "ref=7", with that entry set to the 0 the file
    // holds.
    std::vector<std::string> expected = SystemValues(1);
    expected[2] = "ref=0";
    EXPECT_EQ(SystemValues(2), expected);
    EXPECT_EQ(QueuedMessageCount, 0);
}

// With no system yet the editor shows slot 0, the template of the first system; it saves too.
TEST_F(ParticleFileTest, TheTemplateSlotSavesAsASystem) {
    SmokeSystem(0);
    ParticleSystemCount = 0;
    Save(0, Path("template.ptl"));
    // The header holds a date, so the file is searched for the block alone. Finding it shows that
    // slot 0 is written just as a numbered system is; the read after it fills slot 1, as the count
    // is still 0.
    EXPECT_NE(ReadBytes(Path("template.ptl")).find(Lines(SmokeBlock())), std::string::npos);
    ASSERT_TRUE(ReadParticleSystemFile(Path("template.ptl")));
    ASSERT_EQ(ParticleSystemCount, 1);
    std::vector<std::string> expected = SystemValues(0);
    expected[2] = "ref=0";
    EXPECT_EQ(SystemValues(1), expected);
}

TEST_F(ParticleFileTest, BlocksAreAppendedWhileSlotsLast) {
    const auto first = Block({">PARTICLESYSTEM_NAME", "First", ">PARTICLE_STARTFRAME", "0"});
    const auto second = Block({">PARTICLESYSTEM_NAME", "Second", ">PARTICLE_NO", "4"});
    // Unknown keys are passed over with their lines; the next key is read.
    const std::vector<std::string> unknown = {">PARTICLE_FUTURE", "1", "2;3"};
    // The unknown key stands outside both blocks, after the end of the first, so passing over its
    // two value lines must not swallow the begin line of the second.
    WriteBytes(Path("two.ptl"), PtlFile({first, unknown, second}));
    struct Case {
        const char* what;
        int before;
        std::vector<std::string> names;
    } cases[] = {
        {"room for both", 2, {"First", "Second"}},
        {"room for one", 98, {"First"}},
        {"no room", 99, {}},
    };
    // The last slot a system can take is 99. With 98 systems the first block gets it and the
    // second is dropped; with 99 both are dropped. The read returns true all the same: a full
    // table does not count as a bad file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemCount = static_cast<std::int16_t>(c.before);
        // The dash marks the slots still free, so a name found below cannot be left over from
        // before this read.
        for (int s = c.before + 1; s < ParticleSlots; ++s) ParticleSystemName[static_cast<std::size_t>(s)] = "-";
        ASSERT_TRUE(ReadParticleSystemFile(Path("two.ptl")));
        ASSERT_EQ(ParticleSystemCount, c.before + static_cast<int>(c.names.size()));
        for (std::size_t k = 0; k < c.names.size(); ++k)
            EXPECT_EQ(ParticleSystemName[static_cast<std::size_t>(c.before) + 1 + k], c.names[k]);
        // With two systems before, the blocks land in slots 3 and 4. The first names no particle
        // number, so it has to show the default 1 and not the 4 of its neighbour.
        if (c.names.size() == 2) {
            EXPECT_EQ(ParticleStartFrame[static_cast<std::size_t>(c.before) + 1], 1);  // 0 reads as 1
            EXPECT_EQ(ParticleNo[static_cast<std::size_t>(c.before) + 2], 4);
            EXPECT_EQ(ParticleNo[static_cast<std::size_t>(c.before) + 1], 1);  // defaults for the rest
        }
    }
}

TEST_F(ParticleFileTest, AFailedSaveLeavesTheOldFileAndQueuesTheFileError) {
    SmokeSystem(1);
    ParticleSystemCount = 1;
    // These 22 bytes are all the room the save gets. The first two header lines alone hold 21 and
    // 7 characters, so the new file cannot fit.
    const std::string old = "an older particle file";
    WriteBytes(Path("smoke.ptl"), old);
    plat::SetFreeDiskSpaceOverride(0);  // the budget is the old file's size
    Save(1, Path("smoke.ptl"));
    EXPECT_EQ(ReadBytes(Path("smoke.ptl")), old);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);  // no temporary file left
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedText(1).find(MessageSectionText(143, 1).substr(0, 10)), std::string::npos) << QueuedText(1);
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(ParticleFileTest, AFileOfAnotherKindAddsNothing) {
    const auto block = Block({">PARTICLESYSTEM_NAME", "Lost"});
    // The keywords are spoiled in place, so the number of lines stays right. The first three cases
    // carry a whole system after the damage: a reader that skipped the check would add it and
    // raise the count.
    std::vector<std::string> noVersion = Header();
    noVersion[1] = "VERSIO";
    std::vector<std::string> noDate = Header();
    noDate[3] = "DAY";
    std::string wrongMagic = PtlFile({block});
    wrongMagic[0] = 'X';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", wrongMagic},
        {"no VERSION line", Lines(noVersion) + Lines(block) + Lines({">EOF"})},
        {"no DATE line", Lines(noDate) + Lines(block) + Lines({">EOF"})},
        {"empty", ""},
        {"a project file", Lines({"BRVK3D-QUORVANE", "VERSION", "10.05"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path("bad.ptl"), c.bytes);
        // One system is there beforehand, so the test catches a block being added as well as the
        // count being reset to 0. The queue is emptied so that entry 1 is this case's message.
        ParticleSystemCount = 1;
        QueuedMessageCount = 0;
        Load(Path("bad.ptl"));
        EXPECT_EQ(ParticleSystemCount, 1);
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_NE(QueuedText(1).find(WrongFileText()), std::string::npos);
        EXPECT_NE(QueuedText(1).find(".PTL"), std::string::npos) << QueuedText(1);
        EXPECT_EQ(MessageState, 0u);
    }
}

TEST_F(ParticleFileTest, AFileCutShortKeepsTheSystemsReadBefore) {
    const auto first = Block({">PARTICLESYSTEM_NAME", "Whole"});
    // Ends on a key whose value line is missing. The name has been read by then, yet a block
    // without its end line must not count as a system.
    const std::vector<std::string> cut = {">BEGIN_OBJECT_PARTICLESYSTEM", ">PARTICLESYSTEM_NAME", "Cut",
                                          ">PARTICLE_NO"};
    struct Case {
        const char* what;
        std::string bytes;
        int systems;
    } cases[] = {
        {"cut inside the second block", PtlFile({first, cut}, false), 1},
        {"cut inside a number line", PtlFile({first}, false) + ">BEGIN_OBJECT_PARTICLESYSTEM\n\r>PARTICLE_NO\n\r12", 1},
        {"no end mark", PtlFile({first}, false), 1},
        {"header only", Lines(Header()), 0},
    };
    // A short file is treated differently from one of another kind: whole blocks are kept, the
    // unfinished one is dropped and no message is queued, even when the header is all there is. In
    // the second case the 12 has no line end, so the cut falls inside the last line itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path("cut.ptl"), c.bytes);
        ParticleSystemCount = 0;
        QueuedMessageCount = 0;
        Load(Path("cut.ptl"));
        ASSERT_EQ(ParticleSystemCount, c.systems);
        if (c.systems) EXPECT_EQ(ParticleSystemName[1], "Whole");
        EXPECT_EQ(QueuedMessageCount, 0);
    }
}

TEST_F(ParticleFileTest, ValuesFromAFileAreBroughtIntoTheEditorsRanges) {
    // Each file sets one key, so a limit that hangs on another value meets that value's default: a
    // span of 70000 falls to 0 because the spacing is 0. A triple is handled part by part: 2.6
    // rounds to 3, -1 rises to 0 and 1e12 falls to 8388608. "nan" becomes 0, not the default 1.
    struct Case {
        const char* key;
        const char* value;
        std::string expected;  // the value as SystemValues shows it
    } cases[] = {
        {">PARTICLE_NO", "1000000000", "no=99999"},
        {">PARTICLE_NO", "-5", "no=1"},
        {">PARTICLE_VVECTORAXIS", "9", "axis=5"},
        {">PARTICLE_VVECTORAXIS", "300", "axis=5"},
        {">PARTICLE_RANDOM", "1000000000000", "random=1"},
        {">PARTICLE_RANDOM", "0", "random=0.01"},
        {">PARTICLE_GENOVERNFRAME", "70000", "over=0"},  // every is 0
        {">PARTICLE_VVECTORANGLE", "-70000", "angle=0"},
        {">PARTICLE_LIFETIME", "12345", "life=9999"},
        {">PARTICLE_ENDFRAME", "-3", "end=1"},
        {">PARTICLE_GENPOSITION", "2.6;-1;1e12", "genPosition=3;0;8388608"},
        {">PARTICLE_FRICTION", "7", "friction=1"},
        {">PARTICLE_AVECTOR", "3", "aVector=2"},
        {">PARTICLE_CREFLEXION", "nan", "reflexion=0"},
        {">PARTICLE_TURBULENCE_STRENGTH", "0", "turbulenceStrength=0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        WriteBytes(Path("wide.ptl"), PtlFile({Block({c.key, c.value})}));
        ParticleSystemCount = 0;
        ASSERT_TRUE(ReadParticleSystemFile(Path("wide.ptl")));
        ASSERT_EQ(ParticleSystemCount, 1);
        const std::vector<std::string> values = SystemValues(1);
        // The equals sign is kept in the prefix, so that "no=" finds the particle number and not
        // "noV=".
        const std::string name = c.expected.substr(0, c.expected.find('=') + 1);
        const auto it =
            std::find_if(values.begin(), values.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        ASSERT_NE(it, values.end());
        EXPECT_EQ(*it, c.expected);
        EXPECT_FALSE(ClampParticleSystem(1));  // every value lies in its range
    }
}

// Whole-number variations end one below their value: 5 with 9 gives 4, 3 with 8 gives 2. The
// decimal ones end a smaller step below it, 0.1 for velocity and acceleration and 0.01 for the
// scale: 2 with 5 gives 1.9, 1 with 1 gives 0.99. For the acceleration of -3 the size counts, so 4
// becomes 2.9.
TEST_F(ParticleFileTest, VariationsStayBelowTheirValues) {
    WriteBytes(Path("var.ptl"), PtlFile({Block({">PARTICLE_NO",
                                                "5",
                                                ">PARTICLE_NO_V",
                                                "9",
                                                ">PARTICLE_GENEVERYNFRAME",
                                                "3",
                                                ">PARTICLE_GENEVERYNFRAME_V",
                                                "8",
                                                ">PARTICLE_GENOVERNFRAME",
                                                "7",
                                                ">PARTICLE_GENOVERNFRAME_V",
                                                "7",
                                                ">PARTICLE_VVECTORVELOCITY",
                                                "2",
                                                ">PARTICLE_VVECTORVELOCITY_V",
                                                "5",
                                                ">PARTICLE_ACCELERATION",
                                                "-3",
                                                ">PARTICLE_ACCELERATION_V",
                                                "4",
                                                ">PARTICLE_GENSCALE",
                                                "1",
                                                ">PARTICLE_GENSCALE_V",
                                                "1"})}));
    ParticleSystemCount = 0;
    ASSERT_TRUE(ReadParticleSystemFile(Path("var.ptl")));
    EXPECT_EQ(ParticleNoVar[1], 4);
    EXPECT_EQ(ParticleGenEveryNFrameVar[1], 2);
    // The span of 7 is first cut to the spacing of 3, and its variation is then measured against
    // the cut value: 3 - 1 = 2. In the other order the variation would end at 7 - 1 = 6, above the
    // span itself.
    EXPECT_EQ(ParticleGenOverNFrame[1], 3);
    EXPECT_EQ(ParticleGenOverNFrameVar[1], 2);
    EXPECT_DOUBLE_EQ(ParticleVVectorVelocityVar[1], 1.9);
    EXPECT_DOUBLE_EQ(ParticleAccelerationVar[1], 2.9);
    EXPECT_DOUBLE_EQ(ParticleGenScaleVar[1], 0.99);
}

}  // namespace
}  // namespace particle_test

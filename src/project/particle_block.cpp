/*
 * One table pairs each key line of a particle system block with the column that holds its value,
 * and both directions work from it. The writer walks the table in order and the reader looks up
 * each line in it, so a row added there is written and read without further code. The type of the
 * column pointer selects the line format through std::visit. Reading fills the slot after the last
 * system: starting values first, then the values found in the file, then the clamping to valid
 * ranges.
 */
#include "project/particle_block.h"

#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/particle_tables.h"
#include "animation/particles/particle_limits.h"
#include "animation/track_services.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "project/object_blocks.h"
#include "project/project_file.h"
#include "project/value_lines.h"

namespace {

// A switch is its key line alone, written only when its flag is set.
struct Switch {
    // The wrapper gives flags a type of their own in the variant; a bare byte vector would be
    // taken for a number column and given a value line.
    std::vector<std::uint8_t>* flags;
};
using Column = std::variant<std::vector<std::string>*, std::vector<std::int32_t>*, std::vector<std::int16_t>*,
                            std::vector<std::uint8_t>*, std::vector<double>*, std::vector<ParticleTriple>*, Switch>;

struct ParticleKey {
    const char* key;
    Column column;
};

// The block's keys in writing order; the reference object is written between name texts and
// counts, by hand, since it is mapped to a file position.
const std::vector<ParticleKey>& ParticleKeys() {
    // Built once, on the first call. The rows point to the vectors themselves and not to their
    // elements, so they stay valid when the tables are resized.
    static const std::vector<ParticleKey> keys = {
        {">PARTICLESYSTEM_NAME", &ParticleSystemName},
        {">PARTICLESYSTEM_TEXT", &ParticleSystemText},
        {">PARTICLE_REFOBJECT", &ParticleRefObject},
        {">PARTICLE_NO", &ParticleNo},
        {">PARTICLE_NO_V", &ParticleNoVar},
        {">PARTICLE_STARTFRAME", &ParticleStartFrame},
        {">PARTICLE_ENDFRAME", &ParticleEndFrame},
        {">PARTICLE_GENEVERYNFRAME", &ParticleGenEveryNFrame},
        {">PARTICLE_GENEVERYNFRAME_V", &ParticleGenEveryNFrameVar},
        {">PARTICLE_GENOVERNFRAME", &ParticleGenOverNFrame},
        {">PARTICLE_GENOVERNFRAME_V", &ParticleGenOverNFrameVar},
        {">PARTICLE_LIFETIME", &ParticleLifetime},
        {">PARTICLE_LIFETIME_V", &ParticleLifetimeVar},
        {">PARTICLE_RANDOM", &ParticleRandom},
        {">PARTICLE_GENPOSITION", &ParticleGenPosition},
        {">PARTICLE_GENROTATE", &ParticleGenRotate},
        {">PARTICLE_GENSCALE", &ParticleGenScale},
        {">PARTICLE_GENSCALE_V", &ParticleGenScaleVar},
        {">PARTICLE_ALIGN2VVECTOR_ON", Switch{&ParticleAlignToVVector}},
        {">PARTICLE_VVECTORAXIS", &ParticleVVectorAxis},
        {">PARTICLE_VVECTORANGLE", &ParticleVVectorAngle},
        {">PARTICLE_VVECTORVELOCITY", &ParticleVVectorVelocity},
        {">PARTICLE_VVECTORVELOCITY_V", &ParticleVVectorVelocityVar},
        {">PARTICLE_ROTATION", &ParticleRotation},
        {">PARTICLE_ROTATION_V", &ParticleRotationVar},
        {">PARTICLE_ADDOBJECTMOVEMENT_ON", Switch{&ParticleAddObjectMovement}},
        {">PARTICLE_ACCELERATION", &ParticleAcceleration},
        {">PARTICLE_ACCELERATION_V", &ParticleAccelerationVar},
        {">PARTICLE_AVECTOR", &ParticleAVector},
        {">PARTICLE_FRICTION", &ParticleFriction},
        {">PARTICLE_TURBULENCE_ON", Switch{&ParticleTurbulenceOn}},
        {">PARTICLE_TURBULENCE_STRENGTH", &ParticleTurbulenceStrength},
        {">PARTICLE_WHIRLWIND_ON", Switch{&ParticleWhirlwindOn}},
        {">PARTICLE_WWORIENTATION", &ParticleWhirlwindOrientation},
        {">PARTICLE_WWINNERVELOCITY", &ParticleWhirlInnerVelocity},
        {">PARTICLE_WWINNERVELOCITY_V", &ParticleWhirlInnerVelocityVar},
        {">PARTICLE_WWOUTERVELOCITY", &ParticleWhirlOuterVelocity},
        {">PARTICLE_WWOUTERVELOCITY_V", &ParticleWhirlOuterVelocityVar},
        {">PARTICLE_INTDECREASE_ON", Switch{&ParticleIntensityDecreaseOn}},
        {">PARTICLE_INTDECREASE", &ParticleIntensityDecrease},
        {">PARTICLE_INTDECREASE_V", &ParticleIntensityDecreaseVar},
        {">PARTICLE_INTDECREASEPULS_ON", Switch{&ParticleIntensityPulseOn}},
        {">PARTICLE_COLLISIONTEST_ON", Switch{&ParticleCollisionTestOn}},
        {">PARTICLE_CTESTMODE", &ParticleCollisionTestMode},
        {">PARTICLE_CREFLEXION", &ParticleReflexion},
        {">PARTICLE_CREFLEXION_V", &ParticleReflexionVar},
    };
    return keys;
}

// Compares the text, since comparing two char pointers would only compare addresses.
bool IsReference(const ParticleKey& p) { return std::string(p.key) == ">PARTICLE_REFOBJECT"; }

struct WriteColumn {
    std::size_t s;
    const char* key;
    void operator()(std::vector<std::string>* c) const {
        WriteFileLine(key);
        WriteFileLine((*c)[s]);
    }
    // Takes the numeric columns; for strings the plain overload above is preferred to the
    // template.
    template <class T>
    void operator()(std::vector<T>* c) const {
        WriteFileLine(key);
        if constexpr (std::is_same_v<T, double>)
            WriteRealLine((*c)[s]);
        else if constexpr (std::is_same_v<T, ParticleTriple>)
            WriteRealTripleLine((*c)[s][0], (*c)[s][1], (*c)[s][2]);
        else
            WriteIntLine((*c)[s]);
    }
    void operator()(Switch c) const {
        if ((*c.flags)[s]) WriteFileLine(key);
    }
};

struct ReadColumn {
    std::size_t s;
    void operator()(std::vector<std::string>* c) const { (*c)[s] = ReadFileLine(); }
    template <class T>
    void operator()(std::vector<T>* c) const {
        // An int16 column given 40000 stores 32767 instead of wrapping to -25536, and a byte
        // column given -5 stores 0.
        if constexpr (std::is_same_v<T, double>)
            (*c)[s] = ReadRealLine();
        else if constexpr (std::is_same_v<T, ParticleTriple>)
            ReadRealTripleLine((*c)[s][0], (*c)[s][1], (*c)[s][2]);
        else  // a number beyond the field's type keeps its sign and reads as the type's limit
            (*c)[s] = static_cast<T>(std::clamp<std::int32_t>(ReadIntLine(), std::numeric_limits<T>::min(),
                                                              std::numeric_limits<T>::max()));
    }
    // Reading can only set a flag. When the key is absent, the slot keeps what InitParticleSystem
    // left there.
    void operator()(Switch c) const { (*c.flags)[s] = 1; }
};

// Slot 0, the editor's template, may be written (a particle-system file of it); blocks are read
// into slots 1.. only.
bool SlotExists(int s) {
    // Only these two tables are measured, so the other columns must be at least as long.
    return s >= 0 && s < ParticleSlots && s < static_cast<int>(ParticleSystemName.size()) &&
           s < static_cast<int>(ParticleRefObject.size());
}

}  // namespace

void WriteParticleSystemBlock(int mode, int s) {
    if (!SlotExists(s)) return;
    const auto slot = static_cast<std::size_t>(s);
    WriteFileLine(">BEGIN_OBJECT_PARTICLESYSTEM");
    for (const ParticleKey& p : ParticleKeys()) {
        if (IsReference(p)) {
            WriteFileLine(p.key);
            // The key and its number line are written in either case, so the reader always finds a
            // value after the key. A file without object blocks has no positions to refer to and
            // gets 0.
            WriteIntLine(mode == -1 ? 0 : MapObjectReference(mode, ParticleRefObject[slot]));
        } else {
            std::visit(WriteColumn{slot, p.key}, p.column);
        }
    }
    WriteFileLine(">END_OBJECT_PARTICLESYSTEM");
    // None of these separator lines begins with '>', so a scan for keys passes over them.
    WriteFileLine("");
    WriteFileLine(std::string(41, '='));
    WriteFileLine("");
}

void ReadParticleSystemBlock() {
    if (ParticleSystemCount >= ParticleSystemCapacity || !SlotExists(ParticleSystemCount + 1)) {
        value_lines::PassOverBlock(">END_OBJECT_PARTICLESYSTEM");  // the table is full: the system is dropped
        return;
    }
    // The system counts from here on, so a block cut short still leaves a system with the values
    // read so far.
    const int s = ++ParticleSystemCount;
    const auto slot = static_cast<std::size_t>(s);
    // Must come before the loop: keys missing from the file keep these starting values, and a
    // later call could overwrite what was read.
    InitParticleSystem(s);
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == ">END_OBJECT_PARTICLESYSTEM" || line == ">EOF" || FileEndReached) break;
        // Value lines are consumed together with their key below, so a name that begins with '>'
        // is not mistaken for a key here.
        if (line.empty() || line[0] != '>') continue;
        const auto& keys = ParticleKeys();
        const auto it = std::find_if(keys.begin(), keys.end(), [&](const ParticleKey& p) { return line == p.key; });
        if (it == keys.end()) {
            // An unknown key with typed data has that data skipped as a whole. Any other unknown
            // key costs only its own line, and a value line after it is dropped by the test above.
            if (TypedBlockElementSize(line) > 0) SkipTypedBlock(line);
        } else if (IsReference(*it)) {
            // A replacing read keeps the file position, which is the object's number then.
            const std::int16_t object = RenumberFileReference(ReadIntLine());
            // With 12 objects in the scene, a reference to 13 becomes 0, meaning no reference
            // object.
            ParticleRefObject[slot] = object <= ObjectCount ? object : 0;  // the blocks follow the objects
        } else {
            std::visit(ReadColumn{slot}, it->column);
        }
    }
    // A start frame of 0 or -3 becomes 1 before the general clamping sees it.
    ParticleStartFrame[slot] = std::max(ParticleStartFrame[slot], 1);
    ClampParticleSystem(s);  // values from outside are brought into the editor's ranges
}

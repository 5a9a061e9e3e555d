/*
 * Saves one particle system as a text file, appends the systems of such a file to the scene, and
 * copies one slot's values into another. Saving and loading both ask for a path and then work on
 * channel 1, where a header of magic, version and date stands before the system blocks.
 * WriteParticleSystemFileLines and HeaderMatches must keep the same header order. Failure and file
 * end are reported through the shared flags WriteFailed and FileEndReached.
 */
#include "animation/particles/particle_system_file.h"

#include <string_view>

#include "animation/animation_settings.h"
#include "animation/particle_tables.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "platform/sys/paths.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/particle_block.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr int kDialogWindow = 4;
constexpr int kSaveTitleSection = 89;
constexpr int kLoadTitleSection = 90;
constexpr int kParticleFileKind = 15;  // message 142's particle-system line

std::string DialogTitle(int section) {
    ReadLanguageSection(section, 1, 1);
    return LanguageLine[1];
}

// The name and reference columns have sizes of their own, so a slot below ParticleSlots is also
// checked against them before it is used as an index.
bool SlotInRange(int s) {
    return s >= 0 && s < ParticleSlots && s < static_cast<int>(ParticleSystemName.size()) &&
           s < static_cast<int>(ParticleRefObject.size());
}

// Only the magic and the two keywords are compared; the version and date values are read past, so
// any version is accepted. A file that ends within its header is refused.
bool HeaderMatches() {
    if (ReadFileMagic(std::string_view(ParticleSystemFileMagic).size()) != ParticleSystemFileMagic) return false;
    if (ReadFileLine() != "VERSION") return false;
    ReadFileLine();
    if (ReadFileLine() != "DATE") return false;
    ReadFileLine();
    return !FileEndReached;
}

// The body: system blocks up to ">EOF" or the end of the file; other keys are passed over with
// the lines behind them.
void ReadBody() {
    std::string line = ReadFileLine();
    while (!FileEndReached && line != ">EOF") {
        if (line == ">BEGIN_OBJECT_PARTICLESYSTEM") {
            // The count before the block allows the step back: if it was 3, a cut-off fourth
            // system returns it to 3. When the block added nothing, the count is left alone.
            const int before = ParticleSystemCount;
            ReadParticleSystemBlock();
            // A block cut off by the end of the file is not a system.
            if (FileEndReached && ParticleSystemCount > before) ParticleSystemCount = static_cast<std::int16_t>(before);
            line = ReadFileLine();
            continue;
        }
        // At least one line is read before the test, so an unknown key is not met again and the
        // outer loop moves on. Empty lines count as part of the skipped section.
        do line = ReadFileLine();
        while (!FileEndReached && (line.empty() || line[0] != '>'));
    }
}

}  // namespace

void CopyParticleSystem(int source, int target) {
    if (!SlotInRange(source) || !SlotInRange(target) || source == target) return;
    const auto a = static_cast<std::size_t>(source), b = static_cast<std::size_t>(target);
    // One generic assignment serves columns of different element types. A column missing from the
    // list below would keep the target's old value, so a new system value has to be added here
    // too.
    auto copy = [a, b](auto& column) { column[b] = column[a]; };
    copy(ParticleSystemName), copy(ParticleSystemText), copy(ParticleRefObject);
    copy(ParticleNo), copy(ParticleNoVar), copy(ParticleStartFrame), copy(ParticleEndFrame);
    copy(ParticleGenEveryNFrame), copy(ParticleGenEveryNFrameVar), copy(ParticleGenOverNFrame);
    copy(ParticleGenOverNFrameVar), copy(ParticleLifetime), copy(ParticleLifetimeVar), copy(ParticleRandom);
    copy(ParticleGenPosition), copy(ParticleGenRotate), copy(ParticleGenScale), copy(ParticleGenScaleVar);
    copy(ParticleAlignToVVector), copy(ParticleVVectorAxis), copy(ParticleVVectorAngle);
    copy(ParticleVVectorVelocity), copy(ParticleVVectorVelocityVar), copy(ParticleRotation);
    copy(ParticleRotationVar), copy(ParticleAddObjectMovement), copy(ParticleAcceleration);
    copy(ParticleAccelerationVar), copy(ParticleAVector), copy(ParticleFriction), copy(ParticleTurbulenceOn);
    copy(ParticleTurbulenceStrength), copy(ParticleWhirlwindOn), copy(ParticleWhirlwindOrientation);
    copy(ParticleWhirlInnerVelocity), copy(ParticleWhirlInnerVelocityVar), copy(ParticleWhirlOuterVelocity);
    copy(ParticleWhirlOuterVelocityVar), copy(ParticleIntensityDecreaseOn), copy(ParticleIntensityDecrease);
    copy(ParticleIntensityDecreaseVar), copy(ParticleIntensityPulseOn), copy(ParticleCollisionTestOn);
    copy(ParticleCollisionTestMode), copy(ParticleReflexion), copy(ParticleReflexionVar);
}

void WriteParticleSystemFileLines(int s) {
    WriteFileLine(ParticleSystemFileMagic);
    WriteFileLine("VERSION");
    WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
    WriteFileLine("DATE");
    WriteFileLine(FileDateText());
    WriteParticleSystemBlock(-1, s);
    WriteFileLine(">EOF");
}

void SaveParticleSystemFile(int s) {
    // Cleared first because the flag is shared and is read again at the end; a failure left from
    // an earlier save would otherwise be reported for this one.
    WriteFailed = 0;
    ChooseLibraryFile(kDialogWindow, 1, "PTL", DialogTitle(kSaveTitleSection));
    const std::string path = CurrentFilePath;
    if (path.empty() || CheckFilePath(path, false, false) != 1) return;
    SetMousePointer(2);
    ProjectFilePath = path;
    WriteBudget = DiskWriteBudget(path);
    if (OpenFileForWriting(path, 1)) WriteParticleSystemFileLines(s);
    CloseFileChannel(1);  // the file replaces an old one only when every line was written
    if (!WriteFailed) return;
    QueueFileWriteErrorMessage(path, WriteErrorCode);
    MessageState = 0;
}

bool ReadParticleSystemFile(const std::string& path) {
    if (!OpenFileForReading(path, 1)) return false;
    const bool header = HeaderMatches();
    // Channel 1 is closed whether or not the header fits. The result depends on the header alone,
    // so a body that breaks off still counts as read.
    if (header) ReadBody();
    CloseFileChannel(1);
    return header;
}

void LoadParticleSystemFile() {
    ChooseLibraryFile(kDialogWindow, 0, "PTL", DialogTitle(kLoadTitleSection));
    const std::string path = CurrentFilePath;
    // No chosen file, a refused path or a path that is not a regular file ends the load without
    // the wrong-file message; that message follows only a failed open or header.
    if (path.empty() || CheckFilePath(path, false, false) != 1 || !plat::IsRegularFile(path)) return;
    SetMousePointer(2);
    ProjectFilePath = path;
    if (!ReadParticleSystemFile(path)) {
        QueueWrongFileMessage(kParticleFileKind, path);
        MessageState = 0;
    }
    SetMousePointer(0);
}

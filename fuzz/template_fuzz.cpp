// A libFuzzer target for the profile template reader: any bytes are read as a template file, and
// a file the reader takes is put in place of the profile. The profile must then hold together
// (every contour inside the tables, one after another from point 1, the work contour holding its
// contour) and count and expand its splines without a sanitizer report.
#include "fuzz_program.h"
#include <cstddef>
#include <cstdint>

#include "animation/animation_settings.h"
#include "fuzz_input.h"
#include "generators/generator_defaults.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/template_file.h"
#include "model/table.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

void Prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    StartFuzzProgram();
    LanguageFilePath = ":gb";  // the messages of a refused file
    BuildLanguageIndex();
    SetGeneratorDefaults();
    DimVector(SplineControlX, 3);
    DimVector(SplineControlY, 3);
}

void EmptyProfile() {
    ProfileCurrentPoint = ProfilePointCount = TemplatePointCount = 0;
    ContourCount = CurrentContour = 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = 0;
    ContourOpen = 0;
}

void CheckProfile() {
    const int last = ProfileTableLast();
    if (ContourCount < 0 || ContourCount > ProfileContourLimit) __builtin_trap();
    if (CurrentContour < 0 || CurrentContour > ContourCount) __builtin_trap();
    int next = 1;
    for (int c = 0; c <= ContourCount; ++c) {
        if (ContourFirstPoint[c] != next || ContourLastPoint[c] < next - 1 || ContourLastPoint[c] > last)
            __builtin_trap();
        next = ContourLastPoint[c] + 1;
    }
    if (next - 1 != TemplatePointCount) __builtin_trap();
    const int work = ContourLastPoint[CurrentContour] - ContourFirstPoint[CurrentContour] + 1;
    if (ProfilePointCount != work || ProfileCurrentPoint != work) __builtin_trap();
    if (CountProfileOutputPoints() > TemplateWorkPointLimit) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Prepare();
    if (!WriteFuzzInput(".tmp", data, size)) return 0;
    EmptyProfile();
    QueuedMessageCount = 0;
    ProfileTemplateData read;
    if (!ReadTemplateData(FuzzInputPath(".tmp"), read)) return 0;
    if (!ApplyTemplateData(read)) return 0;
    CheckProfile();
    PackProfileContours();
    ExpandProfileSplines();
    return 0;
}

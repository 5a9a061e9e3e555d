// A libFuzzer target for the formula surface's formula: the bytes are calculator keys, clears,
// the degree switch, evaluations and small builds (see tests/generators/formula_key_driver.h).
// A failure of the formula's invariants traps: an operand of the internal text not two
// digits, a register past the table, the compiled evaluator differing from the literal
// rewriting, a value or point that is not finite, registers left set after a build.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "../tests/generators/formula_key_driver.h"
#include "fuzz_program.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzProgram();
    formula_fuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formula_fuzz::Run(data, size);
    if (!formula_fuzz::Failure.empty()) {
        std::fprintf(stderr, "formula: %s\n", formula_fuzz::Failure.c_str());
        __builtin_trap();
    }
    return 0;
}

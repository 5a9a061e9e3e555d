#pragma once
// Random calculator work for the fuzz target and the seeded test: every byte is one action on
// the formula (a key, clear, the degree switch, an evaluation against the literal rewriting, or
// a build of a small surface), and after each action the formula's invariants are checked:
// every operand of the internal text exactly two digits, the number registers within 11..29,
// the compiled evaluator equal to the literal one bit for bit, every value and point finite,
// and the registers empty after a build. The first failure is left in Failure.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formula_reference.h"
#include "generators/formula_input.h"
#include "generators/formula_surface.h"
#include "generators/generator_settings.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/table.h"
#include "model/tree_rows.h"
#include "platform/sys/memory.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace formula_fuzz {

inline std::string Failure;

inline void Prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    plat::SetFreeMemoryOverride(std::uint64_t{512} << 20);
    LanguageFilePath = ":gb";
    BuildLanguageIndex();
    FillCalculatorFunctionNames();
    DimVector(CalculatorRegister, 100);
    DimSceneTables();
    DimObjectColumns();
    ClearTreeRows();
    EnsureMeshCapacity(-1, -1);
    WorldLimit = 8388608;
    FarDistance = 16777216;
}

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void Fail(const std::string& what) {
    if (Failure.empty()) Failure = what + " [" + FormulaDisplayText + " | " + FormulaInternalText + "]";
}

inline void CheckText() {
    const std::string& t = FormulaInternalText;
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] < '0' || t[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
        if (j - i != 2) return Fail("an operand of " + std::to_string(j - i) + " characters");
        i = j;
    }
    if (FormulaNumberCount < 10 || FormulaNumberCount > 29)
        Fail("number register " + std::to_string(FormulaNumberCount));
    if (CalculatorRegister.size() != 101) Fail("register table resized");
}

// The current formula, closed, evaluated both ways at (x, z).
inline void CheckEvaluation(double x, double z) {
    if (FormulaInputState == 2) return;
    const std::string closed = FormulaInternalText + std::string(FormulaOpenParens, ')');
    FormulaProgram program;
    const FormulaCompileResult compiled = CompileFormula(closed, program);
    std::vector<double> numbers = FormulaNumbers(FormulaDisplayText);
    if (numbers.size() > 19) return Fail("more than 19 numbers");
    std::vector<double> registers(101, 0.0);
    registers[1] = x, registers[2] = z;
    for (std::size_t k = 0; k < numbers.size(); ++k) registers[11 + k] = numbers[k];
    std::vector<double> reference = registers;
    const formula_reference::Result expected = formula_reference::Evaluate(closed, reference, FormulaDegrees == 1);
    if (compiled == FormulaCompileResult::Malformed) return Fail("a formula from the keys does not compile");
    if ((compiled == FormulaCompileResult::TooManyOperations) != expected.refused) return Fail("refusals differ");
    if (expected.refused) return;
    for (const FormulaOperation& o : program.operations)
        if (o.dest > 99 || o.a > 99 || o.b > 99) return Fail("register past 99");
    CalculatorRegister = registers;
    MessageState = 0;
    const double value = RunFormulaProgram(program);
    const bool invalid = MessageState == FormulaInvalidState;
    MessageState = 0;
    if (!SameBits(value, expected.value)) return Fail("values differ");
    if (invalid != expected.invalid) return Fail("invalid flags differ");
    if (!std::isfinite(value)) Fail("value not finite");
    for (double& r : CalculatorRegister) r = 0;
}

inline void CheckBuild(std::uint8_t shape) {
    FormulaGridX = static_cast<std::int16_t>(2 + shape % 4);
    FormulaGridZ = static_cast<std::int16_t>(2 + shape / 4 % 4);
    FormulaStart = (shape & 16) ? -12.5 : 0;
    FormulaStep = (shape & 32) ? 100 : 0.25;
    FormulaFitView = 0;
    if (!EnsureMeshCapacity(FormulaGridX * FormulaGridZ, 2 * (FormulaGridX - 1) * (FormulaGridZ - 1))) return;
    const int before = ObjectCount;
    const std::int16_t count = FormulaNumberCount;
    BuildFormulaSurface();
    if (FormulaNumberCount != count) Fail("number count changed by a build");
    for (double r : CalculatorRegister)
        if (r != 0) return Fail("a register left set");
    if (ObjectCount == before) return;
    if (ObjectCount != before + 1) return Fail("more than one object");
    const int n = ObjectCount;
    if (ObjectPointCount[n] != FormulaGridX * FormulaGridZ) Fail("point count");
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        if (!std::isfinite(PointX[p]) || !std::isfinite(PointY[p]) || !std::isfinite(PointZ[p]))
            return Fail("a point not finite");
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
            if (c < ObjectFirstPoint[n] || c > ObjectLastPoint[n]) return Fail("a corner outside the object");
}

// A digit and an operator: long formulas of many numbers come quickly.
inline void PressNumberAndOperator(std::uint8_t b) {
    static const int digits[] = {25, 21, 22, 23, 17, 18, 19, 13, 14, 15};
    static const int operators[] = {24, 28, 20, 16, 27};
    AppendFormulaToken(digits[b % 10]);
    AppendFormulaToken(operators[b / 10 % 5]);
}

// One input: a fresh formula and scene, then one action per byte.
inline void Run(const std::uint8_t* data, std::size_t size) {
    Prepare();
    ObjectCount = 0;
    ClearTreeRows();
    SkipObjectNaming = 1;
    FormulaDegrees = 0;
    ClearFormula();
    for (std::size_t i = 0; i < size && Failure.empty(); ++i) {
        const std::uint8_t b = data[i];
        const std::uint8_t next = i + 1 < size ? data[i + 1] : 0;
        const int action = b % 64;
        if (action <= 28)
            AppendFormulaToken(action);
        else if (action <= 34)
            AppendFormulaToken(action <= 31 ? FormulaKeyFloor : FormulaKeyCeil);
        else if (action == 35)
            ClearFormula();
        else if (action == 36)
            FormulaDegrees = static_cast<std::int16_t>(1 - FormulaDegrees);
        else if (action == 37)
            CheckBuild(next), ++i;
        else if (action <= 44)
            CheckEvaluation((next % 64) * 7.5 - 240, (b >> 6) * 90.0 - (next >> 6) * 0.001), ++i;
        else if (action <= 54)
            AppendFormulaToken(b % 29);  // most bytes are keys, as a user presses them
        else
            PressNumberAndOperator(b);
        QueuedMessageCount = 0;
        CheckText();
    }
    SkipObjectNaming = 0;
}

}  // namespace formula_fuzz

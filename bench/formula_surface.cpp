// Times the formula surface at its largest grid, 999 x 999 points, for a formula of twenty
// operations (functions and operators): the evaluation of every point alone (the formula
// compiled once, then run per point) and the whole build as Create runs it (fitting to the
// viewports off, the name box skipped). Prints milliseconds, median and best of several runs.
// Run by hand: taskset -c 0 build/<dir>/bench_formula_surface [runs].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_start.h"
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

namespace {

struct Timing {
    double median = 0, best = 0;
};

Timing Time(int runs, const std::function<void()>& work) {
    work();
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// sin(x)*cos(z)+sqr(abs(x*z))/100-(x-z)^2/1000+log(x*x+z*z+1)*2-x: 15 operators and 5
// functions, as the keys of the keypad enter it.
const std::vector<int> kKeys = {
    3,  11, 10, 20, 4,  12, 10,                                      // sin(x)*cos(z)
    24, 2,  7,  11, 20, 12, 10, 10, 16, 21, 25, 25,                  // +sqr(abs(x*z))/100
    28, 9,  11, 28, 12, 10, 27, 22, 16, 21, 25, 25, 25,              // -(x-z)^2/1000
    24, 0,  11, 20, 11, 24, 12, 20, 12, 24, 21, 10, 20, 22, 28, 11,  // +log(x*x+z*z+1)*2-x
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!StartBenchProgram()) return 1;
    plat::SetFreeMemoryOverride(std::uint64_t{4} << 30);
    FarDistance = 16777216;
    WorldLimit = FarDistance / 2;
    LanguageFilePath = ":gb";
    BuildLanguageIndex();
    FillCalculatorFunctionNames();
    DimVector(CalculatorRegister, 100);
    DimSceneTables();
    DimObjectColumns();
    ClearTreeRows();
    EnsureMeshCapacity(-1, -1);
    SkipObjectNaming = 1;

    ClearFormula();
    for (int k : kKeys) AppendFormulaToken(k);
    FormulaProgram program;
    if (CompileFormula(FormulaInternalText + std::string(FormulaOpenParens, ')'), program) !=
        FormulaCompileResult::Ok) {
        std::printf("the formula does not compile: %s\n", FormulaDisplayText.c_str());
        return 1;
    }
    std::printf("formula %s: %zu operations\n", FormulaDisplayText.c_str(), program.operations.size());

    FormulaGridX = FormulaGridZ = 999;
    FormulaStart = -50;
    FormulaStep = 0.1;
    FormulaFitView = 0;
    const int gx = FormulaGridX, gz = FormulaGridZ;
    if (!EnsureMeshCapacity(gx * gz, 2 * (gx - 1) * (gz - 1))) {
        std::printf("no room for the surface\n");
        return 1;
    }

    const std::vector<double> numbers = FormulaNumbers(FormulaDisplayText);
    volatile double sink = 0;
    const Timing evaluation = Time(runs, [&] {
        for (std::size_t k = 0; k < numbers.size(); ++k) CalculatorRegister[11 + k] = numbers[k];
        double sum = 0, x = FormulaStart;
        for (int i = 0; i < gx; ++i, x += FormulaStep) {
            double z = FormulaStart;
            for (int j = 0; j < gz; ++j, z += FormulaStep) {
                CalculatorRegister[1] = x, CalculatorRegister[2] = z;
                sum += RunFormulaProgram(program);
            }
        }
        sink = sum;
        MessageState = 0;
    });
    const Timing build = Time(runs, [&] {
        ObjectCount = 0;
        ClearTreeRows();
        QueuedMessageCount = 0;
        BuildFormulaSurface();
    });
    (void)sink;
    if (ObjectCount != 1 || ObjectPointCount[1] != gx * gz) {
        std::printf("the surface was not built\n");
        return 1;
    }
    std::printf("evaluation of %d points   median %8.1f ms   best %8.1f ms\n", gx * gz, evaluation.median,
                evaluation.best);
    std::printf("whole build               median %8.1f ms   best %8.1f ms\n", build.median, build.best);
    return build.median < 1000 ? 0 : 2;
}

// The formula surface's mesh.
#include "generators/formula_surface.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/import_objects.h"
#include "generators/builder_state.h"
#include "generators/formula_dialog.h"
#include "generators/formula_input.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "model/object_bounds.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "ui/labels.h"
#include "ui/messages.h"

namespace {

// Turns the typed formula into a mesh object over a square-stepped grid in x and z.
// BuildFormulaSurface completes and compiles the formula, loads its numbers into the registers and
// calls BuildObject, which writes points, centres and limits them, then writes facets and finishes
// the object. The steps share the Box accumulators and the object tables: WritePoints leaves the
// box that CentreAndLimit adjusts, and WriteFacets relies on the point base set beforehand.
// Afterwards the registers are cleared, so nothing may count on their contents between builds.
constexpr int kFirstNumberRegister = 11;
constexpr int kLastNumbers = FormulaLastNumberRegister - kFirstNumberRegister + 1;  // 19
constexpr double kScaledMargin = 500;

// Edge flags of the second triangle of a grid cell (bit 0 A-B, bit 1 B-C, bit 2 C-A hidden).
std::uint8_t SecondTriangleFlags(bool lastRow, bool lastColumn) {
    // The diagonal, bit 2, is hidden in every case. The other two edges show only on the outer
    // rim; inside the grid the neighbouring cell's first triangle draws them.
    if (lastRow && lastColumn) return 4;
    if (lastColumn) return 5;
    if (lastRow) return 6;
    return 7;
}

// The numbers of the shown formula into registers 11 onwards; false (144 line 1) when there
// are more than the registers hold.
bool LoadNumbers() {
    const std::vector<double> numbers = FormulaNumbers(FormulaDisplayText);
    if (static_cast<int>(numbers.size()) > kLastNumbers) {
        QueueFormulaErrorMessage(1);
        return false;
    }
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        ++FormulaNumberCount;
        // Numbers appear in the shown text in the order they got their registers: for "2*x+0.5",
        // stored as "11*01+12", register 11 receives 2 and register 12 receives 0.5.
        CalculatorRegister[kFirstNumberRegister + k] = numbers[k];
    }
    return true;
}

// Only x and z change from point to point. The program writes to registers from 30 up, so the
// numbers loaded once stay intact for the whole grid.
double ValueAt(const FormulaProgram& program, double x, double z) {
    if (FormulaUsesX) CalculatorRegister[1] = x;
    if (FormulaUsesZ) CalculatorRegister[2] = z;
    return RunFormulaProgram(program);
}

// The points, column by column; leaves the y range in the box accumulators.
void WritePoints(const FormulaProgram& program, int n, int gx, int gz) {
    // The range starts from the value at the first grid point, so low and high never hold a height
    // that the surface lacks.
    const double first = ValueAt(program, FormulaStart, FormulaStart);
    double low = first, high = first;
    std::int32_t p = ObjectFirstPoint[n];
    double x = FormulaStart;
    for (int i = 1; i <= gx; ++i) {
        double z = FormulaStart;
        for (int j = 1; j <= gz; ++j, ++p) {
            const double y = ValueAt(program, x, z);
            PointX[p] = x, PointY[p] = y, PointZ[p] = z;
            PointSelectionBits[p] = 0;
            low = std::min(low, y), high = std::max(high, y);
            z += FormulaStep;
        }
        x += FormulaStep;
    }
    BoxMinX = FormulaStart, BoxMaxX = FormulaStart + (gx - 1) * FormulaStep;
    BoxMinZ = FormulaStart, BoxMaxZ = FormulaStart + (gz - 1) * FormulaStep;
    BoxMinY = low, BoxMaxY = high;
}

// Moves the object and the box to the origin; scales both down when the surface reaches past
// the world limit. Returns whether it scaled.
bool CentreAndLimit(int n) {
    const double c[3] = {(BoxMinX + BoxMaxX) / 2, (BoxMinY + BoxMaxY) / 2, (BoxMinZ + BoxMaxZ) / 2};
    double* lo[3] = {&BoxMinX, &BoxMinY, &BoxMinZ};
    double* hi[3] = {&BoxMaxX, &BoxMaxY, &BoxMaxZ};
    for (int a = 0; a < 3; ++a) *lo[a] -= c[a], *hi[a] -= c[a];
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    for (std::int32_t p = first; p <= last; ++p) PointX[p] -= c[0], PointY[p] -= c[1], PointZ[p] -= c[2];
    // After centring, each minimum is the negative of its maximum, so the maxima alone give the
    // reach.
    const double h = std::max({BoxMaxX, BoxMaxY, BoxMaxZ});
    if (!(h > WorldLimit)) return false;
    // One factor for all axes keeps the proportions, and the longest half extent lands at
    // WorldLimit - kScaledMargin.
    const double f = (WorldLimit - kScaledMargin) / h;
    for (std::int32_t p = first; p <= last; ++p) PointX[p] *= f, PointY[p] *= f, PointZ[p] *= f;
    for (int a = 0; a < 3; ++a) *lo[a] *= f, *hi[a] *= f;
    return true;
}

void WriteFacets(int n, int gx, int gz) {
    ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
    const std::int32_t b = NewObjectPointBase;
    std::int32_t f = ObjectFirstFacet[n];
    auto facet = [&f](std::int32_t a, std::int32_t bb, std::int32_t c, std::uint8_t flags) {
        FacetCornerA[f] = a, FacetCornerB[f] = bb, FacetCornerC[f] = c;
        FacetEdgeFlags[f] = flags;
        FacetFlatFlag[f] = 0;
        FacetSelectionBits[f] = 0;
        ++f;
    };
    for (int r = 1; r <= gx - 1; ++r)
        for (int k = 1; k <= gz - 1; ++k) {
            // Points run along z first, so the next row is gz further on. In a 5 by 5 grid with
            // base 0 the first cell has A 1, B 6, C 2 and D 7, and the last one ends at D 25.
            const std::int32_t A = b + (r - 1) * gz + k, B = b + r * gz + k, C = A + 1, D = B + 1;
            facet(A, B, C, 2);
            facet(B, D, C, SecondTriangleFlags(r == gx - 1, k == gz - 1));
        }
    ObjectFacetCount[n] = 2 * (gx - 1) * (gz - 1);
    ObjectLastFacet[n] = ObjectFirstFacet[n] + ObjectFacetCount[n] - 1;
}

void BuildObject(const FormulaProgram& program) {
    const int gx = FormulaGridX, gz = FormulaGridZ;
    const int n = ++ObjectCount;
    FormulaBuildActive = 1;
    ObjectTwoSided[n] = true;
    ObjectRowCount[n] = gx - 1;
    // Points are numbered from 1 across all objects, so the base is the last point of the object
    // before, or 0 for the first object.
    NewObjectPointBase = n == 1 ? 0 : ObjectLastPoint[n - 1];
    ObjectFirstPoint[n] = NewObjectPointBase + 1;
    ObjectPointCount[n] = gx * gz;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + ObjectPointCount[n] - 1;

    WritePoints(program, n, gx, gz);
    const bool scaled = CentreAndLimit(n);
    if (FormulaFitView) {
        ScaleObjectsToViewports(n, n);
        // Scaling to the viewports changes the points, so the bounds are computed again before the
        // box is stored.
        ComputeObjectBounds(n, false);
    }
    StoreObjectBoundingBox();
    WriteFacets(n, gx, gz);

    // Read after all points are evaluated, so many invalid points still lead to a single message.
    if (MessageState == FormulaInvalidState) QueueFormulaValueMessage();
    if (scaled) QueueObjectScaledMessage();
    MessageState = 0;
    if (FormulaDisplayLabel) SetLabelText(FormulaDisplayLabel, "");
    // The flag is raised just for FinishNewObject and then put back to what the caller had.
    const std::uint8_t dialog = GeneratorDialogCreating;
    GeneratorDialogCreating = 1;
    FinishNewObject();
    GeneratorDialogCreating = dialog;
}

}  // namespace

void SetFormulaSurfaceDefaults() {
    FormulaGridX = FormulaGridZ = 5;
    FormulaStart = 0;
    FormulaStep = 1;
    FormulaFitView = 1;
    FormulaDegrees = 0;
}

void BuildFormulaSurface() {
    const std::int16_t kept = FormulaNumberCount;
    // Cleared first, so that an invalid state found later stems from this build.
    MessageState = 0;
    // State 2 means the formula is empty or breaks off after an operator, "(" or a function.
    // Missing closing parentheses are no error: "sin(x" becomes "sin(x)", and the text stays that
    // way.
    if (FormulaInputState == 2) {
        QueueFormulaErrorMessage(2);
    } else {
        CloseFormulaParentheses();
        ShowFormula();
        FormulaProgram program;
        const FormulaCompileResult compiled = CompileFormula(FormulaInternalText, program);
        if (LoadNumbers()) {
            if (compiled == FormulaCompileResult::Ok)
                BuildObject(program);
            else
                QueueFormulaErrorMessage(compiled == FormulaCompileResult::TooManyOperations ? 3 : 2);
        }
    }
    FormulaBuildActive = 0;
    // LoadNumbers raised the count once more: with two numbers it went from 12 to 14. Restoring 12
    // lets the next typed number take register 13.
    FormulaNumberCount = kept;
    for (double& r : CalculatorRegister) r = 0;
}

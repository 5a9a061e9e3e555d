// The formula surface's formula and mesh: the keys as a user presses them, the evaluator's
// order of operations and invalid cases against independently computed values and the literal
// rewriting, the refusals, and the surface Create builds (fitting off).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "formula_key_driver.h"
#include "formula_reference.h"
#include "generators/formula_input.h"
#include "generators/formula_surface.h"
#include "generators/generator_settings.h"
#include "model/builtin_tables.h"
#include "model/table.h"

namespace {

using builder_test::P3;

constexpr double kPi = 3.14159265358979323846;

// The calculator key of a token: a function, parenthesis, variable or operator by its name;
// anything else is typed character by character (digits and the point).
int KeyOfChar(char c) {
    static const std::map<char, int> keys = {{'0', 25}, {'1', 21}, {'2', 22}, {'3', 23}, {'4', 17}, {'5', 18},
                                             {'6', 19}, {'7', 13}, {'8', 14}, {'9', 15}, {'.', 26}};
    // A character without a key gives -1, which Press turns into a test failure instead of sending
    // a wrong key.
    const auto it = keys.find(c);
    return it == keys.end() ? -1 : it->second;
}

// Tokens are split at blanks and looked up whole first, so "sin" is one key while "2.25" falls
// through to four single keys. A function key brings its own opening parenthesis, so a sequence
// supplies only the closing one: "sin x ) + 2". On an unknown character the ASSERT leaves Press
// alone; the calling test runs on with a shorter formula.
void Press(const std::string& sequence) {
    static const std::map<std::string, int> named = {{"log", 0}, {"ln", 1},  {"sqr", 2}, {"sin", 3},    {"cos", 4},
                                                     {"tan", 5}, {"neg", 6}, {"abs", 7}, {"sgn", 8},    {"(", 9},
                                                     {")", 10},  {"x", 11},  {"z", 12},  {"/", 16},     {"*", 20},
                                                     {"+", 24},  {"^", 27},  {"-", 28},  {"floor", 42}, {"ceil", 43}};
    std::istringstream in(sequence);
    std::string token;
    while (in >> token) {
        const auto it = named.find(token);
        if (it != named.end()) {
            AppendFormulaToken(it->second);
            continue;
        }
        for (char c : token) {
            ASSERT_NE(KeyOfChar(c), -1) << token;
            AppendFormulaToken(KeyOfChar(c));
        }
    }
}

// The formula, its numbers and the grid settings are globals, so each test starts from an emptied
// formula and the default grid. A test presses keys and then either evaluates single points with
// Evaluate or makes a mesh with Build and looks at the newest object, number ObjectCount.
class FormulaTest : public builder_test::BuilderTest {
protected:
    // The registers need their size before anything is evaluated, because Evaluate here writes x,
    // z and the numbers straight into them by index. Fitting is switched off last, so that the
    // defaults cannot override it.
    void SetUp() override {
        BuilderTest::SetUp();
        FillCalculatorFunctionNames();
        DimVector(CalculatorRegister, 100);
        ClearFormula();
        SetFormulaSurfaceDefaults();
        FormulaFitView = 0;
    }
    // The angle unit is a global that the cases change; it goes back to radians for whatever test
    // follows.
    void TearDown() override {
        ClearFormula();
        FormulaDegrees = 0;
        BuilderTest::TearDown();
    }

    struct Evaluated {
        double value;
        bool invalid;
    };
    // The formula of the keys, closed and evaluated at (x, z) with its numbers loaded, as a build
    // evaluates a point; checked against the literal rewriting bit for bit.
    Evaluated Evaluate(const std::string& keys, double x = 0, double z = 0) {
        ClearFormula();
        Press(keys);
        CloseFormulaParentheses();
        // The numbers are read from the shown text in order, and the k-th goes to register 11 + k,
        // the one the stored text names. For "2 + 3 * 4" the stored text is "11+12*13", with 2, 3
        // and 4 in registers 11, 12 and 13.
        const std::vector<double> numbers = FormulaNumbers(FormulaDisplayText);
        for (std::size_t k = 0; k < numbers.size(); ++k) CalculatorRegister[11 + k] = numbers[k];
        CalculatorRegister[1] = x, CalculatorRegister[2] = z;
        // The reference writes its intermediate results into the vector it is given, from register
        // 30 on. It gets a copy, so that both evaluators start from the same x, z and numbers.
        std::vector<double> copy = CalculatorRegister;
        const formula_reference::Result reference =
            formula_reference::Evaluate(FormulaInternalText, copy, FormulaDegrees == 1);
        // The invalid mark is read from MessageState, so a state left by an earlier evaluation
        // must go first.
        MessageState = 0;
        // The order matters: a braced list is evaluated from left to right, so EvaluateFormula has
        // run by the time MessageState is compared.
        const Evaluated out{EvaluateFormula(), MessageState == FormulaInvalidState};
        MessageState = 0;
        EXPECT_FALSE(reference.refused) << keys;
        // The bytes are compared because == would accept 0 against -0.
        EXPECT_EQ(std::memcmp(&out.value, &reference.value, sizeof(double)), 0)
            << keys << ": " << out.value << " against " << reference.value;
        EXPECT_EQ(out.invalid, reference.invalid) << keys;
        return out;
    }

    // The line of a numbered message as the English text has it.
    static std::string MessageLine(int section, int line) {
        ReadLanguageSection(section, 1, line);
        return LanguageLine[static_cast<std::size_t>(line)];
    }
    // Looks for the text anywhere in what is queued, so other messages around it do not disturb
    // the check.
    static bool Queued(const std::string& text) { return builder_test::Queued().find(text) != std::string::npos; }

    // Builds as Create does, after making room.
    void Build() {
        // A grid of gx by gz points has (gx - 1)(gz - 1) cells of two triangles each: 5 x 5 needs
        // 25 points and 32 facets. If the room is refused, the ASSERT returns before the build,
        // and the caller's object checks fail as well.
        ASSERT_TRUE(EnsureMeshCapacity(FormulaGridX * FormulaGridZ, 2 * (FormulaGridX - 1) * (FormulaGridZ - 1)));
        BuildFormulaSurface();
    }
    // The minimum is taken for each axis on its own, so the result is a corner of the bounding box
    // and need not be a point of the mesh.
    static P3 Lowest(int n) {
        P3 m{1e300, 1e300, 1e300};
        for (const P3& p : builder_test::Points(n)) m = {std::min(m.x, p.x), std::min(m.y, p.y), std::min(m.z, p.z)};
        return m;
    }
    static P3 Highest(int n) {
        P3 m{-1e300, -1e300, -1e300};
        for (const P3& p : builder_test::Points(n)) m = {std::max(m.x, p.x), std::max(m.y, p.y), std::max(m.z, p.z)};
        return m;
    }
};

TEST_F(FormulaTest, OrderOfOperationsFunctionsAndInvalidCases) {
    const double degree = kPi / 180;
    // Each row holds the keys, 1 for degrees or 0 for radians, x, the expected value and whether
    // an operation was invalid; an invalid operation counts as 0. The long row with neg, abs and
    // sgn works out as -3 + 2 * -1 = -5. A negative base is refused for exponents below 1, while
    // (-8) ^ 1.5 passes that test and is caught because its power is not finite.
    struct Case {
        std::string keys;
        int degrees;
        double x;
        double value;
        bool invalid;
    } cases[] = {
        {"2 + 3 * 4", 0, 0, 14, false},
        {"2 - 3 - 4", 0, 0, -5, false},
        {"2 ^ 3 ^ 2", 0, 0, 64, false},  // equal operators from the left
        {"8 / 2 / 2", 0, 0, 2, false},
        {"2 - 3 + 4", 0, 0, 3, false},
        {"2 * 3 ^ 2", 0, 0, 18, false},
        {"8 / 2 * 4", 0, 0, 16, false},
        {"( 2 + 3 ) * 4", 0, 0, 20, false},
        {"sin 90 )", 1, 0, 1, false},
        {"sin 90 )", 0, 0, std::sin(90.0), false},
        {"cos 60 )", 1, 0, std::cos(60 * degree), false},
        {"tan 90 )", 1, 0, 0, true},
        {"tan 270 )", 1, 0, 0, true},
        {"tan 91 )", 1, 0, std::tan(91 * degree), false},
        {"log 0.0000000001 )", 0, 0, 0, true},  // the argument counts as 0
        {"log 1000 )", 0, 0, 3, false},
        {"ln 0 )", 0, 0, 0, true},
        {"1 / 0.0000000001", 0, 0, 0, true},
        {"1 / 0", 0, 0, 0, true},
        {"sqr 0 - 4 )", 0, 0, 0, true},
        {"sqr 2.25 )", 0, 0, 1.5, false},
        {"( 0 - 8 ) ^ 0.5", 0, 0, 0, true},
        {"( 0 - 2 ) ^ 2", 0, 0, 4, false},
        {"( 0 - 2 ) ^ ( 0 - 1 )", 0, 0, 0, true},
        {"( 0 - 8 ) ^ 1.5", 0, 0, 0, true},  // no NaN reaches the points
        {"10 ^ 400", 0, 0, 0, true},         // nor infinity
        {"0 ^ ( 0 - 1 )", 0, 0, 0, true},
        {"floor 0 - 1.5 )", 0, 0, -2, false},
        {"ceil 0 - 1.5 )", 0, 0, -1, false},
        {"neg 3 ) + abs 0 - 2 ) * sgn 0 - 5 )", 0, 0, -5, false},
        {"sgn 0.0000000001 )", 0, 0, 0, false},
        {"x", 0, 3.25, 3.25, false},
        {"x * x - 1", 0, -4, 15, false},
    };
    for (const Case& c : cases) {
        FormulaDegrees = static_cast<std::int16_t>(c.degrees);
        const Evaluated e = Evaluate(c.keys, c.x);
        // The tolerance is relative above 1 and absolute below it, so expected values of 0 can be
        // compared too.
        EXPECT_NEAR(e.value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.keys << " deg " << c.degrees;
        EXPECT_EQ(e.invalid, c.invalid) << c.keys << " deg " << c.degrees;
    }
    FormulaDegrees = 0;
    // The step of 5/16 and the start at -7.5 are exact in binary, so x + 1.5 has no rounding and
    // plain equality may be asked for. Swapping the operands must not change a single bit.
    for (double x = -7.5; x <= 7.5; x += 0.3125) {
        const double a = Evaluate("1.5 + x", x).value;
        EXPECT_EQ(a, Evaluate("x + 1.5", x).value) << x;
        EXPECT_EQ(a, x + 1.5) << x;
    }
    // The one evaluation with a z other than 0: it shows that register 2 reaches the formula.
    EXPECT_EQ(Evaluate("x * z", 2, 3).value, 6);
}

TEST_F(FormulaTest, ShownAndStoredTexts) {
    Press("sin x ) + 2");
    EXPECT_EQ(FormulaDisplayText, "sin(x)+2");
    // The stored text has a two-digit register for each operand: 01 for x, 02 for z, and 11
    // upwards for the numbers in the order typed.
    EXPECT_EQ(FormulaInternalText, "sin(01)+11");
    // The length counts the shown text, 8 characters, not the 10 of the stored one.
    EXPECT_EQ(FormulaTextLength, 8);
    EXPECT_EQ(FormulaUsesX, 1);
    EXPECT_EQ(FormulaUsesZ, 0);
}

TEST_F(FormulaTest, KeysTheFormulaCannotTakeChangeNothing) {
    // The last column is the input state after the keys: 2 where an operand must follow, 3 inside
    // a number, 4 after a variable and 5 after a closing parenthesis. A refused key must leave the
    // state alone as well as both texts. In "1.2.3" only the second point is dropped; the 3 still
    // joins the number, which gives 1.23.
    struct Case {
        std::string keys, shown, stored;
        int state;
    } cases[] = {
        {".", "", "", 2},       // a point before any digit
        {"x 5", "x", "01", 4},  // a digit after x
        {"+", "", "", 2},       // an operator at the start
        {")", "", "", 2},       // nothing open
        {"x )", "x", "01", 4},
        {"2 (", "2", "11", 3},
        {"x + + z", "x+z", "01+02", 4},
        {"1.2.3", "1.23", "11", 3},
        {"1 + 2.5", "1+2.5", "11+12", 3},
        {"( x ) 7", "(x)", "(01)", 5},
        {"log", "log(", "log(", 2},
        {"ln", "ln(", "ln(", 2},
        {"floor", "floor(", "flr(", 2},
        {"ceil", "ceil(", "cel(", 2},
        {"x sin", "x", "01", 4},
        {"sqr ( z ) )", "sqr((z))", "sqr((02))", 5},
    };
    for (const Case& c : cases) {
        ClearFormula();
        Press(c.keys);
        EXPECT_EQ(FormulaDisplayText, c.shown) << c.keys;
        EXPECT_EQ(FormulaInternalText, c.stored) << c.keys;
        EXPECT_EQ(FormulaInputState, c.state) << c.keys;
    }
    // Keys refused because of their place are dropped silently; only the limits on length and
    // numbers queue a message.
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(FormulaTest, TheTextAndNumberLimits) {
    // 200 shown characters: every further key queues 144 line 3 and adds nothing.
    std::string keys;
    // Each round adds the two characters "x+", so 100 rounds end exactly at the limit, after an
    // operator.
    for (int i = 0; i < 100; ++i) keys += "x + ";
    Press(keys);
    ASSERT_EQ(FormulaDisplayText.size(), 200u);
    const std::string full = FormulaDisplayText;
    const std::string tooLong = MessageLine(144, 3);
    // All four keys could follow an operator, so the length is the only ground for refusing them.
    for (const char* key : {"x", "(", "sin", "7"}) {
        QueuedMessageCount = 0;
        Press(key);
        EXPECT_EQ(FormulaDisplayText, full) << key;
        EXPECT_EQ(QueuedMessageCount, 1) << key;
        EXPECT_TRUE(Queued(tooLong)) << key;
    }

    // Nineteen numbers fit in registers 11..29; the first digit of a twentieth is refused.
    ClearFormula();
    QueuedMessageCount = 0;
    keys.clear();
    // The shown text comes to 48 characters, 9 numbers of one digit and 10 of two with an operator
    // each, so the length limit plays no part here.
    for (int i = 1; i <= 19; ++i) keys += std::to_string(i) + " + ";
    Press(keys);
    // The count is the number of the last register in use, not how many there are: 10 + 19 = 29.
    ASSERT_EQ(FormulaNumberCount, 29);
    const std::string before = FormulaDisplayText, stored = FormulaInternalText;
    EXPECT_EQ(stored.substr(stored.size() - 3), "29+");
    Press("5");
    EXPECT_EQ(FormulaDisplayText, before);
    EXPECT_EQ(FormulaInternalText, stored);
    EXPECT_EQ(FormulaNumberCount, 29);
    EXPECT_TRUE(Queued(MessageLine(144, 1)));
    // A variable has its own fixed register and is still accepted when the number registers are
    // full.
    Press("x");
    EXPECT_EQ(FormulaDisplayText, before + "x");
    EXPECT_EQ(MessageLine(144, 1), "The formula holds too many numbers (at most 19).");
}

// Every operation takes a new work register, and 30..99 are 70 of them. The formula with 71
// additions can be typed in full; the refusal comes only when it is built.
TEST_F(FormulaTest, SeventyOperationsBuildSeventyOneAreRefused) {
    for (const int operations : {70, 71}) {
        ClearFormula();
        QueuedMessageCount = 0;
        std::string keys = "x";
        for (int i = 0; i < operations; ++i) keys += " + x";
        Press(keys);
        ASSERT_LT(FormulaDisplayText.size(), 200u);
        FormulaGridX = FormulaGridZ = 2;
        FormulaStart = 3;
        const int before = ObjectCount;
        Build();
        if (operations == 70) {
            ASSERT_EQ(ObjectCount, before + 1);
            // x from 3 to 4: y from 213 to 284, centred to -35.5..35.5.
            EXPECT_DOUBLE_EQ(Lowest(ObjectCount).y, -35.5);
            EXPECT_DOUBLE_EQ(Highest(ObjectCount).y, 35.5);
        } else {
            EXPECT_EQ(ObjectCount, before);
            EXPECT_TRUE(Queued(MessageLine(144, 3)));
        }
    }
}

// The expected flags come in pairs, one pair per cell, with z running within a row. The first
// triangle has 2 throughout; the second has 7 in an inner cell, 5 in the last cell of a row, 6 in
// the last row and 4 in the last cell of the grid.
TEST_F(FormulaTest, GridFacetsAndTheirEdgeFlags) {
    struct Case {
        int gx, gz;
        std::vector<int> flags;
    } cases[] = {
        {2, 2, {2, 4}},
        {3, 3, {2, 7, 2, 5, 2, 6, 2, 4}},
        {2, 3, {2, 6, 2, 4}},  // one row: the last row throughout
    };
    for (const Case& c : cases) {
        ClearFormula();
        Press("x");
        FormulaGridX = static_cast<std::int16_t>(c.gx), FormulaGridZ = static_cast<std::int16_t>(c.gz);
        const int before = ObjectCount;
        Build();
        ASSERT_EQ(ObjectCount, before + 1);
        const int n = ObjectCount;
        EXPECT_EQ(ObjectPointCount[n], c.gx * c.gz);
        ASSERT_EQ(ObjectFacetCount[n], static_cast<int>(c.flags.size()));
        EXPECT_EQ(ObjectRowCount[n], c.gx - 1);
        EXPECT_TRUE(ObjectTwoSided[n]);
        EXPECT_TRUE(builder_test::CornersInside(n));
        std::vector<int> flags;
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) flags.push_back(FacetEdgeFlags[f]);
        EXPECT_EQ(flags, c.flags) << c.gx << " x " << c.gz;
    }
    // The 2 x 2 cell of the first case: A 1, B 3, C 2 and B, D 4, C, after the points before it.
    const int n = ObjectCount - 2;
    // Facet corners are numbered over all objects and from 1, so b is the number just before the
    // object's first point. The triangles 1, 3, 2 and 3, 4, 2 run along their shared edge in
    // opposite directions, which gives both the same winding.
    const int b = ObjectFirstPoint[n] - 1, f = ObjectFirstFacet[n];
    EXPECT_EQ(std::vector<int>({FacetCornerA[f], FacetCornerB[f], FacetCornerC[f], FacetCornerA[f + 1],
                                FacetCornerB[f + 1], FacetCornerC[f + 1]}),
              std::vector<int>({b + 1, b + 3, b + 2, b + 3, b + 4, b + 2}));
}

// On the default grid x and z run from 0 to 4, so x + z runs from 0 to 8 and is centred to -4..4.
// The second point has z = 1 and lies at 1 - 4 = -3.
TEST_F(FormulaTest, PointsColumnByColumnCentred) {
    Press("x + z");
    Build();
    const int n = ObjectCount;
    ASSERT_EQ(ObjectPointCount[n], 25);
    const std::vector<P3> points = builder_test::Points(n);
    EXPECT_TRUE(builder_test::Near(points.front(), {-2, -4, -2}));
    EXPECT_TRUE(builder_test::Near(points.back(), {2, 4, 2}));
    EXPECT_TRUE(builder_test::Near(points[1], {-2, -3, -1}));  // z runs within a column
    EXPECT_TRUE(builder_test::Near(points[5], {-1, -3, -2}));
    EXPECT_TRUE(builder_test::Near(Lowest(n), {-2, -4, -2}));
    EXPECT_TRUE(builder_test::Near(Highest(n), {2, 4, 2}));
    EXPECT_DOUBLE_EQ(ObjectBox(2, n), -4);
    EXPECT_DOUBLE_EQ(ObjectBox(3, n), 4);
    EXPECT_EQ(QueuedMessageCount, 0);
    ASSERT_EQ(builder_test::NameBoxes.size(), 1u);
    EXPECT_TRUE(builder_test::NameBoxes[0].overDialog);
    EXPECT_EQ(FormulaBuildActive, 0);
}

TEST_F(FormulaTest, OpenParenthesesAreClosedAndAnIncompleteFormulaIsRefused) {
    // Two parentheses are open here, the one that came with sin and the one typed; the build must
    // close both in both texts.
    Press("sin ( x");
    Build();
    EXPECT_EQ(FormulaDisplayText, "sin((x))");
    EXPECT_EQ(FormulaInternalText, "sin((01))");
    EXPECT_EQ(FormulaOpenParens, 0);
    const int made = ObjectCount;
    // x from 0 to 4 in radians: sin(4) lowest, sin(2) highest.
    EXPECT_NEAR(Highest(made).y - Lowest(made).y, std::sin(2.0) - std::sin(4.0), 1e-12);

    // Each of these ends where an operand is still due. The build must refuse them before it
    // closes any parenthesis, or the user's text would come back changed.
    for (const char* keys : {"", "x +", "sin", "( x - ("}) {
        ClearFormula();
        QueuedMessageCount = 0;
        Press(keys);
        const std::string shown = FormulaDisplayText, stored = FormulaInternalText;
        Build();
        EXPECT_EQ(ObjectCount, made) << keys;
        EXPECT_EQ(FormulaDisplayText, shown) << keys;
        EXPECT_EQ(FormulaInternalText, stored) << keys;
        EXPECT_TRUE(Queued(MessageLine(144, 2))) << keys;
    }
}

TEST_F(FormulaTest, ASurfacePastTheWorldLimitIsScaledDown) {
    Press("x ^ 4");
    FormulaGridX = FormulaGridZ = 2;
    // With the grid of 2 and the start at 0, x takes the values 0 and 100, and 100 ^ 4 is 10^8.
    FormulaStep = 100;
    Build();
    const int n = ObjectCount;
    // y from 0 to 10^8, centred to +-5 x 10^7, the largest extent.
    const double f = (8388608.0 - 500) / 5e7;
    EXPECT_NEAR(Highest(n).y, 5e7 * f, 1e-6);
    EXPECT_NEAR(Lowest(n).y, -5e7 * f, 1e-6);
    // The factor, about 0.168, applies to all axes: x shrinks from 50 to about 8.4 although it was
    // well inside the limit, so the shape keeps its proportions.
    EXPECT_NEAR(Highest(n).x, 50 * f, 1e-9);
    EXPECT_NEAR(ObjectBox(3, n), 5e7 * f, 1e-6);
    EXPECT_TRUE(Queued(MessageLine(146, 1)));
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(FormulaTest, AnInvalidPointStillBuildsAndWarns) {
    Press("1 / x");
    // Two points lie in each column of equal x, so points 0, 2 and 4 stand for x = 0, 1 and 2.
    FormulaGridX = 3, FormulaGridZ = 2;
    FormulaStart = 0;
    Build();
    const int n = ObjectCount;
    ASSERT_EQ(ObjectPointCount[n], 6);
    // x 0 gives 0; x 1 and 2 give 1 and 0.5: centred on 0.5.
    const std::vector<P3> p = builder_test::Points(n);
    EXPECT_DOUBLE_EQ(p[0].y, -0.5);
    EXPECT_DOUBLE_EQ(p[2].y, 0.5);
    EXPECT_DOUBLE_EQ(p[4].y, 0.0);
    EXPECT_TRUE(Queued(MessageLine(145, 1)));
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(FormulaTest, ABuildLeavesTheRegistersEmptyAndTheNumberCount) {
    Press("2.5 * x + 7");
    // Two numbers occupy registers 11 and 12, and the count names the last one.
    ASSERT_EQ(FormulaNumberCount, 12);
    Build();
    EXPECT_EQ(FormulaNumberCount, 12);
    for (std::size_t r = 0; r < CalculatorRegister.size(); ++r) EXPECT_EQ(CalculatorRegister[r], 0) << r;
    // Continued after the build, the formula's next number goes to register 13.
    Press("- 1");
    // The build clears the register values but not the count; with a count that was reset, the new
    // number would take register 11, which the text already uses.
    EXPECT_EQ(FormulaInternalText, "11*01+12-13");

    // A stored text with more numbers than registers is refused before any is stored.
    ClearFormula();
    std::string shown, stored;
    for (int i = 0; i < 20; ++i)
        shown += (i ? "+" : "") + std::to_string(i + 1), stored += (i ? "+" : "") + std::string("11");
    // The texts are set directly because the keys would refuse the twentieth number. State 3 marks
    // the formula as complete, so the number check is what must stop the build.
    FormulaDisplayText = shown, FormulaInternalText = stored;
    FormulaInputState = 3;
    const int before = ObjectCount;
    QueuedMessageCount = 0;
    Build();
    EXPECT_EQ(ObjectCount, before);
    EXPECT_TRUE(Queued(MessageLine(144, 1)));
    for (double r : CalculatorRegister) EXPECT_EQ(r, 0);
}

// Seeded random key work: the checks of the fuzz target over a few thousand sequences.
TEST_F(FormulaTest, RandomKeySequencesKeepTheFormulaSound) {
    formula_fuzz::Failure.clear();
    std::uint32_t state = 20261215;
    // A fixed seed makes every run the same. The top byte is used because the low bits of such a
    // generator repeat after short periods.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    // Stops at the first failure, so its text is the one reported. A sequence has 8 to 127 bytes.
    for (int run = 0; run < 3000 && formula_fuzz::Failure.empty(); ++run) {
        std::vector<std::uint8_t> bytes(8 + next() % 120);
        for (std::uint8_t& b : bytes) b = next();
        formula_fuzz::Run(bytes.data(), bytes.size());
    }
    EXPECT_EQ(formula_fuzz::Failure, "");
}

}  // namespace

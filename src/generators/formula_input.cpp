// The formula's keys, its internal text and its evaluation.
#include "generators/formula_input.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "generators/formula_dialog.h"
#include "generators/generator_settings.h"
#include "model/builtin_tables.h"
#include "ui/messages.h"

namespace {

// Takes a formula one calculator key at a time, compiles it into register operations and runs
// them. AppendFormulaToken lets FormulaInputState decide whether a key fits and grows two texts
// side by side, one to show and one in which operands are register numbers. CompileFormula folds
// the internal text into a FormulaProgram, and RunFormulaProgram executes that on
// CalculatorRegister. Typed digits reach the shown text alone, so before evaluating, the values
// from FormulaNumbers must be put into registers 11 onwards, and x and z into 1 and 2.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Function codes: positions in FormulaFunctionNames.
enum FunctionCode : std::uint8_t {
    FnSin = 1,
    FnCos = 4,
    FnTan = 7,
    FnLog = 10,
    FnLn = 13,
    // Positions count from 1, and ln has two letters, so sqr follows at 15 rather than 16. A
    // change to the name string shifts the codes after it.
    FnSqr = 15,
    FnNeg = 18,
    FnAbs = 21,
    FnSgn = 24,
    FnFlr = 27,
    FnCel = 30
};

enum class KeyKind { Function, Open, Close, Variable, Digit, Point, Operator, None };

KeyKind KindOfKey(int key) {
    if ((key >= 0 && key <= 8) || key == FormulaKeyFloor || key == FormulaKeyCeil) return KeyKind::Function;
    switch (key) {
        case 9:
            return KeyKind::Open;
        case 10:
            return KeyKind::Close;
        case 11:
        case 12:
            return KeyKind::Variable;
        case 16:
        case 20:
        case 24:
        case 27:
        case 28:
            return KeyKind::Operator;
        case 26:
            return KeyKind::Point;
        case 13:
        case 14:
        case 15:
        case 17:
        case 18:
        case 19:
        case 21:
        case 22:
        case 23:
        case 25:
            return KeyKind::Digit;
        default:
            return KeyKind::None;
    }
}

// The key's text from the calculator table; "" when the table lacks it.
std::string KeyText(int key) {
    if (key < 0 || static_cast<std::size_t>(key) >= CalculatorFunctionName.size()) return "";
    return CalculatorFunctionName[static_cast<std::size_t>(key)];
}

// Writes a register number the way RegisterAt reads it, with a leading zero: 7 gives "07". Only 0
// to 99 survive the round trip.
std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

void ClearNumberFlags() { FormulaInNumber = FormulaPointSeen = 0; }

void AppendBoth(const std::string& shown, const std::string& internal) {
    FormulaDisplayText += shown;
    FormulaInternalText += internal;
}

void AppendFunction(int key) {
    std::string shown, internal;
    // The internal names have three letters because CompileFormula looks them up in
    // FormulaFunctionNames, which holds flr and cel; the user sees the longer words.
    if (key == FormulaKeyFloor)
        shown = "floor(", internal = "flr(";
    else if (key == FormulaKeyCeil)
        shown = "ceil(", internal = "cel(";
    else
        shown = internal = (key == 1 ? std::string("ln") : KeyText(key)) + "(";
    // A key that the table lacks leaves just "(", one character, and is dropped before either text
    // changes.
    if (shown.size() < 2) return;
    AppendBoth(shown, internal);
    // The function brought its own parenthesis, which counts like a typed one. The input state
    // stays at 2, since the argument is still to come.
    ++FormulaOpenParens;
    ClearNumberFlags();
}

void AppendDigit(int key) {
    const std::string digit = KeyText(key);
    if (digit.size() != 1) return;
    if (!FormulaInNumber) {
        // Numbers live in registers 11..29; the 20th is refused before anything is added.
        if (FormulaNumberCount >= FormulaLastNumberRegister) {
            QueueFormulaErrorMessage(1);
            return;
        }
        ++FormulaNumberCount;
        // The internal text gets the register once, at the first digit; later digits and the point
        // go to the shown text only. Typing 12.5+x gives "12.5+x" and "11+01".
        FormulaInternalText += TwoDigits(FormulaNumberCount);
        FormulaInNumber = 1;
    }
    FormulaDisplayText += digit;
    FormulaInputState = 3;
}

// The register number of two digit characters; -1 when they are not digits.
int RegisterAt(const std::string& t, std::size_t k) {
    if (k + 1 >= t.size()) return -1;
    const char a = t[k], b = t[k + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

// Each operator has its own rank, from 1 for + to 5 for ^, and 0 means no operator. The test for c
// != 0 is needed because strchr also finds the terminating zero.
int OperatorRank(char c) {
    const char* p = std::strchr(FormulaOperators, c);
    return c != 0 && p ? static_cast<int>(p - FormulaOperators) + 1 : 0;
}

double Operand(int r) {
    const double v = CalculatorRegister[static_cast<std::size_t>(r)];
    // Flattens tiny values before use, so a coordinate that repeated adding left at 3e-17 instead
    // of 0 is treated as zero, also by the division test in Binary.
    return std::fabs(v) < FormulaOperandFloor ? 0.0 : v;
}

struct Outcome {
    double value;
    bool valid;
};

Outcome Binary(char op, double a, double b) {
    switch (op) {
        case '+':
            return {a + b, true};
        case '-':
            return {a - b, true};
        case '*':
            return {a * b, true};
        case '/':
            if (b == 0) return {0, false};
            return {a / b, true};
        default:  // '^'
            // Refuses a negative base with an exponent below 1, such as (-8)^0.5. (-2)^3 passes
            // and gives -8; (-8)^1.5 passes too, but pow returns NaN, which RunFormulaProgram then
            // rejects.
            if (b < 1 && a < 0) return {0, false};
            return {std::pow(a, b), true};
    }
}

Outcome Function(int code, double a) {
    const double toRadians = FormulaDegrees == 1 ? kRadiansPerDegree : 1.0;
    switch (code) {
        case FnSin:
            return {std::sin(a * toRadians), true};
        case FnCos:
            return {std::cos(a * toRadians), true};
        case FnTan: {
            // The excluded angles are tested in degrees in both modes, so a radian argument is
            // converted for the test while tan itself uses toRadians.
            const double degrees = FormulaDegrees == 1 ? a : a * kDegreesPerRadian;
            if (degrees == 90 || degrees == 270) return {0, false};
            return {std::tan(a * toRadians), true};
        }
        case FnLog:
            if (a <= 0) return {0, false};
            return {std::log10(a), true};
        case FnLn:
            if (a <= 0) return {0, false};
            return {std::log(a), true};
        case FnSqr:
            if (a < 0) return {0, false};
            return {std::sqrt(a), true};
        case FnNeg:
            return {-a, true};
        case FnAbs:
            return {std::fabs(a), true};
        case FnSgn:
            // The difference of two comparisons gives 1, 0 or -1: for -3 it is 0 - 1 = -1.
            return {static_cast<double>((a > 0) - (a < 0)), true};
        case FnFlr:
            return {std::floor(a), true};
        default:  // FnCel
            return {std::ceil(a), true};
    }
}

// Finding a name in the joined string is not enough, because a match can straddle two names: "inc"
// is found at position 2, across sin and cos, and is refused here.
bool KnownFunction(std::size_t position) {
    switch (position) {
        case FnSin:
        case FnCos:
        case FnTan:
        case FnLog:
        case FnLn:
        case FnSqr:
        case FnNeg:
        case FnAbs:
        case FnSgn:
        case FnFlr:
        case FnCel:
            return true;
        default:
            return false;
    }
}

// The innermost group's operator at k (s..e the group): its operation, written over the
// five characters of operand, operator and operand.
bool RewriteOperation(std::string& t, std::size_t s, std::size_t e, std::size_t k, int dest, FormulaProgram& p) {
    // Two characters must stand on either side of the operator within the group. The check also
    // keeps k - 2 from wrapping below zero.
    if (k < s + 2 || k + 2 > e) return false;
    const int a = RegisterAt(t, k - 2), b = RegisterAt(t, k + 1);
    if (a < 0 || b < 0) return false;
    p.operations.push_back(
        {t[k], 0, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(dest)});
    // In "(11+01)" with dest 30, the operator is at index 3 and the text becomes "(30)". The
    // parentheses stay and are dealt with in a later pass.
    t.replace(k - 2, 5, TwoDigits(dest));
    return true;
}

// A group that is a single operand: its parentheses go; a function name in front of it
// becomes the group's operation. Returns false on a text that is not well formed.
bool RewriteOperand(std::string& t, std::size_t s, std::size_t e, int& dest, FormulaProgram& p) {
    if (e + 1 != s + 2 || RegisterAt(t, s) < 0) return false;
    const int a = RegisterAt(t, s);
    // The closing parenthesis goes first, so that the index of the opening one is still right.
    t.erase(e + 1, 1);
    t.erase(s - 1, 1);
    const std::size_t at = s - 1;  // the operand's place now
    std::size_t name = at;
    while (name > 0 && t[name - 1] >= 'a' && t[name - 1] <= 'z') --name;
    // Plain parentheses cost no operation and no work register.
    if (name == at) return true;
    const std::string fn = t.substr(name, at - name);
    const std::size_t found = std::string_view(FormulaFunctionNames).find(fn);
    if (found == std::string_view::npos || !KnownFunction(found + 1)) return false;
    if (dest > FormulaLastWorkRegister) return false;
    p.operations.push_back(
        {'f', static_cast<std::uint8_t>(found + 1), static_cast<std::uint8_t>(a), 0, static_cast<std::uint8_t>(dest)});
    // "(sin(01))" has become "(sin01)" by now; name and operand together are replaced by the
    // result register, giving "(30)" when dest is 30.
    t.replace(name, at + 2 - name, TwoDigits(dest));
    ++dest;
    return true;
}

}  // namespace

void ClearFormula() {
    FormulaDisplayText.clear();
    FormulaInternalText.clear();
    FormulaTextLength = 0;
    FormulaInputState = 2;
    FormulaOpenParens = 0;
    // One below the first number register, so the next number typed gets 11.
    FormulaNumberCount = 10;
    FormulaPointSeen = FormulaInNumber = 0;
    FormulaUsesX = FormulaUsesZ = 0;
    for (double& r : CalculatorRegister) r = 0;
}

void CloseFormulaParentheses() {
    for (; FormulaOpenParens > 0; --FormulaOpenParens) AppendBoth(")", ")");
    // State 5 is set even when nothing was open. After a build the formula can therefore be
    // continued with an operator, but not with more digits.
    FormulaInputState = 5;
    ClearNumberFlags();
    FormulaTextLength = static_cast<std::int16_t>(FormulaDisplayText.size());
}

void AppendFormulaToken(int key) {
    // The length is tested before the key is added, so the text can end up past the limit:
    // "floor(" typed at 199 characters makes 205.
    if (FormulaTextLength >= FormulaTextLimit) {
        QueueFormulaErrorMessage(3);
        return;
    }
    const std::uint8_t state = FormulaInputState;
    const bool afterOperand = state == 3 || state == 4 || state == 5;
    switch (KindOfKey(key)) {
        case KeyKind::Function:
            if (state == 2) AppendFunction(key);
            break;
        case KeyKind::Open:
            if (state != 2) break;
            AppendBoth("(", "(");
            ++FormulaOpenParens;
            ClearNumberFlags();
            break;
        case KeyKind::Close:
            // Requiring an operand before ")" keeps empty groups such as "()" out of the formula.
            if (FormulaOpenParens == 0 || !afterOperand) break;
            AppendBoth(")", ")");
            --FormulaOpenParens;
            FormulaInputState = 5;
            ClearNumberFlags();
            break;
        case KeyKind::Variable:
            // A variable is taken only where an operand is due, so 2x has to be typed as 2*x.
            if (state != 2) break;
            AppendBoth(key == 11 ? "x" : "z", key == 11 ? "01" : "02");
            (key == 11 ? FormulaUsesX : FormulaUsesZ) = 1;
            FormulaInputState = 4;
            ClearNumberFlags();
            break;
        case KeyKind::Digit:
            if (state == 2 || state == 3) AppendDigit(key);
            break;
        case KeyKind::Point:
            if (state != 3 || FormulaPointSeen) break;
            FormulaDisplayText += ".";
            FormulaPointSeen = 1;
            break;
        case KeyKind::Operator: {
            const std::string op = KeyText(key);
            // Operators need an operand before them, so there is no leading minus; the neg
            // function takes its place.
            if (!afterOperand || op.size() != 1) break;
            AppendBoth(op, op);
            FormulaInputState = 2;
            ClearNumberFlags();
            break;
        }
        case KeyKind::None:
            break;
    }
    FormulaTextLength = static_cast<std::int16_t>(FormulaDisplayText.size());
    ShowFormula();
}

FormulaCompileResult CompileFormula(const std::string& internal, FormulaProgram& program) {
    program.operations.clear();
    program.result = 0;
    std::string t = "(" + internal + ")";
    int dest = FormulaFirstWorkRegister;
    // Each pass shortens the text by at least two characters, so the loop ends. For "(11+01*12)"
    // the steps are "(11+30)", "(31)" and "31", and register 31 is the result. An empty formula
    // gives "()", which skips the loop and fails at RegisterAt below.
    while (t.size() != 2) {
        const std::size_t close = t.find(')');
        if (close == std::string::npos || close < 2) return FormulaCompileResult::Malformed;
        const std::size_t e = close - 1;
        // The last "(" before the first ")" bounds a group that contains no other group.
        const std::size_t open = t.rfind('(', e);
        if (open == std::string::npos) return FormulaCompileResult::Malformed;
        const std::size_t s = open + 1;
        if (s > e) return FormulaCompileResult::Malformed;
        std::size_t k = 0;
        int rank = 0;
        // Picks the highest rank and, because the comparison is strict, the leftmost among equals:
        // 11-12-13 is worked out as (11-12)-13, and 2^3^2 as (2^3)^2 = 64.
        for (std::size_t i = s; i <= e; ++i)
            if (OperatorRank(t[i]) > rank) rank = OperatorRank(t[i]), k = i;
        const std::size_t before = program.operations.size();
        if (rank > 0) {
            if (dest > FormulaLastWorkRegister) return FormulaCompileResult::TooManyOperations;
            if (!RewriteOperation(t, s, e, k, dest, program)) return FormulaCompileResult::Malformed;
            ++dest;
        } else if (!RewriteOperand(t, s, e, dest, program)) {
            // RewriteOperand returns just false, so running out of registers is recognised by dest
            // being past 99 with no operation added.
            return dest > FormulaLastWorkRegister && program.operations.size() == before
                       ? FormulaCompileResult::TooManyOperations
                       : FormulaCompileResult::Malformed;
        }
    }
    const int result = RegisterAt(t, 0);
    if (result < 0) return FormulaCompileResult::Malformed;
    program.result = static_cast<std::uint8_t>(result);
    return FormulaCompileResult::Ok;
}

double RunFormulaProgram(const FormulaProgram& program) {
    // Register numbers in a program have two digits, so a table that reaches index 99 makes the
    // unchecked accesses below valid.
    if (CalculatorRegister.size() <= FormulaLastWorkRegister) return 0;
    double* r = CalculatorRegister.data();
    for (const FormulaOperation& o : program.operations) {
        const double a = Operand(o.a);
        const Outcome out = o.op == 'f' ? Function(o.function, a) : Binary(o.op, a, Operand(o.b));
        const bool valid = out.valid && std::isfinite(out.value);
        // An invalid step does not stop the run: 1/0+5 yields 5 and leaves the state set. Nothing
        // here resets it, so one bad point marks the whole build until the caller clears it.
        if (!valid) MessageState = FormulaInvalidState;
        r[o.dest] = valid ? out.value : 0.0;
    }
    return r[program.result];
}

double EvaluateFormula() {
    static FormulaProgram program;
    static std::string compiled;
    static bool usable = false;
    // The compiled program is kept between calls and rebuilt only when the internal text differs.
    // A text that failed is compiled again on each call.
    if (!usable || compiled != FormulaInternalText) {
        compiled = FormulaInternalText;
        usable = CompileFormula(compiled, program) == FormulaCompileResult::Ok;
    }
    return usable ? RunFormulaProgram(program) : 0.0;
}

std::vector<double> FormulaNumbers(const std::string& display) {
    std::vector<double> numbers;
    const std::size_t n = display.size();
    auto inNumber = [&](std::size_t i) { return (display[i] >= '0' && display[i] <= '9') || display[i] == '.'; };
    for (std::size_t i = 0; i < n; ++i) {
        if (!inNumber(i)) continue;
        std::size_t j = i;
        while (j < n && inNumber(j)) ++j;
        // The leading number of the run: digits with at most one point.
        std::size_t end = i;
        bool point = false;
        while (end < j && (display[end] != '.' || !point)) point = point || display[end] == '.', ++end;
        double value = 0;
        const auto parsed = std::from_chars(display.data() + i, display.data() + end, value);
        // A run that cannot be parsed still adds an entry, so that later numbers keep their place
        // and match their registers.
        if (parsed.ec != std::errc()) value = 0;
        numbers.push_back(value);
        i = j;  // the character that ends the run goes with it
    }
    return numbers;
}

#pragma once
// The formula of the formula surface, y = f(x, z): entered with calculator keys only, under an
// input state machine that admits only well-formed formulas, and held twice, as the text shown
// and as an internal text whose operands are two-digit register numbers ("01" x, "02" z, "11"
// onwards the numbers). The evaluator rewrites the internal text, innermost group first, one
// operation at a time; a build turns that rewriting into a list of register operations once
// and runs the list for every point.
#include <cstdint>
#include <string>
#include <vector>

// ---- The formula, kept while the program runs (cleared at start-up and by the clear key) ----
inline std::string FormulaDisplayText;      // function names with "(", digits, ".", operators, x, z, parentheses
inline std::string FormulaInternalText;     // the same with each operand a two-digit register number
inline std::int16_t FormulaTextLength = 0;  // length of FormulaDisplayText
// 2 operand expected (start, after an operator, "(" or a function), 3 inside a number, 4 after
// x or z, 5 after ")".
inline std::uint8_t FormulaInputState = 2;
inline std::uint8_t FormulaOpenParens = 0;    // opened and not yet closed (function parentheses too)
inline std::uint8_t FormulaInNumber = 0;      // a number is being typed and already has its register
inline std::uint8_t FormulaPointSeen = 0;     // the number being typed has its decimal point
inline std::int16_t FormulaNumberCount = 10;  // register of the last number typed (10: none yet)
inline std::uint8_t FormulaUsesX = 0, FormulaUsesZ = 0;
inline std::int16_t FormulaDegrees = 0;  // sin, cos and tan take degrees (1) or radians (0)

inline constexpr const char* FormulaOperators = "+-*/^";
inline constexpr const char* FormulaFunctionNames = "sincostanloglnsqrnegabssgnflrcel";
inline constexpr int FormulaTextLimit = 200;          // shown characters after which no key is taken
inline constexpr int FormulaLastNumberRegister = 29;  // numbers go to registers 11..29 (19 numbers)
inline constexpr int FormulaFirstWorkRegister = 30;   // intermediate results 30..99
inline constexpr int FormulaLastWorkRegister = 99;
inline constexpr double FormulaOperandFloor = 1e-9;  // smaller magnitudes count as 0
// MessageState after an invalid operation (division by zero, a root or logarithm out of range,
// tan at 90 or 270 degrees, a result that is not a finite number).
inline constexpr std::uint32_t FormulaInvalidState = 15;

// Calculator keys: 0..8 the functions log, ln, sqr, sin, cos, tan, neg, abs, sgn; 9 "(", 10 ")",
// 11 x, 12 z, the digits 13..15, 17..19, 21..23, 25, 26 ".", the operators 16 "/", 20 "*",
// 24 "+", 27 "^", 28 "-"; 42 floor, 43 ceiling.
inline constexpr int FormulaKeyFloor = 42, FormulaKeyCeil = 43;

// Empties both texts and every register; the formula expects its first operand.
void ClearFormula();
// Applies one calculator key; a key the formula cannot take at this point changes nothing. At
// FormulaTextLimit shown characters every key queues message 144 line 3; the digit that would
// start a 20th number queues 144 line 1. Shows the formula.
void AppendFormulaToken(int key);
// Closes every open parenthesis as the ")" key does.
void CloseFormulaParentheses();

// ---- Evaluation ----
// One register operation: dest = op(a, b) for an operator ('+', '-', '*', '/', '^'), or
// dest = function(a) for a function, whose code is its position in FormulaFunctionNames.
struct FormulaOperation {
    char op;  // operator character, or 'f' for a function
    std::uint8_t function;
    std::uint8_t a, b, dest;
};

struct FormulaProgram {
    std::vector<FormulaOperation> operations;
    std::uint8_t result = 0;  // the register holding the value at the end
};

enum class FormulaCompileResult { Ok, TooManyOperations, Malformed };

// Turns "(" + internal + ")" into the operations the rewriting performs, in its order. Any
// text is safe: a text that is not a well-formed internal formula gives Malformed, one that
// needs more intermediate registers than 30..99 gives TooManyOperations.
FormulaCompileResult CompileFormula(const std::string& internal, FormulaProgram& program);
// Runs the program on CalculatorRegister; an invalid operation gives 0 and sets MessageState 15.
double RunFormulaProgram(const FormulaProgram& program);
// The value of the whole formula, "(" + FormulaInternalText + ")", with the registers as they
// are (1 = x, 2 = z, 11.. the numbers). A formula that cannot be evaluated gives 0.
double EvaluateFormula();

// The numbers of the shown formula in order of appearance.
std::vector<double> FormulaNumbers(const std::string& display);

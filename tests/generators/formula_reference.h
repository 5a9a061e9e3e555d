#pragma once
// The formula evaluator in its literal form, for the tests and the fuzz target: the internal
// text "(" + formula + ")" is rewritten step by step, innermost group first, every operation
// computed at once and written back as a new two-digit register, until one register remains.
// The program evaluates through a compiled list of register operations instead; both must give
// the same values bit for bit.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace formula_reference {

struct Result {
    double value = 0;
    bool invalid = false;  // some operation was invalid (its result was taken as 0)
    bool refused = false;  // more than the work registers 30..99 would be needed, or a bad text
};

inline int Reg(const std::string& t, std::size_t at) { return std::atoi(t.substr(at, 2).c_str()); }

inline std::string Two(int r) {
    return std::string(1, static_cast<char>('0' + r / 10)) + static_cast<char>('0' + r % 10);
}

// registers: 101 values (1 x, 2 z, 11.. the numbers); the work registers are written into it.
inline Result Evaluate(const std::string& internal, std::vector<double>& registers, bool degrees) {
    Result out;
    const std::string ops = "+-*/^";
    const std::string names = "sincostanloglnsqrnegabssgnflrcel";
    auto operand = [&](int r) { return std::fabs(registers[r]) < 1e-9 ? 0.0 : registers[r]; };
    auto store = [&](int r, double v, bool ok) {
        if (!ok || !std::isfinite(v)) out.invalid = true, v = 0;
        registers[r] = v;
    };
    std::string t = "(" + internal + ")";
    int r = 30;
    while (t.size() != 2) {
        const std::size_t close = t.find(')');
        if (close == std::string::npos || close < 2) return out.refused = true, out;
        const std::size_t e = close - 1;
        const std::size_t open = t.rfind('(', e);
        if (open == std::string::npos) return out.refused = true, out;
        const std::size_t s = open + 1;
        std::size_t k = std::string::npos;
        int rank = 0;
        for (std::size_t i = s; i <= e; ++i) {
            const std::size_t p = ops.find(t[i]);
            if (p != std::string::npos && static_cast<int>(p) + 1 > rank) rank = static_cast<int>(p) + 1, k = i;
        }
        if (k != std::string::npos) {
            if (r > 99) return out.refused = true, out;
            const double a = operand(Reg(t, k - 2)), b = operand(Reg(t, k + 1));
            double v = 0;
            bool ok = true;
            switch (t[k]) {
                case '+':
                    v = a + b;
                    break;
                case '-':
                    v = a - b;
                    break;
                case '*':
                    v = a * b;
                    break;
                case '/':
                    ok = b != 0;
                    v = ok ? a / b : 0;
                    break;
                default:
                    ok = !(b < 1 && a < 0);
                    v = ok ? std::pow(a, b) : 0;
                    break;
            }
            store(r, v, ok);
            t = t.substr(0, k - 2) + Two(r) + t.substr(k + 3);
            ++r;
            continue;
        }
        // A single operand: the group's parentheses go, then a function in front of it acts.
        t = t.substr(0, s - 1) + t.substr(s, 2) + t.substr(e + 2);
        std::size_t name = s - 1;
        while (name > 0 && t[name - 1] >= 'a' && t[name - 1] <= 'z') --name;
        if (name == s - 1) continue;
        if (r > 99) return out.refused = true, out;
        const std::size_t fn = names.find(t.substr(name, s - 1 - name)) + 1;
        const double a = operand(Reg(t, s - 1));
        const double rad = degrees ? a * 0.017453292519943295 : a;
        double v = 0;
        bool ok = true;
        switch (fn) {
            case 1:
                v = std::sin(rad);
                break;
            case 4:
                v = std::cos(rad);
                break;
            case 7: {
                const double d = degrees ? a : a * 57.29577951308232;
                ok = d != 90 && d != 270;
                v = ok ? std::tan(rad) : 0;
                break;
            }
            case 10:
                ok = a > 0;
                v = ok ? std::log10(a) : 0;
                break;
            case 13:
                ok = a > 0;
                v = ok ? std::log(a) : 0;
                break;
            case 15:
                ok = a >= 0;
                v = ok ? std::sqrt(a) : 0;
                break;
            case 18:
                v = -a;
                break;
            case 21:
                v = std::fabs(a);
                break;
            case 24:
                v = a > 0 ? 1 : a < 0 ? -1 : 0;
                break;
            case 27:
                v = std::floor(a);
                break;
            case 30:
                v = std::ceil(a);
                break;
            default:
                return out.refused = true, out;
        }
        store(r, v, ok);
        t = t.substr(0, name) + Two(r) + t.substr(s + 1);
        ++r;
    }
    out.value = registers[Reg(t, 0)];
    return out;
}

}  // namespace formula_reference

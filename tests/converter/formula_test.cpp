// Column formulas: the pocket-calculator semantics, the stack and the error messages.
#include "Rohwand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rohwand {
namespace {

// Checks the two steps of a column formula: parse turns the text into a formula or an error
// message, and evaluate computes the formula from the elements and row times in a Values.
// evaluate_once joins both for the result table, which uses a new Values per row. Values also
// keeps the evaluation stack, and one test depends on this by evaluating two formulas on the same
// object. The error table looks at parse alone.
constexpr double inf = std::numeric_limits<double>::infinity();

// One row of the result table. td works with the difference between aktzeit and altzeit, in
// seconds; a tolerance of 0 asks for exact equality.
struct FormulaCase {
    const char* formula;
    std::vector<std::pair<int, double>> x;   // X elements set before the evaluation
    std::int64_t aktzeit;
    std::int64_t altzeit;
    double expected;                         // NaN: the result must be a NaN
    double tolerance;
};

double evaluate_once(const FormulaCase& row, Values& v) {
    for (auto [i, value] : row.x) v.X[static_cast<std::size_t>(i)] = value;
    v.aktzeit = row.aktzeit;
    v.altzeit = row.altzeit;
    const ParseResult parsed = parse(row.formula, "T");
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns double.
    EXPECT_EQ(parsed.error, "") << row.formula;
    return evaluate(parsed.formula, v);
}

// Operators have no precedence: 2+3*4 is (2+3)*4 = 20. td divides the time difference by its
// operand, so td(60) with the times 1200 and 600 gives 600/60 = 10. In X1+X2X3 the "+" applies to
// both operands that follow: 1+2+3 = 6.
TEST(Formula, Results) {
    const double nan = std::nan("");
    const FormulaCase rows[] = {
        {"2+3*4", {}, 0, 0, 20, 0},                     // strictly left to right
        {"2+(3*4)", {}, 0, 0, 14, 0},
        {"-5", {}, 0, 0, -5, 0},                        // level 0 starts at 0
        {"2*-3", {}, 0, 0, -1, 0},                      // "-" replaces "*"
        {"10/4", {}, 0, 0, 2.5, 0},
        {"X1/0", {{1, 1}}, 0, 0, inf, 0},
        {"0/0", {}, 0, 0, nan, 0},
        {"sqrt(-1)", {}, 0, 0, nan, 0},
        {"log(0)", {}, 0, 0, -inf, 0},
        {"sqrt(16)+1", {}, 0, 0, 5, 0},
        {"sin(pi/2)", {}, 0, 0, 1, 1e-15},
        {"cos(0)*2", {}, 0, 0, 2, 0},
        {"log10(1000)", {}, 0, 0, 3, 0},
        {"log(exp(2))", {}, 0, 0, 2, 1e-15},
        {"X+1", {}, 0, 0, 1, 0},                        // no digits: X0, always 0
        {"X12", {{12, 7.25}}, 0, 0, 7.25, 0},
        {"2pi", {}, 0, 0, 3.141592654, 0},              // the second operand replaces the first
        {"X1+X2X3", {{1, 1}, {2, 2}, {3, 3}}, 0, 0, 6, 0},   // "+" stays pending
        {"sqrt9)", {}, 0, 0, 3, 0},                     // a function without parenthesis, closed by ")"
        {"td(1)", {}, 1700000000, 0, 1700000000, 0},    // first row: the row time itself
        {"td(60)", {}, 1200, 600, 10, 0},
        {"td(2*3)", {}, 60, 0, 90, 0},                  // operands land on the td level: (60/2)*3
        {"sin(td(1))", {}, 3, 1, std::sin(2.0), 0},
        {"(X3-Z3)/td(1)", {{3, 10}}, 102, 100, 5, 0},
        {"1e-3*1000", {}, 0, 0, 1, 0},                  // numbers as strtod reads them
        {"0x10", {}, 0, 0, 16, 0},
        {"1e400", {}, 0, 0, inf, 0},
    };
    for (const FormulaCase& row : rows) {
        // New for each row, so that neither elements nor stack contents reach the next formula.
        Values v;
        const double got = evaluate_once(row, v);
        // A NaN is unequal to everything, itself included, so it needs its own check. Infinities
        // compare exactly.
        if (std::isnan(row.expected))
            EXPECT_TRUE(std::isnan(got)) << row.formula;
        else if (row.tolerance == 0)
            EXPECT_EQ(got, row.expected) << row.formula;
        else
            EXPECT_NEAR(got, row.expected, row.tolerance) << row.formula;
    }
}

TEST(Formula, ReadsYAndZ) {
    Values v;
    v.X[1] = 1;
    v.Y[2] = 5;
    v.Z[4] = 3;
    // Left to right again: (5+1)*3 = 18, where the usual precedence would give 8.
    EXPECT_EQ(evaluate(parse("Y2+X1*Z4", "T").formula, v), 18);
}

TEST(Formula, AFunctionLevelStartsFromWhatItsSlotLastHeld) {
    // The stack lives across evaluations: "sin+3)" adds 3 to level 1's old value.
    Values v;
    // Leaves 7 in the slot of level 1, from which the next formula goes on: 7+3 = 10. Both calls
    // need the same v and this order. The expected 10 is the plain sum, with no sine taken.
    evaluate(parse("(7)", "T").formula, v);
    EXPECT_EQ(evaluate(parse("sin+3)", "T").formula, v), 10);
}

// The line break is part of each message: in front for a missing ")", at the end for a missing
// "(", and absent for an unknown function. That last message quotes the formula from where parsing
// stopped, so X1*foo(2) reports foo(2).
TEST(Formula, ErrorMessages) {
    struct Row {
        std::string formula;
        const char* message;
    };
    const Row rows[] = {
        {"(X1", "\n Syntaxfehler Spalte Temp: ) fehlt!"},
        {"sin(1", "\n Syntaxfehler Spalte Temp: ) fehlt!"},
        {"X1)", "Syntaxfehler Spalte Temp: ( fehlt!\n"},
        {"td(td(1))", "Syntaxfehler Spalte Temp: ( fehlt!\n"},   // the first ")" closes both td levels
        {"", "Spalte Temp: unbekannte Funktion "},
        {"x1", "Spalte Temp: unbekannte Funktion x1"},
        {".5", "Spalte Temp: unbekannte Funktion .5"},
        {"X1+\t2", "Spalte Temp: unbekannte Funktion \t2"},
        {"X1*foo(2)", "Spalte Temp: unbekannte Funktion foo(2)"},
        {"X1024", "Syntaxfehler Spalte Temp: Index gr\xC3\xB6\xC3\x9F" "er als 1023 in X1024!\n"},
        {"Z99999999999999999999", "Syntaxfehler Spalte Temp: Index gr\xC3\xB6\xC3\x9F" "er als 1023 in Z99999999999999999999!\n"},
        {"X1*td", "Syntaxfehler Spalte Temp: td ohne Klammer am Formelende!\n"},
        {std::string(100, '(') + "1" + std::string(100, ')'), "Syntaxfehler Spalte Temp: mehr als 99 Klammerebenen!\n"},
        {std::string(99, '(') + "sin(1)" + std::string(99, ')'), "Syntaxfehler Spalte Temp: mehr als 99 Klammerebenen!\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(parse(row.formula, "Temp").error, row.message) << row.formula;
}

// The deepest nesting and the highest index that pass; ErrorMessages has the refusals one step
// further. A function's parenthesis counts as a level, so sin(1) inside 99 pairs is too deep.
TEST(Formula, NinetyNineLevelsAndIndex1023Fit) {
    Values v;
    v.X[1023] = 4;
    const ParseResult deep = parse(std::string(99, '(') + "X1023" + std::string(99, ')'), "T");
    ASSERT_EQ(deep.error, "");
    EXPECT_EQ(evaluate(deep.formula, v), 4);
}

}  // namespace
}  // namespace rohwand

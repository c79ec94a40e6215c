/*
 * Pins the results, error texts and size rules of Matrix, comparing doubles exactly and not within
 * a tolerance. Products are held against a plain triple loop on inputs chosen so that another
 * order of additions would change the last bits. A faster multiplication may therefore rearrange
 * its loops only as long as each element's sum is still added up in the same order.
 */
#include "controller/Matrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Runs the call and returns the text of the std::invalid_argument it throws,
// or "no exception".
template <typename Call>
std::string ThrownText(Call call)
{
    // Another exception type is not caught here; it leaves the function and fails the test.
    try
    {
        call();
    }
    catch (const std::invalid_argument& e)
    {
        return e.what();
    }
    return "no exception";
}

const std::string kEmpty = "Size of array must be greater than 0.";
const std::string kDimension = "Matrix dimension must be the same.";
const std::string kDot = "Vector dot product not compatible.";

// The textbook triple loop, as the reference every product must equal bit for bit.
Matrix NaiveProduct(const Matrix& a, const Matrix& b)
{
    // Expects a.Columns() to equal b.Rows(), as the inner loop runs over the rows of b. Each sum
    // starts at 0.0 and adds in ascending l; floating-point addition is not associative, so that
    // order is part of the result.
    Matrix result(a.Rows(), b.Columns());
    for (int i = 0; i < a.Rows(); ++i)
        for (int k = 0; k < b.Columns(); ++k)
        {
            double sum = 0.0;
            for (int l = 0; l < b.Rows(); ++l)
                sum += a.Get(i, l) * b.Get(l, k);
            result.Set(i, k, sum);
        }
    return result;
}

// A deterministic matrix whose elements span several magnitudes, so that a
// changed summation order would show in the last bits.
Matrix Awkward(int rows, int columns, double seed)
{
    Matrix m(rows, columns);
    double x = seed;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            x = x * 1.6180339887 + 0.7071067811;
            // Keeps the fractional part, so x stays between 0 and 1: a seed of 0.1 gives 0.869,
            // then 2.113, which becomes 0.113.
            x -= static_cast<long long>(x);
            // Subtracting 0.5 gives both signs, and the two factors put large values beside tiny
            // ones, whose low bits survive or vanish depending on the order of adding.
            m.Set(i, j, (x - 0.5) * ((i + j) % 3 == 0 ? 1e6 : 1e-3));
        }
    return m;
}

} // namespace

TEST(Matrix, SizeErrorsCarryTheirTexts)
{
    const Matrix a2x3({{1, 2, 3}, {4, 5, 6}});
    const Matrix row3({{1, 2, 3}});
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string text;
    };
    // Powers of an empty matrix throw even for exponent 1, so the size check has to come before
    // the shortcut that returns the matrix itself.
    const Case cases[] = {
        {"no rows", [] { Matrix m(std::vector<std::vector<double>>{}); }, kEmpty},
        {"empty first row", [] { Matrix m(std::vector<std::vector<double>>{{}, {1.0}}); }, kEmpty},
        {"ragged rows", [] { Matrix m(std::vector<std::vector<double>>{{1.0, 2.0}, {3.0}}); }, kDimension},
        {"2x3 times 2x3", [&] { (void)(a2x3 * a2x3); }, kDimension},
        {"sum of 2x3 and 3x2", [&] { (void)(a2x3 + a2x3.Transpose()); }, kDimension},
        {"add in place 1x3 to 2x3", [&] { Matrix m = a2x3; m += row3; }, kDimension},
        {"dot of two row vectors", [&] { (void)row3.Dot(row3); }, kDot},
        {"dot of 2x3 with column", [&] { (void)a2x3.Dot(row3.Transpose()); }, kDot},
        {"dot with 3x2", [&] { (void)row3.Dot(a2x3.Transpose()); }, kDot},
        {"power of 0x0", [] { (void)Matrix(0, 0).Power(2); }, kEmpty},
        {"power(1) of 0x0", [] { (void)Matrix(0, 0).Power(1); }, kEmpty},
        {"sum of powers of 3x0", [] { (void)Matrix(3, 0).SumOfPowers(2); }, kEmpty},
        {"scaled 0x4", [] { (void)Matrix(0, 4).Scaled(2.0); }, kEmpty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThrownText(c.call), c.text) << c.what;
}

TEST(Matrix, ProductShapeAndValues)
{
    const Matrix a({{1, 2, 3}, {4, 5, 6}});
    const Matrix b({{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}});
    const Matrix p = a * b;
    EXPECT_EQ(p.Rows(), 2);
    EXPECT_EQ(p.Columns(), 4);
    EXPECT_EQ(p, Matrix({{1, 2, 3, 20}, {4, 5, 6, 47}}));
}

TEST(Matrix, ProductKeepsTheTextbookSummationOrder)
{
    // 140 x 140 is the largest size a loop uses.
    for (int n : {1, 7, 20, 140})
    {
        const Matrix a = Awkward(n, n, 0.1);
        const Matrix b = Awkward(n, n, 0.2);
        EXPECT_EQ(a * b, NaiveProduct(a, b)) << n;
    }
    const Matrix row = Awkward(1, 140, 0.3);
    const Matrix column = Awkward(140, 1, 0.4);
    EXPECT_EQ(row * column, NaiveProduct(row, column));
    double sum = 0.0;
    for (int i = 0; i < 140; ++i)
        sum += row.Get(0, i) * column.Get(i, 0);
    EXPECT_EQ(row.Dot(column), sum);
}

TEST(Matrix, DotOfVectors)
{
    EXPECT_EQ(Matrix({{1, 2, 3}}).Dot(Matrix({{4}, {5}, {6}})), 32.0);
    // An empty sum is 0: a 1x0 and a 0x1 vector are a compatible pair, not an error.
    EXPECT_EQ(Matrix(1, 0).Dot(Matrix(0, 1)), 0.0);
}

TEST(Matrix, PowersAndSumsOfPowers)
{
    const Matrix a({{1, 1}, {0, 2}});
    // An exponent below 2 returns the matrix unchanged; 0 does not give the identity.
    for (int n : {1, 0, -3})
    {
        EXPECT_EQ(a.Power(n), a) << n;
        EXPECT_EQ(a.SumOfPowers(n), a) << n;
    }
    const Matrix a2 = a * a;
    const Matrix a3 = a2 * a;
    EXPECT_EQ(a.Power(3), a3);
    EXPECT_EQ(a3, Matrix({{1, 7}, {0, 8}}));
    EXPECT_EQ(a.SumOfPowers(3), (a + a2) + a3);
}

TEST(Matrix, ElementwiseOperations)
{
    Matrix a({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(a.Transpose(), Matrix({{1, 4}, {2, 5}, {3, 6}}));
    EXPECT_EQ(a.Scaled(-0.5), Matrix({{-0.5, -1, -1.5}, {-2, -2.5, -3}}));
    EXPECT_EQ(a + a, a.Scaled(2.0));

    const Matrix returned = (a += Matrix({{1, 1, 1}, {1, 1, 1}}));
    EXPECT_EQ(a, Matrix({{2, 3, 4}, {5, 6, 7}}));
    EXPECT_EQ(returned, a);

    EXPECT_EQ(a.Set(1, 2, 9.5), 9.5);
    EXPECT_EQ(a.Get(1, 2), 9.5);
    a.Fill(0.25);
    EXPECT_EQ(a, Matrix({{0.25, 0.25, 0.25}, {0.25, 0.25, 0.25}}));
}

TEST(Matrix, AssignKeepsTheSizeAndRefusesAnother)
{
    Matrix target({{1, 2}, {3, 4}});
    target.Assign(Matrix({{5, 6}, {7, 8}}));
    EXPECT_EQ(target, Matrix({{5, 6}, {7, 8}}));

    // The refused call must leave the old elements in place, which the next line checks.
    EXPECT_EQ(ThrownText([&] { target.Assign(Matrix(2, 3)); }), kDimension);
    EXPECT_EQ(target, Matrix({{5, 6}, {7, 8}}));

    // A whole-value assignment replaces the size.
    target = Matrix(1, 3);
    EXPECT_EQ(target.Rows(), 1);
    EXPECT_EQ(target.Columns(), 3);
}

TEST(Matrix, MovedFromMatrixIsEmpty)
{
    Matrix source({{1, 2}, {3, 4}});
    Matrix taken(std::move(source));
    EXPECT_EQ(taken, Matrix({{1, 2}, {3, 4}}));
    // The sizes must drop to 0 along with the elements, or the source would claim elements it has
    // given away.
    EXPECT_EQ(source.Rows(), 0); // NOLINT(bugprone-use-after-move): checking the moved-from state
    EXPECT_EQ(source.Columns(), 0);
}

#ifndef NDEBUG
// Built only without NDEBUG, because assert expands to nothing when that is defined and the
// expected death would not occur.
TEST(MatrixDeathTest, IndexOutsideTheMatrixAsserts)
{
    // The threadsafe style runs the test program anew for the checked statement instead of
    // carrying on from a fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Matrix m(2, 2);
    // The pattern is a regular expression searched for in the error output, so the brackets of the
    // asserted condition are escaped.
    EXPECT_DEATH((void)m.Get(2, 0), "\\(row >= 0\\) && \\(row < R\\) && \\(column >= 0\\) && \\(column < C\\)");
    Matrix w(2, 2);
    EXPECT_DEATH(w.Set(0, -1, 1.0), "row >= 0");
}
#endif

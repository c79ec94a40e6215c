// Generates src/controller/InitialModelTable.cpp: the 1711 unit-gain initial
// models of a loop. Each row holds the 20 coefficients of the Laguerre
// network with pole 0.25 whose step response is the least-squares fit, over
// the first 600 updates, of a unit-gain first-order-plus-dead-time response
// with dead time d and time constant t updates (d = 0..57, t = 3..60-d),
// delayed only as far as the windows of every row require (see FitRow).
// Rows 0, 1 and 58 are fixed values that earlier versions of the program
// shipped; they are kept as they are so that existing loops start unchanged.
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 -o /tmp/gen tools/initial_models/GenerateInitialModels.cpp
//   /tmp/gen > src/controller/InitialModelTable.cpp
// The output depends only on this file, so it is reproducible.
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int order = 20;
constexpr int samples = 600; // long enough for the slowest rows to settle
constexpr int maxDeadTime = 57;
constexpr int lastUpdates = 60; // d + t of the last row of every block
constexpr double pole = 0.25;

using Vector = std::array<double, order>;
using Square = std::array<Vector, order>;

// The network as the loop builds it.
void BuildNetwork(Square& A, Vector& B)
{
    const double t1 = std::exp(-pole);
    const double c = (t1 - 1.0) * 2.0 / pole;
    const double t2 = 1.0 + c;
    const double t3 = -t1 - c;
    const double d = t1 * t2 + t3;
    const double b0 = std::sqrt(2.0 * pole) * (1.0 - t1) / pole;
    for (auto& row : A)
        row.fill(0.0);
    A[0][0] = t1;
    for (int i = 1; i < order; ++i)
    {
        A[i][0] = std::pow(-1.0, i) * std::pow(t2, i - 1) * d;
        for (int j = 1; j <= i; ++j)
            A[i][j] = A[i - 1][j - 1];
    }
    for (int i = 0; i < order; ++i)
        B[i] = b0 * std::pow(-t2, i);
}

// The network's states after 1..samples updates of a unit step input.
std::vector<Vector> StepStates()
{
    Square A;
    Vector B;
    BuildNetwork(A, B);
    std::vector<Vector> states;
    Vector L{};
    for (int k = 0; k < samples; ++k)
    {
        Vector next{};
        for (int i = 0; i < order; ++i)
        {
            double sum = B[i];
            for (int j = 0; j <= i; ++j)
                sum += A[i][j] * L[j];
            next[i] = sum;
        }
        L = next;
        states.push_back(L);
    }
    return states;
}

// Unit-gain response sampled like the network's states (sample k is taken
// k + 1 updates after the step): the process's own response, which rises
// from k + 1 = d on, delayed by `extra` updates.
double Target(int k, int d, int t, double extra)
{
    const double elapsed = k + 1.0 - d - extra;
    return elapsed <= 0.0 ? 0.0 : 1.0 - std::exp(-elapsed / t);
}

// Solves the normal equations by Cholesky decomposition.
Vector Solve(Square M, Vector v)
{
    for (int j = 0; j < order; ++j)
    {
        double s = M[j][j];
        for (int k = 0; k < j; ++k)
            s -= M[j][k] * M[j][k];
        M[j][j] = std::sqrt(s);
        for (int i = j + 1; i < order; ++i)
        {
            double r = M[i][j];
            for (int k = 0; k < j; ++k)
                r -= M[i][k] * M[j][k];
            M[i][j] = r / M[j][j];
        }
    }
    for (int i = 0; i < order; ++i)
    {
        for (int k = 0; k < i; ++k)
            v[i] -= M[i][k] * v[k];
        v[i] /= M[i][i];
    }
    for (int i = order - 1; i >= 0; --i)
    {
        for (int k = i + 1; k < order; ++k)
            v[i] -= M[k][i] * v[k];
        v[i] /= M[i][i];
    }
    return v;
}

Square NormalMatrix(const std::vector<Vector>& states)
{
    Square normal{};
    for (int k = 0; k < samples; ++k)
        for (int i = 0; i < order; ++i)
            for (int j = 0; j < order; ++j)
                normal[i][j] += states[k][i] * states[k][j];
    return normal;
}

Vector Fit(const std::vector<Vector>& states, const Square& normal, int d, int t, double extra)
{
    Vector right{};
    for (int k = 0; k < samples; ++k)
    {
        const double y = Target(k, d, t, extra);
        for (int i = 0; i < order; ++i)
            right[i] += states[k][i] * y;
    }
    return Solve(normal, right);
}

// The windows every row keeps, as the published rows do: the response
// settles at 0.97 to 1.04 and reaches 63 % of its final value 2 to 8
// updates after d + t.
bool WithinWindows(const std::vector<Vector>& states, const Vector& c, int d, int t)
{
    double alternating = 0.0;
    for (int i = 0; i < order; ++i)
        alternating += i % 2 == 0 ? c[i] : -c[i];
    const double finalValue = 4.0 * std::sqrt(0.5) * alternating;
    if (finalValue < 0.9695 || finalValue > 1.04)
        return false;
    for (int k = 0; k < samples; ++k)
    {
        double y = 0.0;
        for (int i = 0; i < order; ++i)
            y += c[i] * states[k][i];
        if (y >= 0.63 * finalValue)
        {
            const int late = k + 1 - (d + t);
            return late >= 2 && late <= 8;
        }
    }
    return false;
}

// The row fitted with the least extra delay, in steps of a twentieth of an
// update, that keeps it within the windows. Each update of delay beyond the
// process's own makes the model slower than the process and loosens the
// control; the slowest rows need more than two, since the network's pole
// cannot follow their responses closely.
Vector FitRow(const std::vector<Vector>& states, const Square& normal, int d, int t)
{
    for (int twentieths = 0; twentieths <= 8 * 20; ++twentieths)
    {
        const Vector c = Fit(states, normal, d, t, twentieths / 20.0);
        if (WithinWindows(states, c, d, t))
            return c;
    }
    std::fprintf(stderr, "row (d %d, t %d) fits no window\n", d, t);
    return Fit(states, normal, d, t, 2.0);
}

const std::map<int, Vector> publishedRows = {
    {0,
     {0.273125508327965, -0.162648982611028, -0.149408557237787, -0.098435706358117, -0.056658881817375,
      -0.025846645288656, -0.004082374506807, 0.010693596616591, 0.019964090353435, 0.025005392053028,
      0.02701002637481, 0.02699666991464, 0.025677593907879, 0.023529326137698, 0.020778786802639,
      0.017572683345089, 0.013969418434918, 0.010067418818071, 0.005743927278463, 0.001617657576826}},
    {1,
     {0.232349431909012, -0.193190466153853, -0.107525462803551, -0.056293590752179, -0.021729913857651,
      0.000349921640415, 0.013209421169627, 0.019754421835725, 0.022071064251299, 0.021465518720577,
      0.018775987561515, 0.014687721207873, 0.009922563083608, 0.005200920421255, 0.001179206348829,
      -0.001695039297313, -0.003213463772868, -0.003421108650763, -0.002437508879739, -0.000874740412919}},
    {58,
     {0.209308532486341, -0.234743993168575, -0.137545715122864, -0.030435729562017, 0.034161341813551,
      0.064390448999386, 0.072531411605431, 0.067745367585161, 0.056069421110823, 0.041487331964041,
      0.026549679168642, 0.012865977560053, 0.001479298121746, -0.007083267147977, -0.012611317132797,
      -0.015210109373504, -0.015123508376397, -0.012672455618306, -0.008027478365199, -0.002463558933841}},
};

} // namespace

int main()
{
    const auto states = StepStates();
    const Square normal = NormalMatrix(states);
    std::printf("// Generated by tools/initial_models/GenerateInitialModels.cpp; do not edit.\n");
    std::printf("#include \"controller/InitialModelTable.h\"\n\n");
    std::printf("const std::array<std::array<double, initialModelOrder>, initialModelRows> initialModelTable = {{\n");
    int row = 0;
    for (int d = 0; d <= maxDeadTime; ++d)
    {
        for (int t = 3; t <= lastUpdates - d; ++t, ++row)
        {
            const auto published = publishedRows.find(row);
            const Vector c = published != publishedRows.end() ? published->second : FitRow(states, normal, d, t);
            std::printf("    {{ // %d (d %d, t %d)\n     ", row, d, t);
            for (int i = 0; i < order; ++i)
                std::printf(" %.15g,%s", c[i], i % 5 == 4 && i + 1 < order ? "\n     " : "");
            std::printf("\n    }},\n");
        }
    }
    std::printf("}};\n");
    return row == 1711 ? 0 : 1;
}

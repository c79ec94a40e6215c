// The square of the joint covariance in register blocks: a block of four
// rows by four or eight columns of the result stays in vector registers
// while l runs over the whole inner dimension, so each row of P that is read
// feeds four rows of the result, and the column strip the block reads stays
// in the first-level cache while the row blocks pass. Each element still
// adds P[i][l] x P[l][k] for l = 0, 1, ... to 0.0, with no fused
// multiply-add, so the rounding is that of the scalar loop.
#include "controller/CovarianceSquare.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t slots = 140;
constexpr std::size_t rowBlock = 4;
static_assert(slots % rowBlock == 0 && slots % 4 == 0);

// Two or four doubles handled as one (SSE2 registers on every x86-64, the
// 256-bit ones where the processor has them).
typedef double Pair __attribute__((vector_size(16)));
#if defined(__x86_64__) || defined(__i386__)
typedef double Quad __attribute__((vector_size(32)));
#endif

// Vectors go in and out by reference only: passed by value, a 256-bit one
// would take another calling convention in code built without it.
template <typename Vector>
[[gnu::always_inline]] inline void Broadcast(Vector& v, double value)
{
    for (std::size_t lane = 0; lane < sizeof(Vector) / sizeof(double); ++lane)
        v[lane] = value;
}

template <typename Vector>
[[gnu::always_inline]] inline void Load(Vector& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

template <typename Vector>
[[gnu::always_inline]] inline void Store(double* p, const Vector& v)
{
    std::memcpy(p, &v, sizeof v);
}

// out[i..i+3][k..k+2w), w the doubles of one Vector. The accumulators are
// named one by one so that they stay in registers.
template <typename Vector>
[[gnu::always_inline]] inline void TwoColumnBlock(const double* __restrict P, double* __restrict out, std::size_t i,
                                                  std::size_t k)
{
    constexpr std::size_t w = sizeof(Vector) / sizeof(double);
    const double* a = P + i * slots; // the block's four rows, one after the other
    Vector c00;
    Broadcast(c00, 0.0);
    Vector c01 = c00, c10 = c00, c11 = c00, c20 = c00, c21 = c00, c30 = c00, c31 = c00;
    for (std::size_t l = 0; l < slots; ++l)
    {
        const double* b = P + l * slots + k;
        Vector b0, b1, x0, x1, x2, x3;
        Load(b0, b);
        Load(b1, b + w);
        Broadcast(x0, a[l]);
        c00 += x0 * b0;
        c01 += x0 * b1;
        Broadcast(x1, a[1 * slots + l]);
        c10 += x1 * b0;
        c11 += x1 * b1;
        Broadcast(x2, a[2 * slots + l]);
        c20 += x2 * b0;
        c21 += x2 * b1;
        Broadcast(x3, a[3 * slots + l]);
        c30 += x3 * b0;
        c31 += x3 * b1;
    }
    double* o = out + i * slots + k;
    Store(o, c00);
    Store(o + w, c01);
    Store(o + slots, c10);
    Store(o + slots + w, c11);
    Store(o + 2 * slots, c20);
    Store(o + 2 * slots + w, c21);
    Store(o + 3 * slots, c30);
    Store(o + 3 * slots + w, c31);
}

// out[i..i+3][k..k+w): the last columns where 2w does not divide 140.
template <typename Vector>
[[gnu::always_inline]] inline void OneColumnBlock(const double* __restrict P, double* __restrict out, std::size_t i,
                                                  std::size_t k)
{
    const double* a = P + i * slots; // the block's four rows, one after the other
    Vector c0;
    Broadcast(c0, 0.0);
    Vector c1 = c0, c2 = c0, c3 = c0;
    for (std::size_t l = 0; l < slots; ++l)
    {
        Vector b, x0, x1, x2, x3;
        Load(b, P + l * slots + k);
        Broadcast(x0, a[l]);
        c0 += x0 * b;
        Broadcast(x1, a[1 * slots + l]);
        c1 += x1 * b;
        Broadcast(x2, a[2 * slots + l]);
        c2 += x2 * b;
        Broadcast(x3, a[3 * slots + l]);
        c3 += x3 * b;
    }
    double* o = out + i * slots + k;
    Store(o, c0);
    Store(o + slots, c1);
    Store(o + 2 * slots, c2);
    Store(o + 3 * slots, c3);
}

} // namespace

void SquareJointCovariancePortable(const double* P, double* out)
{
    for (std::size_t k = 0; k < slots; k += 4)
        for (std::size_t i = 0; i < slots; i += rowBlock)
            TwoColumnBlock<Pair>(P, out, i, k);
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

__attribute__((target("avx2"))) void SquareWide(const double* P, double* out)
{
    constexpr std::size_t wideColumns = slots / 8 * 8;
    for (std::size_t k = 0; k < wideColumns; k += 8)
        for (std::size_t i = 0; i < slots; i += rowBlock)
            TwoColumnBlock<Quad>(P, out, i, k);
    for (std::size_t k = wideColumns; k < slots; k += 4)
        for (std::size_t i = 0; i < slots; i += rowBlock)
            OneColumnBlock<Quad>(P, out, i, k);
}

bool WideAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

} // namespace

bool SquareJointCovarianceWide(const double* P, double* out)
{
    if (!WideAvailable())
        return false;
    SquareWide(P, out);
    return true;
}

#else

bool SquareJointCovarianceWide(const double*, double*)
{
    return false;
}

#endif

void SquareJointCovariance(const double* P, double* out)
{
    if (!SquareJointCovarianceWide(P, out))
        SquareJointCovariancePortable(P, out);
}

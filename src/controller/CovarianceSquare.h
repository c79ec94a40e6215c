#pragma once

// P^2 of the 140 x 140 joint learning covariance (row-major), the largest
// product of a learning cycle. Every element gets its terms in ascending
// index order starting from 0.0, products and sums rounded separately, so
// the result equals the textbook triple loop bit for bit, whichever form
// runs.
void SquareJointCovariance(const double* P, double* out);

// The two forms behind it, for the tests: the portable one, and the one for
// processors with 256-bit vectors, which returns false without computing
// anything where the processor has none.
void SquareJointCovariancePortable(const double* P, double* out);
bool SquareJointCovarianceWide(const double* P, double* out);

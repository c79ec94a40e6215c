#pragma once

#include "controller/Matrix.h"

// The discrete Laguerre network shared by a loop's seven models, and the sums
// over the prediction horizon built from it. Plain functions on the loop's
// preallocated matrices: they replace contents, never sizes.

// A (N x N, lower-triangular Toeplitz with exp(-pole) on the diagonal) and
// B (N x 1) of the network with the given pole.
void BuildLaguerreNetwork(double pole, Matrix& A, Matrix& B);

// For a horizon H >= 2: S = I + A + ... + A^(H-1), SA = A + ... + A^H and
// SB = (I + A + ... + A^(H-1)) B.
void BuildPredictionSums(const Matrix& A, const Matrix& B, int horizon, Matrix& S, Matrix& SA, Matrix& SB);

// SSB = sum over k = 1..H of (I + A + ... + A^(k-1)) B: the network's states
// summed over the horizon while a unit input is held from now on. A model
// driven by an input level and predicting PV increments (an integrating
// process) gives, through it, the PV change over the horizon per unit of the
// level held, the same measure as its free response.
void BuildHorizonStepSum(const Matrix& A, const Matrix& B, int horizon, Matrix& SSB);

// L := A L + B x, summed as the full product A x L plus B x, element by
// element, without a temporary on the heap.
void AdvanceLaguerreState(const Matrix& A, const Matrix& B, Matrix& L, double x);

// L := the state that a constant input x holds still, L = A L + B x, solved
// exactly by forward substitution (A is lower triangular with exp(-pole) < 1
// on its diagonal). Advancing the network from zero reaches it only after
// hundreds of updates at the usual pole.
void SettleLaguerreState(const Matrix& A, const Matrix& B, Matrix& L, double x);

// c . SA . L for a row of coefficients c and a state L: the predicted output
// change summed over the horizon when the input stays as it is. SA is lower
// triangular, so each column j sums only the rows k >= j.
double FreeResponseSum(const Matrix& c, const Matrix& SA, const Matrix& L);

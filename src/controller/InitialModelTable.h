#pragma once

#include <array>

// The initial models: unit-gain Laguerre coefficients (pole 0.25, order 20)
// of first-order-plus-dead-time processes with a dead time of d updates
// (0..57) and a time constant of t updates (3..60 - d), ordered by d and
// within one d by t. The table is generated (InitialModelTable.cpp, by
// tools/initial_models/GenerateInitialModels.cpp).
inline constexpr int initialModelOrder = 20;
inline constexpr int initialModelRows = 1711;
inline constexpr int lastInitialModelRow = initialModelRows - 1;
extern const std::array<std::array<double, initialModelOrder>, initialModelRows> initialModelTable;

// The table row for a dead time and time constant in seconds at an update
// interval in seconds: both rounded to whole updates, the time constant at
// least 3. A row outside 0..lastInitialModelRow means the pair has no model
// (too slow for the interval, or an interval that is not above 0); the
// result is then only meant for the range message.
int Initial_Model_Filename(double deadTime, double timeConstant, double interval);

/*
 * Scores coefficient rows against a window of samples without keeping the samples. Restart sets
 * the number of states and empties the sums, Add folds each sample into them, and ErrorOf expands
 * the squared error from them, so two rows can be compared on identical data.
 */
#include "controller/LearnedModelCheck.h"

#include <algorithm>
#include <cstddef>

namespace {

// The row length of the products' square, as a size.
constexpr std::size_t slotCapacity = LearnedModelCheck::maxSlots;

} // namespace

LearnedModelCheck::LearnedModelCheck()
    : m_filtered(slotCapacity, 0.0), m_products(slotCapacity * slotCapacity, 0.0), m_crossed(slotCapacity, 0.0)
{
}

void LearnedModelCheck::Restart(int slots)
{
    m_slots = std::clamp(slots, 0, LearnedModelCheck::maxSlots);
    std::fill(m_filtered.begin(), m_filtered.end(), 0.0);
    std::fill(m_products.begin(), m_products.end(), 0.0);
    std::fill(m_crossed.begin(), m_crossed.end(), 0.0);
    m_squares = 0.0;
    m_samples = 0;
}

void LearnedModelCheck::Add(const double* states, double increment, double filterFactor)
{
    const auto n = static_cast<std::size_t>(m_slots);
    for (std::size_t i = 0; i < n; ++i)
        m_filtered[i] = (1.0 - filterFactor) * states[i] + filterFactor * m_filtered[i];
    // All states are filtered before this loop, because each row multiplies by every filtered
    // state, including later ones.
    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = m_filtered[i];
        // Rows lie slotCapacity apart whatever the slot count, and ErrorOf must use the same
        // stride.
        double* row = m_products.data() + i * slotCapacity;
        for (std::size_t j = 0; j < n; ++j)
            row[j] += x * m_filtered[j];
        m_crossed[i] += x * increment;
    }
    m_squares += increment * increment;
    ++m_samples;
}

double LearnedModelCheck::ErrorOf(const double* coefficients) const
{
    // sum (y - c'x)^2 = sum y^2 - 2 c' sum x y + c' (sum x x') c
    const auto n = static_cast<std::size_t>(m_slots);
    double quadratic = 0.0;
    double linear = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double* row = m_products.data() + i * slotCapacity;
        double sum = 0.0;
        for (std::size_t j = 0; j < n; ++j)
            sum += row[j] * coefficients[j];
        quadratic += coefficients[i] * sum;
        linear += coefficients[i] * m_crossed[i];
    }
    // With one state of 1 then 2, increments of 2 then 4 and no filtering, a coefficient of 1
    // gives 20 - 20 + 5 = 5, and 2 gives 0.
    return m_squares - 2.0 * linear + quadratic;
}

bool LearnedModelCheck::LearnedPredictsBetter(const double* learning, const double* control) const
{
    // A tie or a NaN error yields false.
    return ErrorOf(learning) < ErrorOf(control);
}

#pragma once

#include <vector>

// Whether the model being learned predicts the plant better than the model
// in control, judged on the same samples: the PV increments of the present
// learning window and the model states that went with them. Closed-loop data
// with an unmeasured load can pull the learning model away from a correct
// control model (the load's effect is put down to the output that answered
// it); such a model explains the window worse than the control model and
// must not replace it.
//
// The window is kept as its sums of products, so any coefficient row's
// squared prediction error over all of it costs one pass over them and no
// sample is stored. The predicted increment may be filtered (a first-order
// filter with a fixed factor); the filter then runs on the states, which
// gives the same prediction for coefficients that stay fixed.
class LearnedModelCheck
{
public:
    static constexpr int maxSlots = 120; // Main and Ext1..Ext5, 20 each

    LearnedModelCheck();

    // A new window of `slots` states (at most maxSlots).
    void Restart(int slots);
    int Slots() const { return m_slots; }
    int Samples() const { return m_samples; }
    // One sample: the states and the PV increment they are to predict.
    void Add(const double* states, double increment, double filterFactor);
    // Squared prediction error of the coefficients over the window.
    double ErrorOf(const double* coefficients) const;
    // The learning coefficients predict the window strictly better than the
    // control coefficients (a window without a sample proves nothing).
    bool LearnedPredictsBetter(const double* learning, const double* control) const;

private:
    int m_slots = 0;
    std::vector<double> m_filtered;   // the states, filtered like the prediction
    std::vector<double> m_products;   // sum of filtered states x filtered states'
    std::vector<double> m_crossed;    // sum of filtered states x increment
    double m_squares = 0.0;           // sum of increment^2
    int m_samples = 0;
};

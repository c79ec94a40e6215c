#pragma once

// A loop whose output and model predictions a trending test can set, on
// the controller tests' recording host and simulated time.
#include "../controller/FakeLoopHost.h"
#include "../controller/LoopProbe.h"

class TrendingProbe : public LoopProbe
{
public:
    using LoopProbe::LoopProbe;

    void SetOutput(double value) { m_liveSignals[3].value = value; }
    void SetPredictions(double control, double learning)
    {
        m_engControlPrediction = control;
        m_engLearningPrediction = learning;
    }
};

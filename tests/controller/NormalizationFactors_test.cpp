#include "LoopFixture.h"
#include "controller/LaguerreNetwork.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FactorCase
{
    const char* name;
    int typeofprocess;
    double updateinterval;
    double slopeduration;
    double delta;
    double deltapv;
    // Expected.
    double normGain;
    double estimate;
    double pvFactor;
    double cvFactor;
    double gainSign;
};

const FactorCase factorCases[] = {
    // PV and CV ranges 100: an estimate above the norm gain scales the CV.
    {"self-regulating strong", 0, 0.5, 1.0, 10.0, 30.0, 1.5, 3.0, 1.0, 2.0, 1.0},
    // A weak negative gain scales the PV, and the models see the CV mirrored.
    {"self-regulating negative", 0, 0.5, 1.0, 10.0, -5.0, 1.5, -0.5, 3.0, 1.0, -1.0},
    // Integrating: the estimate is per update interval (0.5 s of a 1 s slope).
    {"integrating", 1, 0.5, 1.0, 10.0, 30.0, 0.06, 1.5, 1.0, 25.0, 1.0},
    {"integrating weak", 1, 0.5, 10.0, 10.0, 0.5, 0.06, 0.0025, 24.0, 1.0, 1.0},
    // An estimate of exactly 0 gives a CV factor of 0.
    {"no PV response", 0, 0.5, 1.0, 10.0, 0.0, 1.5, 0.0, 1.0, 0.0, 1.0},
};

} // namespace

using NormalizationFactors = LoopFixture;

TEST_F(NormalizationFactors, FactorsFromTheProcessEstimates)
{
    for (const FactorCase& c : factorCases)
    {
        LoopProbe& loop = AddProbe(3);
        loop.MPC.typeofprocess = c.typeofprocess;
        loop.MPC.updateinterval = c.updateinterval;
        loop.MPC.model[0].slopeduration = c.slopeduration;
        loop.MPC.model[0].delta = c.delta;
        loop.MPC.model[0].deltapv = c.deltapv;
        loop.MPC.normrate = 5.0;
        loop.CalcNormalizationFactors();

        EXPECT_EQ(loop.m_normGain, c.normGain) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_mainGainEstimate, c.estimate) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_pvFactor, c.pvFactor) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_cvFactor, c.cvFactor) << c.name;
        EXPECT_EQ(loop.m_gainSign, c.gainSign) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_pvRangeInt.upper, c.pvFactor * 5.0) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_cvRangeInt.upper, c.cvFactor * 5.0) << c.name;
        // The internal Main gain is the norm gain.
        if (c.estimate != 0.0)
        {
            EXPECT_DOUBLE_EQ(std::fabs(c.estimate) * loop.m_pvFactor / loop.m_cvFactor, c.normGain) << c.name;
        }
    }
}

TEST_F(NormalizationFactors, RangesDistAndExtModelsWithTheirLogLines)
{
    LoopProbe& loop = AddProbe(4);
    loop.MPC.normrate = 5.0;
    loop.MPC.model[0].delta = 10.0;
    loop.MPC.model[0].deltapv = 30.0; // estimate 3: PV factor 1, CV factor 2
    loop.m_liveSignals[PV_In].idMinimum = 20.0;
    loop.m_liveSignals[PV_In].idMaximum = 80.0;
    loop.MPC.distenabled = true;
    loop.MPC.extenabled = {true, true, false, false, false};
    // Ext1 on a range of 200 with a 20 step moving the PV by 15: estimate 1.5.
    SignalRecord& ext1 = loop.m_liveSignals[Ext1_In];
    ext1 = {"Ext1_In", "", 0.0, 100.0, 300.0, 150.0, 250.0, 200.0};
    loop.MPC.model[1].delta = 20.0;
    loop.MPC.model[1].deltapv = -15.0;
    // Ext2 has a zero step: it keeps the factors it had.
    loop.MPC.model[2].delta = 0.0;
    loop.m_extFactor[Ext2Model] = 7.0;
    log.Mark();
    loop.CalcNormalizationFactors();

    EXPECT_DOUBLE_EQ(loop.m_pvIdRangeInt.upper, 4.0);
    EXPECT_DOUBLE_EQ(loop.m_pvIdRangeInt.lower, 1.0);
    EXPECT_DOUBLE_EQ(loop.m_distGain, -3.0);
    EXPECT_DOUBLE_EQ(loop.m_distFactor, -3.0 * 1.0 / 1.5);
    EXPECT_DOUBLE_EQ(loop.m_extGainEstimate[Ext1Model], -1.5);
    EXPECT_DOUBLE_EQ(loop.m_extFactor[Ext1Model], 1.0);
    EXPECT_EQ(loop.m_extSign[Ext1Model], -1.0);
    EXPECT_DOUBLE_EQ(loop.m_extRangeInt[Ext1Model].upper, 5.0);
    EXPECT_DOUBLE_EQ(loop.m_extIdRangeInt[Ext1Model].upper, (250.0 - 100.0) * 5.0 / 200.0);
    EXPECT_DOUBLE_EQ(loop.m_extIdRangeInt[Ext1Model].lower, (150.0 - 100.0) * 5.0 / 200.0);
    EXPECT_EQ(loop.m_extFactor[Ext2Model], 7.0);
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{
                  Info("QVL-LoopID[4]: Internal ranges: dPV=0-5.000; dCV=0-10.000; (LR Norm factor=5.00)"),
                  Info("QVL-LoopID[4]: Ext1 Model Gain = -1.500"),
                  Error("QVL-LoopID[4]: Ext2 Model - Invalid process estimates or signal range (from "
                        "'CalcNormalizationFactors')"),
              }));
}

// Invalid estimates leave every factor of the last computation; only the
// norm gain follows the process type.
TEST_F(NormalizationFactors, InvalidEstimatesKeepThePreviousFactors)
{
    struct Case
    {
        const char* name;
        double delta;
        double pvRange;
        double cvRange;
        double slopeduration;
    };
    for (const Case& c : {Case{"zero CV step", 0.0, 100.0, 100.0, 1.0}, Case{"zero PV range", 10.0, 0.0, 100.0, 1.0},
                          Case{"zero CV range", 10.0, 100.0, 0.0, 1.0},
                          Case{"zero slope duration", 10.0, 100.0, 100.0, 0.0}})
    {
        LoopProbe& loop = AddProbe(6);
        loop.MPC.model[0].deltapv = 30.0;
        loop.CalcNormalizationFactors(); // self-regulating: CV factor 2
        loop.MPC.typeofprocess = 1;
        loop.MPC.model[0].delta = c.delta;
        loop.MPC.model[0].slopeduration = c.slopeduration;
        loop.m_liveSignals[PV_In].range = c.pvRange;
        loop.m_liveSignals[CV_In].range = c.cvRange;
        log.Mark();
        loop.CalcNormalizationFactors();

        EXPECT_EQ(loop.m_normGain, 0.06) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_cvFactor, 2.0) << c.name;
        EXPECT_EQ(loop.m_pvFactor, 1.0) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_mainGainEstimate, 3.0) << c.name;
        EXPECT_EQ(log.Lines(), std::vector<LogLine>{Error(
                                   "QVL-LoopID[6]: Process estimates - Invalid (from 'CalcNormalizationFactors')")})
            << c.name;
    }
}

// A model's step response is its coefficients applied to the states after a
// unit step: after k + 1 cycles the states are (I + A + ... + A^k) B.
TEST_F(NormalizationFactors, StepResponsesOfTheModels)
{
    LoopProbe& loop = AddProbe(2);
    loop.MPC.model[0].deltapv = -5.0; // negative gain: the Main response settles at -1
    loop.MPC.udistdt = 1.0;
    loop.MPC.udisttau = 2.0;
    loop.MPC.updateinterval = 1.0;
    loop.BuildNetworkAndFactors();
    // One Laguerre coefficient scaled so that the settled response is 1.
    const double settled = 2.0 * std::sqrt(2.0);
    loop.Model(MainModel).mCk_Control(0, 0) = loop.m_normGain / settled;
    loop.Model(MainModel).mCk_Learning(0, 1) = -loop.m_normGain / settled;
    loop.Model(DistModel).mCk_Control(0, 0) = 0.5 * loop.m_normGain / settled;

    loop.ComputeStepResponses(MainModel);
    loop.ComputeStepResponses(DistModel);
    loop.ComputeStepResponses(7); // not a model: nothing

    const auto& main = loop.m_stepResponses[MainModel];
    Matrix L(laguerreOrder, 1);
    for (int k = 0; k < ControllerMPC::stepResponseLength; ++k)
    {
        AdvanceLaguerreState(loop.A(), loop.B(), L, 1.0);
        EXPECT_DOUBLE_EQ(main[LoopProbe::ControlResponse][k], loop.Model(MainModel).mCk_Control.Dot(L) * -1.0 / 1.5)
            << k;
    }
    EXPECT_NEAR(main[LoopProbe::ControlResponse].back(), -1.0, 1e-9);
    EXPECT_NEAR(main[LoopProbe::LearningResponse].back(), -1.0, 1e-9);
    EXPECT_NEAR(main[LoopProbe::EstimateResponse].back(), -1.0, 1e-6);
    // The Dist model answers the model error: its responses carry the
    // opposite sign, its estimate follows "udistdt" and "udisttau".
    const auto& dist = loop.m_stepResponses[DistModel];
    EXPECT_NEAR(dist[LoopProbe::ControlResponse].back(), 0.5, 1e-9);
    EXPECT_EQ(dist[LoopProbe::EstimateResponse][1], 0.0);
    EXPECT_EQ(dist[LoopProbe::EstimateResponse][2], static_cast<double>(static_cast<float>(1.0 - std::exp(-0.5))));

    // A stored case's coefficients take the same recursion.
    std::array<double, laguerreOrder> coefficients{};
    coefficients[0] = loop.m_normGain / settled;
    std::array<double, ControllerMPC::stepResponseLength> fromCase{};
    loop.CoefficientStepResponse(fromCase.data(), coefficients.data(), 1.0);
    for (int k = 0; k < ControllerMPC::stepResponseLength; ++k)
        EXPECT_DOUBLE_EQ(fromCase[k], -main[LoopProbe::ControlResponse][k]) << k;
}

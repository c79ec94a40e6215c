#pragma once

#include "controller/LoopTypes.h"
#include "controller/Matrix.h"

// Order of every Laguerre model of a loop.
inline constexpr int laguerreOrder = 20;

// One of a loop's seven Laguerre models: its coefficient vectors and its
// state vectors. The sizes are fixed at construction.
struct LaguerreModel
{
    Matrix mCk_Control{1, laguerreOrder};       // coefficients used for prediction and control
    Matrix mCk_Learning{1, laguerreOrder};      // coefficients being identified
    Matrix mLk_Control{laguerreOrder, 1};       // control state
    Matrix mLk_Learning{laguerreOrder, 1};      // learning state
    Matrix mLk_Prediction{laguerreOrder, 1};    // main model only: feeds the control-model prediction
    Matrix mLk_Step{laguerreOrder, 1};          // work state of the step responses
    Matrix m_modelCovariance{laguerreOrder, laguerreOrder}; // learning of integrating processes
};

// The models are stored Main, Dist, Ext1..Ext5 (the order of a process
// case's coefficient table), not in ModelKind order.
constexpr int ModelStorageIndex(ModelKind kind)
{
    return kind == MainModel ? 0 : kind == DistModel ? 1 : static_cast<int>(kind) + 1;
}

// Learning of integrating processes: each model learns alone, on its own
// learning state and covariance, once the PV is seen to be flat.
#include "controller/ControllerMPC.h"

void ControllerMPC::ClearLearningStates()
{
    Model(MainModel).mLk_Learning.Fill(0.0);
    m_cvLearningOffset = m_cvOffsetCandidate;
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
    {
        if (!ExtEnabled(ext))
            continue;
        Model(static_cast<ModelKind>(ext)).mLk_Learning.Fill(0.0);
        m_extLearningOffset[ext] = m_extOffsetCandidate[ext];
    }
    // Dist learns from the model error, which needs no offset.
    if (MPC.distenabled)
        Model(DistModel).mLk_Learning.Fill(0.0);
}

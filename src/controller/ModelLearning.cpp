// Model learning: the windows in which the models are identified from the
// plant data, their triggers and stop option, and the resets the
// initialisation runs.
#include "controller/ControllerMPC.h"

namespace {

void SetToStartCovariance(Matrix& covariance)
{
    covariance.Fill(0.0);
    for (int i = 0; i < covariance.Rows(); ++i)
        covariance(i, i) = ControllerMPC::startCovariance;
}

} // namespace

bool ControllerMPC::IsModelLearning(int kind) const
{
    if (!MPC.enablelearning)
        return false;
    const auto learning = [this](int k)
    {
        if (!SelectedForLearning(static_cast<ModelKind>(k)))
            return false;
        if (k == MainModel)
            return true;
        if (k == DistModel)
            return MPC.distenabled;
        return ExtEnabled(k);
    };
    if (kind == -1)
    {
        for (int k = MainModel; k <= DistModel; ++k)
            if (learning(k))
                return true;
        return false;
    }
    return kind >= MainModel && kind <= DistModel && learning(kind);
}

void ControllerMPC::ResetCovariance()
{
    SetToStartCovariance(m_matrices->jointCovariance);
    SetToStartCovariance(Model(MainModel).m_modelCovariance);
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        if (ExtEnabled(ext))
            SetToStartCovariance(Model(static_cast<ModelKind>(ext)).m_modelCovariance);
    if (MPC.distenabled)
        SetToStartCovariance(Model(DistModel).m_modelCovariance);
}

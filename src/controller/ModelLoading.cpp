// Giving a loop's models their coefficients: from the saved-models file or
// from the table of initial models.
#include "controller/ControllerMPC.h"

#include "controller/InitialModelTable.h"
#include "core/Logger.h"

#include <cmath>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

// Whole updates of a duration. The check runs in double, so that a zero or
// absurd interval gives a number far out of the table instead of an
// undefined conversion.
double WholeUpdates(double seconds, double interval)
{
    // Adding a half before the cut rounds positive ratios to the nearest whole: 2.6 s at an
    // interval of 1 s gives 3.1 and so 3. A zero interval gives an infinity or a NaN, which
    // Initial_Model_Filename sorts out before it converts to int.
    return std::trunc(seconds / interval + 0.5);
}

} // namespace

// Finds the table row for a dead time and a time constant, both counted in update intervals. The
// rows stand in blocks by dead time, and within a block by tau from 3 upwards. The result may lie
// outside the table, so a caller has to check it before indexing, as buildInitial does.
int Initial_Model_Filename(double deadTime, double timeConstant, double interval)
{
    double d = WholeUpdates(deadTime, interval);
    double t = WholeUpdates(timeConstant, interval);
    // A block starts at tau 3, so shorter time constants share its first row. A NaN fails this
    // comparison and stays NaN; the negated tests below then catch it.
    if (t < 3.0)
        t = 3.0;
    // Outside these bounds no row exists: report a row past the table
    // (or before it) without converting a value an int cannot hold.
    if (!(d >= 0.0) || !(t <= 1.0e6) || !(d <= 1.0e6))
        return d < 0.0 ? -1 : initialModelRows;
    const int dead = static_cast<int>(d);
    const int tau = static_cast<int>(t);
    if (dead + tau > 60)
        Logger::Instance().Log(wxString::Format("QVL- 'Initial_Model_Filename'- Too many updates per response time "
                                                "(DeadTime: %d, Tau = %d))",
                                                dead, tau),
                               infoLevel);
    // The block of dead time k holds 58 - k rows.
    const long long before = static_cast<long long>(dead) * 58 - static_cast<long long>(dead) * (dead - 1) / 2;
    // The blocks before dead time k hold 58, 57, 56 and so on, k terms in all. For dead 2 and tau
    // 5 that is 116 - 1 = 115 rows before, and the row is 115 + 5 - 3 = 117.
    const long long row = before + tau - 3;
    return row > initialModelRows ? initialModelRows : static_cast<int>(row);
}

// Takes only the update counts from the saved models, not the coefficients. Kinds outside
// MainModel to Ext5Model are passed over, and a kind absent from the map keeps the count it had.
void ControllerMPC::ReadSavedUpdateCounts()
{
    SavedModelMap models;
    ReadSavedModels(models);
    for (const auto& [kind, model] : models)
        if (kind >= MainModel && kind <= Ext5Model)
            (*m_savedUpdates)[static_cast<std::size_t>(kind)] = static_cast<std::uint32_t>(model.updates);
}

// Copies one saved model, times scale, into the control coefficients and, unless keep is set, into
// the learning ones. Returns its update count, which may be 0, or a negative number when the kind
// is absent (-1) or its count is negative (-2). In both failures the model is untouched, and the
// caller can still fill it from the table.
int ControllerMPC::LoadModel(LaguerreModel& model, const SavedModelMap& models, double scale, int kind, bool keep)
{
    const auto found = models.find(kind);
    if (found == models.end())
        return -1;
    const SavedModel& saved = found->second;
    if (saved.updates < 0)
    {
        Log("Wrong Model Updates (Can't load model) - potential file corruption!", errorLevel);
        return -2;
    }
    for (int j = 0; j < laguerreOrder; ++j)
    {
        const double value = scale * saved.values[static_cast<std::size_t>(j)];
        model.mCk_Control(0, j) = value;
        if (!keep)
            model.mCk_Learning(0, j) = value;
    }
    // Dividing by m_normGain shows the coefficient as it was saved, because LoadModels passes
    // m_normGain as scale.
    Log(wxString::Format("QVL-LoopID[%d]: ----- Command: 'LoadModel': '%s' (Model Updates=%d; mCk_Control[0]=%.7f)",
                         m_index, ModelKindName(kind), saved.updates, model.mCk_Control(0, 0) / m_normGain),
        infoLevel);
    return saved.updates;
}

// Fills the main model, then the enabled Ext models, then Dist. It works with m_normGain and the
// signs and factors that CalcNormalizationFactors sets, so those must be current first. The first
// table row out of range ends it with false, and models filled before that keep their new
// coefficients.
bool ControllerMPC::LoadModels()
{
    AskKeepLearningModels();
    // One read of the saved-models file serves every model.
    SavedModelMap saved;
    if (MPC.usesavedmodel)
        ReadSavedModels(saved);
    const double interval = MPC.updateinterval;
    const auto outOfRange = [this](const char* format, int row)
    {
        Log(wxString::Format(format, m_index, row, lastInitialModelRow), infoLevel);
        return false;
    };
    // Sets both coefficient vectors (the learning one unless kept) from a
    // table row times factor; false when the row is not in the table.
    const auto buildInitial = [](LaguerreModel& model, int row, double factor, bool keep)
    {
        // Refuses before the first write, so a bad row leaves both vectors as they were.
        if (row < 0 || row > lastInitialModelRow)
            return false;
        for (int j = 0; j < laguerreOrder; ++j)
        {
            const double value = factor * initialModelTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(j)];
            model.mCk_Control(0, j) = value;
            if (!keep)
                model.mCk_Learning(0, j) = value;
        }
        return true;
    };

    // Main.
    {
        LaguerreModel& main = Model(MainModel);
        const bool keep = m_keepLearning[MainModel];
        const auto& estimate = MPC.model[MPCParameters::cvModel];
        bool loadedSaved = false;
        if (MPC.usesavedmodel)
        {
            const int updates = LoadModel(main, saved, m_normGain, MainModel, keep);
            if (updates >= 0)
            {
                m_controlUpdates[MainModel] = static_cast<std::uint32_t>(updates);
                // The count of the learning model goes with its coefficients: both stay as they
                // are when keep is set.
                if (!keep)
                    m_learningUpdates[MainModel] = static_cast<std::uint32_t>(updates);
                loadedSaved = true;
            }
            else
                Log(wxString::Format(
                        "QVL-LoopID[%d]: Saved CV-PV Model doesn't exist! (Inital Model will be loaded instead)", m_index),
                    infoLevel);
        }
        if (!loadedSaved)
        {
            // m_initialModelIndex is shared by the models built from the table and holds the row
            // of the latest one, which is Dist after a successful load.
            m_initialModelIndex = Initial_Model_Filename(estimate.deadtime, estimate.timeconstant, interval);
            if (!buildInitial(main, m_initialModelIndex, m_normGain, keep))
                return outOfRange("QVL-LoopID[%d]: Model index (%d) outside of valid range (%d).", m_initialModelIndex);
            if (!keep)
                m_learningUpdates[MainModel] = 0;
            m_controlUpdates[MainModel] = 0;
        }
        m_controlGain[MainModel] = ModelGain(main.mCk_Control, m_cvFactor, m_pvFactor, m_gainSign);
        if (!keep)
            m_learningGain[MainModel] = m_controlGain[MainModel];
        if (loadedSaved)
            Log(wxString::Format("QVL-LoopID[%d]: Loaded Saved Main Model (Model Updates=%u; Gain=%.3f)", m_index,
                                 m_controlUpdates[MainModel], m_gainSign * m_controlGain[MainModel]),
                infoLevel);
        else
            Log(wxString::Format(
                    "QVL-LoopID[%d]: Loaded Initial Main Model (ModelIndex=%d; DT=%.2fs; Tau=%.2fs; Gain=%.3f)", m_index,
                    m_initialModelIndex, estimate.deadtime, estimate.timeconstant,
                    m_gainSign * m_controlGain[MainModel]),
                infoLevel);
    }

    // Ext1..Ext5, the enabled ones.
    for (int n = Ext1Model; n <= Ext5Model; ++n)
    {
        // A disabled input keeps whatever coefficients, counts and gains it had.
        if (!ExtEnabled(n))
            continue;
        const auto k = static_cast<std::size_t>(n);
        LaguerreModel& ext = Model(static_cast<ModelKind>(n));
        const bool keep = m_keepLearning[k];
        // Call this only after the coefficients are written, since ModelGain works from
        // ext.mCk_Control.
        const auto setGains = [&]
        {
            m_controlGain[k] = ModelGain(ext.mCk_Control, m_extFactor[k], m_pvFactor, m_extSign[k]);
            if (!keep)
                m_learningGain[k] = m_controlGain[k];
        };
        if (MPC.usesavedmodel)
        {
            const int updates = LoadModel(ext, saved, m_normGain, n, keep);
            if (updates >= 0)
            {
                m_controlUpdates[k] = static_cast<std::uint32_t>(updates);
                if (!keep)
                    m_learningUpdates[k] = static_cast<std::uint32_t>(updates);
                setGains();
                continue;
            }
            Log(wxString::Format("QVL-LoopID[%d]: Ext%d Model doesn't exist! (Initial Model will be loaded instead)",
                                 m_index, n),
                infoLevel);
        }
        const auto& estimate = MPC.model[k];
        m_initialModelIndex = Initial_Model_Filename(estimate.deadtime, estimate.timeconstant, interval);
        // The sign goes into the coefficients here, while the main model is built without
        // m_gainSign. ModelGain in setGains multiplies by m_extSign once more, which cancels it,
        // and the log line below puts it back.
        if (!buildInitial(ext, m_initialModelIndex, m_normGain * m_extSign[k], keep))
            return outOfRange("QVL-Loop ID[%d] Model index (%d) outside of valid range (%d).", m_initialModelIndex);
        if (!keep)
            m_learningUpdates[k] = 0;
        m_controlUpdates[k] = 0;
        setGains();
        Log(wxString::Format("QVL-LoopID[%d]: Loaded Initial Ext%d Model (ModelIndex=%d; DT=%.2fs; Tau=%.2fs; "
                             "Gain=%.3f)",
                             m_index, n, m_initialModelIndex, estimate.deadtime, estimate.timeconstant,
                             m_extSign[k] * m_controlGain[k]),
            infoLevel);
    }

    // Dist, always from the table: it answers the model error, whose sign is
    // opposite.
    m_initialModelIndex = Initial_Model_Filename(MPC.udistdt, MPC.udisttau, interval);
    // keep is false, so the learning coefficients are replaced whatever holds for the other
    // models. With m_normGain at 1.5 a table value of 0.2 becomes -0.3.
    if (!buildInitial(Model(DistModel), m_initialModelIndex, -m_normGain, false))
        return outOfRange("QVL-Loop ID[%d] Model index (%d) outside of valid range (%d).", m_initialModelIndex);
    m_controlGain[DistModel] = ModelGain(Model(DistModel).mCk_Control, m_cvFactor, m_pvFactor, m_gainSign);
    Log(wxString::Format("QVL-LoopID[%d]: Loaded Initial Dist Model (ModelIndex=%d; DT=%.2fs; Tau=%.2fs; Gain=%.3f)",
                         m_index, m_initialModelIndex, MPC.udistdt, MPC.udisttau,
                         m_gainSign * m_controlGain[DistModel]),
        infoLevel);
    return true;
}

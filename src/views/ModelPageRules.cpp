// The model page's field limits, labels, read-out texts and zoom.
#include "views/ModelPageRules.h"

#include "views/CaseViewerRules.h"

#include <wx/translation.h>

// Holds the edit limits and the text and editing rules of a model page, looked up by ModelField
// and, for two of them, by the model's name.
const std::array<ModelFieldSpec, MODEL_FIELD_COUNT>& ModelFieldSpecs()
{
    // Rows are matched to ModelField by position alone, so reordering the enum means reordering
    // them.
    static const std::array<ModelFieldSpec, MODEL_FIELD_COUNT> specs{{
        {-1000.0, 1000.0, 0.01, 2},
        {-1000.0, 1000.0, 0.01, 2},
        {0.0, 64000.0, 0.1, 1},
        {0.0, 64000.0, 0.1, 1},
        {0.1, 6400.0, 0.1, 1},
    }};
    return specs;
}

wxString ModelFieldLabel(ModelField field, const wxString& modelName)
{
    switch (field)
    {
    case MODEL_FIELD_DELTA:
        return "Delta" + modelName;
    case MODEL_FIELD_DELTA_PV:
        return "DeltaPV";
    case MODEL_FIELD_DEAD_TIME:
        return _("Dead Time (s)");
    case MODEL_FIELD_TAU:
        return _("Tau (s)");
    default:
        return _("Duration (s)");
    }
}

bool IsModelFieldEditable(ModelField field, const wxString& modelName)
{
    // The name is compared as plain, untranslated text; a translated name would leave all five
    // fields editable.
    if (modelName != "Dist")
        return true;
    return field == MODEL_FIELD_DEAD_TIME || field == MODEL_FIELD_TAU;
}

wxString FormatUpdateCount(std::uint32_t updates)
{
    // The cast makes the argument match %u whatever type std::uint32_t stands for.
    return wxString::Format("%u", static_cast<unsigned>(updates));
}

wxString FormatModelGain(double gain)
{
    return FormatFixed(gain, 3);
}

// Page labels, trace tags and the trace list's tag choices.
#include "trending/TraceNames.h"

#include "core/TagRoles.h"

wxString LoopPageLabel(int loop)
{
    return wxString::Format("QVL%i", loop);
}

std::optional<int> LoopNumberFromLabel(const wxString& label)
{
    if (!label.StartsWith("QVL"))
        return std::nullopt;
    const wxString digits = label.Mid(3);
    // At most nine digits, so that even 999999999 fits an int and the loop below cannot overflow.
    // Refusing a leading "0" rules out "QVL0" and leaves each loop number exactly one label.
    if (digits.empty() || digits.length() > 9 || digits[0] == '0')
        return std::nullopt;
    int number = 0;
    for (const wxUniChar c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "QVL12" gives 1, then 1 * 10 + 2 = 12.
        number = number * 10 + int(c.GetValue() - '0');
    }
    return number;
}

wxString TraceTagOf(const wxString& source)
{
    // Only the first dot splits: "A.B.C" gives "B.C".
    const int dot = source.Find('.');
    return dot == wxNOT_FOUND ? source : source.Mid(std::size_t(dot) + 1);
}

wxString TraceFileName(const wxString& source)
{
    wxString name = source;
    // Replaces every dot, not just the first: "QVL1.CV_Out" becomes "QVL1-CV_Out.csv".
    name.Replace(".", "-");
    return name + ".csv";
}

TraceSignal SignalOfTag(const wxString& tag)
{
    if (tag == "Pred_Ctrl")
        return TraceSignal::ControlPrediction;
    if (tag == "Pred_Learn")
        return TraceSignal::LearningPrediction;
    if (tag == "CV_Out")
        return TraceSignal::ControllerOutput;
    // The comparisons are case-sensitive, so "cv_out" is looked up in the store like any unknown
    // tag.
    return TraceSignal::Store;
}

bool TagTakesStoreRange(const wxString& tag)
{
    // "CV_Out" is not excluded: its samples come from the loop, but its range still comes from the
    // store's record.
    return tag != "Pred_Ctrl" && tag != "Pred_Learn" && tag != "QVL_Ctrl" && tag != "MAN_Ctrl" && tag != "PID_Ctrl";
}

namespace {

wxArrayString WithPredictions(wxArrayString roles)
{
    roles.Add("Pred_Ctrl");
    roles.Add("Pred_Learn");
    return roles;
}

} // namespace

wxArrayString TrendTagChoices()
{
    return WithPredictions(GetDefaultTagRoles(TagRoleInputsAndOutputs, TagRolesTrendable));
}

wxArrayString TrendTagChoices(const wxConfigBase& settings, bool simulationMode)
{
    return WithPredictions(GetDefaultTagRoles(TagRoleInputsAndOutputs, TagRolesTrendable, settings, simulationMode));
}

// The case viewer's page table, the mapping between a case and its model
// pages, the saved-ID list and the viewer's texts.
#include "views/CaseViewerRules.h"

#include <wx/numformatter.h>
#include <wx/translation.h>

#include <algorithm>

// Holds the viewer's page table and the rules that translate between pages, a case record and the
// texts shown. Pages count 0 for "CV", 1 for "Dist" and 2 to 6 for Ext1 to Ext5, while a record
// keeps its models as 0 to 5 without "Dist", so the page functions treat "Dist" apart and shift
// the rest. SavedCaseIds keeps its vector sorted and free of repeats, and its searches depend on
// that.
const std::array<CaseModelPage, caseModelPageCount>& CaseModelPages()
{
    static const std::array<CaseModelPage, caseModelPageCount> pages{{
        {"CV", "Main", 0},
        {"Dist", "Dist", 6},
        {"Ext1", "Ext1", 1},
        {"Ext2", "Ext2", 2},
        {"Ext3", "Ext3", 3},
        {"Ext4", "Ext4", 4},
        {"Ext5", "Ext5", 5},
    }};
    return pages;
}

namespace {

// Must match the position of "Dist" in the table above.
constexpr std::size_t distPage = 1;

// Record model index (0 main, 1..5 Ext1..Ext5) of the pages but "Dist".
std::size_t RecordModel(std::size_t page)
{
    // Page 2 gives model 1 and page 6 gives model 5. "Dist" would land on the main model, so
    // callers handle it first.
    return page == 0 ? 0 : page - 1;
}

} // namespace

CaseModelValues CaseModelValuesOf(const ProcessCase& record, std::size_t page)
{
    const ProcessCase::Model& main = record.models[0];
    // Only dead time and tau are the disturbance's own; a main gain of 2.5 shows as -2.5.
    if (page == distPage)
        return {main.delta, main.deltapv, record.distDeadTime, record.distTau, main.slope, 0, -main.gain};
    const ProcessCase::Model& model = record.models[RecordModel(page)];
    return {model.delta, model.deltapv, model.deadtime, model.tau, model.slope, model.updates, model.gain};
}

void StoreCaseModelEdits(ProcessCase& record, std::size_t page, const std::array<double, 5>& fields)
{
    // The other three fields shown on "Dist" belong to the main model and are ignored, so editing
    // this page cannot alter it.
    if (page == distPage)
    {
        record.distDeadTime = fields[2];
        record.distTau = fields[3];
        return;
    }
    ProcessCase::Model& model = record.models[RecordModel(page)];
    model.delta = fields[0];
    model.deltapv = fields[1];
    model.deadtime = fields[2];
    model.tau = fields[3];
    model.slope = fields[4];
}

bool IsCaseModelIncluded(const std::array<bool, 6>& includeFlags, std::size_t page)
{
    // Page 0 has no flag and is answered first, which also keeps page - 1 from wrapping; page 2
    // (Ext1) reads flag 1.
    return page == 0 || includeFlags[page - 1];
}

SavedCaseIds::SavedCaseIds(std::vector<int> ids) : ids_(std::move(ids))
{
    // unique drops only neighbouring repeats, so the sort comes first: {7, 3, 7} becomes {3, 7}.
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
}

bool SavedCaseIds::Contains(int id) const
{
    return std::binary_search(ids_.begin(), ids_.end(), id);
}

bool SavedCaseIds::Add(int id)
{
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at != ids_.end() && *at == id)
        return false;
    // Inserting at the lower bound keeps the order: 5 goes before 7 in {3, 7, 9}.
    ids_.insert(at, id);
    return true;
}

bool SavedCaseIds::Remove(int id)
{
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id)
        return false;
    ids_.erase(at);
    return true;
}

int ParseCaseId(const wxString& text)
{
    long value = 0;
    // Negative numbers and those above 1000000 count as unreadable too, so -1 is never a valid ID
    // and the cast to int fits.
    if (text.empty() || !text.ToLong(&value, 10) || value < 0 || value > 1000000)
        return -1;
    return static_cast<int>(value);
}

wxString CaseNumberText(int shownCase)
{
    return shownCase == 0 ? wxString("-") : wxString::Format("%d", shownCase);
}

wxString CaseViewerTitle(int loopNumber, const wxString& description)
{
    return wxString::Format("Loop%d - %s", loopNumber, description);
}

wxString ProcessTypeText(int processType)
{
    return processType == 1 ? _("Integrating") : _("Self Regulating");
}

#pragma once

#include "controller/ProcessCase.h"
#include "views/ValueFormats.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

// What the process-case viewer shows and keeps, apart from its window.

// The seven model pages in their notebook order: "CV" (tab "Main"), "Dist",
// "Ext1".."Ext5", with the model kind each one plots.
inline constexpr std::size_t caseModelPageCount = 7;
struct CaseModelPage
{
    const char* name;
    const char* tab;
    int kind;
};
const std::array<CaseModelPage, caseModelPageCount>& CaseModelPages();

// What one model page shows of a case.
struct CaseModelValues
{
    double delta = 0.0;
    double deltaPv = 0.0;
    double deadTime = 0.0;
    double tau = 0.0;
    double duration = 0.0;
    std::uint32_t updates = 0;
    double gain = 0.0;
};
// Page by page in the order of CaseModelPages. The "Dist" page shows the
// main model's steps and duration, no updates, and the main gain reversed.
CaseModelValues CaseModelValuesOf(const ProcessCase& record, std::size_t page);
// The five edited fields of a page back into the record (delta, DeltaPV,
// dead time, tau, duration); for "Dist" only its dead time and tau.
void StoreCaseModelEdits(ProcessCase& record, std::size_t page, const std::array<double, 5>& fields);
// Whether a page belongs to the case: "CV" always, the others by the
// record's enable flags (Dist, Ext1..Ext5).
bool IsCaseModelIncluded(const std::array<bool, 6>& includeFlags, std::size_t page);

// The saved case numbers, ascending and without repeats, as the viewer's
// list mirrors the loop's cases file.
class SavedCaseIds
{
public:
    SavedCaseIds() = default;
    explicit SavedCaseIds(std::vector<int> ids);
    const std::vector<int>& Ids() const { return ids_; }
    bool Contains(int id) const;
    // False when it was there already.
    bool Add(int id);
    bool Remove(int id);

private:
    std::vector<int> ids_;
};

// An entry of the saved-ID list read back: -1 when it is no base-10 integer.
int ParseCaseId(const wxString& text);
// "-" while the running tuning is shown (0), else the number.
wxString CaseNumberText(int shownCase);
// The dialog's title: "Loop3 - Feed".
wxString CaseViewerTitle(int loopNumber, const wxString& description);
// "Integrating" for process type 1, else "Self Regulating".
wxString ProcessTypeText(int processType);

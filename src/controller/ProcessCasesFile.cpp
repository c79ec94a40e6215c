/*
 * Converts a loop's stored cases between an XML file and a map keyed by case number, and copies a
 * record's tuning into a parameter set. Reading builds each record from its defaults and overlays
 * what its "CaseID" element holds; writing builds the whole tree anew from the map. The reading
 * and writing halves share attribute and element names, so a name changed on one side must change
 * on the other. The functions ending in Locked do the work and expect the caller to hold the
 * file's lock; their plain counterparts take it for one call.
 */
#include "controller/ProcessCasesFile.h"

#include "controller/DamagedLoopFile.h"
#include "controller/LaguerreModel.h"
#include "controller/MPCParameters.h"
#include "controller/SavedModels.h"
#include "core/XmlValues.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>


namespace {

constexpr int fixedDecimals = 3;
// Indexed by ext - 1, like extEnabled, whereas models and ModelKind use ext itself: "Ext3Model" is
// entry 2 here and goes with extEnabled[2] and models[3].
const char* const extElementNames[5] = {"Ext1Model", "Ext2Model", "Ext3Model", "Ext4Model", "Ext5Model"};

// The storage order puts Dist second, so a ModelKind must pass through ModelStorageIndex before it
// indexes the array. The pointer leads into the record and is valid only as long as the record is.
double* CoefficientsOf(ProcessCase& record, ModelKind kind)
{
    return record.coefficients[static_cast<std::size_t>(ModelStorageIndex(kind))].data();
}

const double* CoefficientsOf(const ProcessCase& record, ModelKind kind)
{
    return record.coefficients[static_cast<std::size_t>(ModelStorageIndex(kind))].data();
}

// A list of any other length than 20 leaves the coefficients as they are;
// of 20 items, every item that reads as a number is taken.
void ReadCoefficients(const wxXmlNode* element, double* coefficients)
{
    wxString text;
    if (XmlAttr::Find(element, "functions", text))
        SplitCoefficients(text, coefficients);
}

// The gain is not among the attributes, so a record read from a file keeps the default of 1.0.
void ReadEstimates(const wxXmlNode* element, ProcessCase::Model& model)
{
    XmlAttr::Get(element, "delta", model.delta);
    XmlAttr::Get(element, "deltapv", model.deltapv);
    XmlAttr::Get(element, "deadtime", model.deadtime);
    XmlAttr::Get(element, "tau", model.tau);
    XmlAttr::Get(element, "slope", model.slope);
    XmlAttr::Get(element, "updates", model.updates);
}

void WriteEstimates(wxXmlNode* element, const ProcessCase::Model& model)
{
    XmlAttr::Set(element, "delta", model.delta, fixedDecimals);
    XmlAttr::Set(element, "deltapv", model.deltapv, fixedDecimals);
    XmlAttr::Set(element, "deadtime", model.deadtime, fixedDecimals);
    XmlAttr::Set(element, "tau", model.tau, fixedDecimals);
    XmlAttr::Set(element, "slope", model.slope, fixedDecimals);
    XmlAttr::Set(element, "updates", static_cast<unsigned int>(model.updates));
}

ProcessCase ReadCase(const wxXmlNode* caseElement)
{
    // The constructor has already set the defaults, so a model element absent from the file leaves
    // usable values, such as 4.0 s of main dead time and all-zero coefficients.
    ProcessCase record;
    XmlAttr::Get(caseElement, "description", record.description);
    for (const wxXmlNode* element = caseElement->GetChildren(); element != nullptr; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = element->GetName();
        if (name == "MainModel")
        {
            ReadEstimates(element, record.models[0]);
            ReadCoefficients(element, CoefficientsOf(record, MainModel));
        }
        else if (name == "DistModel")
        {
            XmlAttr::Get(element, "enabled", record.distEnabled);
            XmlAttr::Get(element, "deadtime", record.distDeadTime);
            XmlAttr::Get(element, "tau", record.distTau);
            ReadCoefficients(element, CoefficientsOf(record, DistModel));
        }
        else
        {
            // A name that matches none of the five falls through, so unknown elements are ignored.
            for (int ext = 1; ext <= 5; ++ext)
            {
                if (name != extElementNames[ext - 1])
                    continue;
                XmlAttr::Get(element, "enabled", record.extEnabled[static_cast<std::size_t>(ext - 1)]);
                ReadEstimates(element, record.models[static_cast<std::size_t>(ext)]);
                ReadCoefficients(element, CoefficientsOf(record, static_cast<ModelKind>(ext)));
            }
        }
    }
    return record;
}

// The caller receives a detached node and must attach it to a tree or delete it; the model nodes
// added here belong to it and go with it.
wxXmlNode* CaseElement(int caseId, const ProcessCase& record)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "CaseID");
    XmlAttr::Set(element, "index", caseId);
    XmlAttr::Set(element, "description", record.description);

    auto* main = new wxXmlNode(wxXML_ELEMENT_NODE, "MainModel");
    WriteEstimates(main, record.models[0]);
    XmlAttr::Set(main, "functions", JoinCoefficients(CoefficientsOf(record, MainModel)));
    element->AddChild(main);

    auto* dist = new wxXmlNode(wxXML_ELEMENT_NODE, "DistModel");
    XmlAttr::Set(dist, "enabled", record.distEnabled);
    XmlAttr::Set(dist, "deadtime", record.distDeadTime, fixedDecimals);
    XmlAttr::Set(dist, "tau", record.distTau, fixedDecimals);
    XmlAttr::Set(dist, "functions", JoinCoefficients(CoefficientsOf(record, DistModel)));
    element->AddChild(dist);

    for (int ext = 1; ext <= 5; ++ext)
    {
        auto* model = new wxXmlNode(wxXML_ELEMENT_NODE, extElementNames[ext - 1]);
        XmlAttr::Set(model, "enabled", record.extEnabled[static_cast<std::size_t>(ext - 1)]);
        WriteEstimates(model, record.models[static_cast<std::size_t>(ext)]);
        XmlAttr::Set(model, "functions", JoinCoefficients(CoefficientsOf(record, static_cast<ModelKind>(ext))));
        element->AddChild(model);
    }
    return element;
}

} // namespace

// Update counts and coefficients are not copied here; ControllerMPC::ApplyCase transfers them
// itself, under its tick lock.
void CopyCaseTuning(const ProcessCase& record, MPCParameters& set)
{
    set.distenabled = record.distEnabled;
    set.extenabled = record.extEnabled;
    for (std::size_t i = 0; i < record.models.size(); ++i)
    {
        auto& estimate = set.model[i];
        estimate.delta = record.models[i].delta;
        estimate.deltapv = record.models[i].deltapv;
        estimate.deadtime = record.models[i].deadtime;
        estimate.timeconstant = record.models[i].tau;
        estimate.slopeduration = record.models[i].slope;
    }
    set.udistdt = record.distDeadTime;
    set.udisttau = record.distTau;
}

// The loop number is padded to two digits: loop 7 gives "LP07_ProcessCases.xml".
wxString ProcessCasesPath(const wxString& folder, int loop)
{
    return wxFileName(folder, wxString::Format("LP%02d_ProcessCases.xml", loop)).GetFullPath();
}

ProcessCaseMap ReadProcessCasesFileLocked(const wxString& path)
{
    ProcessCaseMap cases;
    // Tested before loading, because a failed load would treat a file that was merely never
    // written as damaged.
    if (!wxFileName::FileExists(path))
        return cases;
    wxXmlDocument document;
    // The inner block ends the log suppression before the damaged file is handled, so that
    // messages logged from there are not swallowed too.
    bool loaded = false;
    {
        wxLogNull quiet; // the toolkit's box would not say which file; the set-aside message does
        loaded = document.Load(path) && document.GetRoot() != nullptr;
    }
    if (!loaded)
    {
        SetAsideDamagedLoopFile(path, _("process-cases file"), _("it is not well-formed XML or cannot be opened"));
        return cases;
    }
    for (const wxXmlNode* element = document.GetRoot()->GetChildren(); element != nullptr;
         element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "CaseID")
            continue;
        // Starting from 0, which lies below firstCaseId, makes an element without an index fail
        // the range test and be skipped.
        int caseId = 0;
        XmlAttr::Get(element, "index", caseId, 0);
        if (caseId < ProcessCase::firstCaseId || caseId > ProcessCase::lastCaseId)
            continue;
        cases[caseId] = ReadCase(element);
    }
    return cases;
}

bool WriteProcessCasesFileLocked(const wxString& path, const wxString& description, const ProcessCaseMap& cases,
                                 std::error_code* error)
{
    // An empty map still yields a file, holding just the root and its description, as after the
    // last case is deleted.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Cases");
    XmlAttr::Set(root, "description", description);
    for (const auto& [caseId, record] : cases)
        root->AddChild(CaseElement(caseId, record));
    return WriteLoopXmlFile(root, path, error);
}

// The lock is released on return. A caller that edits the map and writes it back later can
// overwrite a change made in between; UpdateProcessCasesFile holds the lock across both steps.
ProcessCaseMap ReadProcessCasesFile(const wxString& path)
{
    SavedModelsFileLock lock(path);
    return ReadProcessCasesFileLocked(path);
}

// The map replaces the whole content: a case in the file but not in the map is gone afterwards.
bool WriteProcessCasesFile(const wxString& path, const wxString& description, const ProcessCaseMap& cases,
                           std::error_code* error)
{
    SavedModelsFileLock lock(path);
    return WriteProcessCasesFileLocked(path, description, cases, error);
}

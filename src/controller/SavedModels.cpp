/*
 * Converts a loop's learned models between a map in memory and an XML file, and serialises access
 * to each file by its path. Reads and writes come in two layers: the plain functions take the
 * SavedModelsFileLock and call the Locked forms, which expect the caller to hold it. Coefficients
 * travel as one text attribute, joined on writing and checked item by item on reading. Writes
 * build the XML tree and hand it to WriteLoopXmlFile, which replaces the file in one step.
 */
#include "controller/SavedModels.h"

#include "controller/DamagedLoopFile.h"
#include "core/AtomicFile.h"
#include "core/NumberText.h"
#include "core/XmlValues.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Must equal the size of SavedModel::values; the loops below index raw pointers up to this count
// without further checks.
constexpr int coefficientCount = 20;
// Indexed by ModelKind, so the order must follow the enumeration.
const char* const storedNames[modelKindCount] = {"CV", "Ext1", "Ext2", "Ext3", "Ext4", "Ext5", "Dist"};

// True when the whole item is one number; white space and a sign may lead,
// as for the reading itself.
bool ReadsCompletely(std::string_view item)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both are removed
    // first.
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
        item.remove_prefix(1);
    if (!item.empty() && item.front() == '+')
        item.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The end check refuses trailing text: "1.5x" parses as 1.5 but stops before the "x".
    return error == std::errc() && end == item.data() + item.size();
}

// One mutex per file path, for the life of the process: there are at most a
// few dozen loops.
std::mutex& MutexOf(const wxString& path)
{
    // Guards only the map and is released on return. Entries are never removed, so the returned
    // reference stays valid without it.
    static std::mutex registryMutex;
    static std::map<wxString, std::unique_ptr<std::mutex>> mutexes;
    std::lock_guard<std::mutex> lock(registryMutex);
    auto& mutex = mutexes[wxFileName(path).GetFullPath()];
    if (!mutex)
        mutex = std::make_unique<std::mutex>();
    return *mutex;
}

} // namespace

wxString JoinCoefficients(const double* values)
{
    wxArrayString items;
    for (int i = 0; i < coefficientCount; ++i)
        items.Add(wxString::FromUTF8(FormatDouble(values[i])));
    return wxJoin(items, '|', '\\');
}

wxString JoinCoefficients(const std::array<double, 20>& values)
{
    return JoinCoefficients(values.data());
}

bool SplitCoefficients(const wxString& text, double* values)
{
    const wxArrayString items = wxSplit(text, '|', '\\');
    if (items.size() != static_cast<std::size_t>(coefficientCount))
        return false;
    // One bad item does not end the loop: with "1|2x|3|..." the values 1, 2 and 3 are all stored,
    // and the result is false. Callers that need all or nothing must discard `values` on false.
    bool complete = true;
    for (int i = 0; i < coefficientCount; ++i)
    {
        const std::string item = items[static_cast<std::size_t>(i)].utf8_string();
        if (!ParseLeadingDouble(item, values[i]) || !ReadsCompletely(item))
            complete = false;
    }
    return complete;
}

ModelKind ModelKindFromName(const wxString& name)
{
    // DistModel is left out of the search because it is also the fallback: "Ext3" gives 3, while
    // "Dist" and an unknown name both give 6.
    for (int kind = MainModel; kind < DistModel; ++kind)
        if (name == storedNames[kind] || name == ModelKindName(kind))
            return static_cast<ModelKind>(kind);
    return DistModel;
}

wxString SavedModelsPath(const wxString& folder, int loop)
{
    // Two digits at least: loop 7 gives "LP07_SavedModels.xml", loop 12 "LP12_SavedModels.xml".
    return wxFileName(folder, wxString::Format("LP%02d_SavedModels.xml", loop)).GetFullPath();
}

// The mutex is not recursive: while holding this lock, call only the Locked forms for the same
// path, since the plain ones would lock it again.
SavedModelsFileLock::SavedModelsFileLock(const wxString& path) : mutex_(&MutexOf(path))
{
    static_cast<std::mutex*>(mutex_)->lock();
}

SavedModelsFileLock::~SavedModelsFileLock()
{
    static_cast<std::mutex*>(mutex_)->unlock();
}

SavedModelMap ReadSavedModelsFileLocked(const wxString& path)
{
    SavedModelMap models;
    if (!wxFileName::FileExists(path))
        return models;
    wxXmlDocument document;
    bool loaded = false;
    {
        wxLogNull quiet; // the toolkit's box would not say which file; the set-aside message does
        loaded = document.Load(path) && document.GetRoot() != nullptr;
    }
    if (!loaded || document.GetRoot()->GetName() != "Models")
    {
        // `loaded` tells the two cases apart: the XML was read but has a foreign root, or it could
        // not be read at all.
        const wxString why = loaded ? _("its root element is not \"Models\"")
                                    : _("it is not well-formed XML or cannot be opened");
        SetAsideDamagedLoopFile(path, _("saved-models file"), why);
        return models;
    }
    for (const wxXmlNode* element = document.GetRoot()->GetChildren(); element != nullptr;
         element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "Model")
            continue;
        int index = 0;
        XmlAttr::Get(element, "index", index, 0);
        if (index < MainModel || index > DistModel)
            continue;
        SavedModel model;
        int updates = 0;
        XmlAttr::Get(element, "updates", updates, 0);
        model.updates = updates;
        // A model with an incomplete coefficient list is left out whole; the partly filled local
        // copy is dropped and the remaining elements are still read.
        if (!SplitCoefficients(XmlAttr::GetText(element, "values"), model.values.data()))
            continue;
        // If an index occurs twice, the later element wins.
        models[index] = model;
    }
    return models;
}

bool WriteSavedModelsFileLocked(const wxString& path, int loop, const wxString& description,
                                const SavedModelMap& models, std::error_code* error)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Models");
    XmlAttr::Set(root, "loop", loop);
    XmlAttr::Set(root, "description", description);
    for (const auto& [index, model] : models)
    {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Model");
        XmlAttr::Set(element, "index", index);
        // The name is informative, as reading goes by "index". An index outside the table is
        // written with the last name instead of reading past the array.
        XmlAttr::Set(element, "name", storedNames[index >= MainModel && index <= DistModel ? index : DistModel]);
        XmlAttr::Set(element, "updates", static_cast<int>(model.updates));
        XmlAttr::Set(element, "values", JoinCoefficients(model.values));
        root->AddChild(element);
    }
    return WriteLoopXmlFile(root, path, error);
}

bool WriteLoopXmlFile(wxXmlNode* root, const wxString& path, std::error_code* error)
{
    wxXmlDocument document;
    document.SetVersion("1.0");
    document.SetFileEncoding("UTF-8");
    // The document now owns `root` and deletes it on return, whether or not the write succeeds;
    // callers must not use or free it afterwards.
    document.SetRoot(root);
    wxLogNull quiet; // the caller reports the failure in its own words
    std::error_code reason;
    const bool written = SaveXmlAtomically(document, std::filesystem::path(std::string(path.fn_str())), reason);
    if (error != nullptr)
        *error = reason;
    return written;
}

SavedModelMap ReadSavedModelsFile(const wxString& path)
{
    SavedModelsFileLock lock(path);
    return ReadSavedModelsFileLocked(path);
}

bool WriteSavedModelsFile(const wxString& path, int loop, const wxString& description, const SavedModelMap& models,
                          std::error_code* error)
{
    SavedModelsFileLock lock(path);
    return WriteSavedModelsFileLocked(path, loop, description, models, error);
}

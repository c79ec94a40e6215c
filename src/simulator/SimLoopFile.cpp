// The loop file: one XML file per simulated loop in the "Simulation" folder,
// one element per key with "Value" and "Comment".
#include "simulator/SimLoop.h"

#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/FolderRegistry.h"
#include "core/FormatC.h"
#include "core/MessageList.h"
#include "core/XmlValues.h"
#include "simulator/SimLog.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <functional>
#include <variant>
#include <vector>

namespace
{
using FieldRef = std::variant<std::string*, double*, std::int32_t*, bool*>;

// One value of the loop file: its element name, the comment written beside it and a function that
// finds its member in a given configuration. ReadKey and WriteKey both work from such rows, so one
// new row makes a value both read and saved.
struct Key
{
    std::string name;
    std::string comment;
    // Returns a pointer into the configuration passed in, valid as long as that object lives. The
    // pointer's type decides how the text is converted; a member of another type needs a new
    // alternative in FieldRef.
    std::function<FieldRef(SimLoopConfig&)> field;
};

// The keys after "keyName", in writing order.
const std::vector<Key>& MainKeys()
{
    // Built once, on first use, and constant from then on, so the pointers that FindKey returns
    // into it stay valid.
    static const std::vector<Key> keys = []
    {
        std::vector<Key> k;
        auto add = [&](std::string name, std::string comment, std::function<FieldRef(SimLoopConfig&)> field)
        { k.push_back({std::move(name), std::move(comment), std::move(field)}); };
        add("LoopDesc", "Loop Description", [](SimLoopConfig& c) -> FieldRef { return &c.description; });
        add("simUpdateRate", "QVL Output Update Rate (s)", [](SimLoopConfig& c) -> FieldRef { return &c.updateRate; });
        add("Type_of_Process", "Process Type (0-First Order, 1-Second Order, 2-Integrating)",
            [](SimLoopConfig& c) -> FieldRef { return &c.processType; });
        for (std::size_t i = 0; i < kSimExtCount; ++i)
        {
            // Names count from 1 and the array from 0: "Ext1_Enabled" is extEnabled[0]. The lambda
            // below takes the index by value because it is called long after this loop has ended.
            const std::string n = std::to_string(i + 1);
            add("Ext" + n + "_Enabled", "Enable External Signal " + n,
                [i](SimLoopConfig& c) -> FieldRef { return &c.extEnabled[i]; });
        }
        add("Desc_PV", "Description of Process Variable (PV)", [](SimLoopConfig& c) -> FieldRef { return &c.pvDesc; });
        add("Unit_Desc_PV", "PV Unit", [](SimLoopConfig& c) -> FieldRef { return &c.pvUnit; });
        add("PV_Max", "Max Value for PV Signal", [](SimLoopConfig& c) -> FieldRef { return &c.pvMax; });
        add("PV_Min", "Min Value for PV Signal", [](SimLoopConfig& c) -> FieldRef { return &c.pvMin; });
        add("GainCV_PV", "Process Gain for CV-PV Signal", [](SimLoopConfig& c) -> FieldRef { return &c.main.gain; });
        add("CV_Process_DT", "Process Dead Time (s) for CV-PV",
            [](SimLoopConfig& c) -> FieldRef { return &c.main.deadTime; });
        add("CV_Process_Tau", "Process Tau(s) for CV-PV Signal",
            [](SimLoopConfig& c) -> FieldRef { return &c.main.tau; });
        add("CV_NaturalFreq", "Process Natural Frequency",
            [](SimLoopConfig& c) -> FieldRef { return &c.main.naturalFreq; });
        add("CV_DampingFact", "Process Damping Factor", [](SimLoopConfig& c) -> FieldRef { return &c.main.damping; });
        add("Desc_SP", "Description of Set Point (SP)", [](SimLoopConfig& c) -> FieldRef { return &c.spDesc; });
        add("Unit_Desc_SP", "SP Unit", [](SimLoopConfig& c) -> FieldRef { return &c.spUnit; });
        add("SP_Max", "Max Value for SP Signal", [](SimLoopConfig& c) -> FieldRef { return &c.spMax; });
        add("SP_Min", "Min Value for SP Signal", [](SimLoopConfig& c) -> FieldRef { return &c.spMin; });
        add("Desc_CV_In", "Description of Control Variable (CV)",
            [](SimLoopConfig& c) -> FieldRef { return &c.cvDesc; });
        add("Unit_Desc_CV_In", "Output Unit", [](SimLoopConfig& c) -> FieldRef { return &c.cvUnit; });
        add("CV_Max", "Max Value for CV Signal", [](SimLoopConfig& c) -> FieldRef { return &c.cvMax; });
        add("CV_Min", "Min Value for CV Signal", [](SimLoopConfig& c) -> FieldRef { return &c.cvMin; });
        for (std::size_t i = 0; i < kSimExtCount; ++i)
        {
            const std::string n = std::to_string(i + 1);
            const std::string ext = "Ext" + n;
            // Each lambda below keeps its own copy of this helper and, with it, the channel index.
            // It must return a reference: the address of a copied channel would dangle before
            // ReadKey could store anything through it.
            auto channel = [i](SimLoopConfig& c) -> SimExtConfig& { return c.ext[i]; };
            add("Desc_" + ext, "Description of External signal " + n,
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).desc; });
            add("Unit_Desc_" + ext, "External Signal " + n + " Unit",
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).unit; });
            add(ext + "_Max", "Max Value for " + ext + " Signal",
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).max; });
            add(ext + "_Min", "Min Value for " + ext + " Signal",
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).min; });
            add("Gain" + ext + "_PV", "Process Gain for " + ext + "-PV Signal",
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).gain; });
            add(ext + "_Process_DT", "Process Dead Time(s) for " + ext + "-PV",
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).deadTime; });
            add(ext + "_Process_Tau", "Process Tau(s) for " + ext + "-PV Signal",
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).tau; });
            add(ext + "_NaturalFreq", "Process Natural Frequency for " + ext,
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).naturalFreq; });
            add(ext + "_DampingFact", "Process Damping Factor for " + ext,
                [channel](SimLoopConfig& c) -> FieldRef { return &channel(c).damping; });
        }
        add("Noise", "White Noise Value (0 will disable noise)", [](SimLoopConfig& c) -> FieldRef { return &c.noise; });
        add("SP_Tracking", "SP Tracking in Manual mode", [](SimLoopConfig& c) -> FieldRef { return &c.spTracking; });
        add("pidUpdateRate", "PID-Update Rate (s)", [](SimLoopConfig& c) -> FieldRef { return &c.pidUpdateRate; });
        add("pid_P", "PID-P term", [](SimLoopConfig& c) -> FieldRef { return &c.pidP; });
        add("pid_I", "PID-I term", [](SimLoopConfig& c) -> FieldRef { return &c.pidI; });
        add("pid_D", "PID-D term", [](SimLoopConfig& c) -> FieldRef { return &c.pidD; });
        add("Cascade", "Cascaded loop (0-No, 1-Yes)", [](SimLoopConfig& c) -> FieldRef { return &c.cascade; });
        add("QVL_CV_Max", "Maximum value for QVL CV", [](SimLoopConfig& c) -> FieldRef { return &c.qvlCvMax; });
        add("QVL_CV_Min", "Minimum value for QVL CV", [](SimLoopConfig& c) -> FieldRef { return &c.qvlCvMin; });
        add("Case_ID", "Case ID", [](SimLoopConfig& c) -> FieldRef { return &c.caseId; });
        return k;
    }();
    return keys;
}

// The keys inside "MIMO"; the comment of "CV_X" names the loop (see WriteConfig).
const std::vector<Key>& MimoKeys()
{
    // These keys have a table of their own because they are looked up only among the children of
    // the "MIMO" element; the same name directly under the root is ignored.
    static const std::vector<Key> keys = {
        {"CV_X", "CV# affecting current PV[%i]", [](SimLoopConfig& c) -> FieldRef { return &c.cvX; }},
        {"CV_X_Type", "Process type", [](SimLoopConfig& c) -> FieldRef { return &c.cvXType; }},
        {"CV_X_Gain", "Gain for other CV", [](SimLoopConfig& c) -> FieldRef { return &c.cvXGain; }},
        {"CV_X_Process_DT", "Dead Time for other CV", [](SimLoopConfig& c) -> FieldRef { return &c.cvXDeadTime; }},
        {"CV_X_Process_Tau", "Tau for other CV", [](SimLoopConfig& c) -> FieldRef { return &c.cvXTau; }},
        {"CV_X_NaturalFreq", "Natural Frequency for other CV",
         [](SimLoopConfig& c) -> FieldRef { return &c.cvXNaturalFreq; }},
        {"CV_X_DampingFact", "Damping Factor for other CV",
         [](SimLoopConfig& c) -> FieldRef { return &c.cvXDamping; }},
    };
    return keys;
}

// Exact, case-sensitive search. Null means an unknown element, which ReadConfig skips, so
// additional elements in a file do no harm to the reading.
const Key* FindKey(const std::vector<Key>& keys, const wxString& name)
{
    for (const Key& key : keys)
    {
        if (name == key.name)
            return &key;
    }
    return nullptr;
}

// The visit turns the variant back into a typed pointer, so the call to ReadXmlValue is resolved
// by the member's own type.
void ReadKey(const wxXmlNode* element, const Key& key, SimLoopConfig& config)
{
    std::visit([element](auto* field) { ReadXmlValue(element, *field); }, key.field(config));
}

// The configuration is not const only because the key's function needs a mutable one; nothing is
// changed here. The comment is passed separately since that of "CV_X" differs from loop to loop.
void WriteKey(wxXmlNode* parent, const Key& key, const wxString& comment, SimLoopConfig& config)
{
    std::visit(
        [&](auto* field)
        {
            using Field = std::remove_pointer_t<decltype(field)>;
            // Texts are held as UTF-8 and are decoded explicitly instead of through wxString's
            // default conversion. The branch is chosen at compile time, because FromUTF8 would not
            // compile for the numeric and boolean members.
            if constexpr (std::is_same_v<Field, std::string>)
                AddXmlValue(parent, key.name, wxString::FromUTF8(*field), comment);
            else
                AddXmlValue(parent, key.name, *field, comment);
        },
        key.field(config));
}

// Range checks are written so that a value that is not a number fails them.
bool Within(double value, double low, double high) { return value >= low && value <= high; }
}  // namespace

// The ranges have no keys in the file, so they must be recomputed once the limits have been set,
// as SetDefaults and ReadConfig do. Limits of 20 and 120 give a range of 100.
void SimLoopConfig::ComputeRanges()
{
    pvRange = pvMax - pvMin;
    spRange = spMax - spMin;
    cvRange = cvMax - cvMin;
    for (std::size_t i = 0; i < kSimExtCount; ++i)
        extRange[i] = ext[i].max - ext[i].min;
}

// Loop 7 gives "SIM_ID_07" and loop 100 gives "SIM_ID_100". The text is both the file name and the
// "keyName" value that ReadConfig demands, so with another format existing loop files would no
// longer be found.
std::string SimLoop::Identifier() const { return FormatC("SIM_ID_%02i", config.number); }

std::filesystem::path SimLoop::FilePath() const
{
    // Looked up on each call, so the path follows the folder registered at that moment. ReadConfig
    // and WriteConfig both treat the empty path as a failure.
    const wxString folder = AppContext::Get()->GetFolders()->GetPath("Simulation");
    if (folder.empty())
        return {};
    return std::filesystem::path(folder.utf8_string()) / (Identifier() + ".xml");
}

void SimLoop::SetDefaults()
{
    // The number identifies the loop and its file, so it survives the reset; the constructor and
    // the caller's later file access rely on that.
    const std::int32_t loopNumber = config.number;
    // The numeric defaults come from the member initialisers of SimLoopConfig; only the texts are
    // filled in below.
    config = SimLoopConfig{};
    config.number = loopNumber;
    config.description = "Loop Description";
    config.pvDesc = "Process Variable";
    config.pvUnit = "%";
    config.spDesc = "Set Point";
    config.spUnit = "%";
    config.cvDesc = "Control Variable";
    config.cvUnit = "%";
    for (std::size_t i = 0; i < kSimExtCount; ++i)
    {
        config.ext[i].desc = "Ext" + std::to_string(i + 1) + " Signal";
        config.ext[i].unit = "%";
    }
    config.ComputeRanges();
    config.firstPass = true;
}

// Checks `config`, not the active copy, and stops at the first bad value with one error line in
// the log. ReadConfig ends with it and WriteConfig begins with it, so a configuration that would
// be refused on loading is not saved either.
bool SimLoop::ValidateConfig(std::int32_t maxNumber) const
{
    const SimLoopConfig& c = config;
    const int n = c.number;
    auto fail = [](const std::string& line)
    {
        // The finished line is passed as an argument and not as the format, so a percent sign in
        // it cannot be taken for a conversion.
        SimLog(kSimError, "%s", line.c_str());
        return false;
    };
    if (n < 1 || n > maxNumber)
        return fail(FormatC("SIM-Invalid Loop Number: '%d' (valid range is 1-%d)", n, maxNumber));
    if (!(c.updateRate >= 0.1))
        return fail(FormatC("SIM-LoopID[%d]: Invalid simUpdateRate : '%f' (Valid: 0.1 - 100 s)", n, c.updateRate));
    if (c.processType < kSimFirstOrder || c.processType > kSimIntegrating)
        return fail(
            FormatC("SIM-LoopID[%d]: Invalid Type of Process : '%d' (Valid: 0, 1 or 2)", n, c.processType));
    if (!Within(c.main.gain, -10.0, 10.0))
        return fail(FormatC("SIM-LoopID[%d]: Invalid GainCV_PV Parameter : '%f' (Valid: -10 - 10)", n, c.main.gain));
    if (!(c.main.deadTime >= 0.0))
        return fail(FormatC("SIM-LoopID[%d]: Invalid OUT-PV Dead Time Parameter : '%f' (Valid: 0 - 30)", n,
                            c.main.deadTime));
    if (!(c.main.tau >= 1.0))
        return fail(FormatC("SIM-LoopID[%d]: Invalid OUT-PV Tau Parameter : '%f' (Valid: 1 - 100)", n, c.main.tau));
    for (std::size_t i = 0; i < kSimExtCount; ++i)
    {
        // Channels are checked whether or not they are enabled, so one bad value in a channel that
        // is switched off is enough to reject the configuration.
        const SimExtConfig& e = c.ext[i];
        const int x = static_cast<int>(i) + 1;
        if (!Within(e.gain, -10.0, 10.0))
            return fail(
                FormatC("SIM-LoopID[%d]: Invalid GainExt%d_PV Parameter : '%f' (Valid: -10 - 10)", n, x, e.gain));
        if (!(e.deadTime >= 0.0))
            return fail(FormatC("SIM-LoopID[%d]: Invalid Ext%d-PV Dead Time Parameter : '%f' (Valid: 0 - 30)", n, x,
                                e.deadTime));
        if (!(e.tau >= 1.0))
            return fail(
                FormatC("SIM-LoopID[%d]: Invalid Ext%d-PV Tau Parameter : '%f' (Valid: 1 - 100)", n, x, e.tau));
        if (!Within(e.naturalFreq, 0.01, 1.0))
            return fail(FormatC("%sLoopID[%d]: Invalid Ext%d_NaturalFreq Parameter : '%f' (Valid: 0.01 - 1.0)",
                                x == 5 ? "" : "SIM-", n, x, e.naturalFreq));
        if (!Within(e.damping, 0.1, 1.0))
            return fail(FormatC("SIM-LoopID[%d]: Invalid Ext%d_DampingFact Parameter : '%f' (Valid: 0.1 - 1.0)", n,
                                x, e.damping));
    }
    // An empty or reversed signal range leaves the normalised signal undefined.
    struct Range
    {
        const char* signal;
        double min;
        double max;
    };
    const Range ranges[] = {{"PV", c.pvMin, c.pvMax},         {"SP", c.spMin, c.spMax},
                            {"CV", c.cvMin, c.cvMax},         {"Ext1", c.ext[0].min, c.ext[0].max},
                            {"Ext2", c.ext[1].min, c.ext[1].max}, {"Ext3", c.ext[2].min, c.ext[2].max},
                            {"Ext4", c.ext[3].min, c.ext[3].max}, {"Ext5", c.ext[4].min, c.ext[4].max}};
    for (const Range& range : ranges)
    {
        // The negated comparison also catches limits that are not numbers. The second test catches
        // infinite limits and ranges that overflow: 1e308 minus -1e308 is infinite although both
        // limits are finite and in order.
        if (!(range.max > range.min) || !std::isfinite(range.max - range.min))
            return fail(FormatC("SIM-LoopID[%d]: Invalid %s range : '%f' - '%f' (Valid: Max above Min)", n,
                                range.signal, range.min, range.max));
    }
    SimLog(kSimInfo, "SIM-LoopID[%d]: Simulator Data Validation - OK", n);
    return true;
}

// Fills `config` from the loop file. A key that the file lacks leaves its member as it was, so the
// values set beforehand act as defaults. When the final validation fails, the values read stay in
// `config`, so ApplyConfig should follow only a true result.
bool SimLoop::ReadConfig(std::int32_t maxNumber)
{
    // Mutes wxWidgets' own log until the function returns, since a windowed program shows its
    // errors as message boxes; failures are reported through SimLog instead.
    wxLogNull noMessageBoxes;
    const std::filesystem::path path = FilePath();
    wxXmlDocument document;
    if (path.empty() || !wxFileExists(wxString::FromUTF8(path.string())) ||
        !document.Load(wxString::FromUTF8(path.string())) || !document.GetRoot())
    {
        SimLog(kSimWarning, "LoopID[%i]: Could not open config file %s", config.number, path.string().c_str());
        return false;
    }
    const wxXmlNode* root = document.GetRoot();
    // The file must name the loop it is read for: a file of loop 2 copied to "SIM_ID_03.xml" still
    // says "SIM_ID_02" and is refused for loop 3.
    const wxString identifier = wxString::FromUTF8(Identifier());
    bool identified = false;
    // This is a pass of its own before any value is read, so a file without the right identifier
    // leaves `config` untouched.
    for (const wxXmlNode* child = root->GetChildren(); child && !identified; child = child->GetNext())
    {
        identified = child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "keyName" &&
                     child->GetAttribute("Value") == identifier;
    }
    if (!identified)
    {
        SimLog(kSimWarning, "LoopID[%d]: Loop identifier was not found", config.number);
        return false;
    }
    // The elements may stand in any order, since each is looked up by name. "keyName" is in
    // neither table, so the loop number cannot be changed by a file.
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        // Comments and the white space between elements can be nodes too and carry no value.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (const Key* key = FindKey(MainKeys(), child->GetName()))
            ReadKey(child, *key, config);
        else if (child->GetName() == "MIMO")
        {
            for (const wxXmlNode* mimo = child->GetChildren(); mimo; mimo = mimo->GetNext())
            {
                if (mimo->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                if (const Key* key = FindKey(MimoKeys(), mimo->GetName()))
                    ReadKey(mimo, *key, config);
            }
        }
    }
    // The limits may have come from the file in any order, so the ranges are taken once all of
    // them are in.
    config.ComputeRanges();
    return ValidateConfig(maxNumber);
}

// `error` is set only when saving was attempted. After a failed validation or an empty path it
// keeps what the caller put in, so callers should pass a fresh code, as SaveAfterChange does.
bool SimLoop::WriteConfig(std::int32_t maxNumber, std::error_code* error) const
{
    // Comes before anything is written, so an invalid configuration leaves the existing file as it
    // is.
    if (!ValidateConfig(maxNumber))
        return false;
    const std::filesystem::path path = FilePath();
    if (path.empty())
        return false;
    SimLoopConfig values = config;  // the key table hands out references for reading and writing alike
    wxXmlDocument document;
    document.AppendToProlog(
        new wxXmlNode(wxXML_COMMENT_NODE, wxString(), "Configuration Setup for Process Dynamic Simulation"));
    // The document takes over the root, and the root the nodes added to it, so none of them is
    // deleted here.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Simulation");
    document.SetRoot(root);
    // Written outside the key table because it is derived from the loop number and, on reading, is
    // compared but not stored.
    AddXmlValue(root, "keyName", wxString::FromUTF8(Identifier()), "Loop Identification");
    for (const Key& key : MainKeys())
        WriteKey(root, key, wxString::FromUTF8(key.comment), values);
    auto* mimo = new wxXmlNode(wxXML_ELEMENT_NODE, "MIMO");
    root->AddChild(mimo);
    for (const Key& key : MimoKeys())
    {
        // The table's text for this key still holds a placeholder, so the comment is formatted
        // here: loop 3 gets "CV# affecting current PV[3]".
        const std::string comment =
            key.name == "CV_X" ? FormatC("CV# affecting current PV[%i]", config.number) : key.comment;
        WriteKey(mimo, key, wxString::FromUTF8(comment), values);
    }
    wxLogNull noMessageBoxes;
    std::error_code reason;
    const bool written = SaveXmlAtomically(document, path, reason);
    // Copied after a successful save as well, so the caller's variable does not keep an older
    // code.
    if (error != nullptr)
        *error = reason;
    return written;
}

// Reports the failure twice: in the program log, opened by `firstSentence`, and in the message
// list with a translatable text of its own that names the loop by `number`.
void SimLoop::ReportNotWritten(const std::string& firstSentence, const std::error_code& error) const
{
    const wxString file = wxString::FromUTF8(FilePath().string());
    // The temporary strings behind the c_str() calls live until the end of the full statement,
    // long enough for SimLog to format them.
    SimLog(kSimError, "%s: %s", firstSentence.c_str(), WriteFailureText(file, error, false).utf8_string().c_str());
    AppContext::Get()->GetMessageList()->Post(
        "SIM-Error", wxString::Format(_("Loop %d: the simulated process could not be saved. %s"), number, WriteFailureText(file, error)));
}

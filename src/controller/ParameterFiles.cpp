// The tuning set in the two files that hold it: the loop's element of the
// project file and the parameter export file.
#include "controller/MPCParameters.h"

#include "core/AtomicFile.h"
#include "core/Logger.h"
#include "core/XmlValues.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

// HasExportComment compares this text word for word, so changing it makes files exported before
// unreadable.
const char* const exportComment = "QVL Controller Exported Configuration";
const char* const exportRoot = "MPCController";
// Model elements of the project file, in the order of `MPCParameters::model`.
const char* const modelElementNames[] = {"CV", "Ext1", "Ext2", "Ext3", "Ext4", "Ext5"};

// One field of the set. The two 8-bit flags are written and read as bools.
using FieldRef = std::variant<wxString*, double*, std::int32_t*, bool*, std::uint8_t*>;

// Joins several lambdas into one visitor by inheriting their call operators. In the visitors below
// a plain std::uint8_t* overload stands beside a generic auto* one; for a flag both match equally
// well and the language prefers the one that is no template, so flags take their own path.
template <class... Visitors>
struct Overloaded : Visitors...
{
    using Visitors::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's arguments.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Ties an attribute name to the place of its value. The field points into the MPCParameters the
// list was made from, so a list must not outlive that set.
struct Attribute
{
    const char* name;
    FieldRef field;
};

// The attributes of the loop element, in the order in which they stand:
// those written before the model elements are appended ...
std::vector<Attribute> AttributesBeforeModels(MPCParameters& p)
{
    // The same list serves writing and reading, so a name cannot differ between the two. The
    // pointer type of each field selects how its value is converted, and a renamed entry no longer
    // matches the attribute in project files already written.
    return {
        {"loopdesc", &p.loopdesc},
        {"updateinterval", &p.updateinterval},
        {"typeofprocess", &p.typeofprocess},
        {"laguerrepole", &p.laguerrepole},
        {"predictionhorizon", &p.predictionhorizon},
        {"controlrate", &p.controlrate},
        {"distenabled", &p.distenabled},
        {"distgainfactor", &p.distgainfactor},
        {"udistdt", &p.udistdt},
        {"udisttau", &p.udisttau},
        {"rlsdeadband", &p.rlsdeadband},
        {"pvintfilter", &p.pvintfilter},
        {"spintfilter", &p.spintfilter},
        {"cvintfilter", &p.cvintfilter},
        {"modelerrorfilter", &p.modelerrorfilter},
        {"integralfactor", &p.integralfactor},
        {"useopccvlimits", &p.useopccvlimits},
        {"enablelearning", &p.enablelearning},
        {"modelnumberforlearning", &p.modelnumberforlearning},
        {"intcvopmaxnew", &p.intcvopmaxnew},
        {"intcvopminnew", &p.intcvopminnew},
        {"normrate", &p.normrate},
        {"spthreshold", &p.spthreshold},
        {"cvthreshold", &p.cvthreshold},
        {"extthreshold", &p.extthreshold},
        {"usesavedmodel", &p.usesavedmodel},
        {"uselearningmodel", &p.uselearningmodel},
    };
}

// ... and those written after them.
std::vector<Attribute> AttributesAfterModels(MPCParameters& p)
{
    std::vector<Attribute> attributes;
    // One name for each element of the array, found by the same index: extending extenabled or
    // extsignaldelay needs new names here, or the loops below read past the end.
    static const char* const enabledNames[] = {"ext1enabled", "ext2enabled", "ext3enabled", "ext4enabled",
                                               "ext5enabled"};
    static const char* const delayNames[] = {"ext1signaldelay", "ext2signaldelay", "ext3signaldelay",
                                             "ext4signaldelay", "ext5signaldelay"};
    for (std::size_t ext = 0; ext < p.extenabled.size(); ++ext)
        attributes.push_back({enabledNames[ext], &p.extenabled[ext]});
    for (std::size_t ext = 0; ext < p.extsignaldelay.size(); ++ext)
        attributes.push_back({delayNames[ext], &p.extsignaldelay[ext]});
    attributes.push_back({"pulseouttype", &p.pulseouttype});
    attributes.push_back({"sendcvoutwhenoffline", &p.sendcvoutwhenoffline});
    return attributes;
}

// Like Attribute, but with an owned key and comment, because many of them are put together with
// Format for each Ext number. The field again points into the set given to ExportKeys.
struct ExportKey
{
    wxString key;
    FieldRef field;
    wxString comment;
};

// The keys of the export file, in their order, with their comments.
std::vector<ExportKey> ExportKeys(MPCParameters& p)
{
    // The order here is the order in the written file; reading goes by key name and does not
    // depend on it. The comments are only written out, so their wording can change without harm,
    // while a changed key leaves that value of older files unread.
    std::vector<ExportKey> keys = {
        {"Description", &p.loopdesc, "Loop Description"},
        {"UpdateRate", &p.updateinterval, "QVL Output Update Rate (s)"},
        {"ProcessType", &p.typeofprocess, "(0-SR 1-Int) Process Type"},
        {"LaguerrePole", &p.laguerrepole, "Laguerre Pole"},
        {"PredHor", &p.predictionhorizon, "Prediction Horizon Value (Smaller value increases aggressivity)"},
        {"MPC_ControlRate", &p.controlrate, "Control Rate Value (bigger value increases aggressivity)"},
        {"Dist_Enabled", &p.distenabled, "Enable Unmeasured Disturbance Model to be used in control strategy"},
        {"DistGainFactor", &p.distgainfactor,
         "Unmeasured Disturbance Gain Value in %% (0-off, bigger value increases aggressivity)"},
        {"uDist_DT", &p.udistdt, "Unmeasured Disturbance model Dead Time (s)"},
        {"uDist_Tau", &p.udisttau, "Unmeasured Disturbance model Tau (s)"},
        {"RLS_DeadBand", &p.rlsdeadband, "RLS Deadband"},
        {"PV_filter", &p.pvintfilter, "Internal PV Filter (0-0.9) higher number more PV filtering"},
        {"SP_filter", &p.spintfilter, "Internal SP Filter (0-0.99) higher number more SP filtering"},
        {"CV_filter", &p.cvintfilter, "Internal CV Filter (0-0.9) higher number more CV filtering"},
        {"ModelError_filter", &p.modelerrorfilter,
         "Internal Model Error Filter (0-0.9) higher number more Model Error filtering"},
        {"IntegralFactor", &p.integralfactor, "Integrating Error Cancelation Parameter"},
        {"Use_Ext_CV_OP_Limits", &p.useopccvlimits, "Output Limits are set externally"},
        {"Master_Learning", &p.enablelearning,
         "Master Learning Switch (0 - no learning allowed; 1 - Learning Enabled)"},
        {"ModelIndexForLearning", &p.modelnumberforlearning,
         "Model selected for learning (0-CV, 1..5-Ext1..Ext5, 6-Unmeasured Disturbance)"},
        {"eInt_CV_OP_Max_New", &p.intcvopmaxnew, "QVL Max Value for Output Signal"},
        {"eInt_CV_OP_Min_New", &p.intcvopminnew, "QVL Min Value for Output Signal"},
        {"MPC_Norm_LR", &p.normrate, "Process Dynamic Model Learning Rate"},
        {"eSP_Thr", &p.spthreshold, "SP Change Threshold in auto mode required to start learning"},
        {"eCV_Thr", &p.cvthreshold, "OUT Change Threshold in manuel mode required to start learning"},
        {"dExt_Thr_in_percent", &p.extthreshold,
         "Ext Signal Change Threshold required to start learning (common for all externals)"},
        {"LearningStopOption", &p.LearningStopOption,
         "Options for stopping model learning (0-Internal factor will be used; 1-Learning Period)"},
        {"Learning_EndFactor", &p.Learning_EndFactor, "Internal learning factor for determining when to stop learning"},
        {"LearningCounterMax", &p.LearningCounterMax, "Learning period after SP/CV change"},
        {"ModelAutoSave_CV", &p.ModelAutoSave[0], "Auto Save Enable for CV-PV model"},
    };
    // ModelAutoSave is indexed by model: 0 is CV, 1 to 5 are Ext1 to Ext5 and 6 is Dist.
    for (int ext = 1; ext <= 5; ++ext)
        keys.push_back({wxString::Format("ModelAutoSave_Ext%d", ext), &p.ModelAutoSave[static_cast<std::size_t>(ext)],
                        wxString::Format("Auto Save Enable for Ext%d model", ext)});
    keys.push_back({"ModelAutoSave_Dist", &p.ModelAutoSave[6], "Auto Save Enable for Dist model"});
    keys.push_back({"Use_Saved_Model", &p.usesavedmodel, "Use Saved Model for CV-PV"});
    keys.push_back({"UseInControlLearningModel", &p.uselearningmodel, "Use in Control CV-PV model while learning"});

    // Must be a reference: the keys keep the addresses of its members, and those of a local copy
    // would dangle once the list is returned.
    MPCParameters::ModelEstimate& cv = p.model[MPCParameters::cvModel];
    keys.push_back({"CV_PV_Model_DT", &cv.deadtime, "DeadTime for OUT->PV Process dynamic"});
    keys.push_back({"CV_PV_Model_Tau", &cv.timeconstant, "TAU for OUT->PV Process dynamic"});
    // The model array has CV at 0, so Ext1 to Ext5 stand at their own number.
    for (int ext = 1; ext <= 5; ++ext)
    {
        MPCParameters::ModelEstimate& m = p.model[static_cast<std::size_t>(ext)];
        keys.push_back({wxString::Format("Ext%d_Model_DT", ext), &m.deadtime,
                        wxString::Format("DeadTime for Ext%d->PV Process dynamic", ext)});
        keys.push_back({wxString::Format("Ext%d_Model_Tau", ext), &m.timeconstant,
                        wxString::Format("TAU for Ext%d->PV Process dynamic", ext)});
    }
    keys.push_back({"eDelta_CV", &cv.delta, "Delta CV change"});
    keys.push_back({"eDelta_PV_CV", &cv.deltapv, "Delta PV change (due to CV change)"});
    for (int ext = 1; ext <= 5; ++ext)
    {
        MPCParameters::ModelEstimate& m = p.model[static_cast<std::size_t>(ext)];
        keys.push_back({wxString::Format("eDelta_Ext%d", ext), &m.delta,
                        wxString::Format("Delta Ext%d signal change", ext)});
        keys.push_back({wxString::Format("eDelta_PV_Ext%d", ext), &m.deltapv,
                        wxString::Format("Delta PV change (caused by Ext%d change)", ext)});
    }
    keys.push_back({"CV_PV_SlopeT", &cv.slopeduration, "Int slope delta time (s) for PV change due to delta CV change"});
    for (int ext = 1; ext <= 5; ++ext)
        keys.push_back({wxString::Format("Ext%d_PV_SlopeT", ext), &p.model[static_cast<std::size_t>(ext)].slopeduration,
                        wxString::Format("Int slope delta time (s) for PV change due to delta Ext%d signal change", ext)});
    // extenabled and extsignaldelay have no CV entry and start with Ext1 at 0, hence ext - 1:
    // Ext3_Enabled goes with extenabled[2].
    for (int ext = 1; ext <= 5; ++ext)
        keys.push_back({wxString::Format("Ext%d_Enabled", ext), &p.extenabled[static_cast<std::size_t>(ext - 1)],
                        wxString::Format("Enable External Signal %d to be used in control strategy", ext)});
    for (int ext = 1; ext <= 5; ++ext)
        keys.push_back({wxString::Format("Ext%d_SignalDelay", ext), &p.extsignaldelay[static_cast<std::size_t>(ext - 1)],
                        wxString::Format("External %d Signal Delay in Controller Scan Rates", ext)});
    keys.push_back(
        {"PulseOutType", &p.pulseouttype, "QVL Pulse option (1-QVL will toggle 0/1 , 2-Sends a Counter)"});
    keys.push_back({"Send_CV_OUT_WhenOffline", &p.sendcvoutwhenoffline, "Send Output when QVL is not in control (offline)"});
    return keys;
}

void WriteAttribute(wxXmlNode* element, const Attribute& attribute)
{
    // A flag goes out as a bool, so a byte of 1 and one of 5 are both written as true. The other
    // types are handed on as they are.
    std::visit(Overloaded{
                   [&](std::uint8_t* flag) { XmlAttr::Set(element, attribute.name, *flag != 0); },
                   [&](auto* field) { XmlAttr::Set(element, attribute.name, *field); },
               },
               attribute.field);
}

void ReadAttribute(const wxXmlNode* element, const Attribute& attribute)
{
    // The flag takes a detour through a real bool, since a byte is not the bool that the reading
    // call is to fill. The other fields are filled in place.
    std::visit(Overloaded{
                   [&](std::uint8_t* flag) {
                       // Starts from the present flag, so if the call leaves the value alone the
                       // flag keeps its state, as exactly 0 or 1.
                       bool value = *flag != 0;
                       XmlAttr::Get(element, attribute.name, value);
                       *flag = value ? 1 : 0;
                   },
                   [&](auto* field) { XmlAttr::Get(element, attribute.name, *field); },
               },
               attribute.field);
}

void WriteKey(wxXmlNode* root, const ExportKey& key)
{
    // The same split as in WriteAttribute, but each value becomes an entry under the root together
    // with its comment.
    std::visit(Overloaded{
                   [&](std::uint8_t* flag) { AddXmlValue(root, key.key, *flag != 0, key.comment); },
                   [&](auto* field) { AddXmlValue(root, key.key, *field, key.comment); },
               },
               key.field);
}

void ReadKey(const wxXmlNode* element, const ExportKey& key)
{
    // The element has already been matched to the key by name in ReadExportFile; only its value is
    // read here, into the field the key points to.
    std::visit(Overloaded{
                   [&](std::uint8_t* flag) {
                       // Given the present state first, for the same reason as in ReadAttribute.
                       bool value = *flag != 0;
                       ReadXmlValue(element, value);
                       *flag = value ? 1 : 0;
                   },
                   [&](auto* field) { ReadXmlValue(element, *field); },
               },
               key.field);
}

// The marking comment must stand among the document's top-level nodes, word
// for word: a file that merely has the right root is not taken.
bool HasExportComment(const wxXmlDocument& document)
{
    // The children of the document node are the root element and what stands beside it. A comment
    // inside the root is therefore not found, even with the right text.
    for (const wxXmlNode* node = document.GetDocumentNode()->GetChildren(); node != nullptr; node = node->GetNext())
    {
        if (node->GetType() == wxXML_COMMENT_NODE && node->GetContent() == exportComment)
            return true;
    }
    return false;
}

} // namespace

// Writes the first attributes, then one child element per model, then the remaining attributes.
// The attributes land on loopElement itself, which the caller provides and keeps.
void MPCParameters::SaveToXml(wxXmlNode* loopElement) const
{
    // The attribute lists hold pointers to non-const fields, which a const method cannot take from
    // its own members. The copy supplies them and has to live until the last list has been
    // written.
    MPCParameters copy = *this;
    for (const Attribute& attribute : AttributesBeforeModels(copy))
        WriteAttribute(loopElement, attribute);
    // modelElementNames is indexed alongside model, so both need the same number and order of
    // entries.
    for (std::size_t index = 0; index < model.size(); ++index)
    {
        const ModelEstimate& m = model[index];
        WriteModelElement(loopElement, modelElementNames[index], m.delta, m.deltapv, m.deadtime, m.timeconstant,
                          m.slopeduration);
    }
    for (const Attribute& attribute : AttributesAfterModels(copy))
        WriteAttribute(loopElement, attribute);
}

// Replaces the whole set from a loop element: defaults, then attributes, then the model elements,
// and the check of the values last. Both attribute lists can be read before the models because
// attributes are found by name, not by place.
void MPCParameters::SetFromXML(const wxXmlNode* loopElement)
{
    // Has to come first, as it would otherwise wipe out what the lines below read.
    SetDefaults();
    for (const Attribute& attribute : AttributesBeforeModels(*this))
        ReadAttribute(loopElement, attribute);
    for (const Attribute& attribute : AttributesAfterModels(*this))
        ReadAttribute(loopElement, attribute);
    // A null loopElement gives an empty walk here instead of a call through a null pointer.
    for (const wxXmlNode* child = loopElement != nullptr ? loopElement->GetChildren() : nullptr; child != nullptr;
         child = child->GetNext())
    {
        // Text and comments between the elements are nodes too and carry no model.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        for (std::size_t index = 0; index < model.size(); ++index)
        {
            // Matching by name lets the model elements stand in whatever order, and unknown ones
            // are passed over. If a name occurs twice, the later element is read into the same
            // estimate on top of the earlier one.
            if (child->GetName() == modelElementNames[index])
            {
                ModelEstimate& m = model[index];
                ReadModelElement(child, m.delta, m.deltapv, m.deadtime, m.timeconstant, m.slopeduration);
            }
        }
    }
    // A failed check is only logged. The method returns nothing, so the caller does not learn of
    // it from here.
    if (!Validate(false))
        Logger::Instance().Log(wxString::Format("QVL-LoopID[%d]: 'SetFromXML' Finished but values had errors!", loop),
                               errorLevel);
}

// Writes one estimate as a child element of the loop. The attribute names have to stay the same as
// in ReadModelElement, which reads them back.
void MPCParameters::WriteModelElement(wxXmlNode* loopElement, const wxString& name, double delta, double deltapv,
                                      double deadtime, double timeconstant, double slopeduration)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    XmlAttr::Set(element, "delta", delta);
    XmlAttr::Set(element, "deltapv", deltapv);
    XmlAttr::Set(element, "deadtime", deadtime);
    XmlAttr::Set(element, "timeconstant", timeconstant);
    XmlAttr::Set(element, "slopeduration", slopeduration);
    // From here the parent owns the new node and deletes it with itself. Children are appended at
    // the end, so the models stand in the order of the calls.
    loopElement->AddChild(element);
}

// Fills the five values in place, so what the caller put there before, such as the defaults in
// SetFromXML, is the starting point.
void MPCParameters::ReadModelElement(const wxXmlNode* modelElement, double& delta, double& deltapv, double& deadtime,
                                     double& timeconstant, double& slopeduration)
{
    XmlAttr::Get(modelElement, "delta", delta);
    XmlAttr::Get(modelElement, "deltapv", deltapv);
    XmlAttr::Get(modelElement, "deadtime", deadtime);
    XmlAttr::Get(modelElement, "timeconstant", timeconstant);
    XmlAttr::Get(modelElement, "slopeduration", slopeduration);
}

// Builds the export document in memory only; ExportToFile does the writing. It produces both marks
// that ReadExportFile asks for, the comment and the name of the root.
void MPCParameters::ExportXml(wxXmlDocument& document) const
{
    // Silences the messages of wxWidgets' own log until the method returns.
    wxLogNull quiet;
    // The prolog is outside the root, which is where HasExportComment looks. The document takes
    // over this node and the root set below, so neither is deleted here.
    document.AppendToProlog(new wxXmlNode(wxXML_COMMENT_NODE, wxString(), exportComment));
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, exportRoot);
    document.SetRoot(root);
    // A copy for the same reason as in SaveToXml: the keys need non-const pointers.
    MPCParameters copy = *this;
    for (const ExportKey& key : ExportKeys(copy))
        WriteKey(root, key);
}

// Returns whether the file was written. The caller may pass a null error if it does not need the
// reason.
bool MPCParameters::ExportToFile(const wxString& path, std::error_code* error) const
{
    wxXmlDocument document;
    ExportXml(document);
    std::error_code reason;
    // fn_str gives the path in the encoding used for file names, so names with other than plain
    // letters reach the file system correctly.
    const bool written = SaveXmlAtomically(document, std::filesystem::path(std::string(path.fn_str())), reason, 2);
    // Assigned on success as well, so an old value in the caller's variable does not survive the
    // call.
    if (error != nullptr)
        *error = reason;
    return written;
}

// Takes over an export file in two stages. A file that fails the checks is Refused and the set
// stays as it was; after that the set is replaced, and the result tells only whether the values
// passed Validate. Invalid therefore means that the old values are already gone, and a caller who
// wants them back has to keep a copy.
MPCParameters::ImportResult MPCParameters::ReadExportFile(const wxString& path)
{
    wxLogNull quiet;
    wxXmlDocument document;
    // The order matters: each test relies on the ones before it, as the name of the root can be
    // asked only once the file has loaded and a root is there.
    if (!wxFileExists(path) || !document.Load(path) || document.GetRoot() == nullptr ||
        document.GetRoot()->GetName() != exportRoot || !HasExportComment(document))
        return ImportResult::Refused;

    // Only now is the set touched, after the last way to refuse the file.
    SetDefaults();
    // The list is built once for the whole file. Its pointers lead into this object, so ReadKey
    // changes the set directly.
    const std::vector<ExportKey> keys = ExportKeys(*this);
    for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child != nullptr; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // A name that matches no key runs through the list without effect, so unknown entries are
        // ignored.
        for (const ExportKey& key : keys)
        {
            if (child->GetName() == key.key)
            {
                ReadKey(child, key);
                // Ends only the search through the keys; the walk over the elements goes on. A key
                // that occurs again is read again into the same field.
                break;
            }
        }
    }
    // Checked once after all elements, because the entries can come in a different order from the
    // list and the set is complete only here.
    const bool valid = Validate(false);
    Logger::Instance().Log(wxString::Format("QVL-LoopID[%d]: 'LoadFromConfigFile' Finished with status %s", loop,
                                            valid ? "OK" : "ERROR"),
                           infoLevel);
    return valid ? ImportResult::Valid : ImportResult::Invalid;
}

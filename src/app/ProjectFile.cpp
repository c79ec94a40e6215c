/*
 * Builds, saves and loads project documents together with the zip of pictures kept beside each
 * one. Saving writes the XML first and touches the archive only once that has succeeded. Loading
 * is split: one function parses and indexes the XML, another fetches the pictures up to a position
 * its caller gives. Writer and reader share the archive's path rule and the entry names by
 * position, so a change to either must be made on both sides.
 */
#include "app/ProjectFile.h"

#include "core/AtomicFile.h"
#include "core/XmlValues.h"
#include "core/ZipReader.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/regex.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <system_error>

namespace {

const char* const projectElement = "Project";
const char* const applicationsElement = "Applications";
const char* const applicationElement = "Application";

// Keeps the last error the XML parser logs, so that its message and line can
// be shown in the program's own words instead of a toolkit box.
class ParserErrorCapture : public wxLog
{
public:
    // The former log target is kept and put back by the destructor, so messages are captured only
    // while the object lives.
    ParserErrorCapture() : previous_(wxLog::SetActiveTarget(this)) {}
    ~ParserErrorCapture() override { wxLog::SetActiveTarget(previous_); }
    ParserErrorCapture(const ParserErrorCapture&) = delete;
    ParserErrorCapture& operator=(const ParserErrorCapture&) = delete;

    const wxString& LastError() const { return lastError_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        // Lower wxLogLevel values are more severe, so this takes errors and fatal errors but no
        // warnings; a later error replaces an earlier one.
        if (level <= wxLOG_Error)
            lastError_ = message;
    }

private:
    wxLog* previous_;
    wxString lastError_;
};

wxString ParseWarning(const wxString& parserMessage)
{
    // The toolkit logs "XML parsing error: '<message>' at line <n>".
    static const wxRegEx pattern("'(.*)' at line ([0-9]+)", wxRE_ADVANCED);
    wxString message = parserMessage;
    long line = 0;
    if (pattern.Matches(parserMessage))
    {
        message = pattern.GetMatch(parserMessage, 1);
        pattern.GetMatch(parserMessage, 2).ToLong(&line);
    }
    return wxString::Format(_("XML error ('%s' in line %i)"), wxGetTranslation(message), static_cast<int>(line));
}

std::string PictureArchiveBytes(const std::map<int, std::string>& pictures)
{
    wxMemoryOutputStream bytes;
    {
        wxZipOutputStream zip(bytes, 0);
        const wxDateTime now = wxDateTime::Now();
        for (const auto& [position, png] : pictures)
        {
            // PutNextEntry takes ownership of the entry, so it is not deleted here.
            auto* entry = new wxZipEntry(wxString::Format("%d.png", position), now);
            // PNG data is already compressed, so the entries are stored as they are.
            entry->SetMethod(wxZIP_METHOD_STORE);
            // A failure gives an empty string, which WriteProjectFiles takes as a failed write; a
            // finished archive has at least its end record and so is never empty.
            if (!zip.PutNextEntry(entry) || !zip.WriteAll(png.data(), png.size()))
                return {};
        }
        // Close writes the central directory, without which the zip cannot be opened, so it must
        // come before the bytes are copied out.
        if (!zip.Close())
            return {};
    }
    std::string archive(bytes.GetSize(), '\0');
    bytes.CopyTo(archive.data(), archive.size());
    return archive;
}

} // namespace

std::unique_ptr<wxXmlDocument> NewProjectDocument()
{
    auto document = std::make_unique<wxXmlDocument>();
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, projectElement);
    XmlAttr::Set(root, "name", wxString());
    XmlAttr::Set(root, "version", "1");
    root->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, applicationsElement));
    document->SetRoot(root);
    return document;
}

wxXmlNode* AppendApplicationElement(wxXmlDocument& project, const wxString& name)
{
    // Takes the root's first child as "Applications", so the document must have the shape
    // NewProjectDocument gives it.
    wxXmlNode* applications = project.GetRoot()->GetChildren();
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, applicationElement);
    XmlAttr::Set(element, "name", name);
    // From here the document's tree owns the element; the returned pointer is only borrowed and
    // ends with the document.
    applications->AddChild(element);
    return element;
}

wxString ProjectArchivePath(const wxString& projectPath)
{
    wxFileName archive(projectPath);
    archive.SetExt("zip");
    return archive.GetFullPath();
}

wxString ProjectPathWithExtension(const wxString& chosen)
{
    if (chosen.empty() || wxFileName(chosen).GetExt().Lower() == "xml")
        return chosen;
    // A trailing dot is used rather than doubled: "plant." becomes "plant.xml", while "plant" gets
    // the whole ".xml".
    return chosen + (chosen.EndsWith(".") ? "xml" : ".xml");
}

bool WriteProjectFiles(const wxString& path, const wxXmlDocument& project,
                       const std::map<int, std::string>& pictures, wxString& reason)
{
    // Log messages are suppressed for the whole function, because failures reach the caller
    // through `reason`.
    const wxLogNull quiet;
    std::error_code error;
    if (!SaveXmlAtomically(project, std::filesystem::path(path.utf8_string()), error, 2))
    {
        reason = WriteFailureText(path, error);
        return false;
    }

    const wxString archivePath = ProjectArchivePath(path);
    const std::filesystem::path archive(archivePath.utf8_string());
    if (pictures.empty())
    {
        // Only a file of ours may go: never a folder or whatever a link names.
        std::error_code error;
        // symlink_status does not follow links, so a link is seen as a link and left alone. Both
        // calls report through an error code instead of throwing, and the save still counts as
        // done when the old archive cannot be removed.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(archive, error)))
            std::filesystem::remove(archive, error);
        return true;
    }

    const std::string bytes = PictureArchiveBytes(pictures);
    if (bytes.empty() || !WriteFileAtomically(archive, bytes, error))
    {
        reason = WriteFailureText(archivePath, error);
        return false;
    }
    return true;
}

bool ReadProjectXml(const wxString& path, ProjectXml& project, wxString& warning)
{
    auto document = std::make_unique<wxXmlDocument>();
    {
        // The capture lives only for the parse; its scope ends before the root is checked, which
        // gives logging back to the former target.
        ParserErrorCapture errors;
        if (!document->Load(path))
        {
            warning = errors.LastError().empty() ? ParseWarning(_("the file cannot be read")) : ParseWarning(errors.LastError());
            return false;
        }
    }
    const wxXmlNode* root = document->GetRoot();
    if (root == nullptr || root->GetName() != projectElement)
    {
        warning = _("The file is not a project one");
        return false;
    }

    // `project` is first changed here, so a failed read leaves the caller's data as it was.
    project.applicationGroups.clear();
    for (const wxXmlNode* group = root->GetChildren(); group != nullptr; group = group->GetNext())
    {
        if (group->GetType() != wxXML_ELEMENT_NODE || group->GetName() != applicationsElement)
            continue;
        std::vector<ProjectApplication> applications;
        for (const wxXmlNode* child = group->GetChildren(); child != nullptr; child = child->GetNext())
        {
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == applicationElement)
                applications.push_back({XmlAttr::GetText(child, "name", _("New application")), child});
        }
        // A group without applications still adds an empty list, which keeps the list indexes in
        // step with the "Applications" elements.
        project.applicationGroups.push_back(std::move(applications));
    }
    // Moving the pointer leaves the nodes where they are, so the element pointers collected above
    // stay valid.
    project.document = std::move(document);
    return true;
}

std::map<int, std::string> ReadProjectPictures(const wxString& projectPath, int count, bool& corrupted)
{
    corrupted = false;
    std::map<int, std::string> pictures;
    const wxString archivePath = ProjectArchivePath(projectPath);
    if (!wxFileName::FileExists(archivePath))
        return pictures;

    const wxLogNull quiet;
    ZipReader archive(archivePath);
    // An archive without entries counts as corrupted too, since saving a project without pictures
    // removes the archive instead of writing an empty one.
    if (!archive.IsOk() || archive.EntryCount() == 0)
    {
        corrupted = true;
        return pictures;
    }
    for (int position = 1; position <= count; ++position)
    {
        if (!archive.OpenNamedEntry(wxString::Format("%d.png", position)))
            continue;
        std::string bytes;
        char buffer[16384];
        // Reads block by block until a read yields nothing; an entry without bytes is then left
        // out like a missing one.
        while (archive.Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, archive.LastRead());
        if (!bytes.empty())
            pictures.emplace(position, std::move(bytes));
    }
    return pictures;
}

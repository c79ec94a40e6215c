#pragma once

#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class wxXmlDocument;
class wxXmlNode;

// The outer frame of a project file ("Project", "Applications",
// "Application") and the archive of diagram pictures beside it. What lies
// inside an "Application" element belongs to the application's pages.

// A new document: root "Project" (name empty, version "1") with its single
// child "Applications".
std::unique_ptr<wxXmlDocument> NewProjectDocument();

// Appends an "Application" element named `name` to the document's
// "Applications" element and returns it.
wxXmlNode* AppendApplicationElement(wxXmlDocument& project, const wxString& name);

// The archive of a project file: the same path with the extension "zip".
wxString ProjectArchivePath(const wxString& projectPath);

// The file a name chosen in the save dialog stands for: the name as it is
// when it ends in ".xml" (in any case), else with ".xml" added, so that the
// project shows under the open dialog's "*.xml" and its archive's name
// ("plant.v2" becomes "plant.v2.xml", beside "plant.v2.zip") is its own.
wxString ProjectPathWithExtension(const wxString& chosen);

// Writes the project without ever losing the previous one: the XML and the
// archive each go to a new file beside the old one and replace it in one
// step. The XML goes first; the archive follows with one entry per picture
// (PNG bytes, encoded by the caller), named by the application's position
// from 1 ("2.png"). An older
// archive is removed only once the new XML is in place, only when no picture
// remains and only when it is a regular file. On failure `reason` says what
// could not be written; the files are then as they were (the XML may already
// be new when only the archive failed).
bool WriteProjectFiles(const wxString& path, const wxXmlDocument& project,
                       const std::map<int, std::string>& pngPictures, wxString& reason);

// One "Application" element found in a project file.
struct ProjectApplication
{
    wxString name;               // "New application" when the element has none
    const wxXmlNode* element{};  // lives as long as the ProjectXml's document
};

// A project file read whole before anything is built from it.
struct ProjectXml
{
    std::unique_ptr<wxXmlDocument> document;
    // One list per "Applications" element, in document order.
    std::vector<std::vector<ProjectApplication>> applicationGroups;
};

// Parses the file and checks its root. False, with the warning the output
// list shows ("XML error ('%s' in line %i)", "The file is not a project
// one"), when it cannot serve as a project.
bool ReadProjectXml(const wxString& path, ProjectXml& project, wxString& warning);

// The PNG bytes of the pictures in the archive beside a project file, by
// application position 1..count; missing entries are left out (the caller
// decodes them and skips what does not decode). No archive gives none. `corrupted` is set when the file exists but is no
// readable archive.
std::map<int, std::string> ReadProjectPictures(const wxString& projectPath, int count, bool& corrupted);

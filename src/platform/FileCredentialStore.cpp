// The credential file: "name=<Base64 of the UTF-8 secret>" per line. Base64
// keeps line breaks and "=" inside a secret from breaking the format; it hides
// nothing, the file's mode is what protects it.
#include "platform/CredentialStore.h"

#include "platform/FileWrite.h"

#include <wx/base64.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
using Entries = std::map<std::string, std::string>;

// Load() splits a line at its first "=", so a name "a=b" would come back as "a", and a line break
// would split the entry in two. Only Save() needs the check: Find() and Remove() simply match
// nothing.
bool IsValidName(const wxString& name)
{
    return !name.empty() && name.find_first_of("=\r\n") == wxString::npos;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

class FileCredentialStore final : public CredentialStore
{
public:
    explicit FileCredentialStore(const wxString& path) : path_(Utf8(path)) {}

    std::optional<wxString> Find(const wxString& name) override
    {
        const Entries entries = Load();
        const auto found = entries.find(Utf8(name));
        if (found == entries.end())
            return std::nullopt;
        const wxMemoryBuffer bytes = wxBase64Decode(found->second.c_str());
        return wxString::FromUTF8(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
    }

    bool Save(const wxString& name, const wxString& secret) override
    {
        if (!IsValidName(name))
            return false;
        // The whole file is read, changed in memory and written back, so the other entries
        // survive.
        Entries entries = Load();
        const std::string bytes = Utf8(secret);
        entries[Utf8(name)] = Utf8(wxBase64Encode(bytes.data(), bytes.size()));
        return Store(entries);
    }

    bool Remove(const wxString& name) override
    {
        Entries entries = Load();
        // With nothing to erase, the file is left untouched.
        if (entries.erase(Utf8(name)) == 0)
            return true;
        return Store(entries);
    }

private:
    Entries Load() const
    {
        Entries entries;
        // A file that cannot be opened yields no lines, hence an empty map.
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) {
            // Only the first "=" separates, so Base64 padding stays in the value: "mail=eA=="
            // gives "mail" and "eA==". Lines without a name are dropped and vanish at the next
            // Store(); of two lines with the same name, the later wins.
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && equals > 0)
                entries[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return entries;
    }

    // Written to a private temporary file beside the old one and renamed over
    // it, so the file is never readable by others and never half written.
    bool Store(const Entries& entries) const
    {
        const wxString folder = wxFileName(wxString::FromUTF8(path_)).GetPath();
        // The mode applies to folders created here; an existing folder keeps its own.
        if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
            return false;
        std::ostringstream text;
        for (const auto& [name, value] : entries)
            text << name << '=' << value << '\n';

        // Same folder as the target, because rename() cannot cross file systems. mkstemp()
        // replaces the X's in this string, which then holds the real name for rename() and
        // unlink().
        std::string temporary = path_ + ".XXXXXX";
        const int fd = ::mkstemp(temporary.data()); // created 0600
        if (fd < 0)
            return false;
        // Synced before the rename, so that the final name does not point to data that has not
        // reached the disk.
        const bool written = WriteAll(fd, text.str()) && ::fsync(fd) == 0;
        // Kept apart from the test above so that the descriptor is closed even after a failed
        // write.
        const bool closed = ::close(fd) == 0;
        if (!written || !closed || std::rename(temporary.c_str(), path_.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        return true;
    }

    std::string path_;
};
}

std::unique_ptr<CredentialStore> MakeFileCredentialStore(const wxString& path)
{
    return std::make_unique<FileCredentialStore>(path);
}

#include "core/AtomicFile.h"

#include "core/XmlDocumentText.h"
#include "platform/FileWrite.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

namespace
{

// Creates a file of an unused name beside `target`, with `createMode` less the
// umask, and names it in `name`; -1 when none can be made.
int CreateBeside(const std::string& target, mode_t createMode, std::string& name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        name = target + ".tmp";
        for (int i = 0; i < 6; ++i)
            name += letters[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode)
{
    if (path.empty())
        return false;
    const std::string& target = path.native();
    // The rename below replaces the old file at once; the toolkit's temporary
    // file removes it first, which leaves a moment with no file at all.
    std::string temporary;
    const int fd = CreateBeside(target, mode ? 0600 : 0666, temporary);
    if (fd < 0)
        return false;
    bool ok = true;
    struct stat old{};
    if (mode)
        ok = ::fchmod(fd, static_cast<mode_t>(*mode)) == 0;
    else if (::stat(target.c_str(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool WriteFileAtomically(const wxString& path, std::string_view bytes)
{
    return WriteFileAtomically(std::filesystem::path(std::string(path.fn_str())), bytes);
}

bool SaveXmlAtomically(const wxXmlDocument& document, const std::filesystem::path& path, int indent)
{
    wxMemoryOutputStream buffer;
    if (IsXmlCarriable(document))
    {
        if (!document.Save(buffer, indent))
            return false;
    }
    else
    {
        // The caller's document stays as it is; only the file is repaired.
        wxXmlDocument carriable(document);
        MakeXmlCarriable(carriable);
        if (!carriable.Save(buffer, indent))
            return false;
    }
    std::vector<char> bytes(buffer.GetLength());
    buffer.CopyTo(bytes.data(), bytes.size());
    return WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()));
}

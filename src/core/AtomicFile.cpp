#include "core/AtomicFile.h"

#include "core/XmlDocumentText.h"
#include "platform/FileWrite.h"

#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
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

// The reason of the system call that just failed; a failure that set none
// (a write that wrote nothing) counts as an input/output error.
std::error_code LastError()
{
    return errno != 0 ? std::error_code(errno, std::system_category()) : std::make_error_code(std::errc::io_error);
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::error_code& error,
                         std::optional<std::filesystem::perms> mode)
{
    error.clear();
    if (path.empty())
    {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    const std::string& target = path.native();
    // The rename below replaces the old file at once; the toolkit's temporary
    // file removes it first, which leaves a moment with no file at all.
    std::string temporary;
    const int fd = CreateBeside(target, mode ? 0600 : 0666, temporary);
    if (fd < 0)
    {
        error = LastError();
        return false;
    }
    bool ok = true;
    struct stat old{};
    if (mode)
        ok = ::fchmod(fd, static_cast<mode_t>(*mode)) == 0;
    else if (::stat(target.c_str(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (!ok)
        error = LastError();
    if (ok)
    {
        errno = 0; // a write that writes nothing sets none
        ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
        if (!ok)
            error = LastError();
    }
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        error = LastError();
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        ok = false;
        error = LastError();
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode)
{
    std::error_code ignored;
    return WriteFileAtomically(path, bytes, ignored, mode);
}

bool WriteFileAtomically(const wxString& path, std::string_view bytes)
{
    std::error_code ignored;
    return WriteFileAtomically(path, bytes, ignored);
}

bool WriteFileAtomically(const wxString& path, std::string_view bytes, std::error_code& error)
{
    return WriteFileAtomically(std::filesystem::path(std::string(path.fn_str())), bytes, error);
}

bool SaveXmlAtomically(const wxXmlDocument& document, const std::filesystem::path& path, std::error_code& error,
                       int indent)
{
    wxMemoryOutputStream buffer;
    bool written = false;
    if (IsXmlCarriable(document))
        written = document.Save(buffer, indent);
    else
    {
        // The caller's document stays as it is; only the file is repaired.
        wxXmlDocument carriable(document);
        MakeXmlCarriable(carriable);
        written = carriable.Save(buffer, indent);
    }
    if (!written)
    {
        error = std::make_error_code(std::errc::not_enough_memory);
        return false;
    }
    std::vector<char> bytes(buffer.GetLength());
    buffer.CopyTo(bytes.data(), bytes.size());
    return WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()), error);
}

bool SaveXmlAtomically(const wxXmlDocument& document, const std::filesystem::path& path, int indent)
{
    std::error_code ignored;
    return SaveXmlAtomically(document, path, ignored, indent);
}

std::filesystem::path SetAsideAsInvalid(const std::filesystem::path& file, std::error_code& error)
{
    std::filesystem::path aside = file;
    aside += ".invalid";
    std::filesystem::rename(file, aside, error);
    return aside;
}

wxString WriteFailureText(const wxString& path, const std::error_code& error, bool translated)
{
    const auto text = [translated](const char* english)
    { return translated ? wxGetTranslation(english) : wxString(english); };
    if (!error)
        return wxString::Format(text(wxTRANSLATE("The file '%s' could not be written.")), path);
    return wxString::Format(text(wxTRANSLATE("The file '%s' could not be written: %s.")), path,
                            wxString(error.message()));
}

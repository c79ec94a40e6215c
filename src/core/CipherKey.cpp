/*
 * Reads the installation's key from a small text file and makes that file when there is none.
 * LoadOrCreateCipherKey tries ReadKeyFile first and goes on to CreateKeyFile only for a missing
 * file, so an unreadable or damaged one ends in no key. KeyText and ParseKeyText are the two
 * directions of the same text form, and InstallationCipher wraps the result in a cipher.
 */
#include "core/CipherKey.h"

#include "core/Logger.h"
#include "platform/FileWrite.h"
#include "platform/SettingsFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

namespace
{

constexpr std::size_t kKeyTextLength = 32;
constexpr mode_t kPrivateMode = 0600;

void LogError(const std::string& text)
{
    Logger::Instance().Log(wxString::FromUTF8(text), 2);
}

std::string SystemError(int error)
{
    return std::generic_category().message(error);
}

// Four words of eight hexadecimal digits, k0 first; white space may follow.
std::optional<TeaCipher::Key> ParseKeyText(const std::string& text)
{
    // The length test also keeps the digit indexes below in range: the last is 3 * 8 + 7 = 31.
    if (text.size() < kKeyTextLength)
        return std::nullopt;
    for (std::size_t at = kKeyTextLength; at < text.size(); ++at)
        if (!std::isspace(static_cast<unsigned char>(text[at])))
            return std::nullopt;
    TeaCipher::Key key{};
    for (std::size_t word = 0; word < key.size(); ++word)
    {
        std::uint32_t value = 0;
        for (std::size_t digit = 0; digit < 8; ++digit)
        {
            const char c = text[word * 8 + digit];
            int nibble = 0;
            if (c >= '0' && c <= '9')
                nibble = c - '0';
            else if (c >= 'a' && c <= 'f')
                nibble = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                nibble = c - 'A' + 10;
            else
                return std::nullopt;
            // Eight shifts of four bits fill the word, first digit highest: after the digits 1 and
            // f the value is 1 * 16 + 15 = 31.
            value = value << 4 | static_cast<std::uint32_t>(nibble);
        }
        key[word] = value;
    }
    return key;
}

std::string KeyText(const TeaCipher::Key& key)
{
    // Room for 32 digits, the line feed and the final zero. %08x pads, so a word of 31 becomes
    // 0000001f and the digits keep their places.
    char text[kKeyTextLength + 2];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x\n", key[0], key[1], key[2], key[3]);
    return text;
}

// Missing stands apart from Failed because it alone permits making a new key.
enum class ReadResult
{
    Read,
    Missing,
    Failed
};

ReadResult ReadKeyFile(const std::filesystem::path& file, TeaCipher::Key& key)
{
    // O_NOFOLLOW makes a symbolic link an error other than ENOENT, so it counts as Failed and no
    // key is created.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return ReadResult::Missing;
        LogError("Cannot read the cipher key " + file.string() + ": " + SystemError(errno));
        return ReadResult::Failed;
    }
    // A key that others can read would let them read every stored password.
    struct stat status{};
    // For example, 0644 & 077 is 044, so the mode becomes 0600; 0400 gives 0 and stays.
    if (::fstat(fd, &status) == 0 && (status.st_mode & 077) != 0)
        ::fchmod(fd, kPrivateMode);

    std::string text(kKeyTextLength + 16, '\0');
    std::size_t length = 0;
    while (length < text.size())
    {
        const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both stop here; ParseKeyText judges what has arrived.
        if (n <= 0)
            break;
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(length);

    const std::optional<TeaCipher::Key> parsed = ParseKeyText(text);
    if (!parsed)
    {
        LogError("The cipher key " + file.string() + " is damaged; stored passwords cannot be read");
        return ReadResult::Failed;
    }
    key = *parsed;
    return ReadResult::Read;
}

// Writes a new key under a temporary name and links it into place, so a
// reader never sees half a key and two processes that start at once agree on
// one key: the one whose link came first.
ReadResult CreateKeyFile(const std::filesystem::path& file, TeaCipher::Key& key)
{
    std::uint8_t bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
    {
        LogError("No random bytes for a new cipher key");
        return ReadResult::Failed;
    }
    TeaCipher::Key fresh{};
    // The words take the machine's byte order, which does not matter: the file holds their values
    // as text.
    std::memcpy(fresh.data(), bytes, sizeof bytes);

    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
    {
        LogError("Cannot store a cipher key in " + file.parent_path().string() + ": " + SystemError(errno));
        return ReadResult::Failed;
    }
    const bool written = ::fchmod(fd, kPrivateMode) == 0 && WriteAll(fd, KeyText(fresh)) && ::fsync(fd) == 0;
    // Kept now, since close and unlink may overwrite errno.
    const int writeError = errno;
    ::close(fd);
    if (!written)
    {
        ::unlink(temporary.c_str());
        LogError("Cannot write the cipher key " + file.string() + ": " + SystemError(writeError));
        return ReadResult::Failed;
    }
    // link fails with EEXIST where rename would replace a key already in use.
    const int linked = ::link(temporary.c_str(), file.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked == 0)
    {
        key = fresh;
        return ReadResult::Read;
    }
    // Another process was first: its key is taken and the fresh one dropped.
    if (linkError == EEXIST)
        return ReadKeyFile(file, key);
    LogError("Cannot store the cipher key " + file.string() + ": " + SystemError(linkError));
    return ReadResult::Failed;
}

} // namespace

std::optional<TeaCipher::Key> LoadOrCreateCipherKey(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / kCipherKeyFileName;
    TeaCipher::Key key{};
    ReadResult result = ReadKeyFile(file, key);
    if (result == ReadResult::Missing)
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // An existing folder makes create_directories return false without an error, so the error
        // code is what counts.
        if (error)
        {
            LogError("Cannot create the folder " + folder.string() + ": " + error.message());
            return std::nullopt;
        }
        result = CreateKeyFile(file, key);
    }
    if (result != ReadResult::Read)
        return std::nullopt;
    return key;
}

std::optional<TeaCipher> InstallationCipher()
{
    // Nothing is cached here: each call locates the folder and reads the key file again.
    const SettingsFiles settings = LocateSettingsFiles("Dravik-Works", "Quorvel");
    const wxString folder = wxFileName(settings.user).GetPath();
    const std::optional<TeaCipher::Key> key = LoadOrCreateCipherKey(std::filesystem::path(folder.utf8_string()));
    if (!key)
        return std::nullopt;
    return TeaCipher(*key);
}

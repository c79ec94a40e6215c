/*
 * Makes and removes the tests' temporary folders, and reads, writes and inspects files in them.
 */
#include "TempDir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir()
{
    // mkdtemp replaces the six X in place, so it needs a writable string, and path_ is set only
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

unsigned FileMode(const std::filesystem::path& path)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    // The mask drops the file type: 0100600 becomes 0600.
    return status.st_mode & 07777;
}

void WriteTestFile(const std::filesystem::path& file, const std::string& bytes, std::filesystem::perms mode)
{
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }
    // Set after the stream has closed, so even a read-only mode cannot hinder the writing.
    std::filesystem::permissions(file, mode, std::filesystem::perm_options::replace);
}

void WriteTestFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                   std::filesystem::perms mode)
{
    WriteTestFile(file, std::string(bytes.begin(), bytes.end()), mode);
}

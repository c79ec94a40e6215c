#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. Tests use it as their data root and settings home.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// The permission bits (07777) of a file or folder; 0 when it does not exist.
unsigned FileMode(const std::filesystem::path& path);

// Writes bytes to a file, replacing it, and gives it the mode (keys: 0600).
// Throws when the file cannot be written.
void WriteTestFile(const std::filesystem::path& file, const std::string& bytes, std::filesystem::perms mode);
void WriteTestFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                   std::filesystem::perms mode);

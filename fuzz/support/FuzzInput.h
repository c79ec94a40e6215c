#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// What every fuzz target shares: the readers need wxBase started, user folders
// that are not the real ones, and most of them read a file by path.

// Starts wxBase once, points the user's folders at a temporary one and turns
// the toolkit's log off (the readers warn on every malformed input, which
// would bury libFuzzer's own output). Later calls do nothing.
void StartFuzzProcess();

// A folder of this process's own, removed at exit.
const std::filesystem::path& FuzzScratchFolder();

// Writes the input to `name` in the scratch folder (a relative path; its
// folders are made), replacing the previous input, and gives the file's path
// in the form the readers take (UTF-8).
std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const std::string& name);

#pragma once

#include "core/TeaCipher.h"

#include <filesystem>
#include <optional>

// The installation's key for stored passwords: 128 random bits made at first
// use and kept in "Quorvel.key" beside the user's settings file, readable only
// by the user. There is no key built into the program, so a project file
// alone does not give away its passwords.

inline constexpr const char* kCipherKeyFileName = "Quorvel.key";

// The key kept in `folder`, made and stored there (the folder created when
// missing) when there is none yet. None, with an error in the program log,
// when the key can neither be read nor stored; a damaged key file is never
// replaced, since every stored password depends on it.
std::optional<TeaCipher::Key> LoadOrCreateCipherKey(const std::filesystem::path& folder);

// A cipher with the installation's key from the folder of the user's settings
// file; none when that key is not available (the caller then stores no
// password rather than one that could never be read back).
std::optional<TeaCipher> InstallationCipher();

#pragma once

#include <cstddef>
#include <string>

// A random text of letters and digits (none that look alike), for the
// passwords the tests make.
std::string RandomSecret(std::size_t length = 16);

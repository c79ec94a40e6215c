#pragma once

#include <string_view>

// Writes all of `bytes` to an open file descriptor, going on after short
// writes and interruptions by a signal; false on any other error.
bool WriteAll(int fd, std::string_view bytes);

#pragma once

#include <array>
#include <cstddef>

// What LeakSanitizer leaves out in sanitizer builds: libraries that keep
// caches for the life of the process on purpose. Leaks in our own code are
// still reported. One list for the program and the test mains, each of which
// returns its part from its `__lsan_default_suppressions`.

// The desktop libraries: fonts, GLib, D-Bus, GTK, Pango, Cairo, HarfBuzz.
inline constexpr char desktopLibraryLeaks[] = "leak:libfontconfig.so\n"
                                              "leak:libglib-2.0.so\n"
                                              "leak:libgobject-2.0.so\n"
                                              "leak:libdbus-1.so\n"
                                              "leak:libgtk-3.so\n"
                                              "leak:libgdk-3.so\n"
                                              "leak:libpango-1.0.so\n"
                                              "leak:libpangoft2-1.0.so\n"
                                              "leak:libcairo.so\n"
                                              "leak:libharfbuzz.so\n";

// The embedded Python interpreter keeps some of its type tables past its
// finalisation.
inline constexpr char pythonLeaks[] = "leak:libpython3\n";

// Two lists as one, at compile time: the suppressions are read before main.
template <std::size_t First, std::size_t Second>
constexpr std::array<char, First + Second - 1> JoinLeakLists(const char (&first)[First], const char (&second)[Second])
{
    std::array<char, First + Second - 1> joined{};
    for (std::size_t i = 0; i + 1 < First; ++i)
        joined[i] = first[i];
    for (std::size_t i = 0; i < Second; ++i)
        joined[First - 1 + i] = second[i];
    return joined;
}

// The program: a desktop application that embeds Python.
inline constexpr auto programLeaks = JoinLeakLists(desktopLibraryLeaks, pythonLeaks);

#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A line of the toolkit's output that is a warning or a critical message.
bool IsToolkitWarning(const std::string& line);
// The warning and critical lines of what a program printed.
std::vector<std::string> ToolkitWarningLines(const std::string& printed);

// Catches what the toolkit prints to the standard error while this lives and
// hands back its warnings and critical messages ("Gtk-WARNING",
// "Gtk-CRITICAL"). Everything caught is passed on to the real standard error
// when it ends, so the test's output still shows it.
class CaughtToolkitWarnings
{
public:
    CaughtToolkitWarnings();
    ~CaughtToolkitWarnings();
    CaughtToolkitWarnings(const CaughtToolkitWarnings&) = delete;
    CaughtToolkitWarnings& operator=(const CaughtToolkitWarnings&) = delete;

    // The warning lines printed so far.
    std::vector<std::string> Lines() const;

private:
    std::string Printed() const;

    std::FILE* caught_ = nullptr;
    int savedError_ = -1;
};

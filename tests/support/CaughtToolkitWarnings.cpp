/*
 * Points the standard error descriptor at a temporary file, reads that file back on request and
 * picks out the toolkit's warning lines. The destructor restores the descriptor and then prints
 * what was caught.
 */
#include "CaughtToolkitWarnings.h"

#include <sstream>

#include <unistd.h>

bool IsToolkitWarning(const std::string& line)
{
    return line.find("Gtk-WARNING") != std::string::npos || line.find("Gtk-CRITICAL") != std::string::npos;
}

std::vector<std::string> ToolkitWarningLines(const std::string& printed)
{
    std::vector<std::string> warnings;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        if (IsToolkitWarning(line))
            warnings.push_back(line);
    return warnings;
}

CaughtToolkitWarnings::CaughtToolkitWarnings()
{
    // Empties the buffer first, or text printed earlier could end up in the temporary file.
    std::fflush(stderr);
    caught_ = std::tmpfile();
    savedError_ = dup(STDERR_FILENO);
    if (caught_ != nullptr && savedError_ >= 0)
        dup2(fileno(caught_), STDERR_FILENO);
}

CaughtToolkitWarnings::~CaughtToolkitWarnings()
{
    // Read while the descriptor still points at the file, so that buffered text is caught too.
    const std::string printed = Printed();
    if (savedError_ >= 0)
    {
        dup2(savedError_, STDERR_FILENO);
        close(savedError_);
    }
    if (caught_ != nullptr)
        std::fclose(caught_);
    std::fputs(printed.c_str(), stderr);
}

std::string CaughtToolkitWarnings::Printed() const
{
    std::fflush(stderr);
    if (caught_ == nullptr)
        return {};
    std::string text;
    std::rewind(caught_);
    char block[4096];
    for (std::size_t read; (read = std::fread(block, 1, sizeof block, caught_)) > 0;)
        text.append(block, read);
    // Standard error shares this file position, so without the seek new messages could overwrite
    // old ones.
    std::fseek(caught_, 0, SEEK_END);
    return text;
}

std::vector<std::string> CaughtToolkitWarnings::Lines() const
{
    return ToolkitWarningLines(Printed());
}

#pragma once

// The real program log of the test process: a temporary "Log" folder is
// registered before the first line is written, and tests read back the lines
// that were written after a point of their choosing.

#include "TempDir.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/Logger.h"

#include <wx/filename.h>

#include <fstream>
#include <string>
#include <vector>

// One line of "log.txt": its level label and its text.
struct LogLine
{
    std::string label; // "INFO   :", "WARNING:" or "ERROR  :"
    std::string text;
    bool operator==(const LogLine&) const = default;
};

inline LogLine Info(const std::string& text) { return {"INFO   :", text}; }
inline LogLine Error(const std::string& text) { return {"ERROR  :", text}; }

inline std::ostream& operator<<(std::ostream& out, const LogLine& line)
{
    return out << line.label << ' ' << line.text;
}

class ProgramLog
{
public:
    // Registers the log folder once per process and remembers how many
    // lines the log holds now.
    ProgramLog() : file_(LogFile()) { skip_ = ReadAll().size(); }

    // The lines written since construction (or since the last Mark).
    std::vector<LogLine> Lines() const
    {
        auto all = ReadAll();
        return std::vector<LogLine>(all.begin() + static_cast<std::ptrdiff_t>(skip_), all.end());
    }
    std::vector<LogLine> LinesAt(const std::string& label) const
    {
        std::vector<LogLine> selected;
        for (const auto& line : Lines())
            if (line.label == label)
                selected.push_back(line);
        return selected;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : Lines())
            texts.push_back(line.text);
        return texts;
    }
    void Mark() { skip_ = ReadAll().size(); }

private:
    static std::string LogFile()
    {
        static TempDir data;
        static const std::string file = [] {
            FolderRegistry* folders = AppContext::Get()->GetFolders();
            folders->SetBase(wxFileName::DirName(wxString::FromUTF8(data.Path().string())));
            folders->AddFolder("Log", "");
            Logger::Instance();
            return (data / "Log" / "log.txt").string();
        }();
        return file;
    }

    // Numbered lines only: "<n>, <ctime>, <label> <text>".
    std::vector<LogLine> ReadAll() const
    {
        std::vector<LogLine> lines;
        std::ifstream in(file_);
        std::string raw;
        while (std::getline(in, raw))
        {
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            const auto first = raw.find(", ");
            const auto second = first == std::string::npos ? first : raw.find(", ", first + 2);
            if (second == std::string::npos || raw.size() < second + 2 + 9)
                continue;
            const std::string rest = raw.substr(second + 2);
            lines.push_back({rest.substr(0, 8), rest.substr(9)});
        }
        return lines;
    }

    std::string file_;
    std::size_t skip_ = 0;
};

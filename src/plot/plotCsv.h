#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The CSV conventions shared by the plot library's files (XY curves and trend
// traces): fields quoted as RFC 4180 wants, an optional UTF-8 byte-order mark,
// and a reader that splits records aware of quotes.

constexpr std::string_view plotUtf8Bom = "\xEF\xBB\xBF";

// A field as written: quoted (inner quotes doubled) when it starts or ends
// with a blank or holds the separator, a quote, a backslash or a line break;
// otherwise as it stands. An empty text stays empty.
wxString plotCsvField(const wxString& text, wxChar separator);

// Replaces the file atomically with the text, after a byte-order mark when
// withBom. False when it cannot be written.
bool plotWriteCsvFile(const wxString& path, std::string_view utf8Text, bool withBom);

// Splits UTF-8 CSV text into records. A field that begins with a double quote
// runs to the closing quote ("" inside stands for one quote) and may hold
// separators and line ends; outside quotes a backslash makes the character
// after it literal. Records end at "\n" or "\r\n"; the last needs no line end.
class plotCsvReader
{
public:
    plotCsvReader(std::string_view text, char separator);

    // The next record's fields; an empty line gives no fields. False at the
    // end of the text.
    bool Next(std::vector<std::string>& fields);

private:
    std::string_view text_;
    std::size_t at_ = 0;
    char separator_;
};

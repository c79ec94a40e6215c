#pragma once

#include <wx/string.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The field and line rules of the program's CSV files: one separator character
// for the whole file (comma, semicolon or tab, never a double quote or a
// backslash), UTF-8 text, lines ending with CR LF.

// The written form of one text field: empty for an empty text; otherwise the
// text with every double quote doubled, enclosed in double quotes when it
// begins or ends with a space or holds the separator, a double quote, a line
// break or a backslash. Quoting the last three keeps a field whole for the
// reader below: a line break inside quotes stays in the field, and a
// backslash inside quotes is never read as an escape.
wxString CsvQuote(const wxString& text, wxChar separator);

// The text a written field stands for, when the field arrives whole: a field
// that begins and ends with a double quote loses both (a lone double quote
// gives the empty text), and then every pair of double quotes becomes one.
wxString CsvUnquote(const wxString& text);

// The bytes of a whole file, appended to `bytes`; false when the file cannot
// be opened or read (a folder, for one).
bool ReadWholeFile(const wxString& path, std::string& bytes);

// The UTF-8 byte-order mark a file may begin with.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// Whether the bytes begin with a UTF-16 or UTF-32 byte-order mark: text that
// the CSV readers do not take.
bool HasUnsupportedBom(std::string_view bytes);

// Decodes file bytes as UTF-8; from the first byte sequence that is not valid
// UTF-8 on, the rest is taken as ISO 8859-1, so a file saved in Latin-1 by
// another program still reads.
wxString DecodeCsvBytes(std::string_view bytes);

// The lines of a CSV text, each split into its fields.
//
// A line ends at LF, CR LF or a CR alone; the last line counts also without
// a line end; empty lines are skipped. A field that begins with a double
// quote is read as RFC 4180 has it: up to the next lone double quote, with
// separators and line breaks inside taken as text and doubled quotes giving
// one; characters after its closing quote up to the next separator are kept.
// In any other field a backslash before the separator or before another
// backslash stands for that character alone, any other backslash stays, and
// the field then goes through CsvUnquote; double quotes inside it do not
// split. The text after the last separator is always a field, possibly empty.
//
// Nothing, when a quoted field is still open at the end of the text: its
// closing quote is missing and the rest of the file cannot be told apart.
std::optional<std::vector<std::vector<wxString>>> SplitCsvLines(const wxString& text, wxChar separator);

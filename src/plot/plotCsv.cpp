#include "plot/plotCsv.h"

#include "core/AtomicFile.h"

wxString plotCsvField(const wxString& text, wxChar separator)
{
    if (text.empty())
        return text;
    const bool needsQuotes = text[0] == ' ' || text.Last() == ' ' || text.find_first_of(wxString(separator)) != wxString::npos
        || text.find_first_of("\"\\\r\n") != wxString::npos;
    if (!needsQuotes)
        return text;
    wxString quoted = text;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

bool plotWriteCsvFile(const wxString& path, std::string_view utf8Text, bool withBom)
{
    if (!withBom)
        return WriteFileAtomically(path, utf8Text);
    std::string bytes;
    bytes.reserve(plotUtf8Bom.size() + utf8Text.size());
    bytes.append(plotUtf8Bom).append(utf8Text);
    return WriteFileAtomically(path, bytes);
}

plotCsvReader::plotCsvReader(std::string_view text, char separator)
    : text_(text)
    , separator_(separator)
{
}

bool plotCsvReader::Next(std::vector<std::string>& fields)
{
    fields.clear();
    if (at_ >= text_.size())
        return false;
    std::string field;
    bool any = false; // whether the record has a field, so an empty line gives none
    bool quoted = false;
    while (at_ < text_.size()) {
        const char c = text_[at_++];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (at_ < text_.size() && text_[at_] == '"') {
                field += '"';
                ++at_;
            } else
                quoted = false;
            continue;
        }
        if (c == '\n')
            break;
        if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') {
            ++at_;
            break;
        }
        any = true;
        if (c == separator_) {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == '"' && field.empty())
            quoted = true;
        else if (c == '\\' && at_ < text_.size())
            field += text_[at_++];
        else
            field += c;
    }
    if (any)
        fields.push_back(std::move(field));
    return true;
}

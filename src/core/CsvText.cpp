/*
 * Decodes file bytes, cuts the text into rows of fields, and writes single fields in a form the
 * cutter reads back. A byte-order mark has to be looked for in the raw bytes, since DecodeCsvBytes
 * would take a UTF-16 one for Latin-1 text. SplitCsvLines runs a LineSplitter over the decoded
 * text; its reading methods share one index that only moves forward, each stopping where the next
 * expects to begin. Plain fields then pass through CsvUnquote, while quoted ones are resolved as
 * they are read.
 */
#include "core/CsvText.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{

constexpr wchar_t kQuote = L'"';
constexpr wchar_t kBackslash = L'\\';

bool IsLineBreak(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when
// the bytes there are not one (overlong forms, surrogates, code points past
// U+10FFFF and sequences cut short by the end all count as invalid).
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at, char32_t& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    // Bounds for the second byte, narrowed for four leads: E0 and F0 from below against overlong
    // forms, ED from above against surrogates, F4 from above against values past U+10FFFF.
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    }
    else
        return 0;
    // Has to come before byte(1), which does no bounds check of its own.
    if (at + length > bytes.size())
        return 0;
    if (byte(1) < secondLow || byte(1) > secondHigh)
        return 0;
    // The mask keeps only the lead's payload bits. For E2 82 AC it is 0F, and the value runs 2,
    // 82, 20AC (hex).
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    codePoint = value;
    return length;
}

// Reads one CSV text line by line; see SplitCsvLines.
class LineSplitter
{
public:
    LineSplitter(const std::wstring& text, wchar_t separator) : text_(text), separator_(separator) {}

    std::optional<std::vector<std::vector<wxString>>> Run()
    {
        std::vector<std::vector<wxString>> lines;
        while (at_ < text_.size())
        {
            // Blank lines are recognised only at the start of a row, so a line holding just a
            // separator still gives two empty fields.
            if (IsLineBreak(text_[at_]))
            {
                SkipLineEnd();
                continue;
            }
            std::vector<wxString> fields;
            if (!ReadLine(fields))
                return std::nullopt;
            lines.push_back(std::move(fields));
        }
        return lines;
    }

private:
    bool AtLineEnd() const { return at_ >= text_.size() || IsLineBreak(text_[at_]); }

    void SkipLineEnd()
    {
        if (text_[at_] == L'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == L'\n')
            ++at_;
        ++at_;
    }

    // Reads the fields up to and including the line end.
    bool ReadLine(std::vector<wxString>& fields)
    {
        while (true)
        {
            std::wstring field;
            // The index may already be at the end: after the separator in "a," an empty second
            // field is still read.
            if (at_ < text_.size() && text_[at_] == kQuote)
            {
                if (!ReadQuoted(field))
                    return false;
                ReadRest(field);
                fields.emplace_back(field);
            }
            else
            {
                ReadPlain(field);
                // No quote can begin this field, so only pairs collapse: a""b becomes a"b.
                fields.push_back(CsvUnquote(wxString(field)));
            }
            if (AtLineEnd())
                break;
            ++at_; // the separator
        }
        if (at_ < text_.size())
            SkipLineEnd();
        return true;
    }

    // From the opening quote to the closing one; false when the text ends first.
    bool ReadQuoted(std::wstring& field)
    {
        ++at_;
        while (at_ < text_.size())
        {
            // The index now stands after c. In "a""b" the quote after a sees another and adds one;
            // the quote after b sees none and closes the field.
            const wchar_t c = text_[at_++];
            if (c != kQuote)
                field += c;
            else if (at_ < text_.size() && text_[at_] == kQuote)
            {
                field += kQuote;
                ++at_;
            }
            else
                return true;
        }
        return false;
    }

    // What stands between a closing quote and the next separator.
    void ReadRest(std::wstring& field)
    {
        while (!AtLineEnd() && text_[at_] != separator_)
            field += text_[at_++];
    }

    void ReadPlain(std::wstring& field)
    {
        while (!AtLineEnd() && text_[at_] != separator_)
        {
            const wchar_t c = text_[at_++];
            // With a comma as separator, a\,b gives a,b while C:\dir keeps its backslash, as does
            // one at the very end of the text.
            if (c == kBackslash && at_ < text_.size() && (text_[at_] == separator_ || text_[at_] == kBackslash))
                field += text_[at_++];
            else
                field += c;
        }
    }

    const std::wstring& text_;
    const wchar_t separator_;
    std::size_t at_ = 0;
};

} // namespace

wxString CsvQuote(const wxString& text, wxChar separator)
{
    if (text.empty())
        return {};
    bool quote = text[0] == ' ' || text.Last() == ' ';
    wxString doubled;
    doubled.reserve(text.length() + 2);
    for (const wxUniChar c : text)
    {
        // A backslash left unquoted at the end of a field would meet the separator and be read as
        // its escape, joining two fields.
        if (c == separator || c == kQuote || c == kBackslash || c == '\r' || c == '\n')
            quote = true;
        if (c == kQuote)
            doubled += c;
        doubled += c;
    }
    return quote ? wxString(kQuote) + doubled + wxString(kQuote) : doubled;
}

wxString CsvUnquote(const wxString& text)
{
    if (text.empty())
        return {};
    wxString inner = text;
    // A lone quote is both first and last character, and length() - 2 would wrap around for it.
    if (text[0] == kQuote && text.Last() == kQuote)
        inner = text.length() == 1 ? wxString() : text.Mid(1, text.length() - 2);
    inner.Replace("\"\"", "\"");
    return inner;
}

bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.fn_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char chunk[16384];
    std::size_t read = 0;
    // A result of 0 means either the end or an error, hence the ferror check; bytes read before a
    // failure stay in the caller's string.
    while ((read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.append(chunk, read);
    // A folder opens, but reading it fails.
    return !std::ferror(file.get());
}

bool HasUnsupportedBom(std::string_view bytes)
{
    // The marks need the sv suffix because two contain zero bytes, at which a plain literal would
    // be cut short. On shorter input substr returns what there is, which then does not match.
    const auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    return startsWith("\xFF\xFE\x00\x00"sv) || startsWith("\x00\x00\xFE\xFF"sv) || startsWith("\xFF\xFE"sv) ||
           startsWith("\xFE\xFF"sv);
}

wxString DecodeCsvBytes(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size())
    {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceAt(bytes, at, codePoint);
        if (length == 0)
            break;
        text += static_cast<wchar_t>(codePoint);
        at += length;
    }
    // There is no return to UTF-8: after a stray E9, a later C3 A9 gives two characters. The cast
    // through uint8_t keeps E9 at U+00E9 where char is signed.
    for (; at < bytes.size(); ++at)
        text += static_cast<wchar_t>(static_cast<std::uint8_t>(bytes[at]));
    return wxString(text);
}

std::optional<std::vector<std::vector<wxString>>> SplitCsvLines(const wxString& text, wxChar separator)
{
    // LineSplitter keeps a reference to this string, so it has to live until Run returns.
    const std::wstring wide = text.ToStdWstring();
    return LineSplitter(wide, separator).Run();
}

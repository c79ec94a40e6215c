/*
 * Converts a signal tree to CSV bytes and back, and moves those bytes to and from files. Export
 * takes the label and groups from the tree, formats them into one string and hands that to the
 * atomic writer. Import reads all bytes, parses them into a SignalTreeCsvContent that owns its new
 * records, and gives this to the tree as the last step. The field order is set twice, in
 * FormatSignalTreeCsv and in MakeGroup and MakeTag, and the two must change together.
 */
#include "core/SignalTreeCsv.h"

#include "core/AtomicFile.h"
#include "core/CsvText.h"
#include "core/NumberText.h"
#include "core/UnicodeText.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace
{

const wxString kServerWord = "Server";
const wxString kGroupWord = "Group";
const wxString kTagWord = "Tag";
// The least number of fields a line needs, kind word included: a group has the word and seven
// values, so 8. MakeGroup and MakeTag index up to these counts without checking.
constexpr std::size_t kServerFields = 2;
constexpr std::size_t kGroupFields = 8;
constexpr std::size_t kTagFields = 7;

// Collects the fields of one line and ends it.
class LineWriter
{
public:
    LineWriter(std::string& out, wxChar separator) : out_(out), separator_(separator) {}

    // Goes out unquoted, so it suits only the fixed kind words; free text needs Text, which keeps
    // a separator inside it from splitting the field.
    LineWriter& Word(const wxString& word) { return Raw(word); }
    LineWriter& Text(const wxString& text) { return Raw(CsvQuote(text, separator_)); }
    LineWriter& Flag(bool flag) { return Raw(flag ? "1" : "0"); }
    LineWriter& Integer(int value) { return Raw(wxString::Format("%d", value)); }
    // Nothing reaches the output before this call, so each chain has to finish with it.
    void End()
    {
        // Only valid UTF-8, or the reader takes the rest of the file as Latin-1.
        out_ += ValidUtf8(line_);
        out_ += "\r\n";
    }

private:
    LineWriter& Raw(const wxString& field)
    {
        // A flag rather than a test for an empty line: after an empty first field the separator is
        // still due.
        if (!first_)
            line_ += separator_;
        first_ = false;
        line_ += field;
        return *this;
    }

    std::string& out_;
    wxChar separator_;
    wxString line_;
    bool first_ = true;
};

// The integer rule: leading white space and a sign, then digits; anything
// after them is ignored. No digit, or a number outside 32 bits, keeps `target`.
void ReadInteger(const wxString& field, int& target)
{
    std::int64_t value = 0;
    if (!ParseLeadingInteger(field.utf8_string(), value))
        return;
    // The number is parsed in 64 bits so that 3000000000 is seen to be too large instead of
    // wrapping to a negative int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return;
    target = static_cast<int>(value);
}

bool ReadFlag(const wxString& field)
{
    // Exactly "1" is true; an empty field, "TRUE" or "1 " is false.
    return field == "1";
}

std::unique_ptr<GroupData> MakeGroup(const std::vector<wxString>& fields)
{
    auto group = std::make_unique<GroupData>(fields[1], fields[2]);
    group->input = ReadFlag(fields[3]);
    // An unreadable number leaves the value that GroupData's constructor gave.
    ReadInteger(fields[4], group->scanrate);
    ReadInteger(fields[5], group->notification);
    group->active = ReadFlag(fields[6]);
    group->asyncrw = ReadFlag(fields[7]);
    return group;
}

std::unique_ptr<TagData> MakeTag(const std::vector<wxString>& fields)
{
    // These starting values stay when the field holds no usable number: type 0 and read access
    // only.
    int datatype = 0;
    int access = TagData::AccessReadable;
    ReadInteger(fields[4], datatype);
    ReadInteger(fields[5], access);
    // The file has the description before the address, the constructor the address first, hence
    // index 3 ahead of 2.
    auto tag = std::make_unique<TagData>(fields[1], fields[3], fields[2], datatype, access);
    tag->units = fields[6];
    return tag;
}

} // namespace

// The references point into this content and own nothing, so they are valid only while its groups
// and tags live.
std::vector<CsvGroupRef> SignalTreeCsvContent::Refs() const
{
    std::vector<CsvGroupRef> refs;
    for (const CsvGroup& group : groups)
    {
        CsvGroupRef& ref = refs.emplace_back();
        ref.group = group.group.get();
        for (const auto& tag : group.tags)
            ref.tags.push_back(tag.get());
    }
    return refs;
}

std::string FormatSignalTreeCsv(const wxString& serverLabel, const std::vector<CsvGroupRef>& groups, bool useBom,
                                wxChar separator)
{
    std::string out;
    if (useBom)
        out += Utf8Bom;
    LineWriter(out, separator).Word(kServerWord).Text(serverLabel).End();
    for (const CsvGroupRef& ref : groups)
    {
        const GroupData& group = *ref.group;
        LineWriter(out, separator)
            .Word(kGroupWord)
            .Text(group.GetName())
            .Text(group.description)
            .Flag(group.input)
            .Integer(group.scanrate)
            .Integer(group.notification)
            .Flag(group.active)
            .Flag(group.asyncrw)
            .End();
        for (const TagData* tag : ref.tags)
            LineWriter(out, separator)
                .Word(kTagWord)
                .Text(tag->GetConfiguration())
                .Text(tag->description)
                .Text(tag->address)
                .Integer(tag->datatype)
                .Integer(tag->access)
                .Text(tag->units)
                .End();
    }
    return out;
}

std::optional<SignalTreeCsvContent> ParseSignalTreeCsv(std::string_view bytes, wxChar separator)
{
    // Checked on the raw bytes, before the UTF-8 mark is removed and the text decoded.
    if (HasUnsupportedBom(bytes))
        return std::nullopt;
    if (bytes.substr(0, Utf8Bom.size()) == Utf8Bom)
        bytes.remove_prefix(Utf8Bom.size());

    const auto lines = SplitCsvLines(DecodeCsvBytes(bytes), separator);
    if (!lines)
        return std::nullopt;

    SignalTreeCsvContent content;
    bool known = false;
    // The order of lines carries the structure: a tag joins the latest group accepted so far.
    for (const std::vector<wxString>& fields : *lines)
    {
        const wxString& kind = fields[0];
        if (kind == kServerWord && fields.size() >= kServerFields)
            content.serverLabel = fields[1];
        else if (kind == kGroupWord && fields.size() >= kGroupFields)
            content.groups.push_back({MakeGroup(fields), {}});
        else if (kind == kTagWord && fields.size() >= kTagFields && !content.groups.empty())
            content.groups.back().tags.push_back(MakeTag(fields));
        else
            continue;
        // Reached only by accepted lines. With "," as separator the line "Server;Plant" is one
        // field that equals no kind word, so a file of such lines ends with known still false and
        // is refused.
        known = true;
    }
    if (!known)
        return std::nullopt;
    return content;
}

bool ExportSignalTreeCsv(const CsvSignalTree& tree, const wxString& path, bool useBom, wxChar separator,
                         std::error_code* error)
{
    // The caller shows its own error box; the writer holds the toolkit's back.
    std::error_code reason;
    // The whole text exists in memory before the writer is called.
    const bool written = WriteFileAtomically(
        path, FormatSignalTreeCsv(tree.GetServerLabel(), tree.GetGroups(), useBom, separator), reason);
    if (error != nullptr)
        *error = reason;
    return written;
}

bool ImportSignalTreeCsv(CsvSignalTree& tree, const wxString& path, wxChar separator)
{
    if (path.empty())
        return false;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    std::optional<SignalTreeCsvContent> content = ParseSignalTreeCsv(bytes, separator);
    if (!content)
        return false;
    // Ownership of the new groups and tags passes to the tree here; each failure above returns
    // before the tree is touched.
    tree.Replace(std::move(*content));
    return true;
}

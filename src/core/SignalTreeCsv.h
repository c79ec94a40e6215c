#pragma once

#include "core/GroupData.h"
#include "core/TagData.h"

#include <wx/string.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// An application's signal tree as a CSV file, so that a signal configuration
// can be prepared in a spreadsheet and carried into another project. One line
// per node, in tree order, no header line:
//   Server;label
//   Group;name;description;input;scanrate;notification;active;asyncrw
//   Tag;configuration;description;address;datatype;access;units
// Texts are quoted by CsvQuote (core/CsvText.h), flags are "1" or "0",
// integers decimal. The separator is the setting "CSVSeparator" turned into
// its character by the caller; the byte-order mark follows "UseBOM".

// One group and its tags in tree order, as the tree holds them.
struct CsvGroupRef
{
    const GroupData* group = nullptr;
    std::vector<const TagData*> tags;
};

// One group read from a file, with its tags, ready to go into the tree.
struct CsvGroup
{
    std::unique_ptr<GroupData> group;
    std::vector<std::unique_ptr<TagData>> tags;
};

// Everything a file holds. Tags get the defaults of their record for what
// the file does not carry (ranges, filter, live value); groups have no worker.
struct SignalTreeCsvContent
{
    // The server node's label, when the file has a "Server" line (the last
    // one counts). Only the label: the connection settings are not in the file.
    std::optional<wxString> serverLabel;
    std::vector<CsvGroup> groups;

    std::vector<CsvGroupRef> Refs() const;
};

// The signal tree as the codec sees it. The signal-tree panel implements it
// over its model; the codec needs no window.
class CsvSignalTree
{
public:
    virtual ~CsvSignalTree() = default;

    // The text label of the server node.
    virtual wxString GetServerLabel() const = 0;
    // Every group of the tree with every tag under it, in tree order, whether
    // or not a view shows them (a collapsed group is written all the same).
    virtual std::vector<CsvGroupRef> GetGroups() const = 0;
    // Replaces every group and tag of the tree by those of `content`, and the
    // server node's label when the content names one. Called only with a file
    // read whole, so a file that cannot be read leaves the tree as it was.
    // The tree applies its own rules for structural changes (loop threads
    // walk it for their output writes).
    virtual void Replace(SignalTreeCsvContent content) = 0;
};

// The whole file as bytes: the byte-order mark EF BB BF when asked for, then
// the server line, each group line followed by its tag lines, each line ended
// by CR LF.
std::string FormatSignalTreeCsv(const wxString& serverLabel, const std::vector<CsvGroupRef>& groups, bool useBom,
                                wxChar separator);

// Reads the bytes of a file. A UTF-8 byte-order mark is skipped; a UTF-16 or
// UTF-32 one gives nothing, as does a quoted field left open at the end.
// Lines of no known form are skipped: an unknown or differently cased kind
// word, too few fields, a tag line before the first group line. Fields past
// those known are ignored. Bytes without one line of a known form (another
// kind of file, or this kind read with the wrong separator) give nothing too:
// they hold no signal tree, not even an empty one, which has its server line.
std::optional<SignalTreeCsvContent> ParseSignalTreeCsv(std::string_view bytes, wxChar separator);

// Writes the whole tree to `path`, replacing the file only once the new one is
// complete on disk. False for an empty path or when the file cannot be
// written, with the system's reason in `error` when one is passed.
bool ExportSignalTreeCsv(const CsvSignalTree& tree, const wxString& path, bool useBom, wxChar separator,
                         std::error_code* error = nullptr);

// Reads `path` whole and, only when that succeeds, replaces the tree's
// content by the file's. False, with the tree untouched, for an empty path,
// a file that cannot be read or that ParseSignalTreeCsv refuses. It reads no
// settings.
bool ImportSignalTreeCsv(CsvSignalTree& tree, const wxString& path, wxChar separator);

// The group workers' action-log categories are fixed texts like every other
// category: with a catalog installed that would translate them, the rows'
// texts follow the language and their categories do not.
#include "connectivity/GroupWorkers.h"

#include "DaFixture.h"
#include "GroupTestSupport.h"
#include "ManualClock.h"
#include "RecordedMessages.h"
#include "SteppedCycles.h"
#include "core/Filter.h"

#include <gtest/gtest.h>
#include <wx/translation.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A message catalog in the binary form the toolkit reads, built in memory:
// a header entry (the charset) and the given pairs.
std::string MessageCatalog(std::vector<std::pair<std::string, std::string>> pairs)
{
    // The entry with the empty original carries the catalog's header, from which the reader learns
    // the charset.
    pairs.insert(pairs.begin(), {"", "Content-Type: text/plain; charset=UTF-8\n"});
    const auto count = static_cast<std::uint32_t>(pairs.size());
    // The file starts with seven 32-bit words, 28 bytes. Two tables follow with 8 bytes per entry,
    // then the texts. With 4 entries the translations' table starts at 28 + 32 = 60 and the texts
    // at 60 + 32 = 92.
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t offset = translations + 8 * count;
    std::string tables;
    std::string strings;
    // Writes the lowest byte first whatever the host's byte order: 28 becomes 1C 00 00 00.
    const auto put = [](std::string& out, std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte)
            out.push_back(static_cast<char>((value >> (8 * byte)) & 0xFF));
    };
    std::string originalTable;
    std::string translationTable;
    // The originals go first, then the translations, in the same pair order, so entry i of one
    // table matches entry i of the other.
    for (int side = 0; side < 2; ++side)
        for (const auto& pair : pairs)
        {
            const std::string& text = side == 0 ? pair.first : pair.second;
            std::string& table = side == 0 ? originalTable : translationTable;
            put(table, static_cast<std::uint32_t>(text.size()));
            put(table, offset);
            strings += text;
            strings.push_back('\0');
            // The table's length leaves out the closing zero, but the zero takes up a byte, so the
            // next text starts one further on.
            offset += static_cast<std::uint32_t>(text.size()) + 1;
        }
    std::string header;
    // The magic number, revision 0, the entry count and both table positions, then an empty hash
    // table placed at the end of the data.
    for (std::uint32_t value : {0x950412deu, 0u, count, originals, translations, 0u, offset})
        put(header, value);
    return header + originalTable + translationTable + strings;
}

// Serves the catalog from memory in place of a file search.
class CatalogLoader final : public wxTranslationsLoader
{
public:
    explicit CatalogLoader(std::string data) : data_(std::move(data)) {}
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        // The buffer borrows data_ without copying, so the loader keeps its own string.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(data_.data(), data_.size()), domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString languages;
        languages.Add("de");
        return languages;
    }

private:
    std::string data_;
};

// Installs the catalog for the test's lifetime.
class InstalledCatalog
{
public:
    explicit InstalledCatalog(std::vector<std::pair<std::string, std::string>> pairs)
    {
        auto* translations = new wxTranslations;
        // The translations object owns the loader, and Set below takes ownership of the
        // translations object.
        translations->SetLoader(new CatalogLoader(MessageCatalog(std::move(pairs))));
        // The language is chosen before AddCatalog, which loads the catalog for it.
        translations->SetLanguage("de");
        wxTranslations::Set(translations);
        translations->AddCatalog("quorvel");
    }
    // Deletes the installed translations, so later tests see untranslated texts.
    ~InstalledCatalog() { wxTranslations::Set(nullptr); }
};

} // namespace

TEST(ActionLogCategories, GroupWorkerRowsKeepTheirCategoryUnderATranslation)
{
    // Declared first and so destroyed last, after the workers and the log. It does translate
    // "OPC-Info", so a category sent through translation would show up as "OPC-Hinweis".
    const InstalledCatalog catalog({{"OPC-Info", "OPC-Hinweis"},
                                    {"Connecting group %s", "Gruppe %s wird verbunden"},
                                    {"Disconnecting group %s", "Gruppe %s wird getrennt"}});
    // Proves that the catalog is active; without that, untranslated categories would prove
    // nothing.
    ASSERT_EQ(wxGetTranslation("Connecting group %s"), "Gruppe %s wird verbunden");

    RecordedActionLog log;
    ManualClock clock;
    SteppedCycles cycles{clock};
    RecordingSink sink;
    Filter filter{clock};
    GroupWorkers workers{sink, &filter, WorkerTiming{clock, cycles}};
    ServerData server(SERVER_DA, "Nowhere.Server", "");
    server.classid = TestClassId(); // registered nowhere: the worker idles
    TestGroup group("LP1_In", true, 100);
    group.Add("PV_In", "Loop1.PV");
    workers.Start(server, *group.group, group.Tags());
    cycles.WaitUntilParked(1);
    workers.Stop(*group.group);

    std::vector<std::pair<std::string, std::string>> rows;
    for (const ActionLogRow& row : log.Rows())
        rows.emplace_back(row.category.utf8_string(), row.text.utf8_string());
    // Both rows show the translated text with the group's name in place of %s, next to the
    // unchanged category.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"OPC-Info", "Gruppe LP1_In wird verbunden"}, {"OPC-Info", "Gruppe LP1_In wird getrennt"}};
    EXPECT_EQ(rows, expected);
}

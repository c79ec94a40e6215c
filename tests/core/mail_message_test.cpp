/*
 * Tests how a mail is put together, from the single pieces up to the whole text. FormatMailbox
 * checks an address and joins it with a display name, and AddMailAddressHeader writes that string
 * as a header line; EncodeMailHeader writes other values, folded or as base64 encoded words.
 * Headers written singly use a bare LF, while ComposeMailMessage returns CR LF throughout. Date,
 * message ID and language reach it through MailStamp, so complete messages can be compared byte by
 * byte.
 */
#include "core/MailMessage.h"

#include <gtest/gtest.h>
#include <wx/base64.h>

#include <regex>
#include <string>
#include <vector>

namespace
{

// The literals are UTF-8; the plain conversion from const char* would go by the current locale and
// could spoil the umlauts.
wxString W(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// The rest after the last separator is returned too, even when empty: "a\n" gives "a" and "".
// Header tests need this, as EncodeMailHeader leaves its last line open.
std::vector<std::string> Lines(const std::string& text, const std::string& end)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        lines.push_back(text.substr(at, next - at));
    lines.push_back(text.substr(at));
    return lines;
}

// Decodes the RFC 2047 words of a header value as a mail reader does: the
// blanks between adjacent encoded words do not count. Fails the test on any
// word that is not whole UTF-8 by itself.
std::string DecodeWords(const std::string& value)
{
    // Only the base64 part is captured. Header name, folding and a plain address lie outside the
    // matches and do not reach the result.
    static const std::regex word(R"(=\?utf-8\?B\?([A-Za-z0-9+/=]*)\?=)");
    std::string decoded;
    for (std::sregex_iterator it(value.begin(), value.end(), word), end; it != end; ++it)
    {
        const wxMemoryBuffer bytes = wxBase64Decode((*it)[1].str().c_str());
        const std::string piece(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
        // FromUTF8 returns an empty string for invalid UTF-8, so half a character at either end of
        // a word shows up here.
        EXPECT_FALSE(wxString::FromUTF8(piece).empty()) << "a word splits a character: " << (*it)[0];
        decoded += piece;
    }
    return decoded;
}

TEST(MailAddress, BareAddressesOnly)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"operator@plant.example", true},
        {"first.last+tag_1%x-y@sub-domain.plant.co", true},
        {"a@b.cd", true},
        {"a@b.c", false},
        {"a@b.c1", false},
        {"@plant.example", false},
        {"operator@", false},
        {"operator@plant", false},
        {"op erator@plant.example", false},
        {"<operator@plant.example>", false},
        {"Operator <operator@plant.example>", false},
        {"a@b@plant.example", false},
        {"j\xC3\xBCrgen@plant.example", false},
        {"operator@plant.example\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(W(c.text)), c.valid) << c.text;
}

TEST(MailAddress, LengthsBeyondRfc5321AreRefusedWithoutRecursion)
{
    // The part before the @ may have 64 characters and the whole address 254: 2 + 249 + 3 is just
    // accepted, one more is not.
    const std::string domain = "@plant.example";
    const struct
    {
        std::string text;
        bool valid;
    } cases[] = {
        {std::string(64, 'a') + domain, true},
        {std::string(65, 'a') + domain, false},
        {"a@" + std::string(249, 'b') + ".de", true}, // 254 characters
        {"a@" + std::string(250, 'b') + ".de", false},
        // Once enough to overflow the stack of a recursive matcher.
        {std::string(30000, 'a') + domain, false},
        {"a@" + std::string(300000, 'b') + ".de", false},
    };
    // Prints the size instead of the text, which can be 300000 characters long.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(W(c.text.c_str())), c.valid) << c.text.size() << " characters";
}

TEST(MailAddress, MailboxAndAddressPart)
{
    // The name is put in quotes directly before the bracket, and an empty name drops the quotes.
    // An empty result means that the address was refused.
    EXPECT_EQ(FormatMailbox("a@b.example", "Operator"), "\"Operator\"<a@b.example>");
    EXPECT_EQ(FormatMailbox("a@b.example", ""), "<a@b.example>");
    EXPECT_EQ(FormatMailbox("not an address", "Operator"), "");

    EXPECT_EQ(MailAddressPart("<a@b.example>"), "<a@b.example>");
    // A "<" inside the quoted name must not be taken for the start of the address.
    EXPECT_EQ(MailAddressPart("\"x<y\"<a@b.example>"), "<a@b.example>");
    EXPECT_EQ(MailAddressPart("a@b.example"), "");
}

TEST(MailHeader, AsciiValuesFoldOnlyAtSemicolons)
{
    // With the 9 characters of "Subject: ", two parts and their semicolons take 71 columns; the
    // third would make 101, so the line is folded after the second semicolon.
    const std::string p1(30, 'a');
    const std::string p2(30, 'b');
    const std::string p3(30, 'c');
    const std::string longWord(200, 'x');
    const struct
    {
        std::string value;
        std::string written;
        // Length of the last line, not of the whole text: the folded case gives 31, a blank and 30
        // letters.
        std::size_t length;
    } cases[] = {
        {"Daily report", "Subject: Daily report", 21},
        {"", "Subject: ", 9},
        {p1 + ";" + p2 + ";" + p3, "Subject: " + p1 + ";" + p2 + ";\n " + p3, 31},
        {longWord, "Subject: " + longWord, 209},
        {"a\\;b\\\\c\\d", "Subject: a;b\\c\\d", 16},
        {"Hi\r\nBcc: x@y.example", "Subject: HiBcc: x@y.example", 27},
    };
    // A backslash is dropped before a semicolon or another backslash and kept before other
    // characters, as in "\d". CR and LF are removed, so the text after them cannot become a header
    // of its own.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        std::string message;
        EXPECT_EQ(EncodeMailHeader(message, "Subject", wxString(c.value)), c.length);
        EXPECT_EQ(message, c.written);
    }

    std::string type;
    // Has two semicolons but only 54 characters, so it stays on one line.
    EncodeMailHeader(type, "Content-Type", "text/plain; charset=utf-8; format=flowed");
    EXPECT_EQ(type, "Content-Type: text/plain; charset=utf-8; format=flowed");
}

TEST(MailHeader, OtherTextBecomesEncodedWordsOfWholeCharacters)
{
    std::string shortOne;
    // The word is 8 bytes in UTF-8 and thus 12 base64 characters: 9 for "Subject: ", 10 for the
    // opening, 12 and 2 for the close make 33.
    EXPECT_EQ(EncodeMailHeader(shortOne, "Subject", W("Störung")), 33u) << "the whole line, name included";
    EXPECT_EQ(shortOne, "Subject: =?utf-8?B?U3TDtnJ1bmc=?=");

    // Characters of two, three and four bytes make the word limits fall at different places within
    // a character.
    const wxString values[] = {
        W("Tägliche Übersicht der Regelkreise – Störungen und Messwerte für Anlage Nord, Woche 12"),
        W("Ölpumpe 🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂🙂 Überlauf"),
        W("€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€"),
        W("Zeile\r\nBcc: x@y.example ä"),
    };
    for (const wxString& value : values)
    {
        SCOPED_TRACE(value.utf8_string());
        std::string message;
        const std::size_t length = EncodeMailHeader(message, "Subject", value);
        const std::vector<std::string> lines = Lines(message, "\n");
        ASSERT_GT(lines.size(), 0u);
        EXPECT_EQ(lines.back().size(), length) << "the last line's length";
        EXPECT_EQ(lines.front().rfind("Subject: =?utf-8?B?", 0), 0u);
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_LE(lines[i].size(), 78u) << lines[i];
            if (i > 0)
            {
                // The leading blank marks the line as a continuation of the same header.
                EXPECT_EQ(lines[i].rfind(" =?utf-8?B?", 0), 0u) << lines[i];
            }
        }
        // Line breaks are removed before encoding, so the comparison needs a copy without them.
        wxString expected = value;
        expected.Replace("\r", "");
        expected.Replace("\n", "");
        EXPECT_EQ(DecodeWords(message), expected.utf8_string());
    }
}

TEST(MailHeader, AddressLines)
{
    std::string message;
    // The calls append to one string, each closing its line. Without a name two blanks follow the
    // colon, and a refused address leaves the value empty. The name of 70 letters fills 76
    // columns, so its address moves to a folded line.
    AddMailAddressHeader(message, "From", FormatMailbox("op@plant.example", "Operator"));
    AddMailAddressHeader(message, "From", FormatMailbox("op@plant.example", W("Jürgen Müller")));
    AddMailAddressHeader(message, "To", "<chief@plant.example>");
    AddMailAddressHeader(message, "From", FormatMailbox("op@plant.example", wxString(70, 'n')));
    AddMailAddressHeader(message, "From", FormatMailbox("not valid", "Operator"));
    AddMailAddressHeader(message, "From", FormatMailbox("op@plant.example", "Evil\r\nBcc: x@y.example"));
    EXPECT_EQ(message, "From: Operator <op@plant.example>\n"
                       "From: =?utf-8?B?SsO8cmdlbiBNw7xsbGVy?= <op@plant.example>\n"
                       "To:  <chief@plant.example>\n"
                       "From: " + std::string(70, 'n') + "\n <op@plant.example>\n"
                       "From:  \n"
                       "From: EvilBcc: x@y.example <op@plant.example>\n");
}

TEST(MailHeader, AnEncodedDisplayNameLeavesTheAddressWithinTheLine)
{
    // Every length of name, so that the last word ends at every column.
    for (std::size_t extra = 0; extra < 120; ++extra)
    {
        // With extra at 0 the name ends in a blank, which has to survive encoding.
        const wxString name = W("J\xC3\xBCrgen ") + wxString(extra, 'm');
        std::string message;
        AddMailAddressHeader(message, "From", FormatMailbox("operator@plant.example", name));
        // The final LF is cut off, as Lines would otherwise add an empty entry. The address with
        // its blank takes 25 columns, so it fits behind a word only up to column 53.
        for (const std::string& line : Lines(message.substr(0, message.size() - 1), "\n"))
            EXPECT_LE(line.size(), 78u) << line;
        EXPECT_EQ(DecodeWords(message), name.utf8_string());
        // The blank is either the separator on the same line or the start of a folded one, so one
        // search covers both.
        EXPECT_NE(message.find(" <operator@plant.example>\n"), std::string::npos);
    }
}

TEST(MailDate, EnglishNamesAndTheZoneOffset)
{
    // The weekday is set by hand, because std::tm does not derive it from the date. Months count
    // from 0 and weekdays from Sunday, so 2 means March in one field and Tuesday in the other.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_wday = 2;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    EXPECT_EQ(FormatMailDate(local, 3600), "Tue, 05 Mar 2024 14:07:09 +0100");
    EXPECT_EQ(FormatMailDate(local, 0), "Tue, 05 Mar 2024 14:07:09 +0000");
    // Hours and minutes come from the size of the offset, with the sign in front; rounding -4.5
    // hours down would give -05 instead.
    EXPECT_EQ(FormatMailDate(local, -(4 * 3600 + 30 * 60)), "Tue, 05 Mar 2024 14:07:09 -0430");

    // The current time has no fixed text, so only its shape is checked.
    static const std::regex shape(
        R"(^(Sun|Mon|Tue|Wed|Thu|Fri|Sat), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d [+-]\d{4}$)");
    EXPECT_TRUE(std::regex_match(FormatMailDate(std::time(nullptr)), shape)) << FormatMailDate(std::time(nullptr));
}

TEST(MailDate, LanguageTags)
{
    // The underscore becomes a hyphen, and an encoding after "." or a modifier after "@" is cut
    // off.
    EXPECT_EQ(MailLanguageTag("de_DE"), "de-DE");
    EXPECT_EQ(MailLanguageTag("en"), "en");
    EXPECT_EQ(MailLanguageTag("de_DE.UTF-8"), "de-DE");
    EXPECT_EQ(MailLanguageTag("sr_RS@latin"), "sr-RS");
}

TEST(MailMessage, ComposesTheGoldenAsciiMessage)
{
    // The body mixes LF, CR LF and a lone CR. Each becomes one CR LF, and the last line, which has
    // none, gets none. The line that begins with a dot stays as it is.
    const MailContent content{"reports@plant.example",
                              "operator",
                              {"a@b.example", "chief.engineer@plant.example"},
                              "Daily report",
                              "Line one\nLine two\r\n.dot line\rlast"};
    // The empty language leaves out the Content-Language line. The ID gets the domain of the
    // sender's address.
    const MailStamp stamp{"Tue, 05 Mar 2024 14:07:09 +0100", "5f0c7a2e-1b3d-4e8f-9a6b-0c1d2e3f4a5b", ""};
    EXPECT_EQ(ComposeMailMessage(content, stamp),
              "From: operator <reports@plant.example>\r\n"
              "To:  <a@b.example>\r\n"
              "To:  <chief.engineer@plant.example>\r\n"
              "Subject: Daily report\r\n"
              "Message-ID: <5f0c7a2e-1b3d-4e8f-9a6b-0c1d2e3f4a5b@plant.example>\r\n"
              "Date: Tue, 05 Mar 2024 14:07:09 +0100\r\n"
              "User-Agent: Quorvel 1.2.2\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=utf-8; format=flowed\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "\r\n"
              "Line one\r\nLine two\r\n.dot line\r\nlast");
}

TEST(MailMessage, ComposesTheGoldenMessageWithTextOutsideAscii)
{
    // Name and subject become encoded words, while the body stays plain UTF-8, which the 8bit
    // header announces.
    const MailContent content{"bericht@anlage.example", W("Jürgen Müller"), {"leitung@anlage.example"},
                              W("Störung"), W("Temperatur 85 °C\n")};
    const MailStamp stamp{"Fri, 29 Nov 2024 06:00:00 +0100", "id", "de-DE"};
    // The literal with the degree sign is split before the C, because C is a hex digit and would
    // be read as part of the escape.
    EXPECT_EQ(ComposeMailMessage(content, stamp),
              "From: =?utf-8?B?SsO8cmdlbiBNw7xsbGVy?= <bericht@anlage.example>\r\n"
              "To:  <leitung@anlage.example>\r\n"
              "Subject: =?utf-8?B?U3TDtnJ1bmc=?=\r\n"
              "Message-ID: <id@anlage.example>\r\n"
              "Date: Fri, 29 Nov 2024 06:00:00 +0100\r\n"
              "User-Agent: Quorvel 1.2.2\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=utf-8; format=flowed\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "Content-Language: de-DE\r\n"
              "\r\n"
              "Temperatur 85 \xC2\xB0""C\r\n");
}

} // namespace

#include "core/CsvText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::vector<wxString>>;

wxString W(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

TEST(CsvQuote, QuotesWhatWouldNotReadBackWhole)
{
    const struct
    {
        const char* text;
        char separator;
        const char* written;
    } cases[] = {
        {"", ';', ""},
        {"PV_In", ';', "PV_In"},
        {" lead", ';', "\" lead\""},
        {"trail ", ';', "\"trail \""},
        {"5\"x", ';', "\"5\"\"x\""},
        {"ns=2;s=Tank", ';', "\"ns=2;s=Tank\""},
        {"ns=2;s=Tank", ',', "ns=2;s=Tank"},
        {"a,b", ',', "\"a,b\""},
        {"\tx", '\t', "\"\tx\""},
        {"\tx", ';', "\tx"},
        {"C:\\plant", ';', "\"C:\\plant\""},
        {"two\r\nlines", ';', "\"two\r\nlines\""},
        {"°C", ';', "°C"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvQuote(W(c.text), c.separator), W(c.written));
    }
}

TEST(CsvUnquote, StripsEnclosingQuotesAndHalvesPairs)
{
    const struct
    {
        const char* field;
        const char* text;
    } cases[] = {
        {"", ""},
        {"\"", ""},
        {"\"\"", ""},
        {"\" lead\"", " lead"},
        {"\"5\"\"x\"", "5\"x"},
        {"a\"\"b", "a\"b"},
        {"\"open", "\"open"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(CsvUnquote(W(c.field)), W(c.text));
    }
}

TEST(CsvText, DecodesUtf8AndFallsBackToLatin1FromTheFirstBadSequence)
{
    EXPECT_EQ(DecodeCsvBytes("Tag;\xC2\xB0""C"), W("Tag;°C"));
    // "°C" as ISO 8859-1 is the single byte B0.
    EXPECT_EQ(DecodeCsvBytes("Tag;\xB0""C"), W("Tag;°C"));
    // Valid UTF-8 before the first bad byte is still UTF-8; after it every byte is Latin-1.
    EXPECT_EQ(DecodeCsvBytes("\xC3\xA9;\xE9;\xC3\xA9"), W("é;é;Ã©"));
    // Overlong forms, surrogates and a sequence cut short are not UTF-8.
    EXPECT_EQ(DecodeCsvBytes("\xC0\xAF"), W("À¯"));
    EXPECT_EQ(DecodeCsvBytes("\xED\xA0\x80"), W("í\xC2\xA0\xC2\x80"));
    EXPECT_EQ(DecodeCsvBytes("ab\xE2\x82"), W("abâ\xC2\x82"));
    EXPECT_EQ(DecodeCsvBytes("\xF0\x9F\x99\x82"), W("\xF0\x9F\x99\x82"));
}

TEST(CsvText, SplitsLinesAndFields)
{
    const struct
    {
        const char* text;
        char separator;
        Lines lines;
    } cases[] = {
        {"", ';', {}},
        {"a;b\r\nc\r\n", ';', {{"a", "b"}, {"c"}}},
        // Every kind of line end, empty lines skipped, the last line without an end taken.
        {"a\nb\r\rc\r\n\r\nd", ';', {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a;b;\r\n", ';', {{"a", "b", ""}}},
        {";;\r\n", ';', {{"", "", ""}}},
        // Backslash escapes outside quotes.
        {"a\\;b;c", ';', {{"a;b", "c"}}},
        {"a\\\\b", ';', {{"a\\b"}}},
        {"a\\b;c\\", ';', {{"a\\b", "c\\"}}},
        {"a\\,b", ';', {{"a\\,b"}}},
        // Quoted fields hold separators, line breaks and quotes; backslashes stay as they are.
        {"Tag;\"ns=2;s=Tank\";x", ';', {{"Tag", "ns=2;s=Tank", "x"}}},
        {"\"5\"\"x\";\" lead\"", ';', {{"5\"x", " lead"}}},
        {"\"two\r\nlines\";b\r\nc", ';', {{"two\r\nlines", "b"}, {"c"}}},
        {"\"a\\;b\";\"c\\\\\"", ';', {{"a\\;b", "c\\\\"}}},
        {"\"\";x", ';', {{"", "x"}}},
        // What follows a closing quote up to the separator stays with the field.
        {"\"ab\"cd;e", ';', {{"abcd", "e"}}},
        // A quote inside an unquoted field does not split; pairs become one.
        {"a\"b;c\"\"d", ';', {{"a\"b", "c\"d"}}},
        {"a;b\tc", '\t', {{"a;b", "c"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto lines = SplitCsvLines(W(c.text), c.separator);
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, c.lines);
    }
}

TEST(CsvText, AQuotedFieldLeftOpenIsRefused)
{
    EXPECT_FALSE(SplitCsvLines("Group;\"open;1\r\nTag;a\r\n", ';'));
    EXPECT_FALSE(SplitCsvLines("\"", ';'));
}

TEST(CsvText, EveryTextReadsBackAsWritten)
{
    const char* texts[] = {"", " ", "ns=2;s=Tank", "a,b", "\ttab", "5\"x", "\"", "\"\"", "a\\;b", "a\\\\b",
                           "ends\\", "\\", "two\r\nlines", "cr\ronly", " both ", "°C Ω", "ns=3;s=\"Q\";x\\"};
    for (const char separator : {',', ';', '\t'})
    {
        wxString line;
        std::vector<wxString> expected;
        for (const char* text : texts)
        {
            if (!expected.empty())
                line += separator;
            line += CsvQuote(W(text), separator);
            expected.push_back(W(text));
        }
        SCOPED_TRACE(line);
        const auto lines = SplitCsvLines(line + "\r\n", separator);
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), 1u);
        EXPECT_EQ(lines->front(), expected);
    }
}

} // namespace

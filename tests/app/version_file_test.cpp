/*
 * Checks how the text of a version file becomes an update offer, how version numbers are shown,
 * and which file names from the site are accepted. Parsing is driven by a table in which version 0
 * means that no offer may come back; the other rows are compared field by field.
 */
#include "app/VersionFile.h"

#include <gtest/gtest.h>

namespace
{
TEST(VersionFile, TheFirstQualifyingLineIsTheOffer)
{
    // Mixed case on purpose: the offer is expected to carry the digest in lower case.
    const std::string md5 = "0123456789abcdef0123456789ABCDEF";
    const std::string sha = std::string(64, 'a');
    struct Case
    {
        const char* text;
        int version; // 0: no offer
        const char* installer;
        const char* notes;
        const char* checksum;
        ChecksumKind kind;
    };
    // The table keeps only char pointers, so these strings need names that outlive the loop.
    const std::string withMd5 = "Quorvel|10300|setup.exe|notes.html|" + md5;
    const std::string withCrLf = "Other|1|x\r\nQuorvel|10300|setup.exe|notes.html|" + md5 + "\r\n";
    const std::string withSha = "Quorvel | 10301 | setup.exe | | " + sha;
    // A line with a bad number is passed over and the search goes on: 10300x is skipped and 10400
    // offered. 99999999999 does not fit a 32-bit int and gives no offer. A backslash keeps the
    // next separator or line break inside its field, so set\|up.exe reads as set|up.exe. The
    // digest's length sets its kind, 32 hex digits for MD5 and 64 for SHA-256; other text is kept
    // with kind None.
    for (const Case& c : std::initializer_list<Case>{
             {"Quorvel|10300|setup.exe", 10300, "setup.exe", "", "", ChecksumKind::None},
             {"Quorvel|10202|setup.exe|notes.html", 10202, "setup.exe", "notes.html", "", ChecksumKind::None},
             {withMd5.c_str(), 10300, "setup.exe", "notes.html", "0123456789abcdef0123456789abcdef", ChecksumKind::Md5},
             // CR LF line ends and blanks around fields are trimmed, so the checksum still matches.
             {withCrLf.c_str(), 10300, "setup.exe", "notes.html", "0123456789abcdef0123456789abcdef",
              ChecksumKind::Md5},
             {withSha.c_str(), 10301, "setup.exe", "", sha.c_str(), ChecksumKind::Sha256},
             {"QuorvelX|10300|setup.exe", 10300, "setup.exe", "", "", ChecksumKind::None}, // only the start counts
             {"quorvel|10300|setup.exe", 0, "", "", "", ChecksumKind::None},              // case matters
             {"Quorvel|10300", 0, "", "", "", ChecksumKind::None},                        // two fields
             {"Quorvel|10300x|a.exe\nQuorvel|10400|b.exe", 10400, "b.exe", "", "", ChecksumKind::None},
             {"Quorvel|10300x|a.exe", 0, "", "", "", ChecksumKind::None},
             {"Quorvel|99999999999|a.exe", 0, "", "", "", ChecksumKind::None},
             {"Quorvel|+10300|a.exe", 10300, "a.exe", "", "", ChecksumKind::None},
             {"Quorvel|10300|set\\|up.exe|notes\\\nnext.html", 10300, "set|up.exe", "notes\nnext.html", "",
              ChecksumKind::None},
             {"Quorvel|10300|a.exe||not-a-digest", 10300, "a.exe", "", "not-a-digest", ChecksumKind::None},
             {"Quorvel|10300|a.exe||0123", 10300, "a.exe", "", "0123", ChecksumKind::None},
             {"", 0, "", "", "", ChecksumKind::None},
         })
    {
        SCOPED_TRACE(c.text);
        const std::optional<UpdateOffer> offer = ParseVersionFile(wxString::FromUTF8(c.text));
        if (c.version == 0)
        {
            EXPECT_FALSE(offer);
            continue;
        }
        // Ends the whole test when an offer is missing, since the lines below dereference it.
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->version, c.version);
        EXPECT_EQ(offer->installer, c.installer);
        EXPECT_EQ(offer->notes, c.notes);
        EXPECT_EQ(offer->checksum, c.checksum);
        EXPECT_EQ(offer->checksumKind, c.kind);
    }
}

TEST(VersionFile, VersionNumbersAndNamesFromTheSite)
{
    // The last two pairs of digits are the minor and patch numbers: 21507 is 2, 15 and 07, shown
    // as 2.15.7.
    EXPECT_EQ(VersionText(10300), "1.3.0");
    EXPECT_EQ(VersionText(10202), "1.2.2");
    EXPECT_EQ(VersionText(21507), "2.15.7");
    for (const char* plain : {"notes.html", "Quorvel-1.3.0-setup.exe", "release notes.html"})
        EXPECT_TRUE(IsPlainFileName(plain)) << plain;
    // Refused are an empty name, a leading dot, and path or URL characters such as slashes, ?, #,
    // % and the colon; a blank inside a name is fine.
    for (const char* unsafe : {"", ".", "..", "../notes.html", "a/b.html", "a\\b.html", ".hidden", "x?y=1",
                               "x#top", "%2e%2e", "https:evil"})
        EXPECT_FALSE(IsPlainFileName(unsafe)) << unsafe;
}
}

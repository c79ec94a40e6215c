// Result codes and their texts, file times, class-id texts and variant copies.
#include "platform/com/ComRegistry.h"
#include "platform/com/FileTime.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

TEST(HResult, MessagesComeFromTheTableOrTheFallbackForms)
{
    struct Case
    {
        HRESULT code;
        std::wstring message;
    };
    // Codes outside the table are worded by range. 0x80040201 is 1 above 0x80040200 and gives #1;
    // 0x8004FFFF gives 0xFFFF - 0x200 = 65023. The base itself would be #0 and falls to the
    // unknown form, as does 0xC0040007, whose upper half differs.
    const Case cases[] = {
        {REGDB_E_CLASSNOTREG, L"Class not registered"},
        {E_FAIL, L"Unspecified error"},
        {RPC_E_SERVER_UNAVAILABLE, L"The RPC server is unavailable."},
        {MakeHResult(0x80040201), L"IDispatch error #1"},
        {MakeHResult(0x8004FFFF), L"IDispatch error #65023"},
        {MakeHResult(0x80040200), L"Unknown error 0x80040200"},
        {MakeHResult(0xC0040007), L"Unknown error 0xC0040007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComErrorMessage(c.code), c.message) << std::hex << c.code;
    // ComErrorMessage words this code by a fallback form, but HResultText has no text for it and
    // answers with an empty string.
    EXPECT_EQ(HResultText(MakeHResult(0x80040201)), L"");
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(FileTime, ConvertsToTheToolkitsDateTimeToTheMillisecond)
{
    // 2024-03-01 12:34:56.789 UTC
    const wxDateTime moment(wxLongLong(1709296496789LL));
    const FILETIME time = FileTimeFromDateTime(moment);
    // FILETIME counts 100 ns steps from 1601: (1709296496789 + 11644473600000) ms * 10000 =
    // 133537700967890000.
    EXPECT_EQ(FileTimeTicks(time), 133537700967890000ULL);
    EXPECT_EQ(DateTimeFromFileTime(time), moment);
    EXPECT_EQ(FileTimeFromTicks(FileTimeTicks(time)), time);

    // The zero FILETIME means "no time" in both directions, so an invalid date and one too early
    // give the same value.
    EXPECT_FALSE(DateTimeFromFileTime(FILETIME()).IsValid());
    EXPECT_EQ(FileTimeFromDateTime(wxDateTime()), FILETIME());
    EXPECT_EQ(FileTimeFromDateTime(wxDateTime(1, wxDateTime::Jan, 1500)), FILETIME()) << "before 1601";

    // Taking the clock before and after brackets FileTimeNow without assuming how long the calls
    // take.
    const wxDateTime before = wxDateTime::UNow();
    const wxDateTime now = DateTimeFromFileTime(FileTimeNow());
    EXPECT_LE(before, now);
    EXPECT_LE(now, wxDateTime::UNow());
}

TEST(ClassIdText, OnlyTheBracedFormReads)
{
    const CLSID expected{0x63D5F432, 0xCFE4, 0x11D1, {0xB2, 0xC8, 0x00, 0x60, 0x08, 0x3B, 0xA1, 0xFB}};
    CLSID classId;
    EXPECT_EQ(CLSIDFromString(L"{63d5f432-CFE4-11D1-B2C8-0060083BA1FB}", classId), S_OK);
    EXPECT_EQ(classId, expected);
    // In turn: empty, without braces, a last digit that is not hexadecimal, and a letter outside
    // ASCII.
    for (const wchar_t* bad : {L"", L"63D5F432-CFE4-11D1-B2C8-0060083BA1FB", L"{63D5F432-CFE4-11D1-B2C8-0060083BA1FG}",
                               L"{63D5F432-CFE4-11D1-B2C8-0060083BA1F\u00E9}"}) {
        // Starts from a known id to show that failure leaves the output alone, unlike
        // CLSIDFromProgID, which clears it.
        CLSID unchanged = expected;
        EXPECT_EQ(CLSIDFromString(bad, unchanged), CO_E_CLASSSTRING);
        EXPECT_EQ(unchanged, expected);
    }
}

TEST(VariantCopy, CopiesDefinedTypesAndRefusesTheUndefinedCode15)
{
    Variant destination = Variant::I4(7);
    EXPECT_EQ(VariantCopy(destination, Variant::String("Tank")), S_OK);
    EXPECT_EQ(destination, Variant::String("Tank"));

    // 2^40 does not fit in 32 bits, so a retyping that narrowed the value would show below.
    Variant odd = Variant::UI8(1ULL << 40);
    odd.ChangeTypeCode(15);
    EXPECT_FALSE(odd.HasDefinedType());
    EXPECT_EQ(VariantCopy(destination, odd), DISP_E_BADVARTYPE);
    EXPECT_EQ(destination, Variant::String("Tank")) << "a failed copy leaves the destination";

    odd.ChangeTypeCode(VT_UI8);
    EXPECT_EQ(odd, Variant::UI8(1ULL << 40)) << "retyping keeps the value";
    EXPECT_EQ(VariantClear(destination), S_OK);
    EXPECT_TRUE(destination.IsEmpty());
}

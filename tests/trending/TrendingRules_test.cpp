// The headless rules of the trending pages: range clamp, refresh periods
// and the automatic logs' names.
#include "trending/AutoLogNames.h"
#include "trending/RangeClamp.h"
#include "trending/RefreshPeriod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RangeClamp, EndsArePulledInsideTheNewRange)
{
    struct Case
    {
        TraceRange current;
        double lo, hi;
        TraceRange expected;
    };
    // NaN compares false with everything, so a check written as lo >= hi would let the last row
    // through. The clamp has to refuse a range unless lo < hi really holds, and then hands back
    // the current one.
    const double nan = std::nan("");
    const Case cases[] = {
        {{0, 100}, 0, 50, {0, 50}},     // the maximum comes down
        {{0, 100}, 20, 100, {20, 100}}, // the minimum goes up
        {{10, 20}, 0, 100, {10, 20}},   // already inside: unchanged
        {{60, 80}, 0, 50, {0, 50}},     // would be 50..50: the whole new range instead
        {{10, 20}, 30, 40, {30, 40}},   // would be 30..30: the whole new range instead
        {{0, 100}, 50, 50, {0, 100}},   // not a range: nothing changes
        {{0, 100}, 60, 40, {0, 100}},
        {{0, 100}, nan, 40, {0, 100}},
    };
    for (const Case& c : cases) {
        const TraceRange got = ClampTraceRange(c.current, c.lo, c.hi);
        EXPECT_EQ(got, c.expected) << c.current.minimum << ".." << c.current.maximum << " into " << c.lo << ".."
                                   << c.hi << " gave " << got.minimum << ".." << got.maximum;
    }
}

TEST(RefreshPeriod, PeriodsStayBetweenATenthOfASecondAndHundredSeconds)
{
    // Zero and negative periods end at the 100 ms floor, so a pacer can't be given a wait of no
    // length.
    EXPECT_EQ(ClampRefreshPeriod(0), 100);
    EXPECT_EQ(ClampRefreshPeriod(-5), 100);
    EXPECT_EQ(ClampRefreshPeriod(2500), 2500);
    EXPECT_EQ(ClampRefreshPeriod(10'000'000'000LL), 100000);
    EXPECT_EQ(RefreshPeriodFromSeconds(2.5), 2500);
    // 0.1005 s is 100.5 ms; cutting off the fraction or rounding half to even would both give 100.
    EXPECT_EQ(RefreshPeriodFromSeconds(0.1005), 101); // half away from zero
    EXPECT_EQ(RefreshPeriodFromSeconds(0.0), 100);
    // The limit must act on the double: 1e303 ms fits no integer type, and converting it first
    // would be undefined behaviour.
    EXPECT_EQ(RefreshPeriodFromSeconds(1e300), 100000);
    // NaN is neither below nor above a limit, so it gets a period of its own, 1000 ms, instead of
    // one of the ends.
    EXPECT_EQ(RefreshPeriodFromSeconds(std::numeric_limits<double>::quiet_NaN()), 1000);
}

TEST(AutoLogNames, ProjectApplicationAndLabelNameTheLog)
{
    EXPECT_EQ(AutoLogFileName("Boiler", "Unit 1", "QVL3"), "Boiler.Unit 1.QVL3_AutoLog.csv");
    // Different projects or applications never share a log.
    EXPECT_NE(AutoLogFileName("A", "B", "QVL1"), AutoLogFileName("B", "A", "QVL1"));
    // Dots inside a part are escaped before the parts are joined, giving A%2EB.C.QVL1 and
    // A.B%2EC.QVL1. Unescaped, both would read A.B.C.QVL1.
    EXPECT_NE(AutoLogFileName("A.B", "C", "QVL1"), AutoLogFileName("A", "B.C", "QVL1"));
    // Nothing in a name can leave the folder or hide a separator.
    const wxString escaped = AutoLogFileName("../../etc", "a/b\\c", "QVL1");
    EXPECT_EQ(escaped, "%2E%2E%2F%2E%2E%2Fetc.a%2Fb%5Cc.QVL1_AutoLog.csv");
    // Escaping works on UTF-8 bytes, so the one letter C3 BC becomes two escapes. The percent sign
    // is escaped too, otherwise a name that already contains %2E would match an escaped dot.
    EXPECT_EQ(AutoLogFileName(wxString::FromUTF8("Kessel\xC3\xBC"), "x%y", "QVL2"), "Kessel%C3%BC.x%25y.QVL2_AutoLog.csv");
    EXPECT_TRUE(AutoLogFileName("A", "B", "").empty());
}

TEST(AutoLogNames, VeryLongNamesEndInADigestAndStayApart)
{
    // The two names differ only in the label, which comes after 300 letters and so beyond the
    // 200-byte limit. Plain cutting would make them equal, so the digest must also cover what is
    // cut off.
    const wxString longProject(wxUniChar('p'), 300);
    const wxString first = AutoLogFileName(longProject, "App", "QVL1");
    const wxString second = AutoLogFileName(longProject, "App", "QVL2");
    EXPECT_LE(first.utf8_string().size(), 200u);
    EXPECT_TRUE(first.EndsWith("_AutoLog.csv"));
    EXPECT_NE(first, second);
}

TEST(AutoLogNames, ALogIsReadWhenAnyOfItsColumnsNamesATraceOfThePage)
{
    const std::vector<wxString> tags = {"PV_In", "SP_In", "CV_In"};
    struct Case
    {
        std::vector<wxString> columns;
        bool read;
        const char* what;
    };
    // One matching column is enough, whatever its position. The tag must fill the column name or
    // the part before the hyphen: PV_Inx-a starts with PV_In and still does not match.
    const Case cases[] = {
        {{"PV_In-Tag 1", "SP_In-Tag 2", "CV_In-Tag 3"}, true, "the page's own traces"},
        {{"PV_In", "SP_In", "CV_In"}, true, "tags alone"},
        {{"SP_In-Tag 2", "PV_In-Tag 1", "CV_In-Tag 3"}, true, "another order: columns go by name"},
        {{"PV_In-Tag 1", "SP_In-Tag 2"}, true, "a trace added since"},
        {{"PV_In-a", "SP_In-b", "CV_In-c", "CV_Out-d"}, true, "a trace deleted since"},
        {{"PV_Inx-a", "Flow-b"}, false, "no column names a trace of the page"},
        {{}, false, "no column"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoLogNamesAnyTrace(c.columns, tags), c.read) << c.what;
}

/*
 * Checks the decisions behind the control panel on plain values, with no window, loop or plant.
 * Most rules are pure functions run over tables of cases, and some feed each other: SignalNumber
 * gives a number or nothing, which FormatSignalText turns into text, and the verdict of
 * RefreshEntry has the type that FollowLoopValue takes and may override. ZoomFactors, LearningLed
 * and PlantEntriesAfterReconnection keep state between calls, so in their tests the order of the
 * lines is part of the check.
 */
#include "controller/LoopTypes.h"
#include "views/ControlPanelRules.h"
#include "views/ScriptValues.h"
#include "views/ValueFormats.h"

#include "LocaleText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the writes into pairs, so that a whole list can be compared at once, its order included.
std::vector<std::pair<std::string, bool>> Writes(int mode)
{
    std::vector<std::pair<std::string, bool>> writes;
    for (const ModeRequestWrite& write : ModeRequestWrites(mode))
        writes.emplace_back(write.role, write.value);
    return writes;
}

} // namespace

TEST(ControlPanelRules, ModeRequestsClearTheOtherTwoBeforeSettingTheChosenOne)
{
    using W = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(Writes(MAN), (W{{"PID_Req", false}, {"QVL_Req", false}, {"MAN_Req", true}}));
    EXPECT_EQ(Writes(PID), (W{{"MAN_Req", false}, {"QVL_Req", false}, {"PID_Req", true}}));
    EXPECT_EQ(Writes(QVL), (W{{"MAN_Req", false}, {"PID_Req", false}, {"QVL_Req", true}}));
    // A number that is no mode, here 3 or -1, clears all three requests and sets none.
    EXPECT_EQ(Writes(3), (W{{"PID_Req", false}, {"QVL_Req", false}, {"MAN_Req", false}}));
    EXPECT_EQ(Writes(-1), Writes(3));
}

TEST(ControlPanelRules, EntriesOpenByModeOnlyInSimulation)
{
    struct Case
    {
        int mode;
        bool simulation;
        bool sp, cv, ext;
    };
    // In simulation MAN opens the output, PID and QVL open the setpoint, and the disturbances open
    // in all three. Without a loop or outside simulation everything stays closed.
    for (const Case& c : std::vector<Case>{{MAN, true, false, true, true},
                                           {PID, true, true, false, true},
                                           {QVL, true, true, false, true},
                                           {noMode, true, false, false, false},
                                           {MAN, false, false, false, false},
                                           {QVL, false, false, false, false}})
    {
        const EntryStates states = EntriesForMode(c.mode, c.simulation);
        EXPECT_EQ(states.sp, c.sp) << c.mode << " " << c.simulation;
        EXPECT_EQ(states.cv, c.cv) << c.mode << " " << c.simulation;
        EXPECT_EQ(states.ext, c.ext) << c.mode << " " << c.simulation;
    }
    EXPECT_TRUE(ModeButtonsEnabled(MAN, true));
    EXPECT_TRUE(ModeButtonsEnabled(QVL, true));
    EXPECT_FALSE(ModeButtonsEnabled(noMode, true)) << "no loop: nothing to request a mode of";
    EXPECT_FALSE(ModeButtonsEnabled(PID, false));
    // The step is a tenth of the range as a whole number: 0 to 250 gives 25 and -50 to 50 gives
    // 10, while 0 to 3 would give 0.3 and ends up as 0.
    EXPECT_EQ(EntryIncrement(0.0, 250.0), 25.0);
    EXPECT_EQ(EntryIncrement(0.0, 3.0), 0.0);
    EXPECT_EQ(EntryIncrement(-50.0, 50.0), 10.0);
}

TEST(ControlPanelRules, ValuesShowFixedDecimalsByTheirSize)
{
    struct Case
    {
        double value;
        const char* units;
        const char* text;
    };
    // The signed value decides, not its size without the sign: below 1 there are three decimals,
    // from 1 on two. So -3.25 shows as -3.250 but 1.0 as 1.00. Empty units leave no trailing
    // space.
    for (const Case& c : std::vector<Case>{{0.5, "%", "0.500 %"},
                                           {42.5, "%", "42.50 %"},
                                           {-3.25, "bar", "-3.250 bar"},
                                           {1.0, "", "1.00"},
                                           {12345.678, "kg/h", "12345.68 kg/h"}})
        EXPECT_EQ(FormatSignalText(c.value, c.units).utf8_string(), LocaleText(c.text)) << c.value;
    // The user's decimal separator, never a thousands separator.
    EXPECT_EQ(FormatFixed(1234567.5, 2).utf8_string(), LocaleText("1234567.50"));
}

TEST(ControlPanelRules, SignalValuesOfAnyKindReadAsNumbers)
{
    // The result is an optional; comparing it with a number also fails when it is empty, so each
    // line checks that a value was found.
    EXPECT_EQ(SignalNumber(wxAny(2.5)), 2.5);
    EXPECT_EQ(SignalNumber(wxAny(7)), 7.0);
    EXPECT_EQ(SignalNumber(wxAny(true)), 1.0);
    EXPECT_EQ(SignalNumber(wxAny(wxString("12.5"))), 12.5);
}

TEST(ControlPanelRules, AValueThePlantHasNotGivenIsMissingNeverZero)
{
    // Text that is no number and an empty wxAny both give no value. Reading them as 0 would show
    // the operator a measurement that does not exist.
    EXPECT_EQ(SignalNumber(wxAny(wxString("bad"))), std::nullopt);
    EXPECT_EQ(SignalNumber(wxAny()), std::nullopt) << "a signal the store does not hold";
    EXPECT_EQ(FormatSignalText(std::nullopt, "%"), "N/A");
    EXPECT_EQ(FormatSignalText(SignalNumber(wxAny()), wxString()), MissingValueText());
    // The counterpart: a real 0 keeps its digits, three of them because it is below 1.
    EXPECT_EQ(FormatSignalText(SignalNumber(wxAny(0.0)), wxString()).utf8_string(), LocaleText("0.000"))
        << "a 0 the plant gave is a value";
}

TEST(ControlPanelRules, AnEntryShowsOnlyThePlantsValues)
{
    struct Case
    {
        bool known, enabled, modified, openForMode, plantValue;
        EntryRefresh expected;
        const char* what;
    };
    // The flags stand in the order known, enabled, modified, openForMode, plantValue. Rows next to
    // each other often differ in one flag that turns the result: with the value gone, an open
    // entry gives clearAndClose, and the same row with modified set gives keep. The last flag is
    // false for a disturbance, which is neither opened nor closed here.
    const Case cases[] = {
        {true, false, false, false, true, EntryRefresh::show, "a closed entry follows the live value"},
        {true, true, false, true, true, EntryRefresh::keep, "an open entry is the operator's"},
        {true, false, false, true, true, EntryRefresh::showAndOpen, "the mode's entry opens on the first value"},
        {true, false, false, true, false, EntryRefresh::show, "a disturbance opens with its mode, not here"},
        {false, false, false, false, true, EntryRefresh::clear, "no value: an empty entry, not 0"},
        {false, true, false, true, true, EntryRefresh::clearAndClose, "the value went: the entry closes"},
        {false, true, true, true, true, EntryRefresh::keep, "unless the operator typed into it"},
        {false, true, false, true, false, EntryRefresh::keep, "a disturbance stays the operator's input"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefreshEntry(c.known, c.enabled, c.modified, c.openForMode, c.plantValue), c.expected) << c.what;
}

TEST(ControlPanelRules, AnEntryShowsTheValueTheLoopsScriptSetsButNeverOverTheOperatorsTyping)
{
    // The first member is the verdict from the plant's side. The script's value turns keep or
    // clear into show, provided it is known and the operator has typed nothing. The verdicts that
    // open or close the entry pass through unchanged, because otherwise the entry would miss its
    // change of state.
    const struct Case
    {
        EntryRefresh plant;
        bool modified;
        bool followLoop;
        bool known;
        EntryRefresh expected;
        const char* what;
    } cases[] = {
        {EntryRefresh::keep, false, true, true, EntryRefresh::show, "an open entry shows the script's value"},
        {EntryRefresh::clear, false, true, true, EntryRefresh::show, "also when the plant has given none"},
        {EntryRefresh::keep, true, true, true, EntryRefresh::keep, "the operator's typing stays"},
        {EntryRefresh::showAndOpen, false, true, true, EntryRefresh::showAndOpen, "the plant's value opens it"},
        {EntryRefresh::clearAndClose, false, true, true, EntryRefresh::clearAndClose, "and its loss closes it"},
        {EntryRefresh::keep, false, false, true, EntryRefresh::keep, "no script: as before"},
        {EntryRefresh::clear, false, true, false, EntryRefresh::clear, "nothing to show"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowLoopValue(c.plant, c.modified, c.followLoop, c.known), c.expected) << c.what;
}

TEST(ControlPanelRules, TheScriptLineNamesEveryValueTheScriptSets)
{
    // The function asks its callback for each role. When no role has a value the text is empty,
    // with no heading left over.
    EXPECT_EQ(ScriptValuesText([](const wxString&) { return std::optional<double>(); }), "");
    const auto values = [](const wxString& role) -> std::optional<double> {
        if (role == "SP_In")
            return 55.0;
        if (role == "QVL_CV_Max")
            return 80.0;
        if (role == "Ext2_In")
            return 0.25;
        return std::nullopt;
    };
    // The order is that of the text, not of the callback: Ext2 comes before CV max although it is
    // tested last above. The decimals follow the size rule, so 0.25 shows as 0.250 and 80 as
    // 80.00.
    EXPECT_EQ(ScriptValuesText(values), "Set by the loop's script: SP 55.00, Ext2 0.250, CV max 80.00");
}

TEST(ControlPanelRules, ZoomStaysWithinOneToFiveAndSetsTheRanges)
{
    // At factor 1 on both axes the view is at its widest: 200 across and a left limit of 3.0.
    // There is nothing to zoom out of or to reset.
    ZoomFactors zoom(1, 1);
    EXPECT_TRUE(zoom.CanZoomInX() && zoom.CanZoomInY());
    EXPECT_FALSE(zoom.CanZoomOutX() || zoom.CanZoomOutY() || zoom.CanReset());
    EXPECT_EQ(zoom.HorizontalSpan(), 200);
    EXPECT_EQ(zoom.LeftLimit(), 3.0);
    EXPECT_EQ(zoom.RightLimit(), 1.0);

    // Seven steps from 1 would reach 8; both factors stop at 5.
    for (int i = 0; i < 7; ++i)
    {
        zoom.ZoomInX();
        zoom.ZoomInY();
    }
    EXPECT_EQ(zoom.X(), 5);
    EXPECT_EQ(zoom.Y(), 5);
    EXPECT_FALSE(zoom.CanZoomInX() || zoom.CanZoomInY());
    EXPECT_TRUE(zoom.CanZoomOutX() && zoom.CanZoomOutY() && zoom.CanReset());
    EXPECT_EQ(zoom.HorizontalSpan(), 40);

    // The span is 200 divided by the factor with the fraction cut off: 200 / 3 is 66.67 and gives
    // 66. The left limit shrinks the same way but keeps its fraction, 3.0 / 2 being 1.5.
    const std::vector<int> spans{200, 100, 66, 50, 40};
    for (int factor = 1; factor <= 5; ++factor)
        EXPECT_EQ(ZoomFactors(factor, 1).HorizontalSpan(), spans[static_cast<std::size_t>(factor - 1)]);
    ZoomFactors three(3, 3);
    EXPECT_EQ(three.HorizontalSpan(), 66);
    EXPECT_EQ(three.LeftLimit(), 1.0);

    // Stored factors from a hand-edited settings file.
    EXPECT_EQ(ZoomFactors(0, -4).X(), 1);
    EXPECT_EQ(ZoomFactors(0, -4).Y(), 1);
    EXPECT_EQ(ZoomFactors(9, 1000000).X(), 5);
    EXPECT_EQ(ZoomFactors(9, 1000000).Y(), 5);
}

TEST(ControlPanelRules, ResetReturnsToTheViewTheDisplayStartedWith)
{
    ZoomFactors zoom(2, 2);
    EXPECT_FALSE(zoom.CanReset()) << "nothing to reset yet";
    // Moves the two axes apart, Y from 2 to 4 and X from 2 to 1, so that Reset has to restore both
    // and in opposite directions.
    zoom.ZoomInY();
    zoom.ZoomInY();
    zoom.ZoomOutX();
    EXPECT_TRUE(zoom.CanReset());
    zoom.Reset();
    EXPECT_EQ(zoom.X(), 2);
    EXPECT_EQ(zoom.Y(), 2);
    EXPECT_EQ(zoom.HorizontalSpan(), 100);
    EXPECT_EQ(zoom.LeftLimit(), 1.5);
    EXPECT_FALSE(zoom.CanReset());

    // Started from factors brought into range: back to those.
    ZoomFactors stored(9, 0);
    stored.ZoomOutX();
    stored.ZoomInY();
    stored.Reset();
    EXPECT_EQ(stored.X(), 5);
    EXPECT_EQ(stored.Y(), 1);
}

TEST(ControlPanelRules, HorizonMarkerNeverReadsPastTheResponse)
{
    std::vector<double> response(200);
    // Each value is its index divided by 100, so the value at a horizon can be read off: index 30
    // holds 0.30 and index 160 holds 1.60.
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] = static_cast<double>(i) / 100.0; // 0 .. 1.99
    const auto marker = HorizonMarker(response, 30, -3.0);
    ASSERT_TRUE(marker);
    // Three points make the marker: a level line from 0 to the horizon at the rounded response,
    // then a drop at the horizon to the given lower end, here -3.
    EXPECT_EQ(marker->x, (std::vector<double>{0.0, 30.0, 30.0}));
    EXPECT_EQ(marker->y, (std::vector<double>{0.0, 0.0, -3.0})) << "0.30 rounds to 0";
    EXPECT_EQ(HorizonMarker(response, 160, -1.0)->y.front(), 2.0) << "1.60 rounds to 2";
    // 199 is the last index of the 200 values and still gives a marker. The loop below starts at
    // 200, the first one past the end.
    EXPECT_TRUE(HorizonMarker(response, 199, -1.0));

    for (int horizon : {200, 250, -1})
        EXPECT_FALSE(HorizonMarker(response, horizon, -3.0)) << horizon;
    EXPECT_FALSE(HorizonMarker({}, 0, -3.0)) << "no data yet";
}

TEST(ControlPanelRules, LearningLedBlinksWhileLearningAndStartsRedAgain)
{
    LearningLed led;
    std::vector<std::string> shown;
    // Each call of Next is one step of the blinking, so an extra call would shift the phase. A new
    // lamp shows off first and then red; after a green pause the first learning step is red, so a
    // restart is seen at once.
    for (bool running : {true, true, true, false, false, true, true})
        shown.push_back(led.Next(running).utf8_string());
    EXPECT_EQ(shown, (std::vector<std::string>{"ART_LED_OFF", "ART_LED_RED", "ART_LED_OFF", "ART_LED_GREEN",
                                               "ART_LED_GREEN", "ART_LED_RED", "ART_LED_OFF"}));
}

TEST(ControlPanelRules, ModelChoiceListsTheEnabledDisturbances)
{
    EXPECT_EQ(ModelChoiceItems("Main", {}), (std::vector<wxString>{"Main"}));
    // The flags count from Ext1, so the second and the fifth give Ext2 and Ext5.
    EXPECT_EQ(ModelChoiceItems("Haupt", {false, true, false, false, true}),
              (std::vector<wxString>{"Haupt", "Ext2", "Ext5"}));
    // Beyond the first item the text decides and not the position, as disabled disturbances are
    // left out: in the list above Ext5 stands at position 2. The first item's text may be
    // translated, so there the position decides.
    EXPECT_EQ(ModelKindOfSelection(0, "CV"), MainModel) << "the first item is the main model, whatever its text";
    EXPECT_EQ(ModelKindOfSelection(0, "Ext3"), MainModel);
    EXPECT_EQ(ModelKindOfSelection(1, "Ext2"), Ext2Model);
    EXPECT_EQ(ModelKindOfSelection(2, "Ext5"), Ext5Model);
}

// After a new connection of the loop's groups (a restarted plant may hold
// other values) each plant entry shows the plant's value anew, once, at the
// first refresh with a reading of the new connection; the operator's typing
// is left alone.
TEST(ControlPanelRules, PlantEntriesShowThePlantsValuesAnewAfterAReconnection)
{
    constexpr int sp = PlantEntriesAfterReconnection::sp;
    constexpr int cv = PlantEntriesAfterReconnection::cv;
    PlantEntriesAfterReconnection entries;
    // The first count reported is only the starting point. It may already be above zero without
    // meaning a reconnection.
    entries.Connections(2);
    EXPECT_FALSE(entries.ShowAnew(sp, false, true)) << "the panel starts with the plant's values";

    entries.Connections(3);
    // The arguments are the entry, whether it was modified and whether a reading is there. Asking
    // without a reading does not use up the one showing, so the next line still gets true.
    EXPECT_FALSE(entries.ShowAnew(sp, false, false)) << "no reading of the new connection yet";
    EXPECT_TRUE(entries.ShowAnew(sp, false, true));
    EXPECT_FALSE(entries.ShowAnew(sp, false, true)) << "once";
    // A modified entry uses up its turn for this connection. Otherwise the plant's value would
    // jump in as soon as the operator applied the typed one. Each entry has its own turn: sp has
    // used its, cv had not.
    EXPECT_FALSE(entries.ShowAnew(cv, true, true)) << "the operator's typing stays";
    EXPECT_FALSE(entries.ShowAnew(cv, false, true)) << "also afterwards in that episode";

    // A count that differs from the last one gives the entries a new turn, including cv, which was
    // passed over before.
    entries.Connections(4);
    EXPECT_TRUE(entries.ShowAnew(cv, false, true)) << "a new episode";
}

/*
 * Checks the diagram's rules that need no window: choosing and refusing loop numbers, telling a
 * click from a drag, fitting a box to its text, and labelling signal boxes. Plain values go in and
 * results are compared directly, so no frame, host or event is involved. Several tests walk a
 * table of cases, with the edge values next to ordinary ones.
 */
#include "plant/DragTracker.h"
#include "plant/LoopNumbers.h"
#include "plant/SignalBoxes.h"
#include "plant/TextFit.h"

#include <gtest/gtest.h>

// Numbers below 1 do not count as used: {-1, 0, 1} gives 2, and {2, 3} gives 1 because counting
// starts there.
TEST(LoopNumbers, SmallestFreeNumberReusesGaps)
{
    const struct
    {
        std::set<int> used;
        int expected;
    } cases[] = {
        {{}, 1}, {{1}, 2}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{-1, 0, 1}, 2}, {{1, 2, 3}, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmallestFreeNumber(c.used), c.expected);
}

TEST(LoopNumbers, LoadedLoopsWithATakenOrInvalidNumberDoNotStart)
{
    // No value means the loop may start. Below, value_or("") turns a missing refusal into a failed
    // comparison.
    EXPECT_FALSE(LoadedLoopRefusal(3, {1, 2}).has_value());
    EXPECT_EQ(LoadedLoopRefusal(2, {1, 2}).value_or(""),
              "Loop QVL2 is not started: another loop of the diagram has the same number");
    EXPECT_EQ(LoadedLoopRefusal(0, {}).value_or(""), "Loop QVL0 is not started: loop numbers begin at 1");
    EXPECT_EQ(LoadedLoopRefusal(-4, {}).value_or(""), "Loop QVL-4 is not started: loop numbers begin at 1");
    EXPECT_EQ(LoopPageLabel(12), "QVL12");
}

TEST(DragTracker, MovesOfFourPixelsOrLessAreClicks)
{
    const struct
    {
        DragTracker::Point mouse; // relative to the grab point at the press
        bool moved;
    } cases[] = {
        {{0, 0}, false}, {{4, 0}, false}, {{0, -4}, false}, {{2, 3}, false}, {{3, 3}, true},
        {{3, 4}, true},  {{-5, 0}, true}, {{400, 0}, true},
    };
    for (const auto& c : cases)
    {
        DragTracker drag;
        drag.Begin({100, 50}, {7, 9});
        // The item is at (100, 50) and was grabbed at (7, 9) inside it, so the mouse went down at
        // (107, 59). Follow takes the mouse position and answers with the item's new position,
        // even while the move is still small enough to be a click.
        const DragTracker::Point at = drag.Follow({107 + c.mouse.x, 59 + c.mouse.y});
        EXPECT_EQ(at, (DragTracker::Point{100 + c.mouse.x, 50 + c.mouse.y}));
        // The straight distance counts, not each axis: (3, 3) is about 4.24 pixels and a drag, (4,
        // 0) is exactly 4 and a click.
        EXPECT_EQ(drag.End(), c.moved) << c.mouse.x << "," << c.mouse.y;
        EXPECT_FALSE(drag.IsDragging());
        // The start position outlives End, so a caller can still put a clicked item back.
        EXPECT_EQ(drag.StartPosition(), (DragTracker::Point{100, 50}));
    }
}

TEST(DragTracker, OnceMovedADragStaysADragWhenTheMouseComesBack)
{
    DragTracker drag;
    drag.Begin({0, 0}, {0, 0});
    drag.Follow({10, 0});
    drag.Follow({1, 0});
    // The mouse ends 1 pixel from the start, but the 10 pixels reached on the way decide.
    EXPECT_TRUE(drag.End());

    drag.Begin({0, 0}, {0, 0});
    drag.Follow({10, 0});
    drag.Cancel();
    EXPECT_FALSE(drag.IsDragging());
}

TEST(TextFit, GrowsOrShrinksAboutTheHorizontalCentre)
{
    const struct
    {
        ItemBox box;
        int width, height;
        bool shrink;
        ItemBox expected;
    } cases[] = {
        {{100, 10, 80, 20}, 60, 18, false, {100, 10, 80, 20}}, // smaller text, growing only: unchanged
        {{100, 10, 80, 20}, 60, 18, true, {110, 10, 60, 18}},  // shrinks about the centre
        {{100, 10, 80, 20}, 120, 20, false, {80, 10, 120, 20}}, // wider text widens symmetrically
        {{100, 10, 80, 20}, 80, 30, false, {100, 10, 80, 30}},  // taller: the top edge stays
        {{100, 10, 80, 20}, 81, 20, true, {100, 10, 81, 20}},   // odd differences round toward zero
        {{100, 10, 80, 20}, 80, 20, true, {100, 10, 80, 20}},
    };
    // Half of the width difference goes to each side: 120 in a box 80 wide at 100 moves the left
    // edge by 20 to 80. With 81 the odd pixel halves to zero and the edge stays.
    for (const auto& c : cases)
        EXPECT_EQ(FitBoxToText(c.box, c.width, c.height, c.shrink), c.expected);
}

TEST(SignalBoxes, NumbersShowTheLoopsInputsNeverCvOut)
{
    // Index 3 is skipped, so box 3 shows index 4 and box 6 shows index 7. Numbers outside 0 to 6
    // give 8, one past the last role name.
    const int expected[] = {0, 1, 2, 4, 5, 6, 7, 8, 8, 8};
    for (int number = 0; number < 10; ++number)
        EXPECT_EQ(SignalIndexOfBox(number), expected[number]) << number;
    EXPECT_EQ(SignalIndexOfBox(-1), 8);
    EXPECT_EQ(SignalRoleNames().size(), 8u);
    EXPECT_EQ(SignalBoxToolTip(2, 3), "Loop: 2\nSignal: EXT1");
    EXPECT_EQ(SignalBoxToolTip(2, 9), "Loop: 2\nSignal: ?9");
}

TEST(SignalBoxes, ValueHasTwoDecimalsAndTheUnits)
{
    EXPECT_EQ(SignalBoxText(7.5, "%"), "7.50 %");
    EXPECT_EQ(SignalBoxText(7.5, ""), "7.50");
    EXPECT_EQ(SignalBoxText(-1234567.126, "kg/h"), "-1234567.13 kg/h");
}

/*
 * Runs a table of string pairs through NaturalCompare and expects exactly -1, 0 or 1, not just the
 * sign.
 */
#include "app/NaturalOrder.h"

#include <gtest/gtest.h>

TEST(NaturalOrder, DigitsCompareByValueAndLettersWithoutCase)
{
    struct Case
    {
        const char* left;
        const char* right;
        int order;
    };
    // The last pair's numbers exceed 64 bits, so converting digit runs to an integer would fail
    // it.
    const Case cases[] = {
        {"QVL2", "QVL10", -1},  {"QVL10", "QVL2", 1},  {"QVL1", "QVL1", 0},   {"qvl3", "QVL3", 0},
        {"QVL02", "QVL2", 0},   {"QVL1", "QVL1a", -1}, {"QVL", "QVL1", -1},   {"a9b", "a10a", -1},
        {"Loop B", "loop a", 1}, {"", "", 0},          {"", "QVL1", -1},      {"QVL99999999999999999999", "QVL100000000000000000000", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaturalCompare(c.left, c.right), c.order) << c.left << " vs " << c.right;
}

/*
 * Checks the text form of the model coefficients and the XML file that holds the saved models. The
 * first tests join and split lists of twenty numbers separated by bars and map names to model
 * kinds. The fixture tests write a map of models or a hand-made body to the file, then compare the
 * raw text or the map read back. Together they fix what a reader accepts, what it drops and what a
 * failed write leaves behind.
 */
#include "ModelFiles.h"
#include "controller/SavedModels.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<double, 20> Filled(double value)
{
    std::array<double, 20> values;
    values.fill(value);
    return values;
}

// Puts the bar between items and none at the end, so that the number of items is exactly `count`.
wxString Items(int count, const wxString& item)
{
    wxString text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : "|") + item;
    return text;
}

TEST(CoefficientText, JoinsInShortestGeneralFormWithPoint)
{
    auto values = Filled(0.5);
    values[1] = 0.00001;
    values[2] = -1234567.0;
    values[3] = 0.123456789;
    const wxString text = JoinCoefficients(values);
    // Six significant digits survive, so 0.123456789 becomes 0.123457, and very small or large
    // values switch to exponent form.
    EXPECT_TRUE(text.StartsWith("0.5|1e-05|-1.23457e+06|0.123457|0.5|"));
    EXPECT_EQ(wxSplit(text, '|', '\\').size(), 20u);
}

TEST(CoefficientText, SplitsOnlyTwentyItemsAndTellsWhetherAllWereNumbers)
{
    struct Case
    {
        wxString text;
        bool result;
        double first; // place 0 afterwards; it starts at 9
        double last;
    };
    // The count is checked before anything is stored: with 19 or 21 items the array keeps its 9s.
    // With twenty items each place is handled alone, so "x" leaves its 9 while the places after it
    // are filled, and the result is still false. In the last row the escaped bar turns what looks
    // like 20 items into 19.
    const Case cases[] = {
        {Items(20, "0.25"), true, 0.25, 0.25},
        {Items(19, "0.25"), false, 9.0, 9.0},
        {Items(21, "0.25"), false, 9.0, 9.0},
        {"1.5abc|" + Items(19, "2"), false, 1.5, 2.0}, // a leading number is still stored
        {"x|" + Items(19, "2"), false, 9.0, 2.0},
        {Items(19, "1e-05") + "|-3", true, 1e-05, -3.0},
        {"1\\|5|" + Items(18, "2"), false, 9.0, 9.0}, // the escaped bar joins two items
    };
    for (const auto& c : cases)
    {
        auto values = Filled(9.0);
        EXPECT_EQ(SplitCoefficients(c.text, values.data()), c.result) << c.text;
        EXPECT_DOUBLE_EQ(values[0], c.first) << c.text;
        EXPECT_DOUBLE_EQ(values[19], c.last) << c.text;
    }
}

TEST(CoefficientText, ModelKindFromName)
{
    EXPECT_EQ(ModelKindFromName("CV"), MainModel);
    EXPECT_EQ(ModelKindFromName("Ext1"), Ext1Model);
    EXPECT_EQ(ModelKindFromName("Ext5"), Ext5Model);
    EXPECT_EQ(ModelKindFromName("Dist"), DistModel);
    // Names are matched by case, and an unknown or empty name falls back to DistModel.
    EXPECT_EQ(ModelKindFromName("cv"), DistModel);
    EXPECT_EQ(ModelKindFromName(""), DistModel);
}

using SavedModelsFile = ModelFilesFixture;

TEST_F(SavedModelsFile, WritesInIndexOrderAndReadsBackRoundedToSixDigits)
{
    SavedModelMap models;
    // Ext2 goes in before Main on purpose: the order in the file comes from the index, not from
    // the order of insertion.
    models[Ext2Model] = Stored(5, 1.0);
    models[MainModel] = Stored(120, 1.0);
    models[MainModel].values[0] = 0.123456789;
    ASSERT_TRUE(WriteSavedModelsFile(FilePath(), loopNumber, "Boiler feed", models));

    const std::string text = FileText();
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos);
    EXPECT_NE(text.find("<Models loop=\"7\" description=\"Boiler feed\">"), std::string::npos);
    const auto main = text.find("<Model index=\"0\" name=\"CV\" updates=\"120\" values=\"0.123457|0.02|");
    const auto ext2 = text.find("<Model index=\"2\" name=\"Ext2\" updates=\"5\"");
    ASSERT_NE(main, std::string::npos);
    ASSERT_NE(ext2, std::string::npos);
    EXPECT_LT(main, ext2);

    const SavedModelMap read = ReadSavedModelsFile(FilePath());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(MainModel).updates, 120);
    // The rounding of the text form is permanent: the digits after 0.123457 do not come back.
    EXPECT_DOUBLE_EQ(read.at(MainModel).values[0], 0.123457);
    EXPECT_DOUBLE_EQ(read.at(Ext2Model).values[19], 0.2);
}

TEST_F(SavedModelsFile, UnusableFilesAndElementsReadAsAbsent)
{
    const std::string twenty = Items(20, "0.5").utf8_string();
    struct Case
    {
        std::string body;
        std::vector<int> kinds;
    };
    // The root name must match by case, and a file cut short gives no models. A missing index
    // counts as 0, which is Main, while 7 and -1 are out of range. Lists of 19 or 21 items, or
    // with an item such as "1x", drop their element. Elements not named Model are skipped without
    // harm to the next one, which is accepted even without an updates attribute.
    const Case cases[] = {
        {"<models><Model index=\"1\" updates=\"3\" values=\"" + twenty + "\"/></models>", {}},
        {"<Models><Model index=\"1\" updates=\"3\" values=\"" + twenty + "\"", {}}, // cut short
        {"<Models><Model updates=\"3\" values=\"" + twenty + "\"/></Models>", {MainModel}},
        {"<Models><Model index=\"7\" values=\"" + twenty + "\"/><Model index=\"-1\" values=\"" + twenty +
             "\"/></Models>",
         {}},
        {"<Models><Model index=\"3\" values=\"" + Items(19, "1").utf8_string() + "\"/><Model index=\"4\" values=\"" +
             Items(21, "1").utf8_string() + "\"/><Model index=\"5\" values=\"1x|" + Items(19, "1").utf8_string() +
             "\"/></Models>",
         {}},
        {"<Models><Other index=\"2\" values=\"" + twenty + "\"/><Model index=\"6\" values=\"" + twenty +
             "\"/></Models>",
         {DistModel}},
    };
    for (const auto& c : cases)
    {
        WriteFile(c.body);
        std::vector<int> kinds;
        for (const auto& entry : ReadSavedModelsFile(FilePath()))
            kinds.push_back(entry.first);
        EXPECT_EQ(kinds, c.kinds) << c.body;
    }
    // A file that does not exist reads like an unusable one, as an empty map.
    wxRemoveFile(FilePath());
    EXPECT_TRUE(ReadSavedModelsFile(FilePath()).empty());
}

TEST_F(SavedModelsFile, ALaterElementOfAKindReplacesAnEarlierOneAndNegativeCountsAreKept)
{
    WriteFile("<Models><Model index=\"1\" updates=\"3\" values=\"" + Items(20, "1").utf8_string() +
              "\"/><Model index=\"1\" updates=\"-4\" values=\"" + Items(20, "2").utf8_string() + "\"/></Models>");
    const SavedModelMap read = ReadSavedModelsFile(FilePath());
    ASSERT_EQ(read.count(Ext1Model), 1u);
    // The count is signed in the file and is not clamped to 0 on reading.
    EXPECT_EQ(read.at(Ext1Model).updates, -4);
    EXPECT_DOUBLE_EQ(read.at(Ext1Model).values[0], 2.0);
}

TEST_F(SavedModelsFile, AFailedWriteLeavesThePreviousFileWhole)
{
    SavedModelMap models;
    models[MainModel] = Stored(1, 1.0);
    ASSERT_TRUE(WriteSavedModelsFile(FilePath(), loopNumber, "", models));
    const std::string before = FileText();

    // A folder in the way of the rename: the temporary file is written but
    // cannot replace the target.
    const wxString blocked = FilePath() + ".d";
    ASSERT_TRUE(wxMkdir(blocked));
    const wxString inside = wxFileName(blocked, "f").GetFullPath();
    // The file keeps the folder from being empty. The temporary wxFile closes it at the end of the
    // statement, so it can be removed below.
    ASSERT_TRUE(wxFile().Create(inside));
    EXPECT_FALSE(WriteSavedModelsFile(blocked, loopNumber, "", models));
    // The file has to go first, since wxRmdir removes only an empty folder.
    wxRemoveFile(inside);
    wxRmdir(blocked);
    // Here the parent folder does not exist, so the write has nowhere to put its file and returns
    // false.
    EXPECT_FALSE(WriteSavedModelsFile(wxFileName(FilePath() + ".missing", "x.xml").GetFullPath(), loopNumber, "",
                                      models));
    EXPECT_EQ(FileText(), before);
}

TEST_F(SavedModelsFile, AnEmptyMapWritesTheRootAlone)
{
    ASSERT_TRUE(WriteSavedModelsFile(FilePath(), loopNumber, "d", {}));
    // The space after "<Model" matters: without it the search would also find the root element
    // "<Models".
    EXPECT_EQ(FileText().find("<Model "), std::string::npos);
    EXPECT_NE(FileText().find("<Models loop=\"7\" description=\"d\"/>"), std::string::npos);
}

} // namespace

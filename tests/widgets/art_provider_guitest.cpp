/*
 * Puts an icon provider on top of the toolkit's provider stack, then asks for icons both through
 * the static wxArtProvider calls and through the provider's own CreateBitmapBundle(). Comparing
 * the two answers shows which requests the provider takes and which it leaves to the next one.
 * Further checks cover the size chosen and the pixels drawn.
 */
#include "widgets/ArtProvider.h"

#include <gtest/gtest.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>

namespace
{
// Reaches the provider's own answer, before the toolkit asks the next one.
class ExposedArtProvider : public ArtProvider
{
public:
    using ArtProvider::CreateBitmapBundle;
};

// Push() hands the provider to the toolkit and Pop() deletes it, so the raw pointer must not be
// deleted here.
struct ArtFixture : testing::Test
{
    ExposedArtProvider* provider = new ExposedArtProvider;
    ArtFixture() { wxArtProvider::Push(provider); }
    ~ArtFixture() override { wxArtProvider::Pop(); }
};

// An image without alpha counts as fully covered; otherwise alpha must exceed 128, which leaves
// out faint edges.
int OpaquePixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += !image.HasAlpha() || image.GetAlpha(x, y) > 128;
    return count;
}
}

TEST_F(ArtFixture, ChoosesTheAskedSizeThenTheClientsThenTheIconsThenTheMenus)
{
    const wxSize menu = wxArtProvider::GetNativeDIPSizeHint(wxART_MENU);
    const wxSize toolbar = wxArtProvider::GetNativeDIPSizeHint(wxART_TOOLBAR);
    ASSERT_TRUE(menu.IsFullySpecified());
    ASSERT_TRUE(toolbar.IsFullySpecified());
    ASSERT_FALSE(wxArtProvider::GetNativeDIPSizeHint(wxART_OTHER).IsFullySpecified());
    const struct
    {
        const char* id;
        wxArtClient client;
        wxSize asked;
        // ART_SLIDER_ON has its own size, 32 by 16: it applies when the client gives no hint, but
        // the menu's hint overrides it. ART_GEAR has none and falls back to the menu size.
        wxSize expected;
    } cases[] = {
        {"ART_SLIDER_ON", wxART_OTHER, wxDefaultSize, wxSize(32, 16)},
        {"ART_GEAR", wxART_OTHER, wxDefaultSize, menu},
        {"ART_PLAY", wxART_TOOLBAR, wxDefaultSize, toolbar},
        {"ART_SLIDER_ON", wxART_MENU, wxDefaultSize, menu},
        {"ART_GEAR", wxART_OTHER, wxSize(48, 48), wxSize(48, 48)},
    };
    for (const auto& c : cases) {
        const wxBitmapBundle bundle = wxArtProvider::GetBitmapBundle(c.id, c.client, c.asked);
        ASSERT_TRUE(bundle.IsOk()) << c.id;
        EXPECT_EQ(bundle.GetDefaultSize(), c.expected) << c.id << " for " << c.client;
        EXPECT_EQ(wxArtProvider::GetBitmap(c.id, c.client, c.asked).GetSize(), c.expected) << c.id;
    }
}

TEST_F(ArtFixture, OtherIdentifiersFallThroughToTheToolkit)
{
    // Declining takes the form of an invalid bundle, which lets the toolkit ask the next provider.
    EXPECT_FALSE(provider->CreateBitmapBundle(wxART_FILE_OPEN, wxART_MENU, wxDefaultSize).IsOk());
    EXPECT_TRUE(wxArtProvider::GetBitmapBundle(wxART_FILE_OPEN, wxART_MENU).IsOk());
    EXPECT_FALSE(provider->CreateBitmapBundle("ART_NOT_THERE", wxART_MENU, wxDefaultSize).IsOk());
    EXPECT_FALSE(wxArtProvider::GetBitmap("ART_NOT_THERE", wxART_MENU).IsOk());
    EXPECT_FALSE(provider->CreateBitmapBundle("art_gear", wxART_MENU, wxDefaultSize).IsOk()) << "compared exactly";
}

TEST_F(ArtFixture, EveryIconDrawsSomethingAtSixteenAndThirtyTwoPixels)
{
    const char* expected[] = {"ART_BUILD", "ART_CHECKMARK", "ART_CONNECTION", "ART_FILTER", "ART_FOLDER",
                              "ART_GEAR", "ART_LED_BLUE", "ART_LED_GREEN", "ART_LED_OFF", "ART_LED_RED",
                              "ART_LED_YELLOW", "ART_LOCAL", "ART_NETWORK", "ART_NEW_ALL", "ART_PAUSE",
                              "ART_PLAY", "ART_PLOT", "ART_REMOTE", "ART_SERVER", "ART_SIMULATOR",
                              "ART_SLIDER_OFF", "ART_SLIDER_ON", "ART_STOP", "ART_TAG", "ART_WRENCH"};
    // Equal counts, with each distinct name found below, also rule out an unlisted entry.
    ASSERT_EQ(provider->GetEntries().size(), std::size(expected));
    for (const char* id : expected) {
        ASSERT_TRUE(provider->GetEntries().count(id)) << id;
        for (int side : {16, 32}) {
            const wxBitmap bitmap = wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(side, side));
            ASSERT_TRUE(bitmap.IsOk()) << id;
            EXPECT_EQ(bitmap.GetSize(), wxSize(side, side)) << id;
            // A drawn icon covers a fair part of its square, never all of it
            // (the slider's pill leaves the top and bottom free).
            const int covered = OpaquePixels(bitmap);
            // More than 32 of 256 pixels at side 16 and 128 of 1024 at side 32, so an empty bitmap
            // of the right size fails.
            EXPECT_GT(covered, side * side / 8) << id << " at " << side;
        }
    }
}

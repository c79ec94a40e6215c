/*
 * Opens the About window over a test frame with a live Lua engine and reads back what it shows.
 * FillAbout puts the texts in, so it runs before anything is read. The title and the mail link are
 * then found by window name, the tree and the notices through the window's own accessors. A
 * picture is saved before the window is destroyed.
 */
#include "app/ui/About.h"

#include "../widgets/WindowShots.h"
#include "app/MakerInfo.h"
#include "scripting/ScriptingLua.h"

#include <gtest/gtest.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace
{
std::vector<wxString> Children(wxTreeCtrl* tree, wxTreeItemId parent)
{
    std::vector<wxString> texts;
    wxTreeItemIdValue cookie;
    // The cookie carries the position from one call to the next; only direct children are visited.
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie))
        texts.push_back(tree->GetItemText(item));
    return texts;
}

TEST_F(WindowFixture, AboutShowsTheProgramItsMakerLibrariesAndHost)
{
    ScriptingLua engine;
    auto* about = new About(frame);
    FillAbout(*about, &engine);
    about->Show();
    Settle();

    // The cast gives null for a missing window and for one of another type, so one assertion
    // covers both.
    auto* title = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("ID_STATICTEXT1", about));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetLabel(), "Quorvel version 1.2.2 (64 bits)");
    auto* mail = dynamic_cast<wxHyperlinkCtrl*>(wxWindow::FindWindowByName("ID_HYPERLINKCTRL2", about));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetURL(), wxString("mailto:") + maker.mail);

    wxTreeCtrl* tree = about->Tree();
    EXPECT_EQ(Children(tree, tree->GetRootItem()),
              (std::vector<wxString>{"Developers", "Graphic designers", "Library versions", "Host system"}));
    for (wxTreeItemId node : {about->Developers(), about->Libraries(), about->HostSystem()})
        EXPECT_TRUE(tree->IsExpanded(node)) << tree->GetItemText(node);
    const std::vector<wxString> libraries = Children(tree, about->Libraries());
    ASSERT_EQ(libraries.size(), 6u);
    // The engine is second among the versions but first among the notices below.
    EXPECT_EQ(libraries[1], engine.GetName() + ": " + engine.GetVersion());
    const std::vector<wxString> host = Children(tree, about->HostSystem());
    ASSERT_EQ(host.size(), 3u);
    EXPECT_TRUE(host[2].EndsWith(" MB free")) << host[2];

    ASSERT_EQ(about->Notices()->GetPageCount(), 5u);
    EXPECT_EQ(about->Notices()->GetPageText(0), engine.GetName());
    EXPECT_EQ(about->Notices()->GetSelection(), 0);

    EXPECT_TRUE(CaptureClient(about).SaveFile(ShotPath("about.png").string(), wxBITMAP_TYPE_PNG));
    about->Destroy();
}
}

/*
 * Runs the update check from start to end against a local HTTPS server, with scripted answers in
 * place of a user. Publish starts the server and points the sources and the trusted certificate at
 * it, so it comes before Run. Answers are queued in boxes beforehand too, because the check waits
 * on each dialog it opens. Download dialogs run for real and are counted, while the other dialogs
 * are answered by the script and recorded. The tests then compare those records with the paths
 * requested and the files left on disk.
 */
#include "app/ui/CheckForUpdates.h"

#include "ScriptedDialogs.h"
#include "Settle.h"
#include "../widgets/WindowShots.h"
#include "HttpsPeer.h"
#include "app/ui/DownloadDlg.h"
#include "app/ui/HTMLDialog.h"
#include "core/MD5.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/stattext.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// A stalling route sends half of this, 100000 bytes, before it hangs.
const std::string installer(200000, 'Q');

struct UpdateCheck : testing::Test
{
    UpdateCheck()
    {
        boxes.LetThrough([this](wxDialog& dialog) {
            // False leaves the dialog to the scripted answers; true, below, lets it run.
            if (!dynamic_cast<DownloadDlg*>(&dialog))
                return false;
            // Counting starts at 1, so the default cancelTransfer of 0 matches no transfer.
            // CallAfter puts the click off until events are handled again, when the dialog is up
            // and can take it.
            if (++transfers == cancelTransfer)
                wxTheApp->CallAfter([&dialog] {
                    Settle();
                    EXPECT_TRUE(CaptureClient(&dialog).SaveFile(ShotPath("download_dialog.png").string(),
                                                                wxBITMAP_TYPE_PNG));
                    auto* cancel = wxWindow::FindWindowByName("button", &dialog);
                    wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
                    click.SetEventObject(cancel);
                    cancel->GetEventHandler()->ProcessEvent(click);
                });
            return true;
        });
    }

    // A site publishing `versionFile`, its notes and the installer.
    void Publish(const std::string& versionFile, bool installerStalls = false)
    {
        // The version file gives its notes as a bare "notes.html", which is looked up beside it
        // under /updates.
        peer.emplace(std::map<std::string, HttpsRoute>{
            {"/updates/Quorvel.txt", {200, versionFile, "", false}},
            {"/updates/notes.html", {200, "<h3>Quorvel 1.3.0</h3><p>Faster learning.</p>", "", false}},
            {"/download/setup", {200, installer, "", installerStalls}},
        });
        // The port is known only once the server runs, so the addresses are built after it has
        // started.
        sources = {peer->Url("/updates/Quorvel.txt"), peer->Url("/download/setup")};
        choices.options.caFile = peer->CaFile();
    }

    void Run() { CheckForUpdates(nullptr, sources, choices); }

    ScriptedDialogs boxes;
    int transfers = 0;
    int cancelTransfer = 0; // the transfer whose Cancel the test presses, counted from 1
    std::optional<HttpsPeer> peer;
    UpdateSources sources;
    TempDir downloads;
    // Built from downloads, so it must stay declared after it: members are initialised in
    // declaration order.
    fs::path saved = downloads / "chosen-setup.exe";
    std::vector<wxString> offeredNames;
    // Stands in for the file chooser: it notes the suggested name and answers with a different
    // one, so a test can tell which of the two the download was saved under.
    UpdateCheckChoices choices{[this](wxWindow*, const wxString& name) -> std::optional<wxString> {
                                   offeredNames.push_back(name);
                                   return wxString::FromUTF8(saved.string());
                               },
                               {}};
};

TEST_F(UpdateCheck, WithoutAConfiguredSiteItSaysSoAndFetchesNothing)
{
    boxes.Press(wxID_OK);
    CheckForUpdates(nullptr, UpdateSources{}, choices);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "No update source configured");
    EXPECT_EQ(transfers, 0);
}

TEST_F(UpdateCheck, TheSameVersionIsUpToDateAndAFailedCheckIsNot)
{
    // The fields are program, version number, installer name, notes page and the installer's MD5.
    Publish("Quorvel|10202|setup.exe|notes.html|" + MD5(installer).HexDigest() + "\n");
    // One answer for each of the two runs.
    boxes.Press(wxID_OK).Press(wxID_OK);
    Run();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.titles[0], "Up to date");
    EXPECT_EQ(boxes.shown[0], "You are running the latest version\n\nVersion 1.2.2");

    sources.versionFileUrl = peer->Url("/updates/missing.txt");
    Run();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].StartsWith("Could not check for updates")) << boxes.shown[1];
    // Finish stops the server, so it comes after the last run.
    EXPECT_EQ(peer->Finish(), (std::vector<std::string>{"/updates/Quorvel.txt", "/updates/missing.txt"}))
        << "equal is not newer: the notes are not fetched";
}

TEST_F(UpdateCheck, ANewerVersionIsOfferedWithItsNotesAndSavedVerified)
{
    // The line of another program must be passed over, and the "\r" must not end up in the
    // checksum, the last field on its line.
    Publish("Other|1|x\r\nQuorvel|10300|setup.exe|notes.html|" + MD5(installer).HexDigest() + "\r\n");
    boxes.Then([](wxDialog& dialog) {
        auto* notes = dynamic_cast<HTMLDialog*>(&dialog);
        EXPECT_NE(notes, nullptr);
        if (!notes)
            return int(wxID_NO);
        EXPECT_EQ(notes->GetTitle(), "Update available");
        EXPECT_EQ(notes->Label()->GetLabel(),
                  "There is a new version available (1.3.0). Do you want to download it now?");
        EXPECT_NE(notes->Html()->ToText().Find("Faster learning."), wxNOT_FOUND);
        notes->Show();
        Settle();
        EXPECT_TRUE(CaptureClient(notes).SaveFile(ShotPath("update_notes.png").string(), wxBITMAP_TYPE_PNG));
        notes->Hide();
        return int(wxID_YES);
    });
    boxes.Press(wxID_OK);
    Run();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.titles[1], "Download finished");
    EXPECT_EQ(offeredNames, std::vector<wxString>{"setup.exe"});
    EXPECT_EQ(ReadFileBytes(saved), installer);
    EXPECT_EQ(transfers, 3) << "version file, notes, installer";
    // Exactly one entry means that no temporary file stays beside the saved installer.
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads.Path()), fs::directory_iterator()), 1);
}

TEST_F(UpdateCheck, AnOfferWithoutChecksumIsRefusedAfterThePlainQuestion)
{
    // With no notes page the offer is a plain message box. With no checksum, a Yes is refused
    // before a file name is asked for or the installer requested.
    Publish("Quorvel|10300|setup.exe\n");
    boxes.Press(wxID_YES).Press(wxID_OK);
    Run();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0], "There is a new version available (1.3.0)\n\nDo you want to download it now?");
    EXPECT_EQ(boxes.titles[1], "Download refused");
    EXPECT_TRUE(offeredNames.empty());
    EXPECT_EQ(peer->Finish(), std::vector<std::string>{"/updates/Quorvel.txt"});
}

TEST_F(UpdateCheck, CancellingTheInstallerLeavesNoFile)
{
    // The empty notes field saves a transfer, which makes the installer the second one instead of
    // the third.
    Publish("Quorvel|10300|setup.exe||" + MD5(installer).HexDigest() + "\n", true);
    cancelTransfer = 2; // the version file arrives; the installer stalls half-way until cancelled
    boxes.Press(wxID_YES).Press(wxID_OK);
    Run();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.titles[1], "Download failed");
    EXPECT_TRUE(boxes.shown[1].StartsWith("Error downloading the file")) << boxes.shown[1];
    // The half already received must not stay behind under any name.
    EXPECT_TRUE(fs::is_empty(downloads.Path()));
}
}

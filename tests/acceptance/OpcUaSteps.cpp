/*
 * Plays a user's part in the running program by sending it tab-separated text requests and polling
 * its state until each action has taken effect. A step is mostly one chain of conditions, so the
 * first refused request or missed state ends it with false and nothing after it is sent. The steps
 * share no data here and find their place again by reading the signal tree. Groups are added below
 * a server node that must already be there, and connecting succeeds only once the tag PV_In of an
 * input group named "In" reads well, so that group has to be made first.
 */
#include "OpcUaSteps.h"

#include "app/testhook/HookProtocol.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* opcPage = "page:OPC Configuration";
constexpr const char* serverChooser = "Available local servers";
constexpr const char* uaDialog = "UA server properties";
constexpr const char* certificateDialog = "Server certificate";
constexpr const char* groupDialog = "Group properties";
constexpr const char* tagBrowser = "New tag";
// Tree items are addressed by their labels from the root down, joined with slashes.
constexpr const char* userDefinedServer = "Local servers/UA servers/User defined";

// A control inside the open dialog of that title.
wxString In(const char* dialog, const char* control)
{
    // In(tagBrowser, "ID_ROLE") gives "New tag > ID_ROLE", which keeps equal control names in
    // different dialogs apart.
    return wxString(dialog) + " > " + control;
}

// Sends one request and records a test failure quoting both request and answer when the answer is
// not exactly "ok". That tells just that the request was accepted; callers wait separately for its
// effect.
bool Ok(RunningProgram& program, const wxString& request)
{
    const wxString answer = program.Ask(request);
    if (answer == "ok")
        return true;
    ADD_FAILURE() << "\"" << request << "\" answered \"" << answer << "\"";
    return false;
}

bool DialogsAre(RunningProgram& program, const wxString& titles)
{
    // Titles of nested dialogs are joined with tabs, outermost first, and the whole list has to
    // match. An empty string therefore waits until no dialog is open.
    return program.WaitForValue("dialogs", titles);
}

bool ShowOpcPage(RunningProgram& program)
{
    return Ok(program, wxString("select\t") + opcPage)
           && program.WaitForValue(wxString("page\t") + opcPage, "OPC Configuration");
}

// The column texts of a signal tree item: label, value, quality, ...
std::vector<wxString> ItemTexts(RunningProgram& program, const wxString& path)
{
    wxString value;
    // A refused request gives an empty vector, so callers check the size before they index a
    // column.
    if (!IsHookOk(program.Ask(wxString("item\t") + opcPage + "\t" + path), &value))
        return {};
    return HookFields(value);
}

// The tag browser's leaf of the variable that serves `role`.
wxString LeafOf(RunningProgram& program, const wxString& role)
{
    wxString leaves;
    // The dot in the comparison keeps longer names out: for the role "PV_In" the leaf "LP1.PV_In"
    // matches, but "LP1.XPV_In" does not. The first match wins, and an empty result means none is
    // listed yet, which lets callers poll with this function.
    if (IsHookOk(program.Ask(wxString("tree\t") + In(tagBrowser, "ID_LEAVES")), &leaves))
        for (const wxString& leaf : HookFields(leaves))
            if (leaf == role || leaf.EndsWith("." + role))
                return leaf;
    return {};
}

// Binds one variable to its role and adds it to the browser's tag list. `rowsBefore` has to be the
// number of rows already in that list, because success is recognised by the list growing to
// exactly one more.
bool AddTag(RunningProgram& program, const wxString& role, unsigned long rowsBefore)
{
    const wxString leaf = LeafOf(program, role);
    if (leaf.empty())
    {
        ADD_FAILURE() << "the tag browser lists no variable for " << role;
        return false;
    }
    // The leaf's address and type are read from the server on the browser's
    // thread; the role can be chosen once they are shown.
    if (!Ok(program, wxString("choose\t") + In(tagBrowser, "ID_LEAVES") + "\t" + leaf)
        || !program.WaitFor(wxString("value\t") + In(tagBrowser, "ID_ADDRESS"),
                            [&](const wxString& address) { return address.EndsWith(leaf); })
        || !program.WaitForValue(wxString("enabled\t") + In(tagBrowser, "ID_ROLE"), "1"))
        return false;
    // The role goes in before Add is pressed, since the button is waited for until it is enabled.
    // The row count then proves that the tag was taken: with no rows before, the wait is for "1".
    return Ok(program, wxString("set\t") + In(tagBrowser, "ID_ROLE") + "\t" + role)
           && program.WaitForValue(wxString("enabled\t") + In(tagBrowser, "Add"), "1")
           && Ok(program, wxString("press\t") + In(tagBrowser, "Add"))
           && program.WaitForValue(wxString("rows\t") + In(tagBrowser, "ID_TAGLIST"),
                                   wxString::Format("%lu", rowsBefore + 1));
}
}

wxString SignalTreePath(RunningProgram& program, const wxString& end)
{
    wxString items;
    // Without `end` the match is the path that has no slash, which is the root. Otherwise just the
    // last part of the path is compared: "LP1_In" finds the group itself but not the tag
    // "LP1_In/PV_In" below it, whose last part is "PV_In".
    if (IsHookOk(program.Ask(wxString("items\t") + opcPage), &items))
        for (const wxString& path : HookFields(items))
            if (end.empty() ? !path.Contains("/") : path.AfterLast('/').EndsWith(end))
                return path;
    return {};
}

bool PointAtUaServer(RunningProgram& program, const UaLogon& logon)
{
    // Another server is chosen only while disconnected: the demo connects at
    // once, so the user disconnects first (the tool is refused when it is not).
    if (!ShowOpcPage(program))
        return false;
    // Sent without Ok, so that a refusal neither records a failure nor ends the step.
    program.Ask(wxString("tool\t") + opcPage + "\tDisconnect from server");
    if (!Ok(program, wxString("pick\t") + opcPage + "\t" + SignalTreePath(program, ""))
        || !Ok(program, wxString("tool\t") + opcPage + "\tBrowse this computer") || !DialogsAre(program, serverChooser))
        return false;
    program.Shot("server-chooser", serverChooser);

    // The user-defined entry opens the OPC UA server's own dialog.
    if (!Ok(program, wxString("choose\t") + In(serverChooser, "ID_TREECTRL1") + "\t" + userDefinedServer)
        || !DialogsAre(program, wxString(serverChooser) + "\t" + uaDialog)
        || !Ok(program, wxString("set\t") + In(uaDialog, "ID_TEXTCTRL1") + "\t" + logon.url))
        return false;
    program.Shot("server-url", uaDialog);

    // Discovery finds the endpoints; the most secure one's certificate is
    // shown to the user, who trusts it.
    if (!Ok(program, wxString("press\t") + In(uaDialog, "Discover..."))
        || !DialogsAre(program, wxString(serverChooser) + "\t" + uaDialog + "\t" + certificateDialog))
        return false;
    program.Shot("server-certificate", certificateDialog);
    if (!Ok(program, wxString("press\t") + In(certificateDialog, "Trust"))
        || !program.WaitForValue(wxString("value\t") + In(uaDialog, "ID_TEXTCTRL3"), "Sign and encrypt"))
        return false;
    program.Shot("endpoint-discovered", uaDialog);

    if (!Ok(program, wxString("set\t") + In(uaDialog, "ID_RADIOBOX1") + "\tUsername/password")
        || !program.WaitForValue(wxString("enabled\t") + In(uaDialog, "ID_TEXTCTRL5"), "1")
        || !Ok(program, wxString("set\t") + In(uaDialog, "ID_TEXTCTRL5") + "\t" + logon.user)
        || !Ok(program, wxString("set\t") + In(uaDialog, "ID_TEXTCTRL6") + "\t" + logon.password)
        || !program.WaitForValue(wxString("enabled\t") + In(uaDialog, "ID_BUTTON2"), "1"))
        return false;
    program.Shot("logon", uaDialog);

    // The test's answer box is answered ahead; what it said is kept.
    const wxString answeredBefore = program.Value("answered");
    // The list of answers is read before the button is pressed, and any change from that text
    // marks the new answer. Reading it afterwards could miss a test that finishes quickly, and the
    // wait would then run out.
    if (!Ok(program, "answer\tok") || !Ok(program, wxString("press\t") + In(uaDialog, "ID_BUTTON2"))
        || !program.WaitFor("answered", [&](const wxString& answered) { return answered != answeredBefore; }))
        return false;
    // The last field is the one compared, so answers given to earlier boxes do not count.
    const std::vector<wxString> answered = HookFields(program.Value("answered"));
    if (answered.back() != "Connection succeeded")
    {
        ADD_FAILURE() << "the connection test said \"" << answered.back() << "\"";
        return false;
    }

    if (!Ok(program, wxString("press\t") + In(uaDialog, "OK")) || !DialogsAre(program, serverChooser))
        return false;
    program.Shot("server-chosen", serverChooser);
    // The name has to be read while the chooser is still open, as its control goes with the
    // dialog. Afterwards the first tree item must equal it, which shows that the choice reached
    // the page.
    const wxString serverName = program.Value(wxString("value\t") + In(serverChooser, "ID_TEXTCTRL1"));
    if (!Ok(program, wxString("press\t") + In(serverChooser, "OK")) || !DialogsAre(program, "")
        || !program.WaitFor(wxString("items\t") + opcPage,
                            [&](const wxString& items) { return HookFields(items).front() == serverName; }))
        return false;
    program.Shot("server-applied");
    return true;
}

bool RemoveGroups(RunningProgram& program)
{
    const wxString server = SignalTreePath(program, "");
    // The bound ends the loop if the tree never empties. The last round is needed to see the empty
    // tree, so at most 99 groups can be removed.
    for (int guard = 0; guard < 100; ++guard)
    {
        const std::vector<wxString> items = HookFields(program.Value(wxString("items\t") + opcPage));
        // The server node itself stays in the list, so one item means that no group is left.
        if (items.size() <= 1)
        {
            program.Shot("groups-removed");
            return true;
        }
        const wxString group = items[1]; // the first group, right below the server
        // The confirmation is queued before the menu command that asks for it. A group takes its
        // tags along, so the list may shrink by several items at once: a server, a group and two
        // tags go from 4 to 1. The wait therefore asks for fewer items, not for one less, and does
        // not take an empty list for progress.
        if (!Ok(program, "answer\tyes") || !Ok(program, wxString("popup\t") + opcPage + "\t" + group + "\tDelete group")
            || !program.WaitFor(wxString("items\t") + opcPage,
                                [&](const wxString& now) { return !HookFields(now).empty() && HookFields(now).size() < items.size(); }))
            return false;
    }
    return false;
}

// Creates the group, then fills it through the tag browser. `roles` must not be empty, because its
// first entry tells when the leaves have loaded and its last one when the tags have reached the
// tree.
bool AddGroupWithTags(RunningProgram& program, bool input, const wxString& name, const std::vector<wxString>& roles)
{
    const wxString tool = input ? "New input group" : "New output group";
    if (!ShowOpcPage(program) || !Ok(program, wxString("pick\t") + opcPage + "\t" + SignalTreePath(program, ""))
        || !Ok(program, wxString("tool\t") + opcPage + "\t" + tool) || !DialogsAre(program, groupDialog)
        || !Ok(program, wxString("set\t") + In(groupDialog, "ID_TEXTCTRL1") + "\t" + name)
        || !program.WaitForValue(wxString("value\t") + In(groupDialog, "ID_TEXTCTRL1"), name))
        return false;
    program.Shot(input ? "input-group" : "output-group", groupDialog);
    // The predicate ignores the text it is given and reads the tree again through SignalTreePath,
    // which has the rule for matching labels. For the name "In" it looks for a label ending in
    // "LP1_In".
    if (!Ok(program, wxString("press\t") + In(groupDialog, "OK")) || !DialogsAre(program, "")
        || !program.WaitFor(wxString("items\t") + opcPage, [&](const wxString&) {
               return !SignalTreePath(program, "LP1_" + name).empty();
           }))
        return false;

    // The new group is selected: its "New tag" opens the tag browser on the server.
    const wxString group = SignalTreePath(program, "LP1_" + name);
    if (!Ok(program, wxString("pick\t") + opcPage + "\t" + group) || !Ok(program, wxString("tool\t") + opcPage + "\tNew tag")
        || !DialogsAre(program, tagBrowser))
        return false;
    // The first branch is the root, and its label is taken from the program because it is not
    // known here. The branch below it may appear later, so it is waited for before it is chosen.
    const wxString root = HookFields(program.Value(wxString("tree\t") + In(tagBrowser, "ID_BRANCHES"))).front();
    if (!program.WaitFor(wxString("tree\t") + In(tagBrowser, "ID_BRANCHES"),
                         [&](const wxString& branches) { return branches.Contains(root + "/LP1"); })
        || !Ok(program, wxString("choose\t") + In(tagBrowser, "ID_BRANCHES") + "\t" + root + "/LP1")
        || !program.WaitFor(wxString("tree\t") + In(tagBrowser, "ID_LEAVES"),
                            [&](const wxString&) { return !LeafOf(program, roles.front()).empty(); }))
        return false;
    program.Shot(input ? "input-leaves" : "output-leaves", tagBrowser);
    // The index doubles as the number of rows already in the list, which starts empty in a newly
    // opened browser: two roles wait for 1 row and then for 2.
    for (size_t row = 0; row < roles.size(); ++row)
        if (!AddTag(program, roles[row], row))
            return false;
    program.Shot(input ? "input-tags-chosen" : "output-tags-chosen", tagBrowser);
    // Closing the browser is not enough: the step also waits until the last role stands below the
    // group in the signal tree.
    if (!Ok(program, wxString("press\t") + In(tagBrowser, "OK")) || !DialogsAre(program, "")
        || !program.WaitFor(wxString("items\t") + opcPage, [&](const wxString& items) {
               return HookFields(items).size() > 1 && items.Contains(group + "/" + roles.back());
           }))
        return false;
    program.Shot(input ? "input-tags-added" : "output-tags-added");
    return true;
}

std::vector<wxString> ActionLogRows(RunningProgram& program)
{
    unsigned long rows = 0;
    // The count is read once, so rows logged while the texts are being collected are left out.
    program.Value("rows\tpage:Action Log").ToULong(&rows);
    std::vector<wxString> texts;
    for (unsigned long row = 0; row < rows; ++row)
        texts.push_back(program.Value(wxString::Format("row\tpage:Action Log\t%lu", row)));
    return texts;
}

bool PvReadsGood(RunningProgram& program)
{
    // A good reading shows a quality of 100 (the quality column's bar).
    return program.WaitFor(wxString("items\t") + opcPage, [&](const wxString&) {
        // The path is looked up afresh on each poll. Column 1 is the value and column 2 the
        // quality, so at least three texts are needed; a shorter or empty answer just keeps the
        // wait going.
        const std::vector<wxString> texts = ItemTexts(program, SignalTreePath(program, "LP1_In") + "/PV_In");
        return texts.size() > 2 && !texts[1].empty() && texts[2] == "100";
    });
}

bool LoopHasMoved(RunningProgram& program, unsigned long moves)
{
    // The count column counts the tag's transfers.
    return program.WaitFor(wxString("items\t") + opcPage, [&](const wxString&) {
        // The count is the fifth text, hence the size check above 4. It may run past the goal
        // between two polls, so with `moves` at 3 a count of 5 passes as well.
        const std::vector<wxString> texts = ItemTexts(program, SignalTreePath(program, "LP1_Out") + "/CV_Out");
        unsigned long count = 0;
        return texts.size() > 4 && texts[4].ToULong(&count) && count >= moves;
    });
}

bool ConnectSignalTree(RunningProgram& program)
{
    if (!ShowOpcPage(program) || !Ok(program, wxString("tool\t") + opcPage + "\tConnect to server"))
        return false;
    // The result is held back until the screenshot is taken, so a connection without a good
    // reading leaves a picture too.
    const bool reading = PvReadsGood(program);
    program.Shot("connected");
    return reading;
}

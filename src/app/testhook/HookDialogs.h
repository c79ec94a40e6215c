#pragma once

#include <wx/string.h>

#include <vector>

// Answers for the boxes the program is about to ask, given ahead by a test:
// a native file chooser or message box cannot be clicked through the hook's
// window commands. Each modal dialog that opens takes the oldest answer: a
// file chooser one with a path ("answerfile"), any other one with a button
// ("answer": ok, cancel, yes, no). With no answer waiting the dialog shows as
// it would to a user, and the test can press its buttons.
void QueueDialogAnswer(int button);
void QueueFileAnswer(const wxString& path);
// The texts (message or title) of the dialogs answered so far, oldest first.
std::vector<wxString> AnsweredDialogs();
// True while a modal dialog (a box, a file chooser) is open.
bool ModalDialogOpen();
// The button id for "ok", "cancel", "yes", "no"; wxID_NONE for anything else.
int DialogButton(const wxString& name);

// Installs the answerer for the life of the process; call once.
void InstallDialogAnswerer();

#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <vector>

// Knows whether a modal dialog (a box, a file chooser, any dialog shown with
// ShowModal) is open in the program. A dialog's modal loop runs inside the
// handler that opened it, so nothing may destroy the window that handler
// belongs to while it runs: the handler would return into a destroyed
// window. Watches from construction to destruction.
class ModalDialogWatch : public wxModalDialogHook
{
public:
    ModalDialogWatch() { Register(); }
    ~ModalDialogWatch() override { Unregister(); }
    ModalDialogWatch(const ModalDialogWatch&) = delete;
    ModalDialogWatch& operator=(const ModalDialogWatch&) = delete;

    bool AnyOpen();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    // A dialog that another watcher answered without showing it (a test's)
    // never sees Exit: it counts until it is destroyed.
    std::vector<wxWeakRef<wxDialog>> open_;
};

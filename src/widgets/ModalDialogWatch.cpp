#include "widgets/ModalDialogWatch.h"

#include <algorithm>

bool ModalDialogWatch::AnyOpen()
{
    std::erase_if(open_, [](const wxWeakRef<wxDialog>& dialog) { return !dialog; });
    return !open_.empty();
}

int ModalDialogWatch::Enter(wxDialog* dialog)
{
    open_.emplace_back(dialog);
    return wxID_NONE; // shown as it is
}

void ModalDialogWatch::Exit(wxDialog* dialog)
{
    // The latest entry first: the file chooser passes through twice, one
    // modal loop inside the other.
    const auto entry = std::find_if(open_.rbegin(), open_.rend(),
                                    [dialog](const wxWeakRef<wxDialog>& open) { return open.get() == dialog; });
    if (entry != open_.rend())
        open_.erase(std::next(entry).base());
}

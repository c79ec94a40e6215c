#pragma once

#include "controller/MPCParameters.h"

#include <wx/string.h>

#include <optional>
#include <vector>

class ControllerMPC;

// A deploy of the loop page's edits, which the loop takes whole or not at
// all. Made before the page's rows are handed to the loop, it keeps the
// loop's edited tuning. Once they were handed over, Accepted checks the
// edited set as the loop's NewTuning will; a set the loop would refuse is
// put back as it was, so neither the running loop nor the project file gets
// a value the loop refuses, and the caller keeps the page's edits marked and
// tells the user why (RefusalText). GUI thread.
class TuningDeploy
{
public:
    // Without a loop there is nothing to check: every deploy is accepted.
    explicit TuningDeploy(ControllerMPC* loop);

    bool Accepted();
    // The loop's reasons, one a line, after a refusal.
    wxString RefusalText() const;
    static wxString RefusalCaption();

private:
    ControllerMPC* loop_;
    std::optional<MPCParameters> before_;
    std::vector<wxString> problems_;
};

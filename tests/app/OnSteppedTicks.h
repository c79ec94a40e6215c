#pragma once

#include "../controller/SteppedTicks.h"
#include "app/ui/ApplicationBook.h"
#include "Settle.h"

// A frame fixture whose loops run on simulated time: on the steady clock a
// loop's heartbeat or command could come before a loaded machine lets the
// test look, and the test would then see the next state.
template <class FrameFixture>
struct OnSteppedTicks : FrameFixture
{
    SteppedTicks ticks;

    OnSteppedTicks() { ApplicationBook::SetLoopTicks(&ticks); }
    ~OnSteppedTicks() override
    {
        // The loops go with the frame, before their clock does.
        if (this->frame)
        {
            this->frame->SetModified(false);
            this->frame->Close(true);
            this->frame = nullptr;
        }
        Settle();
        ApplicationBook::SetLoopTicks(nullptr);
    }
};

#pragma once

#include "ViewsGuiSupport.h"
#include "WiredLoop.h"
#include "WiredSimulator.h"

#include "controller/ControllerMPC.h"
#include "core/TagData.h"
#include "simulator/SimItems.h"
#include "views/ControlPanelHost.h"
#include "widgets/ArtProvider.h"

#include <wx/artprov.h>
#include <wx/frame.h>

#include <mutex>
#include <string>
#include <vector>

// What the panel wrote through its host, in order.
struct PanelWrite
{
    std::string role;
    std::string value; // "true", "false" or the number's text
    bool written;
    bool operator==(const PanelWrite&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PanelWrite& write)
{
    return out << write.role << "=" << write.value << (write.written ? "" : " (not written)");
}

// Loop 1 of the program's simulator wired through a real signal tree and its
// group workers to a real loop on simulated ticks, as the application runs
// it in simulation mode. The fixture is also the views' host: a selected
// loop, writes through the signal tree (recorded), the simulation flag. The
// program's icons are installed and a frame holds the window under test.
class PanelOnTheSimulator : public WiredLoop<WiredSimulator>, public ControlPanelHost
{
protected:
    PanelOnTheSimulator()
    {
        wxArtProvider::Push(new ArtProvider);
        AddOperatorSignals();
        StartLoop(true);
        Run(10.0); // the heartbeat moves: communication OK, modes read
        frame = new wxFrame(nullptr, wxID_ANY, "Views", wxPoint(10, 10), wxSize(1180, 330));
    }
    ~PanelOnTheSimulator() override
    {
        EXPECT_TRUE(boxes.shown.empty()) << "unexpected message: " << boxes.shown.front();
        frame->Destroy();
        Settle();
        wxArtProvider::Pop();
    }

    ControllerMPC* GetSelectedLoop() override { return selected; }
    bool WriteLoopSignal(ControllerMPC& loop, const wxAny& value, const wxString& role) override
    {
        const bool written = tree_.SetTagValue(value, loop.GetIndex(), role);
        bool flag = false;
        double number = 0.0;
        std::string text;
        if (value.GetAs(&flag) && value.CheckType<bool>())
            text = flag ? "true" : "false";
        else if (value.GetAs(&number))
            text = std::to_string(number);
        writes.push_back({role.utf8_string(), text, written});
        return written;
    }
    bool IsSimulationMode() const override { return simulation; }

    // The simulated loop as the simulator has it.
    int SimulatorMode() const
    {
        SimLoop& loop = simulator_.Loop(loopNumber);
        std::lock_guard lock(loop.configLock);
        return loop.qvlMode ? QVL : loop.pidMode ? PID : loop.manMode ? MAN : -1;
    }
    double SimulatorSp() const
    {
        SimLoop& loop = simulator_.Loop(loopNumber);
        std::lock_guard lock(loop.signalLock);
        return loop.sp;
    }
    double SimulatorExt(std::size_t index) const
    {
        SimLoop& loop = simulator_.Loop(loopNumber);
        std::lock_guard lock(loop.signalLock);
        return loop.ext[index];
    }

    std::vector<PanelWrite> TakeWrites()
    {
        std::vector<PanelWrite> taken;
        taken.swap(writes);
        return taken;
    }

    // Every message box is answered; a test that expects one clears the list.
    MessageBoxes boxes;
    wxFrame* frame = nullptr;
    ControllerMPC* selected = nullptr;
    bool simulation = true;
    std::vector<PanelWrite> writes;

private:
    // The wired groups carry what the loop itself reads and writes; the
    // operator's panel also writes the MAN and PID requests and reads Ext2
    // and Ext3. The workers take their tag lists when they start, so they
    // are restarted over the grown groups.
    void AddOperatorSignals()
    {
        StopWorkers();
        const auto add = [this](const SignalGroupRef& group, const char* role, bool input)
        {
            const SimTagSuffix* item = FindSimSuffix(SignalToSimSuffix(role));
            ASSERT_NE(item, nullptr) << role;
            tree_.AddLeaf(group.node,
                          std::make_unique<TagData>(role, wxString::Format("Loop%d.%s", loopNumber, item->suffix), "",
                                                    int(item->type),
                                                    input ? TagData::AccessReadable : TagData::AccessWritable));
        };
        add(out_, "MAN_Req", false);
        add(out_, "PID_Req", false);
        add(in_, "Ext2_In", true);
        add(in_, "Ext3_In", true);
        for (const SignalGroupRef& ref : tree_.ListGroups())
        {
            if (ref.node == in_.node)
                in_ = ref;
            if (ref.node == out_.node)
                out_ = ref;
        }
        StartWorkers();
    }
};

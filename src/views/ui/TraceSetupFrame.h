#pragma once

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/minifram.h>
#include <wx/panel.h>

#include <array>
#include <optional>

// The trace window's colour change, processed at once by the window's parent
// (the control panel): its integer is the trace index, its object the swatch
// button that was pressed.
wxDECLARE_EVENT(TraceColourEventType, wxCommandEvent);

// The small floating window in which the operator picks which of the control
// panel's four step-response curves are drawn, and in which colour. Closing
// it only hides it. Its choices live in the settings store: read when it is
// made, written when it is destroyed.
class TraceSetupFrame : public wxMiniFrame
{
public:
    static constexpr int traceCount = 4;

    TraceSetupFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxCLOSE_BOX);
    ~TraceSetupFrame() override;

    // The colour of a trace; the null colour outside the four traces.
    wxColour GetColour(int index) const;
    // Whether a trace is switched on.
    bool IsTraceChecked(int index) const;
    wxCheckBox* GetCheckBox(int index) const { return checkBoxes_.at(static_cast<std::size_t>(index)); }
    wxBitmapButton* GetSwatchButton(int index) const { return swatchButtons.at(static_cast<std::size_t>(index)); }

    // A bitmap of `size` filled with the colour and outlined in black.
    static wxBitmap MakeSwatch(const wxColour& colour, const wxSize& size);

protected:
    // Asks the operator for a colour; empty when cancelled. The desktop's
    // colour chooser cannot be answered from a test, which overrides this.
    virtual std::optional<wxColour> ChooseColour(const wxColour& initial);

private:
    wxCheckBox* AddTrace(const wxString& label, const wxColour& colour);
    void OnColourButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxPanel* panel_ = nullptr;
    wxSizer* grid_ = nullptr;
    std::array<wxCheckBox*, traceCount> checkBoxes_{};
    std::array<wxColour, traceCount> colours;
    std::array<wxBitmapButton*, traceCount> swatchButtons{};
    int added_ = 0;
};

// The control panel: construction, layout and the saved display settings.
#include "views/ui/ControlPanel.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "plot/plotAxis.h"
#include "plot/plotLayerXY.h"
#include "plot/plotStaticWindow.h"
#include "views/ControlPanelHost.h"
#include "views/ui/ExtendedSpinCtrlDouble.h"
#include "views/ui/TraceSetupFrame.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Goes to the sizers unscaled, whereas rowGap and the gap of the zoom cross pass through FromDIP
// first.
constexpr int border = 5;
// Between the rows of the entry and readout grids.
constexpr int rowGap = 4;

// The name is the window's lookup name, not shown to the user, so it stays the same whatever
// language the text is translated into.
wxStaticText* Label(wxWindow* parent, const wxString& text, const char* name)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
}

wxButton* TextButton(wxWindow* parent, const wxString& label, const wxString& tip, const char* name)
{
    auto* button = new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                wxDefaultValidator, name);
    if (!tip.empty())
        button->SetToolTip(tip);
    return button;
}

// Fitted to its icon: the five zoom buttons then take less than half the
// width of the toolkit's normal buttons.
wxBitmapButton* ArtButton(wxWindow* parent, const wxArtID& art, const char* name)
{
    return new wxBitmapButton(parent, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_BUTTON), wxDefaultPosition,
                              wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator, name);
}

wxTextCtrl* Readout(wxWindow* parent, const char* name)
{
    // Wide enough for a gain of "-12.345" or an accuracy of "100.0"; never
    // below 48 pixels.
    auto* text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, name);
    // Measured in the control's own font, so a larger system font widens the field; a height of -1
    // leaves the toolkit's default.
    text->SetMinSize(wxSize(std::max(48, text->GetTextExtent("-12345.678").x), -1));
    // The operator cannot type here, but the program can still set the text of a disabled control.
    text->Disable();
    return text;
}

ExtendedSpinCtrlDouble* Entry(wxWindow* parent, const char* name)
{
    auto* entry = new ExtendedSpinCtrlDouble(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                             wxSP_ARROW_KEYS, 0.0, 100.0, 0.0, 10.0, name);
    // At least 72 pixels; the toolkit's spin control needs more for its
    // buttons and would be squeezed below its own minimum.
    // Its present size too: until the page's first layout the toolkit
    // allocates what the control was created at.
    entry->SetInitialSize(wxSize(std::max(72, entry->GetBestSize().x), -1));
    return entry;
}

} // namespace

// The order of the steps matters. The mode bitmaps come before the controls, since CreateModeBox
// puts them on the buttons, and the controls before BindHandlers, which dereferences them. The
// trace window, the grid check box and the zoom must all be set before PreparePlot, which takes
// the curve colours, the grid style and the axis ranges from them.
ControlPanel::ControlPanel(wxWindow* parent, wxWindowID id, ControlPanelHost& host)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL)
    , host_(host)
    , simulation(host.IsSimulationMode())
{
    const wxColour off(192, 192, 192);
    const wxColour on(255, 0, 0);
    // Mode m has its grey face at 2 * m and its red one at 2 * m + 1, so PID, mode 1, uses 2 and
    // 3. CreateModeBox relies on this order.
    modeBitmaps = {MakeModeBitmap("MAN", off), MakeModeBitmap("MAN", on), MakeModeBitmap("PID", off),
                   MakeModeBitmap("PID", on),  MakeModeBitmap("QVL", off), MakeModeBitmap("QVL", on)};
    CreateControls();
    BindHandlers();
    // The page is painted off screen first, so frequent refreshes do not flicker.
    SetDoubleBuffered(true);

    SetLed("ART_LED_OFF");
    // No loop is shown yet, so these commands would have nothing to act on.
    for (wxButton* button : {saveButton_, loadButton_, eraseButton_, caseButton_})
        button->Disable();
    UpdateModeButtons();
    // The reset leaves the entries closed and the activation then opens those the mode allows, so
    // the two calls must keep this order.
    ResetEntries();
    ActivateEntries();

    traceWindow = new TraceSetupFrame(this, wxID_ANY, _("Trace setup"));

    const wxConfigBase& config = *AppContext::Get()->GetConfig();
    // Setting the box from code raises no check box event, so OnShowGrid does not run; the
    // restored choice reaches the plot through PreparePlot.
    showGrid_->SetValue(ReadSetting(config, SettingsKey::ControlPanelGrid));
    zoom = ZoomFactors(ReadSetting(config, SettingsKey::ControlPanelZoomX),
                       ReadSetting(config, SettingsKey::ControlPanelZoomY));
    UpdateZoomButtons();
    PreparePlot();
}

// The child windows still exist while this body runs, because the toolkit's base class destroys
// them afterwards; that is why the check box can still be read here.
ControlPanel::~ControlPanel()
{
    // Hiding during destruction could otherwise still call OnShow, which uses the trace window
    // deleted below.
    Unbind(wxEVT_SHOW, &ControlPanel::OnShow, this);
    wxConfigBase& config = *AppContext::Get()->GetConfig();
    config.Write(SettingsKey::ControlPanelGrid.name, showGrid_->GetValue());
    // The cast picks the overload of Write for long, and with it the type the setting is stored
    // as.
    config.Write(SettingsKey::ControlPanelZoomX.name, static_cast<long>(zoom.X()));
    config.Write(SettingsKey::ControlPanelZoomY.name, static_cast<long>(zoom.Y()));
    // Destroyed now, not with the other children, so that it writes its
    // settings while the panel still stands.
    delete traceWindow;
    // The deleted frame has already taken itself off the panel's list of children, so the base
    // class does not delete it again. Null is also what OnShow tests for.
    traceWindow = nullptr;
}

// Draws one face of a mode button: black text centred on a plain ground of the given colour.
wxBitmap ControlPanel::MakeModeBitmap(const wxString& text, const wxColour& colour) const
{
    wxBitmap bitmap(40, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    // A new bitmap's pixels are undefined until they are filled, so the ground is painted before
    // the text.
    dc.Clear();
    dc.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT)));
    dc.SetTextForeground(*wxBLACK);
    const wxSize extent = dc.GetTextExtent(text);
    // Half of the space left over goes on each side: a text 26 pixels wide starts at (40 - 26) / 2
    // = 7.
    dc.DrawText(text, (40 - extent.x) / 2, (16 - extent.y) / 2);
    // A bitmap must be released from its device context before it is used elsewhere, and the
    // caller puts this one on a button.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A bold line above the entries, hidden while it has nothing to say. It
// lives on a holder of its own that always stays shown: the toolkit warns
// about every hidden window directly on the page each time the page scrolls.
wxStaticText* ControlPanel::CreateBannerLine(const wxString& name, const wxColour& colour)
{
    auto* holder = new wxPanel(this);
    auto* line = new wxStaticText(holder, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, name);
    line->SetForegroundColour(colour);
    line->SetFont(line->GetFont().Bold());
    line->Hide();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // A hidden item counts for nothing in its sizer, its border included, so the holder shrinks
    // while the line is hidden.
    sizer->Add(line, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, border);
    holder->SetSizer(sizer);
    // The caller gets the line, not the holder; CreateControls and ShowBannerLine reach the holder
    // through GetParent.
    return line;
}

// Lays out from the inside outwards: first the line in its holder, then the page's scrollable
// size, then the page itself. An empty text hides the line and gives its height back to the rows
// below.
void ControlPanel::ShowBannerLine(wxStaticText* line, const wxString& text)
{
    line->SetLabel(text);
    line->Show(!text.empty());
    // Best sizes are cached; without this the page could go on reserving the holder's height from
    // before the line appeared or vanished.
    line->GetParent()->InvalidateBestSize();
    line->GetParent()->Layout();
    // The line changes the height the page needs, so the scroll range is taken from the sizer
    // again.
    FitInside();
    Layout();
}

void ControlPanel::CreateControls()
{
    holdText_ = CreateBannerLine("ID_HOLDTEXT", wxColour(192, 0, 0));
    // The same colour marks the values the script sets, so the line and the marked values read as
    // belonging together.
    scriptText_ = CreateBannerLine("ID_SCRIPTTEXT", ScriptValueColour());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(CreateEntryColumn(), 0, wxALL, border);
    row->Add(CreateModeBox(), 0, wxALL | wxEXPAND, border);
    // The only block in the row with a proportion, so all the spare width goes to it, and inside
    // it to the plot.
    row->Add(CreateSelectedModelBox(), 1, wxALL | wxEXPAND, border);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The holder goes into the sizer, not the line, since a window may only be laid out by a sizer
    // of its own parent.
    column->Add(holdText_->GetParent(), 0, wxEXPAND);
    column->Add(scriptText_->GetParent(), 0, wxEXPAND);
    column->Add(row, 1, wxEXPAND);
    column->AddStretchSpacer(0);
    SetSizer(column);
    // Below its controls' minimum the page scrolls instead of squeezing them
    // onto each other, from its first layout on.
    SetScrollRate(FromDIP(8), FromDIP(8));
    // Takes the scrollable size from the sizer's minimum; the scroll rate alone gives the page
    // nothing to scroll over.
    FitInside();
}

wxSizer* ControlPanel::CreateEntryColumn()
{
    // Rows close together, so that the six of them fit the messages pane on
    // a 1024 x 768 screen.
    auto* grid = new wxFlexGridSizer(2, FromDIP(rowGap), 0);
    grid->AddGrowableCol(1);
    // The grid has two columns, so each call must add exactly two items, or every later row would
    // shift by a cell.
    const auto add = [grid](wxWindow* label, wxWindow* value)
    {
        grid->Add(label, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, border);
        grid->Add(value, 1, wxLEFT | wxRIGHT | wxEXPAND | wxALIGN_CENTER_VERTICAL, border);
    };
    add(Label(this, _("PV:"), "ID_STATICTEXT1"),
        pvText_ = Label(this, "0", "ID_STATICTEXT10"));
    // Entries are created in row order, which is also the order in which Tab visits them. The
    // window names do not follow the rows: SP is number 2 and Ext1 number 1.
    add(Label(this, _("SP:"), "ID_STATICTEXT12"), spEntry_ = Entry(this, "ID_SPINCTRLDOUBLE2"));
    add(Label(this, _("CV:"), "ID_STATICTEXT14"), cvEntry_ = Entry(this, "ID_SPINCTRLDOUBLE3"));
    // The array index is also the bit OnApply sets in its disturbance mask: Ext1 is bit 0, and
    // Ext3, index 2, gives the mask value 4.
    add(Label(this, _("Ext1:"), "ID_STATICTEXT2"), extEntries_[0] = Entry(this, "ID_SPINCTRLDOUBLE1"));
    add(Label(this, _("Ext2:"), "ID_STATICTEXT3"), extEntries_[1] = Entry(this, "ID_SPINCTRLDOUBLE4"));
    add(Label(this, _("Ext3:"), "ID_STATICTEXT5"), extEntries_[2] = Entry(this, "ID_SPINCTRLDOUBLE5"));

    // Apply below the entries, right-aligned, rather than beside them: the
    // page then keeps its "Display" block and plot in view on a 1024 x 768
    // screen.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, border);
    // Created after the entries, so Tab reaches it once the last value has been typed.
    applyButton_ = TextButton(this, _("Apply"), _("Apply changes"), "ID_BUTTON8");
    column->Add(applyButton_, 0, wxLEFT | wxRIGHT | wxALIGN_RIGHT, border);
    return column;
}

wxSizer* ControlPanel::CreateModeBox()
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Control Mode"));
    // Together with the equal spacer below the buttons, this keeps them centred when the row makes
    // the box taller.
    box->AddStretchSpacer(1);
    // The position in this array is the mode number that OnModeButton sends as the request: 0 MAN,
    // 1 PID, 2 QVL. The third button shows QVL although its window name says MPC.
    const char* names[3] = {"ID_BBMAN", "ID_BBPID", "ID_BBMPC"};
    for (std::size_t i = 0; i < modeButtons_.size(); ++i)
    {
        // Every button starts with its grey face; the constructor calls UpdateModeButtons once all
        // the controls exist.
        modeButtons_[i] = new wxBitmapButton(box->GetStaticBox(), wxID_ANY, modeBitmaps[2 * i], wxDefaultPosition,
                                             wxDefaultSize, 0, wxDefaultValidator, names[i]);
        // At least 48 pixels, and never below the toolkit's own minimum.
        modeButtons_[i]->SetMinSize(wxSize(std::max(48, modeButtons_[i]->GetBestSize().x), -1));
        box->Add(modeButtons_[i], 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    }
    box->AddStretchSpacer(1);
    // The buttons are narrower than the box's title: keep the title whole.
    wxStaticBox* frameBox = box->GetStaticBox();
    // The title's width plus 24 DIP for the frame: a title of 90 pixels gives at least 114 on an
    // unscaled screen. A sizer's minimum is only a lower bound, so wider buttons still widen the
    // box.
    box->SetMinSize(wxSize(frameBox->GetTextExtent(frameBox->GetLabel()).x + FromDIP(24), -1));
    return box;
}

// Builds four blocks side by side: the model column, "Actions", "Display" and the plot. The first
// three keep their natural width and the plot takes the rest.
wxSizer* ControlPanel::CreateSelectedModelBox()
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Selected Model"));
    // Windows inside a static box are made its children, so that the box does not paint over them
    // or take their mouse events.
    wxWindow* area = box->GetStaticBox();

    // The model row, the readout grid and a spacer.
    auto* modelColumn = new wxBoxSizer(wxVERTICAL);
    auto* modelRow = new wxBoxSizer(wxHORIZONTAL);
    modelRow->Add(Label(area, _("Model Selection"), "ID_STATICTEXT11"), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    modelChoice_ = new wxChoice(area, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                                "ID_CHOICE1");
    modelChoice_->Append(_("Main"));
    // Matches modelKind's starting value of 0. Selecting from code raises no choice event, so
    // OnModelChoice does not run.
    modelChoice_->SetSelection(0);
    modelRow->Add(modelChoice_, 1, wxALL | wxALIGN_CENTER_VERTICAL, border);
    modelColumn->Add(modelRow, 0, wxEXPAND);

    auto* readouts = new wxFlexGridSizer(3, FromDIP(rowGap), 0);
    // Only a first picture, the same art that ledArt starts with; the constructor's SetLed call
    // replaces it.
    ledBitmap_ = new wxStaticBitmap(area, wxID_ANY, wxArtProvider::GetBitmap(wxART_WX_LOGO, wxART_BUTTON),
                                    wxDefaultPosition, wxDefaultSize, 0, "ID_STATICBITMAP1");
    readouts->Add(ledBitmap_, 0, wxALL | wxALIGN_CENTER, border);
    readouts->Add(Label(area, _("Learn"), "ID_STATICTEXT18"), 0, wxALL | wxALIGN_CENTER, border);
    readouts->Add(Label(area, _("Control"), "ID_STATICTEXT4"), 0, wxALL | wxALIGN_CENTER, border);
    // Adds one row of the three-column grid: a heading, then the "Learn" and "Control" readouts.
    // The members are taken by reference to the pointer, so the call that creates a readout also
    // stores it for the refresh.
    const auto addRow = [&](const wxString& head, const char* headName, wxTextCtrl*& learn, const char* learnName,
                            wxTextCtrl*& control, const char* controlName)
    {
        readouts->Add(Label(area, head, headName), 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, border);
        readouts->Add(learn = Readout(area, learnName), 1, wxLEFT | wxRIGHT | wxEXPAND, border);
        readouts->Add(control = Readout(area, controlName), 1, wxLEFT | wxRIGHT | wxEXPAND, border);
    };
    addRow(_("Gain"), "ID_STATICTEXT16", learnGain_, "ID_TEXTCTRL1", controlGain_, "ID_TEXTCTRL2");
    addRow(_("Update"), "ID_STATICTEXT17", learnUpdates_, "ID_TEXTCTRL3", controlUpdates_, "ID_TEXTCTRL6");
    addRow(_("Accuracy"), "ID_STATICTEXT6", learnAccuracy_, "ID_TEXTCTRL7", controlAccuracy_, "ID_TEXTCTRL8");
    modelColumn->Add(readouts, 0, wxEXPAND);
    modelColumn->AddStretchSpacer(1);
    box->Add(modelColumn, 0, wxEXPAND);

    // Its parent is the outer box, not the page, so that the frames nest as the sizers do.
    auto* actions = new wxStaticBoxSizer(wxVERTICAL, area, _("Actions"));
    wxWindow* actionArea = actions->GetStaticBox();
    saveButton_ = TextButton(actionArea, _("Save"), _("Save the learning model to a file"), "ID_BUTTON1");
    loadButton_ = TextButton(actionArea, _("Load"), _("Load saved model into controllers Control model"),
                             "ID_BUTTON2");
    eraseButton_ = TextButton(actionArea, _("Erase"), _("Delete saved model on a disk"), "ID_BUTTON3");
    caseButton_ = TextButton(actionArea, _("Case"), _("Show the case actions miniframe"), "ID_BUTTON4");
    for (wxButton* button : {saveButton_, loadButton_, eraseButton_})
        actions->Add(button, 0, wxALL | wxEXPAND, border);
    // Pushes "Case" to the bottom, away from the three commands on the saved model.
    actions->AddStretchSpacer(1);
    actions->Add(caseButton_, 0, wxALL | wxEXPAND, border);
    box->Add(actions, 0, wxALL | wxEXPAND, border);

    auto* display = new wxStaticBoxSizer(wxVERTICAL, area, _("Display"));
    wxWindow* displayArea = display->GetStaticBox();
    // The five buttons are created from top to bottom and left to right, so Tab moves through the
    // cross in reading order.
    zoomInY_ = ArtButton(displayArea, wxART_PLUS, "ID_BUTTONPLUSY");
    zoomOutX_ = ArtButton(displayArea, wxART_MINUS, "ID_BUTTONMINUSX");
    zoomReset_ = ArtButton(displayArea, wxART_UNDO, "ID_BITMAPBUTTON1");
    zoomReset_->SetToolTip(_("Reset both zooms"));
    zoomInX_ = ArtButton(displayArea, wxART_PLUS, "ID_BUTTONPLUSX");
    zoomOutY_ = ArtButton(displayArea, wxART_MINUS, "ID_BUTTONMINUSY");
    // The zoom buttons stand close together, as a cross.
    const int gap = FromDIP(2);
    display->Add(zoomInY_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, gap);
    auto* horizontal = new wxBoxSizer(wxHORIZONTAL);
    for (wxBitmapButton* button : {zoomOutX_, zoomReset_, zoomInX_})
        horizontal->Add(button, 0, wxALL, gap);
    display->Add(horizontal, 0, wxALIGN_CENTER_HORIZONTAL);
    display->Add(zoomOutY_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, gap);
    display->AddStretchSpacer(1);
    editTraces_ = TextButton(displayArea, _("Edit traces"), _("Show the trace selection miniframe"), "ID_BUTTON5");
    display->Add(editTraces_, 0, wxALL | wxEXPAND, border);
    showGrid_ = new wxCheckBox(displayArea, wxID_ANY, _("Show grid"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "ID_CHECKBOX7");
    display->Add(showGrid_, 0, wxALL, border);
    box->Add(display, 0, wxALL | wxEXPAND, border);

    plot_ = new plotStaticWindow(area, wxID_ANY);
    // Keeps the curves legible when space is short: this minimum counts towards the page's, below
    // which the page scrolls.
    plot_->SetMinSize(FromDIP(wxSize(120, 120)));
    box->Add(plot_, 1, wxALL | wxEXPAND, border);
    return box;
}

// Needs every control to exist already, so it runs after CreateControls.
void ControlPanel::BindHandlers()
{
    applyButton_->Bind(wxEVT_BUTTON, &ControlPanel::OnApply, this);
    // One handler serves all three buttons and tells them apart by the window that sent the event.
    for (wxBitmapButton* button : modeButtons_)
        button->Bind(wxEVT_BUTTON, &ControlPanel::OnModeButton, this);
    modelChoice_->Bind(wxEVT_CHOICE, &ControlPanel::OnModelChoice, this);
    saveButton_->Bind(wxEVT_BUTTON, &ControlPanel::OnSave, this);
    loadButton_->Bind(wxEVT_BUTTON, &ControlPanel::OnLoad, this);
    eraseButton_->Bind(wxEVT_BUTTON, &ControlPanel::OnErase, this);
    caseButton_->Bind(wxEVT_BUTTON, &ControlPanel::OnCase, this);
    // OnZoom treats any sender other than the four plus and minus buttons as the reset, so a
    // further button bound here would reset the zoom until it has its own branch there.
    for (wxBitmapButton* button : {zoomInY_, zoomOutX_, zoomReset_, zoomInX_, zoomOutY_})
        button->Bind(wxEVT_BUTTON, &ControlPanel::OnZoom, this);
    editTraces_->Bind(wxEVT_BUTTON, &ControlPanel::OnEditTraces, this);
    showGrid_->Bind(wxEVT_CHECKBOX, &ControlPanel::OnShowGrid, this);
    Bind(wxEVT_SHOW, &ControlPanel::OnShow, this);
    // The event's integer is the trace number, which OnTraceColour uses both to read the new
    // colour and to find the curve.
    Bind(TraceColourEventType, &ControlPanel::OnTraceColour, this);
}

// Sets up the axes and adds the four curves, reading the trace window, the zoom and the grid check
// box, all of which must be ready by now.
void ControlPanel::PreparePlot()
{
    plot_->SetForegroundColour(*wxWHITE);
    plot_->SetBackgroundColour(*wxBLACK);
    plot_->SetDoubleBuffered(true);
    plot_->SetMargins(0.02, 0.05, 0.96, 0.95);
    plotAxis* horizontal = plot_->GetAxis(0);
    horizontal->SetPosition(0.495);
    // A starting value only: ApplyGridStyle at the end sets this axis again from the check box.
    horizontal->SetTickMode(2);
    horizontal->SetColour(wxColour(255, 255, 0));
    horizontal->SetName(wxString());
    plotAxis* left = plot_->GetAxis(1);
    left->SetVisible(true);
    left->SetColour(*wxBLACK);
    plot_->GetAxis(2)->SetVisible(false);
    SetAxisRange(0, 0.0, zoom.HorizontalSpan());
    // Both vertical axes are symmetric, so zero stays at mid-height at any zoom: a limit of 5
    // gives a range from -5 to 5.
    SetAxisRange(1, -zoom.LeftLimit(), zoom.LeftLimit());
    SetAxisRange(2, -zoom.RightLimit(), zoom.RightLimit());

    // Creates a curve in its trace's saved colour and hands it to the plot, which owns it from
    // then on; the panel keeps a plain pointer.
    const auto addCurve = [this](int trace, wxPenStyle style)
    {
        auto* layer = new plotLayerXY(wxPen(traceWindow->GetColour(trace), 1, style), 1, plotXYLines);
        plot_->AddLayer(layer);
        return layer;
    };
    // The curves must be added in trace order, because OnTraceColour uses the trace number as the
    // index of the plot's layer. Swapping two calls would recolour the wrong curve.
    controlLayer = addCurve(0, wxPENSTYLE_SOLID);
    learningLayer = addCurve(1, wxPENSTYLE_SOLID);
    estimateLayer = addCurve(2, wxPENSTYLE_SOLID);
    // Dotted, to set the prediction horizon apart from the three solid response curves.
    horizonLayer = addCurve(3, wxPENSTYLE_DOT);
    ApplyGridStyle();
}

// The axis number is narrowed to an unsigned char for the plot, so it must not be negative; the
// calls in PreparePlot pass 0, 1 and 2.
void ControlPanel::SetAxisRange(int axis, double minimum, double maximum)
{
    plotAxis* target = plot_->GetAxis(static_cast<unsigned char>(axis));
    target->SetMin(minimum);
    target->SetMax(maximum);
}

// Applies the check box to the horizontal and left axes and leaves axis 2 alone. It does not
// repaint, so OnShowGrid refreshes the plot after calling it.
void ControlPanel::ApplyGridStyle()
{
    const unsigned char style = showGrid_->GetValue() ? 3 : 2;
    plot_->GetAxis(0)->SetTickMode(style);
    plot_->GetAxis(1)->SetTickMode(style);
}

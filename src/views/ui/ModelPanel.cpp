// A model page of the process-case viewer: layout, plot set-up and zoom.
#include "views/ui/ModelPanel.h"

#include "plot/plotAxis.h"
#include "plot/plotLayerXY.h"
#include "plot/plotStaticWindow.h"
#include "views/CaseViewerRules.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

// Builds one page as a row of input fields, vertical zoom buttons and a plot, then feeds it from
// outside. The constructor creates the controls first, because the plot set-up, the button states
// and the zoom all reach through pointers that the build steps fill. After that SetValues puts
// numbers and curves in, and GetFieldValues reads the numbers back. A zoom click takes a separate
// path: it steps zoom_, from which the button states and the axis limits are then derived anew,
// leaving fields and curves alone.
const wxWindowID ModelPanel::ID_XZOOM_OUT = wxNewId();
const wxWindowID ModelPanel::ID_XZOOM_IN = wxNewId();
const wxWindowID ModelPanel::ID_YZOOM_OUT = wxNewId();
const wxWindowID ModelPanel::ID_YZOOM_IN = wxNewId();

namespace {

constexpr int gap = 5;
// In device-independent pixels: BuildFields converts it to the display's scale before use.
constexpr int fieldMaxWidth = 70;

wxBitmapButton* ZoomButton(wxWindow* parent, wxWindowID id, const wxArtID& art)
{
    return new wxBitmapButton(parent, id, wxArtProvider::GetBitmapBundle(art, wxART_BUTTON)); // "wxART_BUTTON_C"
}

// A read-out keeps the width of its first text as its minimum: let it grow
// and shrink with the text instead.
void SetReadout(wxStaticText* readout, const wxString& text)
{
    // Only the minimum size changes here, so the caller has to run Layout afterwards, as SetValues
    // does.
    readout->SetLabel(text);
    readout->SetMinSize(wxDefaultSize);
    readout->SetMinSize(readout->GetBestSize());
}

} // namespace

ModelPanel::ModelPanel(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& pos,
                       const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL, name), modelName_(name)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(BuildFields(), 0, wxALL, gap);
    auto* yZoom = new wxBoxSizer(wxVERTICAL);
    yIn_ = ZoomButton(this, ID_YZOOM_IN, wxART_PLUS);
    yOut_ = ZoomButton(this, ID_YZOOM_OUT, wxART_MINUS);
    yZoom->Add(yIn_, 0, wxBOTTOM, gap);
    yZoom->Add(yOut_, 0);
    row->Add(yZoom, 0, wxTOP | wxBOTTOM, gap);
    // The only part of the row with a proportion: extra width goes to the plot column, while
    // fields and zoom buttons keep theirs.
    row->Add(BuildPlotColumn(), 1, wxEXPAND | wxALL, gap);
    SetSizer(row);

    // Needs the plot_ that BuildPlotColumn created above.
    ConfigurePlot();
    UpdateZoomButtons();
    // Button clicks travel up from child to parent window, so one binding on the panel serves all
    // four zoom buttons.
    Bind(wxEVT_BUTTON, &ModelPanel::OnZoomButton, this);
}

wxSizer* ModelPanel::BuildFields()
{
    // Two columns: each pass of the loop adds a label and its spin control, which together fill
    // one row.
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    for (int f = 0; f < MODEL_FIELD_COUNT; ++f)
    {
        const auto field = static_cast<ModelField>(f);
        const ModelFieldSpec& spec = ModelFieldSpecs()[f];
        auto* label = new wxStaticText(this, wxID_ANY, ModelFieldLabel(field, modelName_), wxDefaultPosition,
                                       wxDefaultSize, 0, "staticText");
        const double initial = field == MODEL_FIELD_DURATION ? 1.0 : 0.0;
        auto* spin = new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                          wxSP_ARROW_KEYS, spec.minimum, spec.maximum, initial, spec.step,
                                          "wxSpinCtrlDouble");
        spin->SetDigits(static_cast<unsigned>(spec.digits));
        // Narrow fields, but never narrower than the toolkit can draw a
        // spin control (GTK's has its two buttons beside the text).
        spin->SetMaxSize(wxSize(std::max(FromDIP(fieldMaxWidth), spin->GetBestSize().x), -1));
        // A field that is not editable is only greyed out: SetValues still fills it and
        // GetFieldValues still reads it.
        const bool editable = IsModelFieldEditable(field, modelName_);
        label->Enable(editable);
        spin->Enable(editable);
        // Stored under its ModelField number, which GetField, SetValues and GetFieldValues rely
        // on.
        fields_[f] = spin;
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    }
    return grid;
}

wxSizer* ModelPanel::BuildPlotColumn()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    plot_ = new plotStaticWindow(this, wxID_ANY);
    plot_->SetMinSize(FromDIP(wxSize(320, 170)));
    column->Add(plot_, 1, wxEXPAND);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    xOut_ = ZoomButton(this, ID_XZOOM_OUT, wxART_MINUS);
    xIn_ = ZoomButton(this, ID_XZOOM_IN, wxART_PLUS);
    bottom->Add(xOut_, 0, wxRIGHT, gap);
    bottom->Add(xIn_, 0);
    // This spacer and the one after the update count share the free width equally, which keeps the
    // gain at the right edge.
    bottom->AddStretchSpacer();
    bottom->Add(new wxStaticText(this, wxID_ANY, _("Update:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    updates_ = new wxStaticText(this, wxID_ANY, "0");
    bottom->Add(updates_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4 * gap);
    bottom->AddStretchSpacer();
    bottom->Add(new wxStaticText(this, wxID_ANY, _("Gain:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    gain_ = new wxStaticText(this, wxID_ANY, FormatModelGain(0.0));
    bottom->Add(gain_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    column->Add(bottom, 0, wxEXPAND | wxTOP, gap);
    return column;
}

void ModelPanel::ConfigurePlot()
{
    plot_->SetForegroundColour(*wxWHITE);
    plot_->SetBackgroundColour(*wxBLACK);
    plot_->SetMargins(0.02, 0.05, 0.96, 0.95);

    plotAxis* x = plot_->GetAxis(0);
    x->SetPosition(0.495); // close to y = 0 on the symmetric y range
    x->SetTickMode(2);
    x->SetColour(wxColour(255, 255, 0));
    x->SetName(wxEmptyString);
    plotAxis* y = plot_->GetAxis(1);
    y->SetVisible(true);
    y->SetColour(wxColour(0, 0, 0));
    plot_->GetAxis(2)->SetVisible(false);

    // Added in this order, so the estimate is drawn over the model response.
    plot_->AddLayer(new plotLayerXY(wxPen(wxColour(0, 255, 0), 1, wxPENSTYLE_SOLID), 1, 0));
    // The order also fixes the indices SetValues uses: 0 for the model response, 1 for the
    // estimate.
    plot_->AddLayer(new plotLayerXY(wxPen(wxColour(192, 192, 192), 1, wxPENSTYLE_SOLID), 1, 0));
    // Gives the axes their starting limits before the first curves arrive.
    ApplyZoom();
}

void ModelPanel::SetValues(double delta, double deltaPv, double deadTime, double tau, double duration,
                           unsigned updates, double gain, const std::vector<double>& modelCurve,
                           const std::vector<double>& estimateCurve)
{
    // The order must match the ModelField numbering, since each value is paired with the spec and
    // control of the same index.
    const std::array<double, MODEL_FIELD_COUNT> values{delta, deltaPv, deadTime, tau, duration};
    for (int f = 0; f < MODEL_FIELD_COUNT; ++f)
    {
        const ModelFieldSpec& spec = ModelFieldSpecs()[f];
        // A value outside the range is replaced by the nearer limit, and GetFieldValues then
        // returns that limit: with a range of 0 to 100, 120 would come back as 100.
        fields_[f]->SetValue(std::clamp(values[f], spec.minimum, spec.maximum)); // sends no event
    }
    SetReadout(updates_, FormatUpdateCount(updates));
    SetReadout(gain_, FormatModelGain(gain));
    // The cast is unchecked, so layers 0 and 1 must remain the plotLayerXY objects added in
    // ConfigurePlot. Points start at x = 0 and lie 1 apart: the values 0, 0.4 and 0.7 are drawn at
    // x = 0, 1 and 2.
    static_cast<plotLayerXY*>(plot_->GetDataLayer(0))->SetDataSpaced(modelCurve, 0.0, 1.0);
    static_cast<plotLayerXY*>(plot_->GetDataLayer(1))->SetDataSpaced(estimateCurve, 0.0, 1.0);
    plot_->Fit();
    // The read-outs may have changed width, so the sizers must place them and their neighbours
    // again.
    Layout();
}

std::array<double, MODEL_FIELD_COUNT> ModelPanel::GetFieldValues() const
{
    std::array<double, MODEL_FIELD_COUNT> values{};
    for (int f = 0; f < MODEL_FIELD_COUNT; ++f)
        values[f] = fields_[f]->GetValue();
    return values;
}

void ModelPanel::UpdateZoomButtons()
{
    xOut_->Enable(zoom_.CanZoomXOut());
    xIn_->Enable(zoom_.CanZoomXIn());
    yOut_->Enable(zoom_.CanZoomYOut());
    yIn_->Enable(zoom_.CanZoomYIn());
}

void ModelPanel::OnZoomButton(wxCommandEvent& event)
{
    const wxWindowID id = event.GetId();
    // Steps of -1 zoom out and 1 zoom in. The event is not skipped, so it goes no further up to
    // the parent windows.
    if (id == ID_YZOOM_OUT)
        zoom_.StepY(-1);
    else if (id == ID_YZOOM_IN)
        zoom_.StepY(1);
    else if (id == ID_XZOOM_OUT)
        zoom_.StepX(-1);
    else if (id == ID_XZOOM_IN)
        zoom_.StepX(1);
    // Must follow the step, since a button is enabled only while zoom_ can still move its way.
    UpdateZoomButtons();
    ApplyZoom();
}

void ModelPanel::ApplyZoom()
{
    plotAxis* x = plot_->GetAxis(0);
    x->SetMin(0.0);
    x->SetMax(zoom_.XMaximum());
    plotAxis* y = plot_->GetAxis(1);
    // The range is symmetric: an extent of 10 gives -10 to 10. That keeps y = 0 in the middle,
    // where ConfigurePlot placed the x axis.
    y->SetMin(-zoom_.YExtent());
    y->SetMax(zoom_.YExtent());
    plot_->Fit();
}

wxString ModelPanel::GetUpdatesText() const
{
    return updates_->GetLabel();
}

wxString ModelPanel::GetGainText() const
{
    // The formatted text as displayed, not the number given to SetValues.
    return gain_->GetLabel();
}

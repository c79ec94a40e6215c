#pragma once

#include <wx/dataview.h>

// A floating-point cell shown as compact text and edited in place with a
// spin control. Two columns of a list control may be tied as each row's
// minimum and maximum: while one is edited, the other bounds it. GUI thread only.
class DataViewSpinDoubleRenderer : public wxDataViewCustomRenderer
{
public:
    // digits < 0 picks the decimals by the value's magnitude (FormatValue).
    DataViewSpinDoubleRenderer(double minimum, double maximum, int digits,
                               wxDataViewCellMode mode = wxDATAVIEW_CELL_EDITABLE,
                               int align = wxDVR_DEFAULT_ALIGNMENT);

    // The model columns holding a row's own minimum and maximum; in effect
    // only when both are 0 or more.
    void SetRangeColumns(int minimumColumn, int maximumColumn);

    // x with the fixed or automatic number of decimals in the user's locale
    // form, no thousands separator, trailing zeroes dropped.
    wxString FormatValue(double x) const;

    // 5 % of the span to two decimals, at most 100.
    static double IncrementForSpan(double span);

    bool SetValue(const wxVariant& value) override;
    bool GetValue(wxVariant& value) const override;
#if wxUSE_ACCESSIBILITY
    wxString GetAccessibleDescription() const override;
#else
    wxString GetAccessibleDescription() const;
#endif
    bool HasEditorCtrl() const override { return true; }
    wxWindow* CreateEditorCtrl(wxWindow* parent, wxRect labelRect, const wxVariant& value) override;
    bool GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value) override;
    bool Render(wxRect rect, wxDC* dc, int state) override;
    wxSize GetSize() const override;

private:
    // Decimals shown for x: the fixed digits, or by magnitude when automatic.
    int DecimalsFor(double x) const;
    // The row's own bounds when the edited column is one of the tied pair.
    void ApplyRowRange(double value, double& low, double& high, double& span) const;

    double value_ = 0;
    int digits_;
    double minimum_;
    double maximum_;
    int minimumColumn_ = -1;
    int maximumColumn_ = -1;
};

/*
 * Turns tick values into label text. The label function picks a formatter by axis kind, and the
 * date and time formatters share one conversion from day count to wxDateTime, passing the utc flag
 * through. They build their text from that instant alone, so an invalid one must be caught before
 * formatting.
 */
#include "plot/plotAxisLabels.h"

#include "plot/plotAxisScale.h"
#include "plot/plotNumberFormat.h"
#include "plot/plotPixel.h"

#include <cmath>

wxString plotFormatAxisDate(double mjd, bool utc, const wxString& format)
{
    const wxDateTime instant = MjdToDateTime(mjd, utc);
    if (!instant.IsValid())
        return wxString();
    return instant.Format(format.empty() ? wxString("%x") : format);
}

wxString plotFormatAxisTime(double mjd, bool utc, int kind, int precision, wxChar decimalSeparator)
{
    const wxDateTime instant = MjdToDateTime(mjd, utc);
    if (!instant.IsValid())
        return wxString();
    wxString text;
    if (kind == plotAxisTimeOfDay)
        text = instant.Format("%X");
    else if (kind == plotAxisMinutesSeconds)
        text = instant.Format("%M:%S");
    else {
        // The total counts from midnight of the broken-down day, so 01:02:03 gives 3600 + 120 + 3
        // = 3723.
        const wxDateTime::Tm local = instant.GetTm();
        text = wxString::Format("%d", local.hour * 3600 + local.min * 60 + local.sec);
    }
    // Zero padding keeps the fraction's place value: 7 ms must read 007 after the separator, since
    // a bare 7 would look like seven tenths.
    if (precision == -1)
        text += wxString(decimalSeparator) + wxString::Format("%03i", int(instant.GetMillisecond()));
    return text;
}

wxString plotFormatAxisLabel(int kind, double value, int precision, bool utc, wxChar decimalSeparator)
{
    switch (kind) {
    case plotAxisNumber:
        return plotFormatNumber(value, precision, decimalSeparator);
    case plotAxisReversedIndex:
        return wxString::Format("%d", plotToPixel(value));
    case plotAxisDate:
        return plotFormatAxisDate(value, utc, wxString());
    case plotAxisTimeOfDay:
    case plotAxisMinutesSeconds:
    case plotAxisSecondsOfDay:
        return plotFormatAxisTime(value, utc, kind, precision, decimalSeparator);
    case plotAxisDateTime:
        return plotFormatAxisDate(value, utc, wxString()) + " "
            + plotFormatAxisTime(value, utc, plotAxisTimeOfDay, precision, decimalSeparator);
    default:
        return wxString();
    }
}

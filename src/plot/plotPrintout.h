#pragma once

#include <wx/print.h>

class plotBaseWindow;
class wxPreviewFrame;

// One printed page: the window's own drawing at the page's resolution.
class plotPrintout : public wxPrintout
{
public:
    plotPrintout();

    void SetWindow(plotBaseWindow* window) { window_ = window; }
    plotBaseWindow* GetWindow() const { return window_; }

    // False without a window; the page number is not used.
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    plotBaseWindow* window_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(plotPrintout);
};

// Landscape for a window wider than tall, portrait otherwise.
wxPrintOrientation plotPrintOrientation(const wxSize& clientSize);

// Prints the window after the print dialog.
void PrintPlot(plotBaseWindow* window);

// Opens a print preview of the window, with a print button only when
// allowPrinting. The frame owns the preview and is returned shown; null
// when the toolkit could not set up a preview.
wxPreviewFrame* PreviewPlot(plotBaseWindow* window, bool allowPrinting);

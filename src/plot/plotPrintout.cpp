/*
 * Prints or previews a plot window by having the window draw itself onto the page. PrintPlot and
 * PreviewPlot wrap the window in a printout, and the toolkit then calls OnPrintPage with the
 * target surface. The window is held by plain pointer and must outlive the printing or the
 * preview.
 */
#include "plot/plotPrintout.h"

#include "plot/plotBaseWindow.h"

#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/intl.h>

wxIMPLEMENT_DYNAMIC_CLASS(plotPrintout, wxPrintout);

namespace {

wxPrintData PrintDataFor(plotBaseWindow* window)
{
    wxPrintData data;
    data.SetOrientation(plotPrintOrientation(window->GetClientSize()));
    return data;
}

} // namespace

plotPrintout::plotPrintout()
    : wxPrintout(_("Printout"))
{
}

bool plotPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (!window_ || !dc)
        return false;
    // Declared ahead of both drawing paths, so it stays in force until the function returns.
    plotRenderScope scope(*window_);
    wxBitmap page;
    // Stays invalid for a surface that is not a printer, such as the preview's, which is then
    // drawn on directly.
    if (dynamic_cast<wxPrinterDC*>(dc))
        page.Create(dc->GetSize());
    if (page.IsOk()) {
        // The page goes to the printer as one bitmap of its full resolution;
        // where that much memory is not to be had, it is drawn directly.
        {
            // The inner block ends the memory DC, which releases the bitmap before it is drawn
            // onto the page.
            wxMemoryDC memory(page);
            memory.SetBackground(wxBrush(window_->GetBackgroundColour()));
            memory.Clear();
            window_->Render(memory);
        }
        dc->DrawBitmap(page, 0, 0, false);
    } else {
        window_->Render(*dc);
    }
    return true;
}

void plotPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

wxPrintOrientation plotPrintOrientation(const wxSize& clientSize)
{
    return clientSize.y < clientSize.x ? wxLANDSCAPE : wxPORTRAIT;
}

void PrintPlot(plotBaseWindow* window)
{
    wxPrintDialogData dialogData(PrintDataFor(window));
    wxPrinter printer(&dialogData);
    // The printer does not take ownership of a printout, so it can live on the stack here.
    plotPrintout printout;
    printout.SetWindow(window);
    printer.Print(window, &printout, true);
}

wxPreviewFrame* PreviewPlot(plotBaseWindow* window, bool allowPrinting)
{
    const wxPrintData data = PrintDataFor(window);
    wxPrintDialogData dialogData(data);
    auto* shown = new plotPrintout;
    shown->SetWindow(window);
    plotPrintout* printing = nullptr;
    if (allowPrinting) {
        printing = new plotPrintout;
        printing->SetWindow(window);
    }
    // The preview owns both printouts from here on; a null second one leaves the preview without
    // printing.
    auto* preview = new wxPrintPreview(shown, printing, &dialogData);
    if (!preview->IsOk()) {
        delete preview; // takes the printouts with it
        return nullptr;
    }
    const bool landscape = data.GetOrientation() == wxLANDSCAPE;
    const wxSize size = window->FromDIP(landscape ? wxSize(1024, 600) : wxSize(800, 600));
    auto* frame = new wxPreviewFrame(preview, window, "Print preview", wxDefaultPosition, size,
                                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
    frame->Centre(wxBOTH);
    // Initialize builds the preview canvas and control bar, so it has to come before Show.
    frame->Initialize();
    frame->Show();
    return frame;
}

/*
 * Asks an X server directly which top-level windows it shows, and measures, closes or photographs
 * one of them. Each public function opens its own connection, which DisplayPtr closes on return,
 * and looks the window up by title through FindShown, so no state passes from call to call.
 * Waiting for a window to come or go is done by polling up to a deadline. Pictures are read from
 * the root window in the rectangle RectOf gives, then turned into RGB through the image's colour
 * masks.
 */
#include "ShownWindows.h"

#include <wx/image.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>
#include <thread>

namespace
{
using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

DisplayPtr Open(const wxString& display)
{
    return DisplayPtr(XOpenDisplay(display.utf8_str()), &XCloseDisplay);
}

// The window's title as the toolkit sets it for the desktop (UTF-8), else
// its plain name.
wxString TitleOf(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    wxString title;
    // The length counts 32-bit units, so up to 4096 bytes of title are read; with format 8 `count`
    // is in bytes. A missing property, or one of another type, leaves the title empty, and the
    // plain name below is tried.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &left, &data)
            == Success
        && data != nullptr && format == 8)
        title = wxString::FromUTF8(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    if (title.empty())
    {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr)
        {
            title = wxString::FromUTF8(name);
            XFree(name);
        }
    }
    return title;
}

// The shown child of the root window with that title (no desktop manager
// runs on the test's servers: top-level windows are the root's children).
Window FindShown(Display* display, const wxString& title)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    Window found = None;
    // The topmost first: the last of the list.
    for (unsigned i = count; i-- > 0 && found == None;)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable
            && TitleOf(display, children[i]) == title)
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Attribute positions are relative to the parent, so the window's own (0, 0) is translated to the
// root instead; the size leaves out the border.
std::optional<wxRect> RectOf(Display* display, Window window)
{
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XGetWindowAttributes(display, window, &attributes)
        || !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return wxRect(x, y, attributes.width, attributes.height);
}

// The low bit of a colour mask, and the mask's top value.
int Shift(unsigned long mask)
{
    // For 0xf800 this returns 11; a zero mask returns 0, where the loop would otherwise never end.
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Stretches a channel of fewer or more bits to 0..255: with mask 0xf800 the top is 31, so a raw 31
// gives 255 and 16 gives 131. A zero mask gives 0 and avoids a division by zero.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    const unsigned long top = mask >> Shift(mask);
    return top == 0 ? 0 : static_cast<unsigned char>(((pixel & mask) >> Shift(mask)) * 255 / top);
}
} // namespace

std::optional<wxRect> WaitForShownWindow(const wxString& display, const wxString& title, std::chrono::seconds limit)
{
    const DisplayPtr server = Open(display);
    if (!server)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        if (const Window window = FindShown(server.get(), title); window != None)
            return RectOf(server.get(), window);
        // Checked only after a look has failed, so even a zero limit looks once.
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool CloseShownWindow(const wxString& display, const wxString& title, std::chrono::seconds limit)
{
    const DisplayPtr server = Open(display);
    const Window window = server ? FindShown(server.get(), title) : None;
    if (window == None)
        return false;
    XEvent event{};
    // The close request of the window manager protocol, sent to the client that created the
    // window. The server destroys nothing by itself: the program decides, so the window may stay.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(server.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(server.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(server.get(), window, False, NoEventMask, &event);
    XFlush(server.get());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Looks for the title, not the window id: a second shown window of the same title keeps the
    // wait going.
    while (FindShown(server.get(), title) != None)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

namespace
{
// What the server shows in the rectangle now.
wxImage Capture(Display* display, const wxRect& shown)
{
    // Reading the root gives the picture as it is on the screen, with whatever covers the window.
    // The rectangle has to lie within the screen, or the server answers with an error instead of
    // an image.
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), shown.x, shown.y, shown.width, shown.height,
                               AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};
    wxImage image(shown.width, shown.height);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
        {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.SetRGB(x, y, Channel(pixel, pixels->red_mask), Channel(pixel, pixels->green_mask),
                         Channel(pixel, pixels->blue_mask));
        }
    XDestroyImage(pixels);
    return image;
}

// A failed capture equals nothing, not even another failed one, so the caller goes on trying until
// its deadline.
bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
           && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}
} // namespace

bool WriteShownWindow(const wxString& display, const wxString& title, const std::filesystem::path& file)
{
    const DisplayPtr server = Open(display);
    const Window window = server ? FindShown(server.get(), title) : None;
    const std::optional<wxRect> rect = window != None ? RectOf(server.get(), window) : std::nullopt;
    if (!rect || rect->IsEmpty())
        return false;
    // What the window shows where it lies on the screen (its parts off the
    // screen have no pixels).
    const wxRect screen(0, 0, DisplayWidth(server.get(), DefaultScreen(server.get())),
                        DisplayHeight(server.get(), DefaultScreen(server.get())));
    // A window 300 wide at x = -10 is cut to 290 pixels from x = 0.
    const wxRect shown = rect->Intersect(screen);
    if (shown.IsEmpty())
        return false;
    // The picture is for a person to look at: taken once two captures a
    // little apart agree (the chooser fills its lists after it shows), at
    // most after two seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    wxImage image = Capture(server.get(), shown);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        wxImage again = Capture(server.get(), shown);
        const bool settled = SamePixels(image, again);
        image = again;
        if (settled)
            break;
    }
    return image.IsOk() && image.SaveFile(file.string(), wxBITMAP_TYPE_PNG);
}

/*
 * Lays out and runs a modal message box with plain Xlib calls. LayOutX11Box turns the text into
 * wrapped lines and button rectangles without touching the display, measuring through a callback.
 * ShowX11MessageBox opens its own connection, supplies the core font's widths to that layout, maps
 * a window and handles events until one of them sets an answer. Draw and the mouse hit test read
 * the same layout, so the painted buttons and the clickable areas agree. The calling thread is
 * blocked until the box is answered.
 */
#include "platform/window/X11MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

namespace wnd
{
namespace
{
constexpr int kMargin = 20;
constexpr int kTextWidth = 440;
constexpr int kMinWidth = 280;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 16;
// Lines beyond this are not shown (a box is no document).
constexpr size_t kMaxLines = 24;

// The words of one text line joined into lines no wider than the text width.
void WrapLine(const std::string& kLine, const std::function<int(const std::string&)>& kMeasure,
              std::vector<std::string>& rkOut)
{
    std::string kCurrent;
    size_t uiPos = 0;
    // The <= lets an empty line pass once, so it comes out as one blank line and keeps its height
    // in the box.
    while (uiPos <= kLine.size())
    {
        size_t uiEnd = kLine.find(' ', uiPos);
        if (uiEnd == std::string::npos)
            uiEnd = kLine.size();
        const std::string kWord = kLine.substr(uiPos, uiEnd - uiPos);
        // Two blanks in a row give an empty word, which joins as the extra blank; leading blanks
        // vanish because kCurrent is still empty then.
        const std::string kJoined = kCurrent.empty() ? kWord : kCurrent + " " + kWord;
        // Without the check for an empty kCurrent, a first word wider than the limit would push a
        // blank line before itself.
        if (!kCurrent.empty() && kMeasure(kJoined) > kTextWidth)
        {
            rkOut.push_back(kCurrent);
            kCurrent = kWord;
        }
        else
            kCurrent = kJoined;
        uiPos = uiEnd + 1;
    }
    // The loop pushes a line only when the next word overflows it, so the last one is still held
    // here.
    rkOut.push_back(kCurrent);
}
}  // namespace

X11BoxLayout LayOutX11Box(const char* pcText, size_t uiButtons, int iLineHeight,
                          const std::function<int(const std::string&)>& kMeasure)
{
    X11BoxLayout kLayout;
    kLayout.iLineHeight = iLineHeight;
    const std::string kText = pcText != nullptr ? pcText : "";
    size_t uiPos = 0;
    // The limit is tested between text lines only. One long line can wrap past it, which the
    // resize below cuts. A text ending in a line end gets a blank last line.
    while (uiPos <= kText.size() && kLayout.kLines.size() < kMaxLines)
    {
        size_t uiEnd = kText.find('\n', uiPos);
        if (uiEnd == std::string::npos)
            uiEnd = kText.size();
        std::string kLine = kText.substr(uiPos, uiEnd - uiPos);
        // Text with CR LF line ends would otherwise carry the CR into the measured and drawn line.
        if (!kLine.empty() && kLine.back() == '\r')
            kLine.pop_back();
        WrapLine(kLine, kMeasure, kLayout.kLines);
        uiPos = uiEnd + 1;
    }
    if (kLayout.kLines.size() > kMaxLines)
        kLayout.kLines.resize(kMaxLines);
    // Measured after the cut, so lines that are not shown do not widen the box.
    int iWidest = 0;
    for (const std::string& kLine : kLayout.kLines)
        iWidest = std::max(iWidest, kMeasure(kLine));
    const int iButtons = static_cast<int>(uiButtons);
    // Two buttons take 2 * 88 + 16 = 192 pixels, 232 with margins, so the minimum of 280 holds;
    // three take 296, and the box grows to at least 336.
    const int iRow = iButtons * kButtonWidth + std::max(0, iButtons - 1) * kButtonGap;
    kLayout.iWidth = std::max({kMinWidth, iWidest + 2 * kMargin, iRow + 2 * kMargin});
    // With two lines of 15 pixels the text ends at 20 + 30 = 50, the buttons start at 70 and the
    // box is 70 + 26 + 20 = 116 high.
    const int iTextBottom = kMargin + static_cast<int>(kLayout.kLines.size()) * iLineHeight;
    const int iButtonTop = iTextBottom + kMargin;
    kLayout.iHeight = iButtonTop + kButtonHeight + kMargin;
    // The width includes the row and both margins, so this is at least kMargin. A single button in
    // a box 280 wide starts at (280 - 88) / 2 = 96.
    int iX = (kLayout.iWidth - iRow) / 2;
    for (int i = 0; i < iButtons; ++i)
    {
        kLayout.kButtons.push_back(X11BoxRect{iX, iButtonTop, kButtonWidth, kButtonHeight});
        iX += kButtonWidth + kButtonGap;
    }
    return kLayout;
}

namespace
{
// Xlib's default handler ends the process on a protocol error; this one lets it go on. Xlib
// ignores the returned value.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

unsigned long NamedColour(Display* pkDisplay, const char* pcName, unsigned long ulFallback)
{
    XColor kExact{};
    XColor kScreen{};
    const Colormap kMap = DefaultColormap(pkDisplay, DefaultScreen(pkDisplay));
    // kScreen receives the nearest colour the screen can show, and its pixel value is what drawing
    // needs; kExact is only filled because the call demands it.
    if (XAllocNamedColor(pkDisplay, kMap, pcName, &kScreen, &kExact) == 0)
        return ulFallback;
    return kScreen.pixel;
}

// Repaints the whole box from the layout. kButtons needs a label for each rectangle in
// kLayout.kButtons, since both are walked with one index.
void Draw(Display* pkDisplay, Window kWindow, GC kGc, XFontStruct* pkFont, const X11BoxLayout& kLayout,
          const std::vector<std::string>& kButtons, unsigned long ulText, unsigned long ulButton)
{
    XClearWindow(pkDisplay, kWindow);
    XSetForeground(pkDisplay, kGc, ulText);
    // XDrawString takes the baseline, not the top of the text, so the first line sits one ascent
    // below the margin.
    int iBaseline = kMargin + pkFont->ascent;
    for (const std::string& kLine : kLayout.kLines)
    {
        XDrawString(pkDisplay, kWindow, kGc, kMargin, iBaseline, kLine.data(), static_cast<int>(kLine.size()));
        iBaseline += kLayout.iLineHeight;
    }
    for (size_t i = 0; i < kLayout.kButtons.size(); ++i)
    {
        const X11BoxRect& kRect = kLayout.kButtons[i];
        XSetForeground(pkDisplay, kGc, ulButton);
        XFillRectangle(pkDisplay, kWindow, kGc, kRect.iX, kRect.iY, static_cast<unsigned>(kRect.iWidth),
                       static_cast<unsigned>(kRect.iHeight));
        XSetForeground(pkDisplay, kGc, ulText);
        // X draws an outline one pixel wider and higher than the size given. With 87 for a width
        // of 88 it stays on the button's own pixels, the ones Contains accepts.
        XDrawRectangle(pkDisplay, kWindow, kGc, kRect.iX, kRect.iY, static_cast<unsigned>(kRect.iWidth - 1),
                       static_cast<unsigned>(kRect.iHeight - 1));
        const std::string& kLabel = kButtons[i];
        const int iLabelWidth = XTextWidth(pkFont, kLabel.data(), static_cast<int>(kLabel.size()));
        // The label is centred both ways. With an ascent of 11 and a descent of 2, the baseline is
        // (26 + 11 - 2) / 2 = 17 below the button's top, leaving 6 pixels above the text and 7
        // below.
        XDrawString(pkDisplay, kWindow, kGc, kRect.iX + (kRect.iWidth - iLabelWidth) / 2,
                    kRect.iY + (kRect.iHeight + pkFont->ascent - pkFont->descent) / 2, kLabel.data(),
                    static_cast<int>(kLabel.size()));
    }
    XFlush(pkDisplay);
}

// Window manager hints: a dialog of fixed size, kept above the game's (possibly full-screen)
// window.
void SetHints(Display* pkDisplay, Window kWindow, const X11BoxLayout& kLayout, int iX, int iY)
{
    // Call this before the window is mapped: window managers read these properties at mapping, and
    // _NET_WM_STATE of a mapped window is changed by a message to the root window instead.
    XSizeHints* pkSize = XAllocSizeHints();
    if (pkSize != nullptr)
    {
        pkSize->flags = PPosition | PMinSize | PMaxSize;
        pkSize->x = iX;
        pkSize->y = iY;
        // Equal minimum and maximum sizes tell the window manager that the box cannot be resized.
        pkSize->min_width = pkSize->max_width = kLayout.iWidth;
        pkSize->min_height = pkSize->max_height = kLayout.iHeight;
        XSetWMNormalHints(pkDisplay, kWindow, pkSize);
        XFree(pkSize);
    }
    const Atom kType = XInternAtom(pkDisplay, "_NET_WM_WINDOW_TYPE", False);
    const Atom kDialog = XInternAtom(pkDisplay, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib reads format 32 data as an array of longs, also where long has 64 bits. An Atom is an
    // unsigned long, so its address can be passed as it is.
    XChangeProperty(pkDisplay, kWindow, kType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&kDialog), 1);
    const Atom kState = XInternAtom(pkDisplay, "_NET_WM_STATE", False);
    const Atom kAbove = XInternAtom(pkDisplay, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(pkDisplay, kWindow, kState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&kAbove), 1);
}
}  // namespace

int ShowX11MessageBox(const char* pcDisplayName, const char* pcCaption, const char* pcText,
                      const std::vector<std::string>& kButtons, int iEnter, int iEscape)
{
    // Must come before the clamps: with no button iLast would be -1, and std::clamp needs a lower
    // bound not above the upper one.
    if (kButtons.empty())
        return -1;
    const int iLast = static_cast<int>(kButtons.size()) - 1;
    // With two buttons, 5 becomes 1 and -1 becomes 0. An answer is therefore never negative, which
    // the event loop relies on to end.
    iEnter = std::clamp(iEnter, 0, iLast);
    iEscape = std::clamp(iEscape, 0, iLast);
    Display* pkDisplay = XOpenDisplay(pcDisplayName);
    if (pkDisplay == nullptr)
        return -1;
    // "fixed" is the font every X server carries.
    XFontStruct* pkFont = XLoadQueryFont(pkDisplay, "fixed");
    if (pkFont == nullptr)
    {
        XCloseDisplay(pkDisplay);
        return -1;
    }
    const X11BoxLayout kLayout =
        LayOutX11Box(pcText, kButtons.size(), pkFont->ascent + pkFont->descent + 2, [pkFont](const std::string& kText) {
            return XTextWidth(pkFont, kText.data(), static_cast<int>(kText.size()));
        });
    const int iScreen = DefaultScreen(pkDisplay);
    // A box larger than the screen starts at 0, so its top left corner stays visible.
    const int iX = std::max(0, (DisplayWidth(pkDisplay, iScreen) - kLayout.iWidth) / 2);
    const int iY = std::max(0, (DisplayHeight(pkDisplay, iScreen) - kLayout.iHeight) / 2);
    const unsigned long ulText = BlackPixel(pkDisplay, iScreen);
    const unsigned long ulBack = WhitePixel(pkDisplay, iScreen);
    // If the grey cannot be had, the buttons are filled like the background and their outline
    // still marks them.
    const unsigned long ulButton = NamedColour(pkDisplay, "gray80", ulBack);
    const Window kWindow = XCreateSimpleWindow(pkDisplay, RootWindow(pkDisplay, iScreen), iX, iY,
                                               static_cast<unsigned>(kLayout.iWidth),
                                               static_cast<unsigned>(kLayout.iHeight), 1, ulText, ulBack);
    XStoreName(pkDisplay, kWindow, pcCaption != nullptr ? pcCaption : "");
    SetHints(pkDisplay, kWindow, kLayout, iX, iY);
    // Asks for a message when the user closes the window. Without this protocol a window manager
    // usually cuts the client's connection, and Xlib then ends the process.
    Atom kDelete = XInternAtom(pkDisplay, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(pkDisplay, kWindow, &kDelete, 1);
    // Selected before the mapping, so that the first MapNotify and Expose are not missed.
    XSelectInput(pkDisplay, kWindow, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                         StructureNotifyMask);
    GC kGc = XCreateGC(pkDisplay, kWindow, 0, nullptr);
    XSetFont(pkDisplay, kGc, pkFont->fid);
    // The window that has the keyboard now gets it back when the box is gone.
    Window kPreviousFocus = None;
    int iPreviousRevert = RevertToParent;
    // Asked before the mapping, since the box may take the focus once it is shown.
    XGetInputFocus(pkDisplay, &kPreviousFocus, &iPreviousRevert);
    XMapRaised(pkDisplay, kWindow);

    int iAnswer = -1;
    // Index of the button the mouse went down on, -1 while there is none.
    int iPressed = -1;
    while (iAnswer < 0)
    {
        XEvent kEvent;
        XNextEvent(pkDisplay, &kEvent);
        switch (kEvent.type)
        {
        // X refuses the focus with a BadMatch error for a window that is not viewable, so the
        // request waits until the box is mapped.
        case MapNotify:
            // The keys reach the box wherever the pointer is.
            XSetInputFocus(pkDisplay, kWindow, RevertToParent, CurrentTime);
            break;
        case Expose:
            // The count tells how many Expose events of the same series still follow. Draw
            // repaints everything, so only the last one needs it.
            if (kEvent.xexpose.count == 0)
                Draw(pkDisplay, kWindow, kGc, pkFont, kLayout, kButtons, ulText, ulButton);
            break;
        case KeyPress:
        {
            // Index 0 is the key's unshifted symbol, so Shift or Caps Lock makes no difference.
            const KeySym kKey = XLookupKeysym(&kEvent.xkey, 0);
            if (kKey == XK_Return || kKey == XK_KP_Enter)
                iAnswer = iEnter;
            else if (kKey == XK_Escape)
                iAnswer = iEscape;
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            if (kEvent.xbutton.button != Button1)
                break;
            for (size_t i = 0; i < kLayout.kButtons.size(); ++i)
            {
                if (!kLayout.kButtons[i].Contains(kEvent.xbutton.x, kEvent.xbutton.y))
                    continue;
                // A button answers when it is released where it was pressed.
                if (kEvent.type == ButtonPress)
                    iPressed = static_cast<int>(i);
                else if (iPressed == static_cast<int>(i))
                    iAnswer = static_cast<int>(i);
            }
            // Any release forgets the press, also one outside the buttons. Pressing button 0 and
            // releasing on button 1 gives no answer, and a later release on 0 needs a new press.
            if (kEvent.type == ButtonRelease)
                iPressed = -1;
            break;
        case ClientMessage:
            // The first data item of a window manager protocol message names the protocol.
            if (static_cast<Atom>(kEvent.xclient.data.l[0]) == kDelete)
                iAnswer = iEscape;
            break;
        default:
            break;
        }
    }
    XFreeGC(pkDisplay, kGc);
    XDestroyWindow(pkDisplay, kWindow);
    // None and PointerRoot are special focus values, not windows to hand the keyboard back to.
    if (kPreviousFocus != None && kPreviousFocus != PointerRoot)
    {
        // That window may be gone meanwhile: its error is not this program's end.
        XSync(pkDisplay, False);
        // Errors arrive asynchronously. The sync before this line leaves earlier errors to the
        // usual handler; the one after the focus request brings its error in while this handler is
        // set. The handler applies to the whole process, so it is put back at once.
        const XErrorHandler pfnPrevious = XSetErrorHandler(&IgnoreXError);
        XSetInputFocus(pkDisplay, kPreviousFocus, iPreviousRevert, CurrentTime);
        XSync(pkDisplay, False);
        XSetErrorHandler(pfnPrevious);
    }
    XFreeFont(pkDisplay, pkFont);
    XCloseDisplay(pkDisplay);
    return iAnswer;
}
}  // namespace wnd

#pragma once
// The desktop clipboard of an X11 session (XWayland included). A format is a selection target
// of the CLIPBOARD selection named as it was registered. One service thread owns the display
// connection: it answers other programs' requests for what this process placed there and runs
// the reads and changes its callers ask for, each with a deadline.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wnd
{
class X11Clipboard
{
public:
    // Connects to the named display (nullptr: $DISPLAY); null when there is no such display.
    static std::unique_ptr<X11Clipboard> Connect(const char* pcDisplayName);
    ~X11Clipboard();

    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // This object owns the selection: its own data is what the desktop reads.
    bool OwnsClipboard();

    // Copies the data of a format from the clipboard; false when no program offers it, the
    // owner does not answer in time or the data is sent in pieces (larger than one request).
    bool Read(const std::string& kName, std::vector<uint8_t>* pkOut);
    // True when the clipboard's owner offers the format.
    bool Offers(const std::string& kName);

    // Places the data of a format. Taking the clipboard from another program keeps what that
    // program offered (copied here), apart from the formats changed.
    bool Place(const std::string& kName, const std::vector<uint8_t>& kBytes);
    // Removes a format, keeping the others the clipboard offers; nothing changes when no
    // program offers it.
    bool Remove(const std::string& kName);
    // Takes the clipboard with nothing on it.
    bool Empty();

private:
    struct Impl;
    explicit X11Clipboard(std::unique_ptr<Impl> pkImpl);
    std::unique_ptr<Impl> m_pkImpl;
};
}

/*
 * Keeps one process-wide clipboard whose data lives either on an X11 desktop or in a map inside
 * the process. The public functions share the single ClipboardState and take its lock for their
 * whole run, so the helpers that receive the state rely on the caller holding it. Each data call
 * asks Desktop() first and falls back to kData when that gives null. Formats are numbers inside
 * the process but names on the desktop, so the desktop path translates through kNamesByFormat.
 * Emptying, setting and getting data need OpenClipboard first, while registering and asking for
 * availability do not.
 */
#include "platform/window/Clipboard.h"

#include "platform/window/X11Clipboard.h"

#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace wnd
{
namespace
{
constexpr uint32_t kFirstRegisteredFormat = 0xC000;
constexpr uint32_t kLastRegisteredFormat = 0xFFFF;

struct ClipboardState
{
    std::mutex kLock;
    std::map<std::string, uint32_t> kFormatsByName;  // names in lower case
    std::map<uint32_t, std::string> kNamesByFormat;  // names as first registered
    std::map<uint32_t, std::vector<uint8_t>> kData;  // the process's own clipboard
    std::unique_ptr<X11Clipboard> pkDesktop;
    // Set once the choice has been made, even when it ended without a connection, so a missing or
    // failed display is not tried again on every call.
    bool bDesktopChosen = false;
    // The next number to hand out. It ends at 0x10000 when the table is full, which needs a type
    // wider than 16 bits.
    uint32_t uiNextFormat = kFirstRegisteredFormat;
    bool bOpen = false;
};

ClipboardState& State()
{
    static ClipboardState s_kState;
    return s_kState;
}

// Changes only the bytes A to Z, whatever the locale, so "Game Item" becomes "game item" and bytes
// of other alphabets stay distinct in the key.
std::string LowerAscii(const char* pcText)
{
    std::string kOut(pcText);
    for (char& c : kOut)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return kOut;
}

bool IsRegistered(const ClipboardState& kState, uint32_t uiFormat)
{
    // Numbers are handed out without gaps and never taken back, so a range test is enough: after
    // two registrations uiNextFormat is 0xC002 and just 0xC000 and 0xC001 pass.
    return uiFormat >= kFirstRegisteredFormat && uiFormat < kState.uiNextFormat;
}

// The desktop clipboard when there is one; connects to $DISPLAY on first use.
X11Clipboard* Desktop(ClipboardState& kState)
{
    if (!kState.bDesktopChosen)
    {
        kState.bDesktopChosen = true;
        const char* pcDisplay = std::getenv("DISPLAY");
        if (pcDisplay && *pcDisplay)
            kState.pkDesktop = X11Clipboard::Connect(pcDisplay);
    }
    return kState.pkDesktop.get();
}

const std::string* FormatName(const ClipboardState& kState, uint32_t uiFormat)
{
    const auto kFound = kState.kNamesByFormat.find(uiFormat);
    return kFound == kState.kNamesByFormat.end() ? nullptr : &kFound->second;
}
}

bool UseDesktopClipboard(const char* pcDisplayName)
{
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    kState.pkDesktop.reset();
    // An empty text marks the choice as made with no connection, which keeps Desktop() from
    // looking at $DISPLAY. A null pointer clears the mark, so the Desktop() call below connects at
    // once. Registered formats and kData survive the switch.
    kState.bDesktopChosen = pcDisplayName != nullptr;
    if (pcDisplayName && *pcDisplayName)
        kState.pkDesktop = X11Clipboard::Connect(pcDisplayName);
    return Desktop(kState) != nullptr;
}

uint32_t RegisterClipboardFormatA(const char* pcFormatName)
{
    if (!pcFormatName || !*pcFormatName)
        return 0;
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    const std::string kKey = LowerAscii(pcFormatName);
    const auto kFound = kState.kFormatsByName.find(kKey);
    if (kFound != kState.kFormatsByName.end())
        return kFound->second;
    // Checked after the lookup, so names that are already known still get their number when the
    // table is full.
    if (kState.uiNextFormat > kLastRegisteredFormat)
        return 0;
    const uint32_t uiFormat = kState.uiNextFormat++;
    kState.kFormatsByName.emplace(kKey, uiFormat);
    kState.kNamesByFormat.emplace(uiFormat, pcFormatName);
    return uiFormat;
}

bool OpenClipboard(void*)
{
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    if (kState.bOpen)
        return false;
    kState.bOpen = true;
    return true;
}

bool CloseClipboard()
{
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    if (!kState.bOpen)
        return false;
    kState.bOpen = false;
    return true;
}

bool EmptyClipboard()
{
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    if (!kState.bOpen)
        return false;
    // Cleared with a desktop in use as well, since bytes stored before a switch of home may still
    // be here.
    kState.kData.clear();
    if (X11Clipboard* pkDesktop = Desktop(kState))
        return pkDesktop->Empty();
    return true;
}

bool SetClipboardData(uint32_t uiFormat, const void* pData, size_t uiSize)
{
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    if (!kState.bOpen || !IsRegistered(kState, uiFormat))
        return false;
    if (X11Clipboard* pkDesktop = Desktop(kState))
    {
        // FormatName cannot give null here: IsRegistered has passed, and registration stores the
        // name under the same lock that advances the counter.
        const std::string& kName = *FormatName(kState, uiFormat);
        if (!pData)
            return pkDesktop->Remove(kName);
        const uint8_t* pucBytes = static_cast<const uint8_t*>(pData);
        return pkDesktop->Place(kName, std::vector<uint8_t>(pucBytes, pucBytes + uiSize));
    }
    if (!pData)
    {
        kState.kData.erase(uiFormat);
        return true;
    }
    const uint8_t* pucBytes = static_cast<const uint8_t*>(pData);
    // A non-null pointer with size 0 stores an empty entry, which still counts as data being
    // present, unlike the null pointer handled above.
    kState.kData[uiFormat].assign(pucBytes, pucBytes + uiSize);
    return true;
}

bool GetClipboardData(uint32_t uiFormat, std::vector<uint8_t>* pkOut)
{
    if (!pkOut)
        return false;
    // Emptied before any check, so the early exits below do not leave the caller with old bytes.
    pkOut->clear();
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    if (!kState.bOpen)
        return false;
    if (X11Clipboard* pkDesktop = Desktop(kState))
    {
        // An unregistered number has no name and ends in false. The map lookup further down gives
        // the same answer, because SetClipboardData stores registered formats only.
        const std::string* pkName = FormatName(kState, uiFormat);
        return pkName && pkDesktop->Read(*pkName, pkOut);
    }
    const auto kFound = kState.kData.find(uiFormat);
    if (kFound == kState.kData.end())
        return false;
    *pkOut = kFound->second;
    return true;
}

bool IsClipboardFormatAvailable(uint32_t uiFormat)
{
    ClipboardState& kState = State();
    std::lock_guard<std::mutex> kGuard(kState.kLock);
    if (X11Clipboard* pkDesktop = Desktop(kState))
    {
        const std::string* pkName = FormatName(kState, uiFormat);
        return pkName && pkDesktop->Offers(*pkName);
    }
    return kState.kData.count(uiFormat) != 0;
}
}

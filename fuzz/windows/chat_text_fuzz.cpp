// Chat lines from other players through the chat line list: storing (split at newlines, cut to
// the line buffers), the bottom-up layout with wrapping and colour tags carried across rows,
// scrolling with a hidden kind, the name picked from a clicked row, and the spam settings record.
// The first input byte picks the list's width, capacity, hidden kind and show-hidden switch; the
// rest is cut at 0x01 bytes into lines (each cut at its first zero byte). Texts are measured at a
// fixed 7 pixels a byte. Checks: stored lines are terminated inside their 256-byte buffers; row
// texts and carried openings stay terminated and bounded; a picked name holds at most 16 bytes;
// the settings record reads only when three bytes are there.
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatRowFit.h"
#include "client/windows/chat/ChatSpamSettings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
bool Measure(uint32_t, const char* pcText, uint32_t& ruiW, uint32_t& ruiH)
{
    ruiW = static_cast<uint32_t>(std::strlen(pcText)) * 7;
    ruiH = 12;
    return true;
}
uint32_t Fit(uint32_t, const char* pcText, uint32_t uiWidth)
{
    return std::min<uint32_t>(static_cast<uint32_t>(std::strlen(pcText)), uiWidth / 7);
}
uint32_t Height(uint32_t) { return 12; }
GlyphAtlasFont* NoFont(uint32_t) { return nullptr; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1 || uiSize > 8192)
        return 0;
    static const bool s_bHooks = [] {
        SetUiTextMeasurer(&Measure, &Fit, &Height);
        SetUiFontSource(&NoFont);
        return true;
    }();
    static_cast<void>(s_bHooks);

    const uint8_t ucFlags = pucData[0];
    const uint32_t uiWidth = 1 + (ucFlags & 0x0F) * 30;
    const int32_t iCapacity = 1 + ((ucFlags >> 4) & 0x07);
    PgWin* pkParent = CreatePgWin(0, 0, 1000, 400, nullptr, nullptr, 0);
    FUZZ_CHECK(pkParent != nullptr);
    ChatLineListWin* pkList = CreateChatLineListWin(0, 0, uiWidth, 200, 0, true, pkParent);
    FUZZ_CHECK(pkList != nullptr);
    pkList->SetCapacity(iCapacity);
    pkList->m_uiHiddenCategory = (ucFlags & 0x80) != 0 ? CHAT_LINE_SPAM : 0;
    pkList->m_ucShowHidden = ucFlags & 1;

    const std::string kInput(reinterpret_cast<const char*>(pucData + 1), uiSize - 1);
    size_t uiStart = 0;
    uint32_t uiLine = 0;
    while (uiStart <= kInput.size())
    {
        size_t uiEnd = kInput.find('\x01', uiStart);
        if (uiEnd == std::string::npos)
            uiEnd = kInput.size();
        const std::string kLine = kInput.substr(uiStart, uiEnd - uiStart);
        pkList->AddFilteredTextCopy((uiLine++ % 3) == 2 ? CHAT_LINE_SPAM : CHAT_LINE_OTHER, kLine.c_str());
        uiStart = uiEnd + 1;
    }
    for (int32_t i = 0; i < iCapacity; ++i)
    {
        const char* pcStored = pkList->GetLineText(i);
        FUZZ_CHECK(pcStored != nullptr);
        FUZZ_CHECK(std::memchr(pcStored, '\0', ChatLineListWin::kLineBytes) != nullptr);
    }

    pkList->Update(0.0f);
    for (int iScroll = 0; iScroll < 3; ++iScroll)
    {
        pkList->ScrollUp();
        pkList->Update(0.0f);
    }
    pkList->ScrollDown();
    pkList->Update(0.0f);
    char acPrefix[kColorTagPrefixSize];
    for (uint32_t uiRow = 0; uiRow < ChatLineListWin::kRowCount; ++uiRow)
    {
        const char* pcRow = pkList->GetRow(uiRow)->GetText();
        if (pcRow == nullptr)
            continue;
        FUZZ_CHECK(std::strlen(pcRow) < ChatLineListWin::kLineBytes + kColorTagPrefixSize);
        if (FindOpenColorTag(pcRow, acPrefix))
            FUZZ_CHECK(std::strlen(acPrefix) < kColorTagPrefixSize);
        // A right click on every row: the picked name is bounded.
        UiWindowManager::Get().SetPointer(1, static_cast<int32_t>(uiRow) * 16 + 4);
        pkList->PickNameAtMouse();
        FUZZ_CHECK(std::strlen(pkList->GetClickedName()) <= ChatLineListWin::kNameBytes);
    }

    ByteReader kReader(pucData + 1, uiSize - 1);
    ChatSpamSettings kSettings;
    FUZZ_CHECK(kSettings.Read(kReader) == (uiSize - 1 >= ChatSpamSettings::kBytes));

    UiWindowManager::Get().DestroyWindow(pkParent);
    return 0;
}

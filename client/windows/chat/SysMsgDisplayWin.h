#pragma once
// SysMsgDisplayWin: the scrolling log of system messages beside the chat window, a chat output
// window (ChatDisplayWin) built from its own scene "Game\SystemMessage.nif": the resizable panel
// at "ChaBox" with its four line lists (100 lines each, list 0 current), the lock toggle in a
// column at the panel's right end, and a column below the panel's right corner with the scroll-up,
// scroll-down and newest-line buttons and the filter button. The filter menu switches two kinds of
// system lines: entry 23 the filter value 4, entry 24 the value 256; each choice changes list 0's
// filter and stores the whole filter in the options (the saved system-message filter, the word
// after the five chat tabs' filters). The background fades with the pointer (it never stays shown
// by the chat option). The lines themselves come from the in-game state's chat routines through
// the base class.
//
// Made by CreateSysMsgDisplayWin (hidden, registered); placed with its right edge at the screen's
// right edge and its top at 0.8 of the screen height. Main thread only.
#include "client/windows/chat/ChatDisplayWin.h"

#include <cstdint>

class SysMsgDisplayWin final : public ChatDisplayWin
{
public:
    static constexpr uint32_t kNoticeEntry = 23;
    static constexpr uint32_t kOtherEntry = 24;
    static constexpr uint32_t kNoticeBits = 4;
    static constexpr uint32_t kOtherBits = 256;
    // The options' chat-filter slot of the system-message filter (after the five tabs').
    static constexpr uint32_t kFilterSlot = 5;
    static constexpr uint32_t kFilterTooltipKey = 3625114690u;
    static constexpr uint32_t kNoticeEntryKey = 4127600692u;
    static constexpr uint32_t kOtherEntryKey = 4127658026u;
    // The font of the message lines (its line height also sets the panel's height limits).
    static constexpr uint32_t kSysMsgFont = 1;

    // The build from "Game\SystemMessage.nif"; false when the scene, the frame, "ChaBox" or font 1
    // is missing.
    bool BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner) override;
    bool StaysVisible() const override { return false; }

protected:
    // Entries 23 and 24 add (ticked) or remove their filter value from list 0's filter, which is
    // then stored in the options.
    void OnMenuChoice(const PopupChoice& kChoice) override;
};

SysMsgDisplayWin* CreateSysMsgDisplayWin(PgEventSink* pkListener, ChatWindowOwner* pkOwner);

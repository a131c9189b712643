#pragma once
// What the party-matching page and the party invitation prompt need of the in-game state, which
// owns them: the matching requests (list page 14/84, register 14/80, withdraw 14/82), the party
// invitation and its answer, whispers, the community tabs, the one-button notice box, the shared
// text tooltip, the player's own name, the millisecond clock of the button cool-downs and the
// Escape flag. The in-game state implements it; tests give a recording one. Main thread only.
#include <cstddef>
#include <cstdint>

class PgWin;

class PartyMatchingOwner
{
public:
    static constexpr size_t kMatchTextBytes = 128;

    virtual ~PartyMatchingOwner() = default;

    // (14, 84) {page, entries per page}.
    virtual void SendPartyMatchListRequest(uint16_t usPage, uint8_t ucPerPage) = 0;
    // (14, 80) with the 128-byte text field.
    virtual void SendPartyMatchRegister(const uint8_t (&aucText)[kMatchTextBytes]) = 0;
    // (14, 82), no body.
    virtual void SendPartyMatchWithdraw() = 0;
    // (14, 2) with the character's name.
    virtual void SendPartyInvite(const char* pcName) = 0;
    // Stores the name as the last whisper target and starts a whisper to it.
    virtual void StartWhisper(const char* pcName) = 0;
    // Closes the community window's current tab.
    virtual void CloseSocialTabWin() = 0;
    // Switches the community window to the tab (UI event 39 with the tab number).
    virtual void PostCommunityTabEvent(uint32_t uiTab) = 0;
    // Hides the shared text tooltip when the window owns it.
    virtual void HideTextTooltipOf(PgWin* pkOwner) = 0;
    // Opens the one-button notice box with the text (never used as a format).
    virtual void ShowPartyMatchNotice(const char* pcText) = 0;
    virtual const char* GetOwnCharacterName() const = 0;
    // Milliseconds of the system clock (wrapping at 2^32), for the 3000 ms button cool-downs.
    virtual uint32_t GetTickMilliseconds() const = 0;
    // The pending invitation answered to its inviter ((14, 4) accept or (14, 5) refuse) and
    // forgotten.
    virtual void AnswerPartyInvitation(bool bAccept) = 0;
    // Marks the Escape key of this frame as handled by a window.
    virtual void ClearEscapeUnhandled() = 0;
};

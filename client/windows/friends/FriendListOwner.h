#pragma once
// FriendListOwner: what the friend list and promise windows need of the in-game state, which owns
// them: system messages, closing the community tab, opening the add windows, the other community
// tabs, whispers and party invitations, the removal question, the shared text tooltip and the
// list's mouse wheel. The in-game state implements it and hands itself to the create functions;
// tests give a recording one. Not owned by the windows. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class PgWin;
class SlideBarWin;
class SlideListWin;
struct CharNameKey;

// One line of the shared text tooltip: its text and colour (font 0).
struct TextTooltipLine
{
    std::string kText;
    uint8_t ucRed = 255;
    uint8_t ucGreen = 255;
    uint8_t ucBlue = 255;

    bool operator==(const TextTooltipLine&) const = default;
};

// The community tabs: what PostCommunityTabEvent switches to.
enum CommunityTab : uint32_t
{
    kCommunityTabFriends = 0,
    kCommunityTabGuild = 1,
    kCommunityTabPartyMatching = 2,
    kCommunityTabWedding = 3,
    kCommunityTabPromise = 4,
    kCommunityTabGuildAcademy = 5,
};

class FriendListOwner
{
public:
    virtual ~FriendListOwner() = default;

    virtual void PrintSystemMessage(const char* pcText) = 0;
    // Closes the community window's current tab.
    virtual void CloseSocialTabWin() = 0;
    // Switches the community window to the tab (UI event 39 with the tab number).
    virtual void PostCommunityTabEvent(uint32_t uiTab) = 0;
    // Opens the add-friend window, pre-filled with the current target's name when there is one.
    virtual void OpenFriendAddWin() = 0;
    // Opens the promise request window, pre-filled with the current target's name likewise.
    virtual void OpenPromiseAddWin() = 0;
    // Asks the player whether to remove the friend and, on confirmation, sends the removal.
    virtual void AskRemoveFriend(const CharNameKey& kName) = 0;
    virtual void SendPartyInvite(const char* pcName) = 0;
    // Stores the name as the last whisper target and starts a whisper to it.
    virtual void StartWhisper(const char* pcName) = 0;
    // Fills the shared text tooltip with the lines and shows it at the mouse for the owner window.
    virtual void ShowTextTooltip(const std::vector<TextTooltipLine>& kLines, PgWin* pkOwner) = 0;
    // Hides the shared text tooltip when the window owns it.
    virtual void HideTextTooltipOf(PgWin* pkOwner) = 0;
    // Scrolls the list by the mouse wheel while the cursor is over it.
    virtual void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) = 0;
    // Brings the tab's add window in front of the tab window (after the tab came to the front).
    virtual void BringAddWinToFront(PgWin* pkTabWin) = 0;
};

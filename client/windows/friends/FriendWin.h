#pragma once
// FriendWin: the community window's friend tab. It keeps its own copy of the friend records (at
// most 50, keyed by the 16-byte name), fed by the in-game state's friend handlers, and shows them
// in a four-column list: the name, then class, level and flag (class view) or place, last seen
// and note (place view); friends in the game are yellow, the others grey. Headers sort, a filter
// hides friends who are away, a popup menu per row whispers, invites or asks to remove, and one
// per-character option (AcceptFriendRequests) decides whether friend requests are asked about.
// The option lives in the character's option block, whose one writer is the option saver; the
// window only sets the block's byte. Requests go through the owner. Made by CreateFriendWin
// (hidden, registered); main thread only.
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class FriendListOwner;
class PgWinBut;
class PgWinText;
class SlideBarWin;
class SlideListWin;
class StackPanelWin;
struct TextTooltipLine;

class FriendWin : public PgWinFrame
{
public:
    // Popup entries and list notices (sink events).
    static constexpr int kRemoveEvent = 17;
    static constexpr int kInfoEvent = 18;
    static constexpr int kPartyEvent = 19;
    static constexpr int kWhisperEvent = 20;

    FriendWin();
    ~FriendWin() override;

    // Builds from "Game\FriendList.nif" (frame "Frame"): title, close (10), the list over
    // "Plane01" (4 columns; menu 22, select 23), its slide bar (15), headers (18-21), add (11),
    // view (12), filter (13), option (29) and the six tab buttons; then the popup menu; placed at
    // (0.4, 0.5). False when the scene, the frame, the title or the list is missing.
    bool LoadFromScene(PgEventSink* pkOwner, FriendListOwner* pkGame);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Popup choices (kind 14, their tag) and the sink events 8, 11, 17-20; nothing without a
    // selected row.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void Update(float fTime) override;
    // After the window manager brought the page to the front: its request window follows it.
    void OnBroughtToFront() override;
    void ProcessMouse(bool& rbHovered) override;
    // Destroys the popup menu with the window.
    void OnDestroy() override;

    // The in-game state's operations; each but ClearList, ToggleAcceptRequests and SaveOption
    // ends with Refresh.
    void ClearList() { m_kFriends.Clear(); }
    // Add or update; a friend newly appended prints the added text unless quiet.
    void AddFriend(const FriendRecord& kRecord, bool bQuiet);
    bool RemoveName(const CharNameKey& kName);
    void RenameFriend(const CharNameKey& kOld, const CharNameKey& kNew);
    void SetDovera(const CharNameKey& kName);
    void SetOffline(const CharNameKey& kName);
    void SetMap(const CharNameKey& kName, const uint8_t (&aucMap)[12]);
    void SetFlag(const CharNameKey& kName, uint8_t ucFlag);
    void SetLevel(const CharNameKey& kName, uint8_t ucLevel);
    // Flips the option, writes it into the option block, shows its texts and prints its message.
    void ToggleAcceptRequests();
    // Writes the option into the option block (the option saver then files the whole record).
    void SaveOption() const;
    uint8_t GetAcceptFriendRequests() const { return m_ucAcceptRequests; }

    void Refresh();
    void ToggleView();
    void ToggleDoveraOnly();
    void SortByHeader(uint32_t uiColumn);
    void OpenPopup();
    void ShowFriendInfo(const FriendRecord& kRecord);

    // The tooltip lines of a record, as ShowFriendInfo shows them.
    static std::vector<TextTooltipLine> InfoLines(const FriendRecord& kRecord);
    // The place view's second column: in the game, last seen (month, day), or never seen.
    static std::string LastSeenText(const FriendRecord& kRecord);

    const FriendList& GetFriends() const { return m_kFriends; }
    SlideListWin* GetListBox() const { return m_pkListBox; }
    SlideBarWin* GetSlideBar() const { return m_pkSlideBar; }
    StackPanelWin* GetMenu() const { return m_spMenu.get(); }
    PgWinText* GetViewText() const { return m_pkViewText; }
    PgWinText* GetHeaderText(uint32_t uiIndex) const { return uiIndex < 4 ? m_apkHeaders[uiIndex] : nullptr; }
    PgWinText* GetFilterText() const { return m_pkFilterText; }
    PgWinBut* GetOptionButton() const { return m_pkOption; }
    PgWinText* GetOptionText() const { return m_pkOptionText; }
    bool IsClassView() const { return m_ucClassView != 0; }
    bool IsDoveraOnly() const { return m_ucDoveraOnly != 0; }
    uint32_t GetSortColumn() const { return m_uiSortColumn; }

private:
    void FillRow(uint32_t uiRow, const FriendRecord& kRecord) const;
    const FriendRecord* SelectedRecord() const;
    void HandleMenuEvent(int iEvent);
    void HideOwnTooltip();
    void ShowOptionTexts();

    FriendListOwner* m_pkGame = nullptr;
    uint32_t m_uiSortColumn = 0;
    FriendList m_kFriends;
    SlideBarWin* m_pkSlideBar = nullptr;
    SlideListWin* m_pkListBox = nullptr;
    uint8_t m_ucDoveraOnly = 0;
    uint8_t m_ucClassView = 1;
    PgWinText* m_pkViewText = nullptr;
    PgWinText* m_apkHeaders[4] = {};
    PgWinText* m_pkFilterText = nullptr;
    NiRefPtr<StackPanelWin> m_spMenu;
    PgWinBut* m_pkOption = nullptr;
    PgWinText* m_pkOptionText = nullptr;
    uint8_t m_ucAcceptRequests = 1;
};

FriendWin* CreateFriendWin(PgEventSink* pkOwner, FriendListOwner* pkGame);

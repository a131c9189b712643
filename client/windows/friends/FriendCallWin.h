#pragma once
// FriendCallWin: the friend summon window. It keeps its own copy of the friend records (at most
// 50, keyed by the 16-byte name), fed by the in-game state's friend handlers together with the
// friend list window, and shows them in list order in a one-column list (the name). Its OK button
// only redraws the list. Made by CreateFriendCallWin (hidden, registered); main thread only.
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class SlideBarWin;
class SlideListWin;

class FriendCallWin : public PgWinFrame
{
public:
    // Builds from "Game\CallFrnd.nif" with the frame "Plane01": title, guide text, OK (1), close
    // (3), the list over "ListBox" and its slide bar (2). False when the scene, the frame or the
    // list is missing.
    bool LoadFromScene(PgEventSink* pkOwner);
    // 1 and 2: the slide bar's position becomes the first row shown; 3 queues a close event.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The in-game state's friend operations; each but ClearList ends with Refresh.
    void ClearList() { m_kFriends.Clear(); }
    void AddFriend(const FriendRecord& kRecord);
    bool RemoveName(const CharNameKey& kName);
    void RenameFriend(const CharNameKey& kOld, const CharNameKey& kNew);
    void SetDovera(const CharNameKey& kName);
    void SetOffline(const CharNameKey& kName);
    void SetMap(const CharNameKey& kName, const uint8_t (&aucMap)[12]);
    void SetFlag(const CharNameKey& kName, uint8_t ucFlag);
    void SetLevel(const CharNameKey& kName, uint8_t ucLevel);
    // One row per record in list order: the name, class, level and flag cells, yellow for a
    // friend in the game and grey otherwise.
    void Refresh();

    const FriendList& GetFriends() const { return m_kFriends; }
    SlideListWin* GetListBox() const { return m_pkListBox; }

private:
    SlideBarWin* m_pkSlideBar = nullptr;
    SlideListWin* m_pkListBox = nullptr;
    FriendList m_kFriends;
};

FriendCallWin* CreateFriendCallWin(PgEventSink* pkOwner);

// The class name of a class id (the class-name table's text at byte 21; empty without the row).
std::string FriendClassName(uint8_t ucClass);

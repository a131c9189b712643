#pragma once
// HolyPromisWin: the community window's promise tab: the master in the upper list and up to 20
// disciples in the lower one, with state, level and last-seen date; whisper and dismissal (asked
// first when the member was active in the last 120 hours) from the buttons or the row menu; the
// request window HolyPromiseAddWin; and the answers to other characters' promise requests, each
// kept under its own key until the windows are cleared, so an answer always names the request
// it answers. Requests go to the world-manager session, department 37: 1 ask, 5 answer,
// 6 dismiss the master, 10 dismiss a disciple. Made by CreateHolyPromisWin and
// CreateHolyPromiseAddWin (hidden, registered); main thread only.
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/friends/FriendAddWin.h"
#include "client/windows/friends/FriendListOwner.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class SlideBarWin;
class SlideListWin;
class StackPanelWin;
struct WindowRequest;

// What the promise windows need of the in-game state beyond the friend tab's needs.
class PromiseWinOwner : public FriendListOwner
{
public:
    // Sends a request on the world-manager session.
    virtual void SendToWorld(const WindowRequest& kRequest) = 0;
    virtual const char* GetOwnCharacterName() const = 0;
    // Closes the promise request window through the window manager.
    virtual void ClosePromiseAddWin() = 0;
    // Marks the Escape key of this frame as handled by a window.
    virtual void ClearEscapeUnhandled() = 0;
    // Seconds since 1970 now.
    virtual int64_t GetCurrentTime() const = 0;
    // Opens a two-button question box with the text whose answer (event 26) goes to the listener
    // and whose tag is iTag; false when no box could be opened.
    virtual bool AskQuestion(const std::string& kText, PgEventSink* pkListener, int32_t iTag) = 0;
};

class HolyPromisWin : public PgWinFrame
{
public:
    static constexpr int kWhisperEvent = 67;
    static constexpr int kDismissEvent = 68;
    static constexpr uint8_t kDepartment = 37;

    HolyPromisWin();
    ~HolyPromisWin() override;

    // Builds from "Game\HolyPromis.nif" (frame "Frame"): title, close (4), the master's list over
    // "TextBox01" (select 2, menu 3), the disciples' list over "TextBox02" (select 0, menu 1), its
    // slide bar (9), headers (5-8), the six tabs (10-15), the buttons (16-18) and the row menu;
    // placed at the screen's centre. False when the scene, the frame, the title or a list is
    // missing.
    bool LoadFromScene(PgEventSink* pkOwner, PromiseWinOwner* pkGame);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Question answers (26, the sender's tag is a request's key), menu choices (kind 14) and the
    // events 67 (whisper) and 68 (dismiss).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void Update(float fTime) override;
    // After the window manager brought the page to the front: its request window follows it.
    void OnBroughtToFront() override;
    void OnDestroy() override;

    // The in-game state's operations, each ending with Refresh.
    void SetMaster(const PromiseEntry& kMember);
    // The whole promise data message; false when it is shorter than its head and count.
    bool SetAll(std::span<const uint8_t> kMessage);
    void UpdateMember(const PromiseEntry& kMember);
    // The name listed (a new entry holding only the name); a name already listed, as master or
    // member, keeps its entry (its state, level and last-seen date) as it is.
    void AddName(const CharNameKey& kName);
    void RemoveName(const CharNameKey& kName);
    void ClearMaster();
    void SetDovera(const CharNameKey& kName);
    void SetOffline(const CharNameKey& kName);
    void SetLevel(const CharNameKey& kName, uint8_t ucLevel);
    void RenameMember(const CharNameKey& kOld, const CharNameKey& kNew);
    // An incoming request {requester 16, second name 16}: both names kept as the latest and
    // stored under the next key, and the question asked with that key. Answers the key.
    uint32_t AddPendingRequest(const uint8_t (&aucNames)[32]);
    void ClearPendingRequests();

    void Refresh();
    void Whisper();
    void Dismiss();
    // The answer of a question box: 0 first button, 1 second; uiKey the box's request key.
    void Answer(uint32_t uiButton, uint32_t uiKey);

    // The member's row texts: the state, the level and the last-seen date (or the never text).
    static std::array<std::string, 3> CellTexts(const PromiseEntry& kMember);

    const PromiseList& GetPromises() const { return m_kPromises; }
    SlideListWin* GetUpperList() const { return m_pkUpperList; }
    SlideListWin* GetLowerList() const { return m_pkLowerList; }
    StackPanelWin* GetMenu() const { return m_spMenu.get(); }
    size_t GetPendingRequestCount() const { return m_kPending.size(); }
    bool IsMasterDismissalPending() const { return m_ucMasterDismissal != 0; }
    bool IsDiscipleDismissalPending() const { return m_ucDiscipleDismissal != 0; }
    // The promise partner whose dismissal was asked last (empty when none), and its clearing.
    const CharNameKey& GetPartner() const { return m_kPendingDismissal; }
    void ClearPartner() { m_kPendingDismissal = CharNameKey(); }

private:
    const PromiseEntry* SelectedMember() const;
    void AddRow(SlideListWin* pkList, const PromiseEntry& kMember, uint32_t uiIndex);
    void HideOwnTooltip();
    void Send(uint8_t ucCommand, std::vector<uint8_t> kBody);
    void HandleMenuEvent(int iEvent);

    PromiseWinOwner* m_pkGame = nullptr;
    SlideListWin* m_pkUpperList = nullptr;
    SlideListWin* m_pkLowerList = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    NiRefPtr<StackPanelWin> m_spMenu;
    PromiseList m_kPromises;
    uint8_t m_aucLatestRequest[32] = {};
    CharNameKey m_kPendingDismissal;
    uint8_t m_ucActiveList = 0;
    uint8_t m_ucMasterDismissal = 0;
    uint8_t m_ucDiscipleDismissal = 0;
    uint32_t m_uiSortColumn = 0;
    // Each request's two names (requester, second name) under its key until it is answered.
    std::map<uint32_t, std::array<uint8_t, 32>> m_kPending;
    uint32_t m_uiNextKey = 0;
};

HolyPromisWin* CreateHolyPromisWin(PgEventSink* pkOwner, PromiseWinOwner* pkGame);

// HolyPromiseAddWin: asks for the name of a character to ask for a promise and sends 37/1 (the
// own name and the typed name) to the world manager; otherwise as FriendAddWin.
class HolyPromiseAddWin : public FriendAddWin
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, PromiseWinOwner* pkGame);

protected:
    void SendName(const uint8_t (&aucName)[kNameBytes]) override;
    void CloseSelf() override;
    void TakeEscape() override;

private:
    PromiseWinOwner* m_pkPromiseGame = nullptr;
};

HolyPromiseAddWin* CreateHolyPromiseAddWin(PgEventSink* pkOwner, PromiseWinOwner* pkGame);

#pragma once
// PartyMatchingWin: the party-matching page of the community window. A paged list of
// recruitment entries (a character name and a short text), 20 to a page as the server sends them
// (14/85), asked for on every opening (page 0) and again 10 seconds after each list while shown;
// buttons register the player's own entry (the text through the slander filter) or withdraw it,
// whisper to the author of the chosen entry or invite that author into the party, and switch to
// the other community tabs. Register, withdraw and invite each wait 3000 ms before they may be
// used again. Requests go through the owner. Made by CreatePartyMatchingWin (hidden,
// registered); main thread only.
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class EditBoxWin;
class PartyMatchingOwner;
class PgWinBut;
class PgWinText;
class SlideListWin;

class PartyMatchingWin : public PgWinFrame
{
public:
    static constexpr uint32_t kEntriesPerPage = 20;
    static constexpr uint32_t kCoolDownMs = 3000;
    static constexpr float kRefreshSeconds = 10.0f;
    static constexpr int32_t kTextCapacity = 46;
    static constexpr uint32_t kRegisterKey = 2173534121u;
    static constexpr uint32_t kRegisteredKey = 2408544667u;
    static constexpr uint32_t kEmptyTextKey = 2291109801u;
    static constexpr uint32_t kNoSelectionKey = 3437751089u;

    enum Command : uintptr_t
    {
        kCmdThisTab = 9,
        kCmdClose = 10,
        kCmdPrevPage = 11,
        kCmdNextPage = 12,
        kCmdRowLeft = 13,
        kCmdRowRight = 14,
        kCmdRegister = 15,
        kCmdWithdraw = 16,
        kCmdWhisper = 17,
        kCmdInvite = 18,
        kCmdFriendTab = 19,
        kCmdGuildTab = 20,
        kCmdWeddingTab = 21,
        kCmdPromiseTab = 22,
        kCmdAcademyTab = 23,
    };

    // Builds from "Game\PartyMatching.nif" (frame "Frame", window name "FriendWin"): the title,
    // close, the two-column list over "Text01" (rows "ColumnBar", cells "CharName01" and
    // "Title01"), the headers, the six tabs, the page buttons, the edit box over "TextInput01",
    // the four action buttons with their labels; placed at (0.4, 0.5). False when the scene, the
    // frame, "WinTitle", "TextInput01" or the list is missing.
    bool LoadFromScene(PgEventSink* pkOwner, PartyMatchingOwner* pkGame);

    // Every opening: cool-downs, page, page count and registered flag reset, the list emptied and
    // page 0 asked for, the edit box and the chosen name cleared.
    void PlayOpenSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The in-game state's operations (fed by 14/85 and 14/83).
    void ClearEntries() { m_kEntries.Clear(); }
    void SetPageInfo(uint32_t uiPage, uint32_t uiPageCount, uint8_t ucRegistered);
    // Overwrites the entry of the same name or appends a copy.
    void AddEntry(const PartyMatchingRecord& kEntry);
    // 1 when an entry of the name was removed, 0 otherwise.
    int RemoveEntry(const CharNameKey& kName);
    // Null beyond the count.
    const PartyMatchingRecord* GetEntry(uint32_t uiIndex) const;
    // The entries of the page into the list box (at most 20), the chosen entry selected again when
    // it is still listed; the refresh timer restarts.
    void FillList();
    // The current page asked for again (14/84 {page, 20}).
    void RequestCurrentPage();

    uint32_t GetPage() const { return m_uiPage; }
    uint32_t GetPageCount() const { return m_uiPageCount; }
    bool IsRegistered() const { return m_ucRegistered != 0; }
    int GetEntryCount() const { return m_kEntries.GetCount(); }
    const std::string& GetSelectedName() const { return m_kSelectedName; }
    SlideListWin* GetListBox() const { return m_pkListBox; }
    EditBoxWin* GetEditBox() const { return m_pkEditBox; }
    PgWinBut* GetRegisterButton() const { return m_pkRegister; }
    PgWinBut* GetWithdrawButton() const { return m_pkWithdraw; }
    PgWinBut* GetWhisperButton() const { return m_pkWhisper; }
    PgWinBut* GetInviteButton() const { return m_pkInvite; }
    PgWinText* GetRegisterLabel() const { return m_pkRegisterLabel; }
    bool IsRefreshArmed() const { return m_fRefreshStart >= 0.0f; }

private:
    // A cool-down: running from its start time until more than 3000 ms have passed.
    struct CoolDown
    {
        bool bRunning = false;
        uint32_t uiStart = 0;
    };
    bool IsCooling(const CoolDown& kCool) const;
    void StartCooling(CoolDown& rkCool);
    // Whisper enabled; invite enabled unless its cool-down runs.
    void EnableWhisperAndInvite();
    void OnRowChosen();
    void Register();
    void Withdraw();
    void Whisper();
    void Invite();
    const PartyMatchingRecord* SelectedEntry() const;
    bool IsOwnName(const std::string& kName) const;

    PartyMatchingOwner* m_pkGame = nullptr;
    SlideListWin* m_pkListBox = nullptr;
    uint32_t m_uiPage = 0;
    uint32_t m_uiPageCount = 0;
    uint8_t m_ucRegistered = 0;
    PartyMatchingList m_kEntries;
    EditBoxWin* m_pkEditBox = nullptr;
    std::string m_kSelectedName;
    PgWinText* m_pkRegisterLabel = nullptr;
    PgWinBut* m_pkRegister = nullptr;
    PgWinBut* m_pkWithdraw = nullptr;
    PgWinBut* m_pkInvite = nullptr;
    PgWinBut* m_pkWhisper = nullptr;
    // The refresh timer: the frame time of the last list (-1 until a list arrived).
    float m_fRefreshStart = -1.0f;
    CoolDown m_kRegisterCool;
    CoolDown m_kWithdrawCool;
    CoolDown m_kInviteCool;
};

PartyMatchingWin* CreatePartyMatchingWin(PgEventSink* pkOwner, PartyMatchingOwner* pkGame);

// Registers "PartyMatchingWin" and "PartyMatchingMsgWin" with the game window registry.
void RegisterPartyMatchWindows();

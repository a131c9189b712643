#pragma once
// GameCharacterWindows: the in-game state's owner of the character windows (status, titles,
// report, revival and shout), the ranking and weapon title windows, the GM windows and the item
// mall, and of the weapon-title and title messages. It is the owner those windows ask for
// (CharacterWindowsOwner, RankingOwner, WeaponTitleOwner, GmWindowsOwner, ItemMallOwner; one of the
// state's owner parts). Made with the state (GameFrameWork) and destroyed with it; it reaches the
// state's core and the other concerns' owners through the state. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/gm/GmWindows.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/ranking/RankingOwner.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"

#include <cstdint>
#include <string>

class ByteReader;
class Char;
class GameFrameWork;
struct WindowRequest;

class GameCharacterWindows final : public PgOwnerPart,
                                   public CharacterWindowsOwner,
                                   public RankingOwner,
                                   public WeaponTitleOwner,
                                   public GmWindowsOwner,
                                   public ItemMallOwner
{
public:
    explicit GameCharacterWindows(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameCharacterWindows(const GameCharacterWindows&) = delete;
    GameCharacterWindows& operator=(const GameCharacterWindows&) = delete;

    // ---- Owner of the character windows (GameCharacterWindows.cpp) ---------------------------------------
    // The state's window request, system message, own name and sound (shared by the owners below).
    void SendRequest(const WindowRequest& kRequest) override;
    void PrintSystemMessage(const char* pcText) override;
    const char* GetOwnCharacterName() const override;
    void PlayUiSound(int32_t iIndex) override;
    bool GetTournamentGuildName(std::string& rkName) override;
    void GetOwnTitles(OwnTitleList& rkOut) override;
    bool GetOwnTitleText(std::string& rkText) override;
    std::string GetWeaponTitleName(uint16_t usMonsterId, uint8_t ucLevel) override;
    bool SendReportRequest(const char* pcName, const char* pcType, const char* pcDetails) override;
    bool SendReportWithdrawal(uint32_t uiReportNumber) override;
    bool FilterShoutText(std::string& rkText) override;
    void DimBagCell(uint32_t uiSlot, bool bDim) override;
    bool IsOwnCharacterInState5() override;
    // The own death (4/77): the revival menu armed with the wait minutes, the dialog level and the
    // start time, and opened.
    void OpenReviveMenu(uint8_t ucWaitMinutes, uint8_t ucDialogLevel, float fTime);

    // ---- WTITLE and TITLE handlers (GameTitleMsg.cpp) ------------------------------------------------
    int On_NC_WTITLE_REGISTER_ACK(ByteReader& rkPayload);
    int On_NC_WTITLE_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_WTITLE_LIST_CMD(ByteReader& rkPayload);
    int On_NC_TITLE_SET_ACK(ByteReader& rkPayload);
    int On_NC_TITLE_CHANGE_CMD(ByteReader& rkPayload);
    int On_NC_TITLE_GAIN_CMD(ByteReader& rkPayload);

    // ---- Owner of the GM windows (GameMallWindows.cpp): the server's game-master mark is the
    // admin flag (set by the administrator notice, cleared on entry).
    bool IsMarkedGameMaster() const override;
    void SendArrestRequest(uint8_t ucCommand, const ArrestRequestBytes& kBytes) override;
    void ShowModelessMessage(const char* pcText) override;
    // The own target's name goes into the arrest form (the target windows' information).
    void NoteArrestTarget(uint8_t ucKind, bool bValid, const Char* pkChar);

    // ---- Owner of the item mall windows (GameMallWindows.cpp).
    void ToggleItemMall() override;
    void CloseItemMall() override;
    // A shown item mall closes its browser (the connection goes with it).
    void CloseMallBrowser();
    // (3, 23): the item mall's browser closed; code 1667 sets the disconnect notice.
    int On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload);

private:
    GameFrameWork& m_rkGame;
};

// The character status, title, report, revival and shout windows: their receivers of the title,
// report, death, revival and shout-item messages.
void InstallGameCharacterWindows();
// While the revival menu and the server's question box are both shown, a question of a lower
// dialog level than the menu's is answered with its second result and closed.
void AnswerBoxBelowReviveMenu(GameFrameWork* pkState);
// The charged item window's page and opening (the item and charged-effect events).
void InstallGameMallWindows();

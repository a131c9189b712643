#pragma once
// GameQuests: the in-game state's owner of quests and skills: their messages and the quest and
// skill windows' owner. Made with the state (GameFrameWork) and destroyed with it; it reaches the
// state's core and the other concerns' owners through the state. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/quest/QuestWindowOwner.h"
#include "client/windows/skills/SkillWindowOwner.h"

#include <cstdint>

class ByteReader;
class Char;
class GameFrameWork;

class GameQuests final : public PgOwnerPart, public QuestWindowOwner, public SkillWindowOwner
{
public:
    explicit GameQuests(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameQuests(const GameQuests&) = delete;
    GameQuests& operator=(const GameQuests&) = delete;

    // ---- Quest messages (GameQuestSeams.cpp) -----------------------------------------------------
    int On_NC_QUEST_SCRIPT_CMD(ByteReader& rkPayload);
    int On_NC_QUEST_GIVEUP_ACK(ByteReader& rkPayload);

    // ---- Quest and skill messages (GameQuestMsg*.cpp) ---------------------------------------------
    int On_NC_QUEST_FULL_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_LEARN_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_LEARNFAIL_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_RESET_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_POINT_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_EMPOWER_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_EMPOWERRESET_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_ERASE_ACK(ByteReader& rkPayload);

    // ---- NOTICE, QUEST and SKILL handlers (GameNoticeMsg.cpp) ----------------------------------------
    int On_NC_NOTICE_ANNOUNCE_CMD(ByteReader& rkPayload);
    int On_NC_QUEST_UPDATE_CMD(ByteReader& rkPayload);
    int On_NC_QUEST_STATE_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_OWNREVIVE_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_REVIVE_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_COOLDOWN_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_SUMMONAT_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_REVIVEMENU_CMD(ByteReader& rkPayload);

    // ---- Window toggles (GameToggles.cpp) -----------------------------------------------------------
    void ToggleSkillWin();
    void ToggleQuestWin();
    void OpenQuestWinPage(int32_t iPage);
    void CloseQuestWin();

    // ---- The quest windows' owner (GameQuestWindows.cpp) ----------------------------------------------
    void SendRequest(const WindowRequest& kRequest) override;
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) override;
    void CloseQuestJournal() override;
    void OpenQuestWinAt(uint16_t usQuestId) override;
    // On entering: the finish notice collects the quests ready to be handed in; a new character
    // (ReceivedSettings::IsNewCharacter) gets the quest news and the welcome of NPC 111 (dialog 110).
    void ShowEntryQuestNotices();
    void ShowQuestRewards(uint16_t usQuestId) override;
    void ShowQuestTargetOnMap(uint16_t usQuestId) override;
    // The own level-up: the quest news and marks.
    void ShowQuestNewsOnLevelUp(uint8_t ucLevel);

    // ---- Owner of the skill windows (GameSkillWindows.cpp) ----------------------------------------------
    void RequestSkillEmpowerment(const SkillEmpowerRecord& kRecord) override;
    void SendDept18Cmd10() override;

    // ---- Quest script requests (GameCharacterModes.cpp) ---------------------------------------------
    // The quest script's weapon-title event reported when it waits, then the weapon title window
    // opened.
    void ReportWeaponTitleEvent();
    // (17, 2): 16-bit id, 8-bit value, 32-bit value.
    void SendDept17Cmd2(uint16_t usId, uint8_t ucByte, uint32_t uiValue);
    // (17, 7) and (17, 11): a 16-bit id.
    void SendDept17Cmd7(uint16_t usId);
    void SendDept17Cmd11(uint16_t usId);

private:
    GameFrameWork& m_rkGame;
};

// The receivers of the quest windows: the journal, its reward window and the two notices follow
// the quest messages (17/1, 17/8, 17/12, 17/13), the item answers, the level-up and the entry.
void InstallGameQuestWindows();
// The skill windows' receivers: the skill window refreshed after the skill messages, the
// empowerment answer, the production skill windows of the NPC scripts (events 53 and 65).
void InstallGameSkillWindows();

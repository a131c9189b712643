// The in-game state's NOTICE (department 25) handler, the announcements, and the QUEST and
// SKILL handlers of the same group: quest update and state records, revival of the own and other
// characters, skill cool-downs corrected by the server, skills used towards a point and the
// revival menu's second page. Bodies are read through a bounded reader: a message shorter than
// its fields is dropped; an announcement's text ends at its terminator or at the message's end.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/quests/GameQuestWindows.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/character/ReviveMenuWin.h"
#include "client/windows/quest/QuestNotices.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <string>

namespace notice_msg
{
constexpr uint8_t kChatAnnouncement = 11;
constexpr size_t kAnnouncePartBytes = 1023;
constexpr float kMillisecondsPerSecond = 1000.0f;

}  // namespace notice_msg

int GameQuests::On_NC_NOTICE_ANNOUNCE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucKind = kBody.U8();
    if (!kBody.Skip(1))
        return game_handlers::HandledLength(rkPayload);
    // The text up to its terminator, or the rest of the message when it has none.
    const std::span<const uint8_t> kRest = kBody.Rest();
    const auto itEnd = std::find(kRest.begin(), kRest.end(), uint8_t(0));
    const std::string kText(kRest.begin(), itEnd);
    if (ucKind != notice_msg::kChatAnnouncement)
    {
        m_rkGame.Chat().ShowAnnouncement(kText.c_str());
        return game_handlers::HandledLength(rkPayload);
    }
    const size_t uiColon = kText.find(':');
    const std::string kName = kText.substr(0, std::min(uiColon, notice_msg::kAnnouncePartBytes));
    const std::string kLine =
        uiColon == std::string::npos ? std::string() : kText.substr(uiColon + 1, notice_msg::kAnnouncePartBytes);
    m_rkGame.Chat().ShowChatLine(kName.c_str(), kLine.c_str());
    return game_handlers::HandledLength(rkPayload);
}

int GameQuests::On_NC_QUEST_UPDATE_CMD(ByteReader& rkPayload)
{
    ApplyQuestDatabaseRecord(rkPayload.Rest());
    return game_handlers::HandledLength(rkPayload);
}

int GameQuests::On_NC_QUEST_STATE_CMD(ByteReader& rkPayload)
{
    ApplyQuestDatabaseRecord(rkPayload.Rest());
    if (auto* pkFinish = dynamic_cast<QuestFinishWin*>(m_rkGame.GetWindows().m_pkQuestFinishWin))
        pkFinish->Refresh();
    return game_handlers::HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_OWNREVIVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const int32_t iHp = kBody.I32();
    const int32_t iSp = kBody.I32();
    if (!kBody.Ok() || g_PKMAINCHAR == nullptr)
        return game_handlers::HandledLength(rkPayload);
    if (m_rkGame.GetWindows().m_pkReviveMenuWin != nullptr)
        UiWindowManager::Get().CloseWindow(m_rkGame.GetWindows().m_pkReviveMenuWin);
    m_rkGame.Battle().ReviveCharacter(g_PKMAINCHAR, iHp, iSp);
    PlayerCharData::Get().SetHP(iHp);
    PlayerCharData::Get().SetSP(iSp);
    return game_handlers::HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_REVIVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const int32_t iHp = kBody.I32();
    const int32_t iSp = kBody.I32();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // Only a character the manager holds: an unknown handle is skipped, not asked for.
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        m_rkGame.Battle().ReviveCharacter(pkChar, iHp, iSp);
    return game_handlers::HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_COOLDOWN_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usSkillId = kBody.U16();
    const uint32_t uiMilliseconds = kBody.U32();
    if (kBody.Ok())
        SetSkillCooldownRemaining(usSkillId, float(uiMilliseconds) / notice_msg::kMillisecondsPerSecond);
    return game_handlers::HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_SUMMONAT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    kBody.Skip(8);
    const uint32_t uiX = kBody.U32();
    const uint32_t uiY = kBody.U32();
    const uint16_t usValue = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        pkChar->UseSkillAtPoint(uiX, uiY, 1, usValue);
    return game_handlers::HandledLength(rkPayload);
}

int GameQuests::On_NC_SKILL_REVIVEMENU_CMD(ByteReader& rkPayload)
{
    // The third revival option becomes available.
    if (auto* pkMenu = dynamic_cast<ReviveMenuWin*>(m_rkGame.GetWindows().m_pkReviveMenuWin))
        pkMenu->EnableOption(2, true);
    return game_handlers::HandledLength(rkPayload);
}

// The in-game state's event, guild, academy, block and name messages of the kingdom-quest group:
// the guild-war notices, the guild side of a character, the academy storage answer, a name added to the chat
// block list, and the answer to the use of a renaming item. Bodies are read through a bounded
// reader: a message shorter than its fields is dropped.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMap.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstring>
#include <vector>

namespace kq_events
{
constexpr uint32_t kGuildWarTexts[] = {0x88A04D53, 0x0E2502FC, 0xBCEAA6AD, 0xDE1E08F0};
constexpr float kGuildWarNoticeSeconds = 3.0f;
constexpr size_t kAvatarRenameFlag = 115;
constexpr size_t kAvatarSecondChangeFlag = 116;
// The academy storage answer's head: code, money (two words) and the entry count at byte 10. A
// message cut before it is dropped: the storage shown keeps what it holds.
constexpr size_t kAcademyStorageHeadBytes = 11;

}  // namespace kq_events

// ---- Guild war, guild side, storages ---------------------------------------------------------------

int GameEvents::On_NC_EVENT_GUILDWAR_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint32_t uiCode = kBody.U32();
    PgWin* pkWin = m_rkGame.GetWindows().m_pkGuildWarInformWin;
    if (!kBody.Ok() || pkWin == nullptr)
        return game_handlers::HandledLength(rkPayload);
    UiWindowManager& rkUi = UiWindowManager::Get();
    rkUi.CloseWindow(pkWin);
    rkUi.OpenWindow(pkWin);
    auto* pkInform = dynamic_cast<GuildWarInformWin*>(pkWin);
    if (pkInform != nullptr && uiCode >= 8224 && uiCode <= 8227)
        pkInform->ShowNotice(GetText2ByHash(kq_events::kGuildWarTexts[uiCode - 8224]), kq_events::kGuildWarNoticeSeconds);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_GT_SIDE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const int32_t iSide = kBody.I32();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // The guild controller applies the same owner when it is built; the map takes it twice alike.
    if (GuildMap* pkMap = GetGuildMapSingleton())
        pkMap->Set(usHandle, iSide);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_ACADEMY_STORAGE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    switch (usCode)
    {
    case 6104:
        // The storage records taken (none taken: nothing opened).
        if (rkPayload.Size() >= kq_events::kAcademyStorageHeadBytes && AcademyStorageSlots::Get().ReadMessage(rkPayload.Rest()))
            m_rkGame.Items().ShowAcademyStorage();
        break;
    case 6105:
        m_rkGame.Items().EndAcademyStorageRequests();
        PrintSystemMessage(GetTextByHash(0x55985497));
        break;
    case 6106:
        m_rkGame.Items().EndAcademyStorageRequests();
        PrintSystemMessage(GetTextByHash(0x7290F5A0));
        break;
    default:
        break;
    }
    return game_handlers::HandledLength(rkPayload);
}

// ---- Block list and renaming -------------------------------------------------------------------------

int GameSocial::On_NC_BLOCK_ADD_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    ChatBlockEntry kEntry;
    const bool bName = kBody.Bytes(kEntry.aucName, sizeof(kEntry.aucName));
    kEntry.uiValue = kBody.U16();
    if (!bName || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    switch (usCode)
    {
    case 7168:
    {
        char acName[17] = {};
        std::memcpy(acName, kEntry.aucName, sizeof(kEntry.aucName));
        PrintSystemMessage(FormatTableText(GetTextByHash(0x3E738588), {acName}).c_str());
        if (auto* pkWin = dynamic_cast<BlockListWin*>(m_rkGame.GetWindows().m_pkBlockListWin))
        {
            pkWin->GetList().AddOrUpdate(kEntry);
            pkWin->Refresh();
        }
        break;
    }
    case 7171:
    case 7172:
    case 7175:
    case 7176:
        PrintSystemMessage(GetErrorCodeText(usCode));
        break;
    default:
        break;
    }
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_RENAME_ITEMUSE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    const uint16_t usItemId = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    switch (usCode)
    {
    case 8368:
        break;
    case 8377:
        PrintSystemMessage(GetText2ByHash(0x8AEE8F92));
        return game_handlers::HandledLength(rkPayload);
    case 8378:
        PrintSystemMessage(GetText2ByHash(0x0A25201D));
        return game_handlers::HandledLength(rkPayload);
    default:
        PrintSystemMessage(GetTextByHash(0x226625A6));
        return game_handlers::HandledLength(rkPayload);
    }
    ShowMessageWin(0, "%s", GetText2ByHash(0x2E90813D));
    PlayerCharData& rkPlayer = PlayerCharData::Get();
    const char* pcOwnName = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetName() : rkPlayer.GetName();
    // The main character's avatar: the selected one when the names agree, else the one of its
    // name (names are unique among the account's avatars, so the name decides both ways).
    const AvatarRecord* pkAvatar = rkPlayer.FindAvatarByName(pcOwnName);
    const KqMsgSeams& rkSeams = GetKqMsgSeams();
    if (pkAvatar == nullptr)
        return game_handlers::HandledLength(rkPayload);
    if (!rkSeams.kItemFunctionValue)
    {
        ReportSeam("Item function values");
        return game_handlers::HandledLength(rkPayload);
    }
    const int32_t iFunction = rkSeams.kItemFunctionValue(usItemId);
    if (iFunction != 4 && iFunction != 5)
        return game_handlers::HandledLength(rkPayload);
    AvatarRecord kAvatar = *pkAvatar;
    kAvatar[kq_events::kAvatarRenameFlag] = 1;
    if (iFunction == 5)
        kAvatar[kq_events::kAvatarSecondChangeFlag] = 1;
    rkPlayer.ReplaceAvatar(kAvatar);
    return game_handlers::HandledLength(rkPayload);
}

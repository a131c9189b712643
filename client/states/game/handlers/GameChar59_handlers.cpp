// The in-game state's handlers of the area watch requests (27/5, 27/7), their reports (27/6,
// 27/8) and the guild tournament storage contents (29/146).
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/data/records/AreaWatchList.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/handlers/GameChar59.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/tournament/GameTournamentItems.h"
#include "platform/os/ByteReader.h"

namespace
{
constexpr uint16_t kStorageTaken = 4672;
constexpr uint16_t kStorageRefused = 4674;
constexpr uint32_t kTextStorageRefused = 0x76816B99;
// The storage answer's head: code, money (two words), the tournament's value, and the entry count
// at byte 18. A message cut before it is dropped: the storage shown keeps what it holds.
constexpr size_t kStorageHeadBytes = 19;
}  // namespace

int GameEvents::On_NC_EVENT_AREAENTER_CMD(ByteReader& rkPayload)
{
    GetGameAreaWatches().PushRequest(std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size()),
                                     AreaWatchEntry::kReportEntering);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_EVENT_AREALEAVE_CMD(ByteReader& rkPayload)
{
    GetGameAreaWatches().PushRequest(std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size()),
                                     AreaWatchEntry::kReportLeaving);
    return game_handlers::HandledLength(rkPayload);
}

void GameEvents::ReportAreaEntered(const std::array<uint8_t, 32>& kName)
{
    NetworkManager::Instance().Send(27, 6, kName.data(), static_cast<int>(kName.size()));
}

void GameEvents::ReportAreaLeft(const std::array<uint8_t, 32>& kName)
{
    NetworkManager::Instance().Send(27, 8, kName.data(), static_cast<int>(kName.size()));
}

int GameEvents::On_NC_GT_STORAGE_ACK(ByteReader& rkPayload)
{
    ByteReader kReader = rkPayload;
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return game_handlers::HandledLength(rkPayload);
    if (usCode == kStorageTaken && rkPayload.Size() >= kStorageHeadBytes)
    {
        GuildTournamentStorage& rkStorage = GuildTournamentStorage::Get();
        rkStorage.ReadFromMessage(rkPayload);
        ShowGuildTournamentStorage(&m_rkGame, rkStorage.GetCount());
    }
    else if (usCode == kStorageRefused)
        PrintSystemMessage(GetTextByHash(kTextStorageRefused));
    return game_handlers::HandledLength(rkPayload);
}

// The guild-war and tournament-schedule windows' readers of server bytes: the first byte picks,
// the rest is the bytes. 0: a schedule message (29/127 body) into a schedule window without
// controls, then the stage byte; 1: a war entry and a record as the board reads them (the
// remaining-time text and the block sums); 2: a leave answer (29/29) to a waiting leave request.
// Checks: a schedule fills exactly when it holds its 31 slot entries; time texts stay within
// their buffers; the leave request ends on an answer of two bytes or more and stays otherwise.
#include "client/app/framework/PgEventNode.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/tournament/GuildTournamentScheduleWin.h"
#include "engine/core/object/NiRefPtr.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1 || uiSize > 16 * 1024)
        return 0;
    const std::span<const uint8_t> kContent(pucData + 1, uiSize - 1);
    switch (pucData[0] % 3)
    {
        case 0:
        {
            NiRefPtr<GuildTournamentScheduleWin> spWin = new GuildTournamentScheduleWin();
            const bool bFilled = spWin->Fill(kContent);
            FUZZ_CHECK(bFilled == (kContent.size() >= GuildTournamentScheduleWin::kMessageSize));
            spWin->ShowStage(kContent.empty() ? 0 : kContent[0]);
            uint32_t uiTime = 0;
            std::memcpy(&uiTime, kContent.data(), std::min<size_t>(4, kContent.size()));
            FUZZ_CHECK(FormatTournamentTime("%Y-%m-%d %H:%M:%S", time_t(uiTime), 30).size() <= 30);
            break;
        }
        case 1:
        {
            std::array<uint8_t, 128> aucEntry{};
            std::memcpy(aucEntry.data(), kContent.data(), std::min(kContent.size(), aucEntry.size()));
            uint32_t uiDuration = 0;
            uint32_t uiElapsed = 0;
            std::memcpy(&uiDuration, aucEntry.data() + 22, 4);
            std::memcpy(&uiElapsed, aucEntry.data() + 100, 4);
            FUZZ_CHECK(GuildWarRemainingText(uiDuration, uiElapsed).size() <= 63);
            static_cast<void>(GuildWarBlockSum(aucEntry.data(), 1) + GuildWarBlockSum(aucEntry.data(), 2));
            break;
        }
        default:
        {
            GetGuildLeaveRequest();
            UpdateEventTree(1.0f);
            OfferPacketToTree(29, 29, ByteReader(kContent.data(), kContent.size()));
            FUZZ_CHECK((FindGuildLeaveRequest() == nullptr) == (kContent.size() >= 2));
            FinishEventTree();
            break;
        }
    }
    return 0;
}

/*
 * Packs one text line into a packet on the current session and gives that function to the trail
 * geometry as its hook for sending reports.
 */
#include "client/states/game/requests/GameErrorReport.h"

#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/world/effect/AfterImgShape.h"

#include <cstring>

namespace
{
constexpr uint16_t kClientErrorReportOpcode = 2 << 10 | 15;
}

void SendClientErrorReport(const char* pcText)
{
    PgNetSession* pkSession = NetworkManager::Instance().GetCurrentSession();
    if (pcText == nullptr || pkSession == nullptr)
        return;
    // The length field is 16 bits and the message buffer bounded: an overlong text is cut.
    const size_t uiText = strnlen(pcText, kClientErrorReportMaxText);
    const uint16_t usHandle = static_cast<uint16_t>(LoginServerInfo::Instance().GetAccountHandle());
    // Counts the terminating zero that EndPacket appends last: "abc" gives 4, and the longest text
    // of 1023 bytes gives 1024.
    const uint16_t usLength = static_cast<uint16_t>(uiText + 1);
    const char cZero = '\0';
    pkSession->AppendOpcode(kClientErrorReportOpcode);
    pkSession->Append(&usHandle, sizeof(usHandle));
    pkSession->Append(&usLength, sizeof(usLength));
    pkSession->Append(pcText, static_cast<int>(uiText));
    pkSession->EndPacket(&cZero, 1);
    pkSession->Flush();
}

void InstallClientErrorReport()
{
    // A plain assignment, so it replaces a sender set earlier.
    GetTrailShapeHooks().kSendClientErrorReport = &SendClientErrorReport;
}

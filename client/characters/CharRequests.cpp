/*
 * Passes a request to the installed sender, which gets its own copy of the body, or, while none is
 * set, straight to the network manager's zone or world session.
 */
#include "client/characters/CharRequests.h"

#include "client/app/net/NetworkManager.h"

#include <utility>

namespace
{
CharRequestSender& Sender()
{
    static CharRequestSender s_kSender;
    return s_kSender;
}
}  // namespace

void SendCharRequest(int iDepartment, int iCommand, const void* pvBody, size_t uiLength, bool bWorld)
{
    // A null body counts as empty whatever length came with it; otherwise the copy below would
    // read from null.
    if (pvBody == nullptr)
        uiLength = 0;
    if (Sender())
    {
        const auto* pucBody = static_cast<const uint8_t*>(pvBody);
        Sender()(bWorld, iDepartment, iCommand, std::vector<uint8_t>(pucBody, pucBody + uiLength));
        return;
    }
    if (bWorld)
        NetworkManager::Instance().SendToWorld(iDepartment, iCommand, pvBody, static_cast<int>(uiLength));
    else
        NetworkManager::Instance().Send(iDepartment, iCommand, pvBody, static_cast<int>(uiLength));
}

void SetCharRequestSender(CharRequestSender kSender)
{
    Sender() = std::move(kSender);
}

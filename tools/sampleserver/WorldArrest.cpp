// The sample world's checks of the GM arrest form: the arrest (31/1) and its change (31/9), 98
// bytes: a 16-byte name (zero-padded, at least one character), the minutes, a 16-byte reason
// and a 64-byte memo, each terminated within its field. Only a character the scenario marks as a
// game master may send them (the game offers them to no one else). The sample world has no
// prison: the requests are logged and checked, not answered.
#include "tools/sampleserver/WorldConnection.h"

#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>

namespace
{
constexpr int kWarDepartment = 31;
constexpr size_t kWarSize = 98;

bool WarTerminated(const uint8_t* pucField, size_t uiWidth)
{
    return std::memchr(pucField, 0, uiWidth) != nullptr;
}
}  // namespace

bool WorldConnection::OnArrestRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    if (iDepartment != kWarDepartment || (iCommand != 1 && iCommand != 9))
        return false;
    const std::string kWhat = std::to_string(kWarDepartment) + "/" + std::to_string(iCommand);
    uint8_t aucBody[kWarSize] = {};
    const size_t uiSize = rkPayload.Size();
    if (uiSize != kWarSize || !rkPayload.Bytes(aucBody, kWarSize))
        return Mismatch(kWhat + " carries " + std::to_string(uiSize) + " bytes, not 98"), true;
    bool bPadded = false;
    const std::string kTarget = FixedText(aucBody, 16, bPadded);
    const uint16_t usMinutes = static_cast<uint16_t>(aucBody[16] | (aucBody[17] << 8));
    Log(kName + (iCommand == 1 ? " arrest " : " arrest change ") + kTarget + " for " + std::to_string(usMinutes) +
        " minutes");
    if (kTarget.empty() || !bPadded)
        Mismatch(kWhat + " names no character or pads it with other than zeros");
    if (!WarTerminated(aucBody + 18, 16) || !WarTerminated(aucBody + 34, 64))
        Mismatch(kWhat + " carries a reason or memo without its terminator");
    const ScenarioCharacter* pkStarted =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    if (pkStarted == nullptr || !pkStarted->bGameMaster)
        Mismatch(kWhat + " from a character not marked as a game master");
    return true;
}

/*
 * Keeps the process-wide login state and runs the game clock from the last time the server sent.
 * The text setters share one bounded copy that leaves the field alone when it refuses a value. A
 * world list is built aside and replaces the old one only once it has been read whole. The clock
 * depends on the base that SetGameTime stores, which UpdateGameTime extends with the current frame
 * time.
 */
#include "client/app/net/LoginServerInfo.h"

#include <cmath>
#include <cstring>

#include "client/app/net/SeedCipher.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

namespace
{
// Copies a terminated text into a field of uiSize bytes; refuses one that does not fit.
bool CopyLoginTextField(char* pcField, size_t uiSize, const char* pcValue)
{
    if (!pcValue)
        return false;
    // The search stops at the field size, so an overlong text is not scanned to its end. For a
    // 16-byte address, 15 characters fit and 16 are refused, as no terminator would fit.
    const size_t uiLength = strnlen(pcValue, uiSize);
    if (uiLength >= uiSize)
        return false;
    std::memcpy(pcField, pcValue, uiLength);
    // Supplies the terminator and clears what a longer earlier value left behind.
    std::memset(pcField + uiLength, 0, uiSize - uiLength);
    return true;
}
}

LoginServerInfo::LoginServerInfo()
{
    Reset();
}

LoginServerInfo::~LoginServerInfo()
{
    SeedWipe(m_acToken, sizeof(m_acToken));
}

LoginServerInfo& LoginServerInfo::Instance()
{
    // Constructed on the first call, so the defaults are in place before any caller sees the
    // record.
    static LoginServerInfo s_kInstance;
    return s_kInstance;
}

void LoginServerInfo::Reset()
{
    m_bLauncherMode = false;
    SeedWipe(m_acToken, sizeof(m_acToken));
    // Makes the token an empty text whatever bytes the wipe leaves.
    std::memset(m_acToken, 0, sizeof(m_acToken));
    std::memset(m_acServerAddressCopy, 0, sizeof(m_acServerAddressCopy));
    std::memset(m_acHandoffCipher, 0, sizeof(m_acHandoffCipher));
    std::memset(m_acStoreAddress, 0, sizeof(m_acStoreAddress));
    CopyLoginTextField(m_acServerAddress, sizeof(m_acServerAddress), kDefaultLoginServerAddress);
    m_iPort = kDefaultLoginServerPort;
    std::memset(m_acZoneServerAddress, 0, sizeof(m_acZoneServerAddress));
    m_iZoneServerPort = 0;
    m_ucWorldCount = 0;
    m_iAccountHandle = -1;
    m_kLastChoice = LastChoice{};
    m_bDisconnectNotice = false;
    m_usServerVersion = 0;
    std::memset(m_aucServerVersion, 0, sizeof(m_aucServerVersion));
    m_ucServerHours = 0;
    m_ucServerMinutes = 0;
    m_ucServerSeconds = 0;
    m_fServerTimeOfDay = 0.0f;
    m_fServerTimeReceived = 0.0f;
    m_fClockOffset = 0.0f;
    m_fDaySeconds = 0.0f;
    m_fDayLength = kDefaultDayLength;
    m_bClockFrozen = false;
    m_fFrozenTime = 0.0f;
    m_kWorlds.clear();
}

bool LoginServerInfo::SetWorldList(ByteReader& rkPayload)
{
    // A one-byte count bounds the allocation below to 255 entries, whatever the payload claims.
    const uint8_t ucCount = rkPayload.U8();
    if (!rkPayload.Ok())
    {
        os::OutputDebugStringA("LoginServerInfo: world list without its count dropped\n");
        return false;
    }
    std::vector<WorldEntry> kWorlds(ucCount);
    for (WorldEntry& kEntry : kWorlds)
    {
        kEntry.ucFirstByte = rkPayload.U8();
        rkPayload.Bytes(kEntry.acName, kWorldNameSize);
        kEntry.ucLastByte = rkPayload.U8();
    }
    // One check covers every read in the loop, so it relies on the reader staying failed after the
    // first short read.
    if (!rkPayload.Ok())
    {
        os::OutputDebugStringA("LoginServerInfo: world list shorter than its count dropped\n");
        return false;
    }
    // Replacing the vector invalidates pointers handed out earlier by GetWorld.
    m_kWorlds = std::move(kWorlds);
    m_ucWorldCount = ucCount;
    return true;
}

const LoginServerInfo::WorldEntry* LoginServerInfo::GetWorld(int iIndex) const
{
    if (iIndex < 0 || iIndex >= static_cast<int>(m_kWorlds.size()))
        return nullptr;
    return &m_kWorlds[static_cast<size_t>(iIndex)];
}

bool LoginServerInfo::SetToken(const char* pcToken)
{
    return CopyLoginTextField(m_acToken, sizeof(m_acToken), pcToken);
}

bool LoginServerInfo::SetServerAddressCopy(const char* pcValue)
{
    return CopyLoginTextField(m_acServerAddressCopy, sizeof(m_acServerAddressCopy), pcValue);
}

bool LoginServerInfo::SetStoreAddress(const char* pcValue)
{
    return CopyLoginTextField(m_acStoreAddress, sizeof(m_acStoreAddress), pcValue);
}

bool LoginServerInfo::SetServerAddress(const char* pcAddress)
{
    return CopyLoginTextField(m_acServerAddress, sizeof(m_acServerAddress), pcAddress);
}

bool LoginServerInfo::SetZoneServerAddress(const char* pcAddress)
{
    return CopyLoginTextField(m_acZoneServerAddress, sizeof(m_acZoneServerAddress), pcAddress);
}

void LoginServerInfo::SetGameTime(uint8_t ucHours, uint8_t ucMinutes, uint8_t ucSeconds, float fFrameTime)
{
    m_ucServerHours = ucHours;
    m_ucServerMinutes = ucMinutes;
    m_ucServerSeconds = ucSeconds;
    m_fServerTimeReceived = fFrameTime;
    // For example, 13:30:15 gives 46800 + 1800 + 15 = 48615 seconds.
    m_fServerTimeOfDay = static_cast<float>(ucHours * 3600 + ucMinutes * 60 + ucSeconds);
    m_fDaySeconds = m_fServerTimeOfDay;
}

float LoginServerInfo::UpdateGameTime(float fFrameTime)
{
    if (m_bClockFrozen)
        return m_fFrozenTime;

    // With 14390 received at frame time 100 and no offset, frame time 160 gives 14450. A
    // 14400-second day then leaves one whole day and 50 seconds, shown as 0:00:50.
    const float fGame = fFrameTime - m_fServerTimeReceived + m_fClockOffset + m_fServerTimeOfDay;
    // The day count is taken as an unsigned number; a negative (or not finite) time has no
    // such count, so the day fields keep their last values.
    if (!std::isfinite(fGame) || fGame < 0.0f)
        return fGame;

    const double dDays = std::trunc(static_cast<double>(fGame) / m_fDayLength);
    // Converting a larger value to a 32-bit unsigned integer would be undefined, so the day fields
    // keep their last values.
    if (dDays > 4294967295.0)
        return fGame;
    const uint32_t uiDays = static_cast<uint32_t>(dDays);
    m_fDaySeconds = fGame - static_cast<float>(uiDays) * m_fDayLength;

    // The factors are 1/3600 and 1/60. For 3725 seconds this gives 1 hour, then 125 seconds left
    // give 2 minutes, then 5 seconds.
    const float fHours = std::trunc(m_fDaySeconds * 0.00027777778f);
    const float fMinutes = std::trunc((m_fDaySeconds - fHours * 3600.0f) * 0.016666668f);
    const float fSeconds = std::trunc(m_fDaySeconds - fHours * 3600.0f - fMinutes * 60.0f);
    // Going through int lets an hour count above 255 wrap to a byte; converting the float directly
    // would be undefined.
    m_ucServerHours = static_cast<uint8_t>(static_cast<int>(fHours));
    m_ucServerMinutes = static_cast<uint8_t>(static_cast<int>(fMinutes));
    m_ucServerSeconds = static_cast<uint8_t>(static_cast<int>(fSeconds));
    return fGame;
}

bool LoginServerInfo::SetDayLength(float fSeconds)
{
    // The finite test is needed because NaN compares false with <= 0 and would otherwise be stored
    // as the divisor.
    if (!std::isfinite(fSeconds) || fSeconds <= 0.0f)
        return false;
    m_fDayLength = fSeconds;
    return true;
}

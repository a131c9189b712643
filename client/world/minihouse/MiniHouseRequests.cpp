/*
 * Builds the bodies of the mini-house requests byte by byte and passes them to a send function.
 * Sending and time both come in through the constructor, and neither function may be empty, as
 * calling an empty std::function throws. The only state that changes between requests is the time
 * of the last action per piece.
 */
#include "client/world/minihouse/MiniHouseRequests.h"

#include "client/app/net/NetworkManager.h"
#include "engine/core/math/NiPoint3.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace
{
void PutU16(uint8_t* pucAt, uint16_t usValue)
{
    pucAt[0] = static_cast<uint8_t>(usValue);
    pucAt[1] = static_cast<uint8_t>(usValue >> 8);
}

// Copies the float's bits and writes them low byte first whatever the machine's order: 1.0f is
// 0x3F800000 and goes out as 00 00 80 3F.
void PutF32(uint8_t* pucAt, float fValue)
{
    uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, 4);
    for (int i = 0; i < 4; ++i)
        pucAt[i] = static_cast<uint8_t>(uiBits >> (8 * i));
}
}  // namespace

MiniHouseRequests::MiniHouseRequests()
    : MiniHouseRequests(
          [](int iDepartment, int iCommand, const uint8_t* pucBody, int iLength) {
              NetworkManager::Instance().Send(iDepartment, iCommand, pucBody, iLength);
          },
          [] { return os::GetTickCount(); })
{
}

MiniHouseRequests::MiniHouseRequests(SendFn kSend, ClockFn kClock) : m_kSend(std::move(kSend)), m_kClock(std::move(kClock))
{
}

bool MiniHouseRequests::SendEditEnd(int32_t iEditMode)
{
    if (iEditMode == 0 || iEditMode == 1)
        return false;
    const uint8_t ucZero = 0;
    m_kSend(35, 26, &ucZero, 1);
    return true;
}

void MiniHouseRequests::SendPlacement(int iCommand, uint16_t usHandle, float fAngle, const NiPoint3& kPosition)
{
    // Moving and placing share this layout: a 1, the handle at 1, x, y and z at 3, 7 and 11, the
    // angle at 15, and zeros in bytes 19-21.
    uint8_t aucBody[22] = {};
    aucBody[0] = 1;
    PutU16(aucBody + 1, usHandle);
    PutF32(aucBody + 3, kPosition.x);
    PutF32(aucBody + 7, kPosition.y);
    PutF32(aucBody + 11, kPosition.z);
    PutF32(aucBody + 15, fAngle);
    m_kSend(35, iCommand, aucBody, sizeof(aucBody));
}

void MiniHouseRequests::SendMoveFurniture(uint16_t usHandle, float fAngle, const NiPoint3& kPosition)
{
    SendPlacement(31, usHandle, fAngle, kPosition);
}

void MiniHouseRequests::SendPlaceFurniture(uint16_t usHandle, float fAngle, const NiPoint3& kPosition)
{
    SendPlacement(34, usHandle, fAngle, kPosition);
}

void MiniHouseRequests::SendTakeBackFurniture(uint16_t usHandle)
{
    uint8_t aucBody[6] = {};
    aucBody[0] = 1;
    PutU16(aucBody + 1, usHandle);
    m_kSend(35, 37, aucBody, sizeof(aucBody));
}

bool MiniHouseRequests::SendObjectAction(uint16_t usActionRowId, uint16_t usHandle)
{
    const uint32_t uiNow = m_kClock();
    auto it = m_kLastAction.find(usHandle);
    // The limit is per piece, so two different actions on one piece share it. A gap of 1500 ms is
    // refused and 1501 passes; the unsigned subtraction holds across a clock wrap.
    if (it != m_kLastAction.end() && uiNow - it->second <= kActionInterval)
        return false;
    // Only sent actions are timed, so repeated clicks don't prolong the wait.
    m_kLastAction[usHandle] = uiNow;
    uint8_t aucBody[4] = {};
    // The action row id comes before the handle here; SendFurnitureEffect puts the handle first.
    PutU16(aucBody, usActionRowId);
    PutU16(aucBody + 2, usHandle);
    m_kSend(35, 61, aucBody, sizeof(aucBody));
    return true;
}

void MiniHouseRequests::SendFurnitureEffect(uint16_t usHandle, uint16_t usEffectId)
{
    uint8_t aucBody[4] = {};
    PutU16(aucBody, usHandle);
    PutU16(aucBody + 2, usEffectId);
    m_kSend(35, 64, aucBody, sizeof(aucBody));
}

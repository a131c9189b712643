#pragma once
// The requests the mini-house state sends itself (department 35): the end of an edit, a move or a
// new placement of a piece, a piece taken back, a furniture action (at most one per piece every
// 1500 ms) and a furniture effect. Layouts are little-endian; reserved bytes are zeros.
#include <cstdint>
#include <functional>
#include <map>

struct NiPoint3;

class MiniHouseRequests
{
public:
    static constexpr uint32_t kActionInterval = 1500;
    using SendFn = std::function<void(int iDepartment, int iCommand, const uint8_t* pucBody, int iLength)>;
    using ClockFn = std::function<uint32_t()>;

    // The zone session's send and the millisecond clock; tests give their own.
    MiniHouseRequests();
    MiniHouseRequests(SendFn kSend, ClockFn kClock);

    // 35/26 (one zero byte) while the edit mode is neither 0 nor 1; false when nothing was sent.
    bool SendEditEnd(int32_t iEditMode);
    void SendMoveFurniture(uint16_t usHandle, float fAngle, const NiPoint3& kPosition);
    void SendPlaceFurniture(uint16_t usHandle, float fAngle, const NiPoint3& kPosition);
    void SendTakeBackFurniture(uint16_t usHandle);
    // 35/61 unless the last one for the handle went 1500 ms or less ago; true when sent.
    bool SendObjectAction(uint16_t usActionRowId, uint16_t usHandle);
    void SendFurnitureEffect(uint16_t usHandle, uint16_t usEffectId);
    void ClearThrottle() { m_kLastAction.clear(); }

private:
    void SendPlacement(int iCommand, uint16_t usHandle, float fAngle, const NiPoint3& kPosition);
    SendFn m_kSend;
    ClockFn m_kClock;
    std::map<uint16_t, uint32_t> m_kLastAction;
};

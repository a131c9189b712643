#pragma once
// The mini-house inventory, menu, button, mouse-control and room edit windows in the in-game
// state: their owner (HouseInventoryOwner), the house window operations they carry out, the
// charged-item slot changes they show, the per-frame place of the mouse control and the use of a
// mini-house inventory slot (35/1, at most one every 2000 ms). Main thread only.
#include <cstdint>

class GameFrameWork;
class ItemObject;

// The throttle of 35/1: a use goes out only when more than 2000 ms have passed since the last one
// that went out (the first always goes out).
class HouseSlotUseThrottle
{
public:
    static constexpr uint32_t kIntervalMs = 2000;
    // Whether a use at the time may go out; when it may, the time is stored.
    bool Take(uint32_t uiNowMs);
    void Reset() { m_bSent = false; }

private:
    bool m_bSent = false;
    uint32_t m_uiLastMs = 0;
};

// 35/1 with the slot byte, throttled; false when the throttle held it back.
bool SendHouseSlotUse(GameFrameWork* pkState, uint32_t uiSlot, uint32_t uiNowMs);
// Forgets the last use (a new run of the game, tests).
void ResetHouseSlotUse();

// A charged-item slot change shown in the mini-house inventory window (when the game has it).
void ShowHouseInventorySlot(uint32_t uiSlot, ItemObject* pkItem);

void InstallGameHouseInventoryWindows();

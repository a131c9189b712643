#pragma once
// GamePointerState: the movement keys of the in-game state (four direction bytes, the pressed,
// changed and auto-run bytes, the previous directions) and the points the keys lead to. Once per
// frame Evaluate turns them into a result: 0 no key movement, 1 the keys did not change, 2 move
// to the new target point, 3 the keys were released. A plain record of the in-game state; main
// thread only; nothing fails.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>

struct GamePointerState
{
    enum Direction : uint32_t
    {
        kForward = 0,
        kBackward = 1,
        kLeft = 2,
        kRight = 3,
    };
    enum Result : int32_t
    {
        kNone = 0,
        kUnchanged = 1,
        kMove = 2,
        kReleased = 3,
    };
    // Key movement reaches at most this far, in steps of one unit.
    static constexpr int32_t kReachUnits = 100;
    // A new point this close to the previous one (same keys, same camera) is not sent again.
    static constexpr float kResendDistance = 50.0f;

    uint8_t aucDirections[4] = {};
    uint8_t ucPressed = 0;
    uint8_t ucChanged = 0;
    uint8_t ucAutoRun = 0;
    uint8_t aucPrevious[4] = {};
    NiPoint3 kCamera = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kPrevCamera = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kMoveVector = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kPrevTarget = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kTarget = NiPoint3(0.0f, 0.0f, 0.0f);

    // Every byte and point back to zero.
    void Reset();
    // Sets or clears one direction byte and marks the keys changed when it differs.
    void SetDirection(Direction eDirection, bool bDown);
    // The result of this frame for a character at kPosition with the camera looking along
    // kCameraForward (only x and y count); bBlocked tells whether a world position is blocked.
    // With keys down (auto-run presses forward) the target point is the position plus the sum
    // of the pressed directions' unit vectors, walked out one unit at a time up to 100 units and
    // stopped before the first blocked cell.
    int32_t Evaluate(const NiPoint3& kPosition, const NiPoint3& kCameraForward,
                     const std::function<bool(float fX, float fY)>& kBlocked);
};

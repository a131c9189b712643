/*
 * Turns held movement keys into a target point for the character. SetDirection records key changes
 * as they come; Evaluate, run once per frame, adds auto-run, combines the keys relative to the
 * camera, walks the result out to the first blocked cell and compares it with what the last call
 * stored. The changed flag, previous keys, previous camera and last target carry over between
 * calls, so a steady key press does not yield a new move every frame.
 */
#include "client/states/game/action/GamePointerState.h"

#include <cmath>
#include <cstring>

namespace
{
NiPoint3 KeyFlatUnit(const NiPoint3& kVector)
{
    const float fLength = std::sqrt(kVector.x * kVector.x + kVector.y * kVector.y);
    // A camera looking straight down has no flat direction; zero is returned instead of dividing
    // by almost nothing.
    if (fLength <= 1e-6f)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    return NiPoint3(kVector.x / fLength, kVector.y / fLength, 0.0f);
}

float KeyFlatDistance(const NiPoint3& kA, const NiPoint3& kB)
{
    const float fX = kA.x - kB.x;
    const float fY = kA.y - kB.y;
    return std::sqrt(fX * fX + fY * fY);
}
}  // namespace

void GamePointerState::Reset()
{
    *this = GamePointerState();
}

void GamePointerState::SetDirection(Direction eDirection, bool bDown)
{
    const uint8_t ucValue = bDown ? 1 : 0;
    if (aucDirections[eDirection & 3] != ucValue)
    {
        aucDirections[eDirection & 3] = ucValue;
        // Set on a real change, so a key released and pressed again between two frames still
        // counts although its byte ends up the same.
        ucChanged = 1;
    }
}

int32_t GamePointerState::Evaluate(const NiPoint3& kPosition, const NiPoint3& kCameraForward,
                                   const std::function<bool(float fX, float fY)>& kBlocked)
{
    uint8_t aucDown[4];
    std::memcpy(aucDown, aucDirections, sizeof(aucDown));
    if (ucAutoRun != 0)
        aucDown[kForward] = 1;
    const bool bAnyDown = aucDown[0] != 0 || aucDown[1] != 0 || aucDown[2] != 0 || aucDown[3] != 0;
    if (!bAnyDown)
    {
        const bool bWasPressed = ucPressed != 0;
        ucPressed = 0;
        ucChanged = 0;
        std::memset(aucPrevious, 0, sizeof(aucPrevious));
        // The release is reported once, because the pressed byte is already cleared when the next
        // frame asks.
        return bWasPressed ? kReleased : kNone;
    }

    const NiPoint3 kForwardUnit = KeyFlatUnit(kCameraForward);
    // The camera's side vectors on the ground (z is up).
    const NiPoint3 kRightUnit(kForwardUnit.y, -kForwardUnit.x, 0.0f);
    NiPoint3 kSum(0.0f, 0.0f, 0.0f);
    if (aucDown[kForward] != 0)
        kSum.AddInPlace(kForwardUnit);
    if (aucDown[kBackward] != 0)
        kSum = kSum.Subtract(kForwardUnit);
    if (aucDown[kLeft] != 0)
        kSum = kSum.Subtract(kRightUnit);
    if (aucDown[kRight] != 0)
        kSum.AddInPlace(kRightUnit);
    // Normalised again so that a diagonal reaches no farther: (0,1) plus (1,0) becomes about
    // (0.71, 0.71). Opposite keys cancel to zero.
    const NiPoint3 kDirection = KeyFlatUnit(kSum);

    // Must be worked out before the stored state is overwritten below. The byte comparison also
    // catches auto-run, which does not set the changed flag.
    const bool bKeysSame = ucPressed != 0 && ucChanged == 0 && std::memcmp(aucPrevious, aucDown, sizeof(aucDown)) == 0;
    const bool bCameraSame = KeyFlatDistance(kForwardUnit, kPrevCamera) <= 1e-4f;
    ucPressed = 1;
    ucChanged = 0;
    std::memcpy(aucPrevious, aucDown, sizeof(aucPrevious));
    kPrevCamera = kForwardUnit;
    kCamera = kForwardUnit;
    kMoveVector = kDirection;

    // Walk out from the position one unit at a time, stopping before the first blocked cell.
    NiPoint3 kPoint(kPosition.x, kPosition.y, kPosition.z);
    if (kDirection.x != 0.0f || kDirection.y != 0.0f)
    {
        for (int32_t i = 1; i <= kReachUnits; ++i)
        {
            const float fX = kPosition.x + kDirection.x * static_cast<float>(i);
            const float fY = kPosition.y + kDirection.y * static_cast<float>(i);
            if (kBlocked && kBlocked(fX, fY))
                break;
            kPoint.x = fX;
            kPoint.y = fY;
        }
    }
    // In the open with reach 100, a target set from position 0 lies at 100; at position 50 the new
    // point is 150, still within 50, and just beyond that a new move goes out.
    if (bKeysSame && bCameraSame && KeyFlatDistance(kPoint, kTarget) <= kResendDistance)
        return kUnchanged;
    // Cancelled keys or a block at the first step leave nowhere to go; the old target is kept.
    if (KeyFlatDistance(kPoint, kPosition) <= 1e-3f)
        return kUnchanged;
    kPrevTarget = kTarget;
    kTarget = kPoint;
    return kMove;
}

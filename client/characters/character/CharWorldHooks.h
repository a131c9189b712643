#pragma once
// What the characters ask of the world (the world map's scene and ground, the world camera, the
// current map's name) and the two sources the eye blink draws on (a millisecond clock and a
// random number). Each operation answers from the world map itself, the clock and the random
// source from the system's tick count and the C library's rand; a test replaces one to stand a
// character on ground of its own. An operation a test cleared answers "none" (no ground, no
// camera, no map name; registering does nothing). Main thread only.
#include <cstdint>
#include <functional>

class NiNode;
class NiPoint3;

struct CharWorldHooks
{
    // The world map keeps (or forgets) a zone character's root node in its scene.
    std::function<void(NiNode* pkRoot)> kRegisterCharSceneNode;
    std::function<void(NiNode* pkRoot)> kUnregisterCharSceneNode;
    // The ground point under (x, y); false when there is no ground there.
    std::function<bool(float fX, float fY, NiPoint3& rkPoint)> kGetGroundPoint;
    // Whether the block grid's cell under (x, y) is blocked; not blocked without a grid.
    std::function<bool(float fX, float fY)> kIsCellBlocked;
    // The world's path search from (x, y) to the target: at most uiCapacity points (z 0) and
    // whether the target itself is reached; false when there is no way to move.
    std::function<bool(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity,
                       NiPoint3* pkPoints, uint32_t& ruiCount, bool& rbReached)>
        kFindPath;
    // The world camera's position and level-of-detail factor; false without a camera.
    std::function<bool(NiPoint3& rkPosition, float& rfLodFactor)> kGetCamera;
    // The world camera's viewing axis (the first column of its world rotation); false without one.
    std::function<bool(NiPoint3& rkAxis)> kGetCameraAxis;
    // Whether the world camera's shake runs, and a shake started from a camera-shake row (null:
    // nothing).
    std::function<bool()> kIsCameraShaking;
    std::function<void(const uint8_t* pucRow)> kShakeCamera;
    // The current map's name (12 bytes at most), or null.
    std::function<const char*()> kGetMapName;
    // Milliseconds (wrapping) and a non-negative random number, for the eye blink.
    std::function<uint32_t()> kGetMilliseconds;
    std::function<int()> kRandom;
};

CharWorldHooks& GetCharWorldHooks();
// Puts every operation back to the world map's and the system's.
void ResetCharWorldHooks();

// The world map's path search as the characters use it: at most uiCapacity points, and whether
// the point asked for itself is reached (not a free cell next to a blocked one).
bool FindWorldPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity,
                   NiPoint3* pkPoints, uint32_t& ruiCount, bool& rbReached);

// The calls the characters make.
namespace char_world
{
void RegisterSceneNode(NiNode* pkRoot);
void UnregisterSceneNode(NiNode* pkRoot);
bool GetGroundPoint(float fX, float fY, NiPoint3& rkPoint);
bool IsCellBlocked(float fX, float fY);
bool GetCamera(NiPoint3& rkPosition, float& rfLodFactor);
bool GetCameraAxis(NiPoint3& rkAxis);
bool FindPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity, NiPoint3* pkPoints,
              uint32_t& ruiCount, bool& rbReached);
// True when the current map's name is the text (the name compared over 12 bytes, zero padded).
bool IsCurrentMap(const char* pcName);
bool IsCameraShaking();
void ShakeCamera(const uint8_t* pucRow);
uint32_t Milliseconds();
int Random();
}  // namespace char_world

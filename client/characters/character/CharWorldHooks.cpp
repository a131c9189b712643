/*
 * Routes the character code's questions about the world through one replaceable table of
 * functions. The char_world functions look the table up on each call, run the hook if it is set
 * and otherwise give a neutral answer: false, nothing done, or the system's own clock and random
 * number. The table is built on first use with hooks that mostly ask the world map. It is handed
 * out by reference, so a replaced hook takes effect at the next call.
 */
#include "client/characters/character/CharWorldHooks.h"

#include "client/world/map/WorldMap.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstdlib>
#include <cstring>

// The result tells whether a way was found, while rbReached tells whether it ends at the point
// asked for: a blocked target can give true with rbReached false. The grid's changed flag is read
// after the search because it describes the search just made.
bool FindWorldPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity,
                   NiPoint3* pkPoints, uint32_t& ruiCount, bool& rbReached)
{
    PathGrid& kGrid = WorldMap::Get().GetPathGrid();
    if (!WorldMap::Get().FindPath(fStartX, fStartY, fTargetX, fTargetY, uiCapacity, pkPoints, ruiCount, rbReached))
        return false;
    // A search that had to move a blocked target to the nearest free cell found a way, but not to
    // the point asked for.
    rbReached = rbReached && !kGrid.WasTargetChanged();
    return true;
}

namespace
{
// The zone characters live in the world map's character layer, stand on its ground and are seen
// by its camera.
CharWorldHooks MakeWorldDefaults()
{
    CharWorldHooks kHooks;
    kHooks.kRegisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().AttachCharacter(pkRoot); };
    kHooks.kUnregisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().DetachCharacter(pkRoot); };
    kHooks.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        return WorldMap::Get().GetGroundPoint(fX, fY, rkPoint);
    };
    kHooks.kFindPath = &FindWorldPath;
    // Not blocked where the world has no block grid (no map loaded).
    kHooks.kIsCellBlocked = [](float fX, float fY) {
        WorldMap& rkWorld = WorldMap::Get();
        // The row count is tested first, so the map's own cell test runs only when there is a grid
        // to look in.
        return rkWorld.GetPathGrid().GetRows() != 0 && rkWorld.IsCellBlocked(fX, fY);
    };
    kHooks.kGetCamera = [](NiPoint3& rkPosition, float& rfLodFactor) {
        const NiCamera* pkCamera = WorldMap::Get().GetCamera();
        // Without a camera both outputs stay as the caller left them, so they may be used only
        // after a true result.
        if (!pkCamera)
            return false;
        rkPosition = pkCamera->GetWorldTranslate();
        rfLodFactor = pkCamera->GetLODAdjust();
        return true;
    };
    kHooks.kGetCameraAxis = [](NiPoint3& rkAxis) {
        const NiCamera* pkCamera = WorldMap::Get().GetCamera();
        if (!pkCamera)
            return false;
        rkAxis = pkCamera->GetWorldRotate().GetColumn(0);
        return true;
    };
    kHooks.kIsCameraShaking = [] { return WorldMap::Get().IsCameraShaking(); };
    kHooks.kShakeCamera = [](const uint8_t* pucRow) { WorldMap::Get().CameraShake(pucRow); };
    kHooks.kGetMapName = []() -> const char* {
        const char* pcName = WorldMap::Get().currentMapName;
        // An empty name becomes null, which IsCurrentMap takes as no map and answers with false.
        return pcName[0] != 0 ? pcName : nullptr;
    };
    kHooks.kGetMilliseconds = [] { return os::GetTickCount(); };
    kHooks.kRandom = [] { return std::rand(); };
    return kHooks;
}
}  // namespace

CharWorldHooks& GetCharWorldHooks()
{
    static CharWorldHooks s_kHooks = MakeWorldDefaults();
    return s_kHooks;
}

void ResetCharWorldHooks()
{
    // Assigns over the one shared table, so references taken earlier see the defaults too, and
    // every hook replaced since is lost.
    GetCharWorldHooks() = MakeWorldDefaults();
}

namespace char_world
{
void RegisterSceneNode(NiNode* pkRoot)
{
    if (GetCharWorldHooks().kRegisterCharSceneNode)
        GetCharWorldHooks().kRegisterCharSceneNode(pkRoot);
}

void UnregisterSceneNode(NiNode* pkRoot)
{
    if (GetCharWorldHooks().kUnregisterCharSceneNode)
        GetCharWorldHooks().kUnregisterCharSceneNode(pkRoot);
}

bool GetGroundPoint(float fX, float fY, NiPoint3& rkPoint)
{
    if (GetCharWorldHooks().kGetGroundPoint)
        return GetCharWorldHooks().kGetGroundPoint(fX, fY, rkPoint);
    return false;
}

bool FindPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity, NiPoint3* pkPoints,
              uint32_t& ruiCount, bool& rbReached)
{
    // Cleared before the hook is looked up, so that with no hook set the caller reads zero points
    // and not reached instead of its old values.
    ruiCount = 0;
    rbReached = false;
    if (GetCharWorldHooks().kFindPath)
        return GetCharWorldHooks().kFindPath(fStartX, fStartY, fTargetX, fTargetY, uiCapacity, pkPoints, ruiCount,
                                             rbReached);
    return false;
}

bool GetCamera(NiPoint3& rkPosition, float& rfLodFactor)
{
    if (GetCharWorldHooks().kGetCamera)
        return GetCharWorldHooks().kGetCamera(rkPosition, rfLodFactor);
    return false;
}

bool IsCellBlocked(float fX, float fY)
{
    if (GetCharWorldHooks().kIsCellBlocked)
        return GetCharWorldHooks().kIsCellBlocked(fX, fY);
    return false;
}

bool GetCameraAxis(NiPoint3& rkAxis)
{
    if (GetCharWorldHooks().kGetCameraAxis)
        return GetCharWorldHooks().kGetCameraAxis(rkAxis);
    return false;
}

bool IsCurrentMap(const char* pcName)
{
    const char* pcMap = nullptr;
    if (GetCharWorldHooks().kGetMapName)
        pcMap = GetCharWorldHooks().kGetMapName();
    if (pcMap == nullptr || pcName == nullptr)
        return false;
    // The zero fill lets whole fields be compared: "town" and "town2" differ at the fifth byte, 0
    // against '2'. Only the first 12 bytes count, so longer names that agree that far are equal.
    // Case matters.
    char acMap[12] = {}, acName[12] = {};
    // Fixed 12-byte fields, zero-padded (a name of 12 characters fills one without a terminator).
    std::memcpy(acMap, pcMap, strnlen(pcMap, sizeof(acMap)));
    std::memcpy(acName, pcName, strnlen(pcName, sizeof(acName)));
    return std::memcmp(acMap, acName, sizeof(acMap)) == 0;
}

bool IsCameraShaking()
{
    if (GetCharWorldHooks().kIsCameraShaking)
        return GetCharWorldHooks().kIsCameraShaking();
    return false;
}

void ShakeCamera(const uint8_t* pucRow)
{
    if (GetCharWorldHooks().kShakeCamera)
        GetCharWorldHooks().kShakeCamera(pucRow);
}

uint32_t Milliseconds()
{
    // The system tick count stands in for an empty hook, since a constant would make time stand
    // still for callers that measure intervals.
    return GetCharWorldHooks().kGetMilliseconds ? GetCharWorldHooks().kGetMilliseconds() : os::GetTickCount();
}

int Random()
{
    return GetCharWorldHooks().kRandom ? GetCharWorldHooks().kRandom() : std::rand();
}
}  // namespace char_world

#include "client/characters/character/CharWorldHooks.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstdlib>
#include <cstring>

namespace
{
CharWorldHooks MakeDefaults()
{
    CharWorldHooks kHooks;
    kHooks.kGetMilliseconds = [] { return os::GetTickCount(); };
    kHooks.kRandom = [] { return std::rand(); };
    return kHooks;
}
}  // namespace

CharWorldHooks& GetCharWorldHooks()
{
    static CharWorldHooks s_kHooks = MakeDefaults();
    return s_kHooks;
}

void ResetCharWorldHooks()
{
    GetCharWorldHooks() = MakeDefaults();
}

namespace char_world
{
void RegisterSceneNode(NiNode* pkRoot)
{
    if (GetCharWorldHooks().kRegisterCharSceneNode)
        GetCharWorldHooks().kRegisterCharSceneNode(pkRoot);
    else
        ReportSeam("world map character scene registration");
}

void UnregisterSceneNode(NiNode* pkRoot)
{
    if (GetCharWorldHooks().kUnregisterCharSceneNode)
        GetCharWorldHooks().kUnregisterCharSceneNode(pkRoot);
    else
        ReportSeam("world map character scene registration");
}

bool GetGroundPoint(float fX, float fY, NiPoint3& rkPoint)
{
    if (GetCharWorldHooks().kGetGroundPoint)
        return GetCharWorldHooks().kGetGroundPoint(fX, fY, rkPoint);
    ReportSeam("world map ground point");
    return false;
}

bool FindPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity, NiPoint3* pkPoints,
              uint32_t& ruiCount, bool& rbReached)
{
    ruiCount = 0;
    rbReached = false;
    if (GetCharWorldHooks().kFindPath)
        return GetCharWorldHooks().kFindPath(fStartX, fStartY, fTargetX, fTargetY, uiCapacity, pkPoints, ruiCount,
                                             rbReached);
    ReportSeam("world map path search");
    return false;
}

bool GetCamera(NiPoint3& rkPosition, float& rfLodFactor)
{
    if (GetCharWorldHooks().kGetCamera)
        return GetCharWorldHooks().kGetCamera(rkPosition, rfLodFactor);
    ReportSeam("world camera");
    return false;
}

bool IsCellBlocked(float fX, float fY)
{
    if (GetCharWorldHooks().kIsCellBlocked)
        return GetCharWorldHooks().kIsCellBlocked(fX, fY);
    ReportSeam("world map block grid");
    return false;
}

bool GetCameraAxis(NiPoint3& rkAxis)
{
    if (GetCharWorldHooks().kGetCameraAxis)
        return GetCharWorldHooks().kGetCameraAxis(rkAxis);
    ReportSeam("world camera axis");
    return false;
}

bool IsCurrentMap(const char* pcName)
{
    const char* pcMap = nullptr;
    if (GetCharWorldHooks().kGetMapName)
        pcMap = GetCharWorldHooks().kGetMapName();
    else
        ReportSeam("world map name");
    if (pcMap == nullptr || pcName == nullptr)
        return false;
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
    ReportSeam("world camera shake");
    return false;
}

void ShakeCamera(const uint8_t* pucRow)
{
    if (GetCharWorldHooks().kShakeCamera)
        GetCharWorldHooks().kShakeCamera(pucRow);
    else
        ReportSeam("world camera shake");
}

uint32_t Milliseconds()
{
    return GetCharWorldHooks().kGetMilliseconds ? GetCharWorldHooks().kGetMilliseconds() : os::GetTickCount();
}

int Random()
{
    return GetCharWorldHooks().kRandom ? GetCharWorldHooks().kRandom() : std::rand();
}
}  // namespace char_world

#include "client/world/light/SkyAnimation.h"

#include "client/app/net/LoginServerInfo.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/core/scene/nodes/NiAVObject.h"

#include <cmath>

SkyAnimation::SkyAnimation() = default;

SkyAnimation::~SkyAnimation() = default;

bool SkyAnimation::SetSceneRoot(NiAVObject* pkRoot)
{
    m_iLength = 0;
    m_spRoot = pkRoot;
    SceneControllerSet kControllers;
    kControllers.Collect(pkRoot);
    kControllers.Start(0.0f);
    // The end time is a float of the scene file; a value beyond the integer range keeps 0.
    const float fEnd = std::trunc(kControllers.endTime);
    if (std::isfinite(fEnd) && fEnd >= 0.0f && fEnd < 2147483647.0f)
        m_iLength = static_cast<int32_t>(fEnd);
    return true;
}

void SkyAnimation::Update(float fTime, bool bRawSeconds)
{
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    const float fGameTime = rkClock.UpdateGameTime(fTime);
    if (!m_spRoot)
        return;
    // The day length is kept above 0 by the clock, so the division is defined.
    const float fSkyTime =
        bRawSeconds ? fGameTime : fGameTime * static_cast<float>(m_iLength) / rkClock.GetDayLength();
    m_spRoot->Update(fSkyTime, true);
}

void SkyAnimation::Release()
{
    m_spRoot = nullptr;
    m_iLength = 0;
}

// Scene files that are loaded and then updated over time, with the animation, particle, portal
// and collision classes registered: every loaded scene object is updated at a rising series of
// times (up to the largest float), so controllers run on the values the file gave them. Checks:
// each update ends (the run's time-out catches one that does not); after the scene is dropped no
// engine object stays alive, loaded or refused.
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/collision/NiCollisionLibrary.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiTypeRecord.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "engine/particle/NiParticleLibrary.h"
#include "engine/particle/NiPortalLibrary.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    FUZZ_CHECK(AreMainLoadersRegistered());
    RegisterAnimationLoaders();
    RegisterParticleLoaders();
    InitPortalLibrary();
    InitCollisionLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 20)
        return 0;
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        NiObjectStream kStream;
        if (kStream.Load(pucData, static_cast<uint32_t>(uiSize)))
        {
            const float afTimes[] = {0.0f, 0.016f, 0.5f, 1.0f, 2.5f, 10.0f, 1000.0f, 1.0e7f, 3.4e38f, 0.25f};
            for (float fTime : afTimes)
            {
                for (uint32_t i = 0; i < kStream.GetObjectCount(); ++i)
                {
                    NiObject* pkObject = kStream.GetObjectAt(i);
                    if (IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject) &&
                        static_cast<NiAVObject*>(pkObject)->GetParent() == nullptr)
                        static_cast<NiAVObject*>(pkObject)->Update(fTime);
                }
            }
        }
    }
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiLiveBefore);
    return 0;
}

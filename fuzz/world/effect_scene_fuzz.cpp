// Effect scene files as the effect code reads them: the file's top-level objects gathered under
// one node, made into an effect with its weapon trails (the trail nodes' parameter lines, on/off
// keys and dummies) and camera-shake schedule, and a projectile trail of its "AfterImg000"; all
// started, moved and updated at rising times. Checks: every child effect is a weapon trail and
// keeps at most its ring of samples; after the effects and the scene are dropped no engine object
// stays alive.
#include "client/world/effect/AfterImgEff.h"
#include "client/world/effect/AfterImgShape.h"
#include "client/world/effect/Effect.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiTypeRecord.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    FUZZ_CHECK(AreMainLoadersRegistered());
    RegisterAnimationLoaders();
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
            NiRefPtr<NiNode> spScene(new NiNode());
            for (uint32_t i = 0; i < kStream.GetObjectCount(); ++i)
            {
                NiObject* pkObject = kStream.GetObjectAt(i);
                if (IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject) &&
                    static_cast<NiAVObject*>(pkObject)->GetParent() == nullptr)
                    spScene->AttachChild(static_cast<NiAVObject*>(pkObject));
            }
            spScene->Update(0.0f);
            NiRefPtr<Effect> spEffect(new Effect(spScene.get(), true, kNoCharHandle));
            NiRefPtr<AfterImgEff> spProjectileTrail = CreateProjectileTrail(spScene->FindObjectByName("AfterImg000"));
            spEffect->Start(0.0f);
            if (spProjectileTrail)
                spProjectileTrail->Start(0.0f);
            const float afTimes[] = {0.0f, 0.016f, 0.5f, 1.0f, 2.5f, 10.0f, 1000.0f, 1.0e7f, 3.4e38f};
            float fX = 0.0f;
            for (float fTime : afTimes)
            {
                fX = fX * 3.0f + 7.0f;
                spEffect->SetTranslate(NiPoint3(fX, 0.0f, 0.0f));
                spEffect->GetSceneRoot()->Update(fTime);
                spEffect->Update(fTime);
                if (spProjectileTrail)
                    spProjectileTrail->Update(fTime);
                (void)spEffect->IsFinished(fTime);
            }
            for (const NiRefPtr<Effect>& spChild : spEffect->GetChildEffects())
            {
                auto* pkTrail = static_cast<AfterImgEff*>(CastIfKindOf(&AfterImgEff::ms_kTypeRecord, spChild.get()));
                FUZZ_CHECK(pkTrail != nullptr);
                if (pkTrail->GetShape() != nullptr)
                    FUZZ_CHECK(pkTrail->GetShape()->GetSampleCount() <= pkTrail->GetShape()->GetCapacity());
            }
        }
    }
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiLiveBefore);
    return 0;
}

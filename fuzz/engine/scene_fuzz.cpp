// Scene files through the stream's memory load (with the animation and particle classes too when
// built as the particle scene target). A failed load leaves no engine object alive; a
// successful one saves, and what it saved reloads to an equal graph that saves to the same bytes.
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiTypeRecord.h"
#include "engine/core/system/DebugLineArray.h"
#include <string>
#include "engine/core/object/NiRefObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "fuzz/FuzzSupport.h"
#if MAROVA_FUZZ_PARTICLES
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/collision/NiCollisionLibrary.h"
#include "engine/particle/NiParticleLibrary.h"
#include "engine/particle/NiPortalLibrary.h"
#endif

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
std::vector<unsigned char> SaveTopObjects(NiObjectStream& kLoaded)
{
    NiObjectStream kOut;
    for (uint32_t i = 0; i < kLoaded.GetObjectCount(); ++i)
        kOut.InsertTopLevelObject(kLoaded.GetObjectAt(i));
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    const bool bSaved = kOut.Save(spBuffer, uiSize);
    kOut.RemoveAllTopLevelObjects();
    if (!bSaved)
        return {};
    return std::vector<unsigned char>(spBuffer.get(), spBuffer.get() + uiSize);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    FUZZ_CHECK(AreMainLoadersRegistered());
#if MAROVA_FUZZ_PARTICLES
    RegisterAnimationLoaders();
    RegisterParticleLoaders();
    InitPortalLibrary();
    InitCollisionLibrary();
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 20)
        return 0;
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        NiObjectStream kStream;
        const bool bLoaded = kStream.Load(pucData, uint32_t(uiSize));
        if (bLoaded)
        {
            const std::vector<unsigned char> kSaved = SaveTopObjects(kStream);
            FUZZ_CHECK(!kSaved.empty());
            NiObjectStream kReloaded;
            FUZZ_CHECK(kReloaded.Load(kSaved.data(), uint32_t(kSaved.size())));
            FUZZ_CHECK(kReloaded.GetObjectCount() == kStream.GetObjectCount());
            for (uint32_t i = 0; i < kStream.GetObjectCount(); ++i)
            {
                NiObject* pkFirst = kStream.GetObjectAt(i);
                NiObject* pkSecond = kReloaded.GetObjectAt(i);
                FUZZ_CHECK((pkFirst == nullptr) == (pkSecond == nullptr));
                // Floats that are not numbers compare unequal even to themselves; the saved
                // bytes below still have to match for such objects.
                if (pkFirst != nullptr && pkFirst->IsEqual(pkFirst) && !pkSecond->IsEqual(pkFirst))
                {
                    std::fprintf(stderr, "top object %u (%s) reloads unequal\n", i, pkFirst->GetTypeRecord()->GetName());
                    DebugLineArray kA, kB;
                    pkFirst->GetDebugLines(kA);
                    pkSecond->GetDebugLines(kB);
                    for (uint32_t l = 0; l < kA.GetSize() && l < kB.GetSize(); ++l)
                        if (std::string(kA.GetAt(l) ? kA.GetAt(l) : "") != std::string(kB.GetAt(l) ? kB.GetAt(l) : ""))
                            std::fprintf(stderr, "  %s | %s\n", kA.GetAt(l), kB.GetAt(l));
                    std::abort();
                }
            }
            FUZZ_CHECK(SaveTopObjects(kReloaded) == kSaved);
        }
    }
    if (NiRefObject::GetLiveObjectCount() > uiLiveBefore)
    {
        std::fprintf(stderr, "engine objects left alive: %u before, %u after\n", uiLiveBefore,
                     NiRefObject::GetLiveObjectCount());
        std::abort();
    }
    return 0;
}

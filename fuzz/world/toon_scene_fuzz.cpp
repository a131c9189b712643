// Scene files with the toon extra data and rooms (the zone files' classes) through the stream's
// memory load, then every loaded node through the room and portal builder as the world map runs
// it: a failed load leaves no engine object alive; a toon parameter object never carries a camera
// from a file; after the builder and the loaded graph are gone no engine object is left.
#include "client/world/portal/ScenePortalBuilder.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/NsPgToonRegister_v2.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "engine/particle/NiPortalLibrary.h"
#include "engine/particle/NiRoomGroup.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/OsServices.h"

#include <cstdint>

namespace
{
void CheckNoCamera(NiObjectNET* pkObject)
{
    for (uint32_t i = 0; pkObject && i < pkObject->GetExtraDataSize(); ++i)
        if (auto* pkToon = dynamic_cast<NsPgToonExtraData*>(pkObject->GetExtraDataAt(i)))
            FUZZ_CHECK(pkToon->m_pCamera == nullptr);
    if (auto* pkNode = dynamic_cast<NiNode*>(pkObject))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CheckNoCamera(pkNode->GetAt(i));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    FUZZ_CHECK(AreMainLoadersRegistered());
    InitPortalLibrary();
    // The registry registers the two toon extra-data loaders; it is kept for the run.
    static NiRefPtr<NsPgToonRegister_v2> s_spRegistry(new NsPgToonRegister_v2());
    // "Same Name Room is " boxes are answered at once.
    os::SetMessageBoxHook([](const char*, const char*, unsigned) { return 1; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 65536)
        return 0;
    const uint32_t uiBefore = NiRefObject::GetLiveObjectCount();
    {
        NiObjectStream kStream;
        if (!kStream.Load(pucData, static_cast<uint32_t>(uiSize)))
        {
            kStream.RemoveAllTopLevelObjects();
        }
        else
        {
            NiRefPtr<NiNode> spGround(new NiNode);
            ScenePortalBuilder kBuilder;
            kBuilder.CreateRoomGroup();
            for (uint32_t i = 0; i < kStream.GetObjectCount(); ++i)
            {
                auto* pkRoot = dynamic_cast<NiNode*>(kStream.GetObjectAt(i));
                if (!pkRoot)
                    continue;
                CheckNoCamera(pkRoot);
                if (pkRoot->GetParent())
                    continue;
                spGround->AttachChild(pkRoot);
                pkRoot->Update(0.0f, true);
                kBuilder.Build(pkRoot);
            }
            spGround->AttachChild(kBuilder.GetRoomGroup());
            spGround->Update(0.0f, true);
            kStream.RemoveAllTopLevelObjects();
        }
    }
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiBefore);
    return 0;
}

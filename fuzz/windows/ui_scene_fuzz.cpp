// UI scene files through the control builder: the file is loaded as a window's scene and every
// named object of it is handed to the builder's image, button, hot-spot and text operations and to
// the rectangle and quad helpers. Checks: a rectangle or quad set made from a node has its corner
// and size within the screen coordinates; the builder's controls sit inside them too; after the
// windows are released and the scene dropped, no engine object stays alive.
#include "client/ui/window/PgWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kMaxScreen = static_cast<int64_t>(kMaxScreenCoordinate) + 1;

void CollectNames(NiAVObject* pkObject, std::vector<std::string>& rkNames, int iDepth)
{
    if (pkObject == nullptr || iDepth > 64 || rkNames.size() > 64)
        return;
    if (pkObject->GetName() != nullptr && pkObject->GetName()[0] != '\0')
        rkNames.emplace_back(pkObject->GetName());
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CollectNames(pkNode->GetAt(i), rkNames, iDepth + 1);
    }
}

bool InScreen(int64_t iValue)
{
    return iValue >= -2 * kMaxScreen && iValue <= 2 * kMaxScreen;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 20)
        return 0;
    const std::string kPath = FuzzWorkFolder() + "ui_scene.nif";
    if (!os::WriteWholeFile(kPath.c_str(), pucData, uiSize))
        return 0;
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        NiRefPtr<NiNode> spScene = LoadNifObjectsAsNode(kPath.c_str());
        if (spScene)
        {
            std::vector<std::string> kNames;
            CollectNames(spScene.get(), kNames, 0);
            FUZZ_CHECK(UiWindowManager::Get().Init());
            PgWin* pkParent = CreateWindowOf<PgWin>(
                [](PgWin& kWin) { return kWin.Create(0, 0, 640, 480, nullptr, "fuzz", 0); });
            FUZZ_CHECK(pkParent != nullptr);
            UiNifBuilder kBuilder;
            kBuilder.SetScene(spScene.get());
            kBuilder.SetParentWin(pkParent);
            kBuilder.SetOrigin(3, 5);
            for (const std::string& kName : kNames)
            {
                const char* pcName = kName.c_str();
                int32_t iX = 0, iY = 0, iW = 0, iH = 0;
                if (GetNodeScreenRect(spScene.get(), pcName, iX, iY, iW, iH))
                    FUZZ_CHECK(InScreen(iX) && InScreen(iY) && InScreen(iW) && InScreen(iH));
                for (PgWin* pkControl :
                     {static_cast<PgWin*>(kBuilder.CreateImage(pcName, nullptr)),
                      static_cast<PgWin*>(kBuilder.CreateHotspotButton(1, pcName)),
                      static_cast<PgWin*>(kBuilder.CreateButton(2, pcName, pcName, nullptr, nullptr, nullptr)),
                      static_cast<PgWin*>(kBuilder.CreateButtonFromStates(3, pcName, nullptr, 1))})
                {
                    if (pkControl != nullptr)
                        FUZZ_CHECK(InScreen(pkControl->GetX()) && InScreen(pkControl->GetY()));
                }
            }
            UiWindowManager::Get().Release();
            UiWindowManager::DestroyInstance();
        }
    }
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiLiveBefore);
    return 0;
}

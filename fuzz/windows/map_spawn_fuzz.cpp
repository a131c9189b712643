// Spawn lists of the zone server through the mini map's NPC icons and its full map's NPC markers:
// both are built from the sample scenes (kept in memory), the input's first byte picks which of 16 handles exist as NPCs
// (bits 0-3 of each handle's view kind come from the following bytes), and the rest is the spawn
// list as received, passed twice. Checks: no more icons than whole 64-byte entries the list holds
// (and than distinct known NPC handles), on either map; a second pass adds nothing (the full map
// replaces flags and warps, keeping the count); clearing unregisters every icon and marker.
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/map/FullMapLink.h"
#include "client/windows/map/FullMapWin.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace
{
NiRefPtr<NiNode> LoadScene(const char* pcFile)
{
    UiSceneWriter kScene;
    if (std::string(pcFile) == "Game\\Minimap.nif")
        AddMiniMapSceneNodes(kScene);
    else if (std::string(pcFile) == "Game\\MinimapFull.nif")
        AddFullMapSceneNodes(kScene);
    else
        return nullptr;
    return NiRefPtr<NiNode>(kScene.GetRoot());
}

// No area texture (22): the full map then makes none of its 200 quest area pictures, which the
// spawn lists never reach and which would slow every run.
NiTexture* Texture(uint32_t uiIndex)
{
    if (uiIndex == 22)
        return nullptr;
    static NiRefPtr<NiSourceTexture> s_spTexture = [] {
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(4, 4, PixelFormatDesc::RGBA32));
        return NiSourceTexture::CreateFromPixelData(spPixels.get());
    }();
    return s_spTexture.get();
}

class FuzzMapOwner : public MiniMapOwner
{
public:
    bool FindCharacter(uint16_t usHandle, MapCharacter& rkOut) override
    {
        if (usHandle >= 16 || (m_uiKnown & (1u << usHandle)) == 0)
            return false;
        rkOut.bShown = true;
        rkOut.bIsNpc = true;
        rkOut.bHasViewRow = (m_auiKinds[usHandle] & 1) != 0;
        rkOut.uiViewKind = m_auiKinds[usHandle] * 3 % 24;
        rkOut.bViewKind5 = rkOut.uiViewKind == 5;
        return true;
    }
    bool FindCharacterByName16(const char*, MapCharacter&) override { return false; }
    bool GetMainCharacter(MapCharacter& rkOut) override
    {
        rkOut.fX = rkOut.fY = 12800.0f;
        return true;
    }
    bool ReadPartyMember(const void*, MapPartyMember&) override { return false; }
    uint32_t GetMainCharGuildId() override { return 0; }
    bool GetGuildTournamentSides(uint32_t&, uint32_t&) override { return false; }
    bool GetGuildTournamentEntryValue(uint8_t&) override { return false; }
    std::string GetCurrentMapTitle() override { return ""; }
    bool GetCurrentMapView(bool&, bool&) override { return false; }
    void OpenKingdomQuestWin() override {}
    void TogglePartyMatchingWin() override {}
    void SendRequest(const WindowRequest&) override {}

    uint32_t m_uiKnown = 0;
    uint32_t m_auiKinds[16] = {};
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    SetUiSceneHooks(nullptr, nullptr, &LoadScene, &Texture);
    SetFullMapFactory(&MakeFullMapOfMiniMap);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 3 || uiSize > 1u << 16)
        return 0;
    FUZZ_CHECK(UiWindowManager::Get().Init());
    FuzzMapOwner kGame;
    kGame.m_uiKnown = static_cast<uint32_t>(pucData[0]) | (static_cast<uint32_t>(pucData[1]) << 8);
    for (uint32_t i = 0; i < 16; ++i)
        kGame.m_auiKinds[i] = pucData[(2 + i) % uiSize];
    MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &kGame);
    FUZZ_CHECK(pkWin != nullptr);
    auto* pkFull = static_cast<FullMapWin*>(pkWin->GetFullMap());
    FUZZ_CHECK(pkFull != nullptr);
    pkWin->SetMapScale(1.0f);
    pkWin->SetMapBounds(0, 0, 511, 511);
    const size_t uiLiveBefore = UiWindowManager::Get().GetLiveCount();

    const std::span<const uint8_t> kList(pucData + 2, uiSize - 2);
    pkWin->AddNpcIcons(kList);
    const size_t uiEntries = (kList.size() - 1) / MiniMapWin::kSpawnEntryBytes;
    const size_t uiIcons = pkWin->GetNpcIcons().size();
    FUZZ_CHECK(uiIcons <= std::min<size_t>(uiEntries, kList[0]));
    FUZZ_CHECK(uiIcons <= 16);
    const size_t uiMarkers = pkFull->GetNpcMarkers().size();
    FUZZ_CHECK(uiMarkers <= std::min<size_t>(uiEntries, kList[0]));
    FUZZ_CHECK(uiMarkers <= 16);
    pkWin->AddNpcIcons(kList);
    FUZZ_CHECK(pkWin->GetNpcIcons().size() == uiIcons);
    FUZZ_CHECK(pkFull->GetNpcMarkers().size() == uiMarkers);
    pkWin->Update(1.0f);
    pkWin->ClearNpcIcons();
    FUZZ_CHECK(pkWin->GetNpcIcons().empty());
    FUZZ_CHECK(pkFull->GetNpcMarkers().empty());
    FUZZ_CHECK(UiWindowManager::Get().GetLiveCount() == uiLiveBefore);

    UiWindowManager::Get().DestroyWindow(pkWin);
    UiWindowManager::Get().Release();
    return 0;
}

/*
 * Supplies portrait textures: players are rendered from a temporary Char seen through a camera in
 * its own model, mobs are loaded from picture files. One shared PortraitCaches keeps the results,
 * players under a key packed from their looks, mobs by id, and the main character in a separate
 * slot with its own key and a larger size exponent. When no texture can be had, a shared blank one
 * is returned instead. Callers get plain pointers whose textures the caches hold, so
 * ReleaseCharModelCache must not run while such a pointer is still in use.
 */
#include "client/characters/portraits/CharPortraits.h"

#include "client/app/helpers/RenderToTexture.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/model/CharShading.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/toon/ToonShading.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kAbStateKindOwnPortrait = 372;
// The picture's file name fills bytes 134 to 165 of a mob's row.
constexpr size_t kMobPortraitNameOffset = 134;
constexpr size_t kMobPortraitNameSize = 32;

struct PortraitCaches
{
    // An entry may hold null after a failed render; GetPlayerPortrait then tries again.
    std::map<uint32_t, std::unique_ptr<RenderToTexture>> kPlayers;
    // Plain pointers for the lookup; the references that keep these textures alive are in
    // kMobRefs.
    std::map<uint16_t, NiTexture*> kMobs;
    std::list<NiRefPtr<NiTexture>> kMobRefs;
    std::unique_ptr<RenderToTexture> spOwn;
    // Wider than the 32-bit keys, so that -1 can mean "nothing rendered" without matching a real
    // key.
    int64_t iOwnKey = -1;
    // Set once the own portrait has been rendered anew for the current spell of the state, so that
    // it is not rendered on each call.
    bool bOwnStateShown = false;
    NiRefPtr<NiSourceTexture> spBlank;
};

PortraitCaches& PortraitCachesOf()
{
    static PortraitCaches s_kCaches;
    return s_kCaches;
}

// The model group of the shape byte's low bits: the class groups of the previews.
uint8_t PortraitModelGroup(uint8_t ucClass)
{
    switch (ucClass)
    {
    case 1: case 3: case 5: case 8: case 10: case 11: return 1;
    case 15: case 17: case 19: return 2;
    case 22: case 24: case 26: return 3;
    default: return 0;
    }
}

// The FaceInfo byte pair of a class line and gender; -1 for lines without one.
int32_t PortraitFacePairOffset(int32_t iClassLine, uint8_t ucGenderBit)
{
    const int32_t iMale = ucGenderBit != 0 ? 0 : 2;
    switch (iClassLine)
    {
    case 1: return 34 + iMale;
    case 8: return 38 + iMale;
    case 15: return 42 + iMale;
    case 22: return 46 + iMale;
    default: return -1;
    }
}

NiColorRGBA PortraitBackgroundOf(uint8_t ucClass)
{
    switch (GetCharClassLine(ucClass))
    {
    case 1: return NiColorRGBA(1.0f, 188.0f / 255.0f, 137.0f / 255.0f, 1.0f);
    case 8: return NiColorRGBA(0.0f, 1.0f, 248.0f / 255.0f, 1.0f);
    case 15: return NiColorRGBA(0.0f, 1.0f, 189.0f / 255.0f, 1.0f);
    case 22: return NiColorRGBA(1.0f, 137.0f / 255.0f, 247.0f / 255.0f, 1.0f);
    default: return NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// The face number is the first byte of the matching FaceInfo row, or 0 when the model's face and
// face texture match no row.
uint8_t PortraitFaceNumberOf(const Char& kChar)
{
    const CharModel& kModel = kChar.GetModel();
    const uint8_t* pucRow = FindFaceInfoRow(GetCharClassLine(kModel.GetClassId()), kModel.GetGender() & 1,
                                            kModel.GetFaceId(), kModel.GetFaceTextureId());
    return pucRow != nullptr ? pucRow[0] : 0;
}

NiTexture* PortraitTextureOf(const RenderToTexture* pkTarget)
{
    NiTexture* pkTexture = pkTarget != nullptr ? pkTarget->GetTexture() : nullptr;
    return pkTexture != nullptr ? pkTexture : GetBlankPortraitTexture();
}

// Null when the file is absent, which lets GetMobPortrait try the next extension.
NiRefPtr<NiTexture> ReadMobPortraitPicture(const std::string& kName, const char* pcExtension)
{
    const std::string kFile = "game\\MobPortrait\\" + kName + pcExtension;
    const char* pcPath = MakePath(GetResMenuPath(), kFile.c_str());
    if (pcPath == nullptr || pcPath[0] == '\0' || !os::FileExists(pcPath))
        return nullptr;
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile(pcPath);
    return NiRefPtr<NiTexture>(spTexture.get());
}
}  // namespace

PortraitHooks& GetPortraitHooks()
{
    static PortraitHooks s_kHooks;
    return s_kHooks;
}

uint32_t MakePortraitKey(uint8_t ucClassLine, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair, uint8_t ucHairColour)
{
    return (static_cast<uint32_t>(ucClassLine) % 64u) | (static_cast<uint32_t>(ucGender & 1u) << 6) |
           (static_cast<uint32_t>(ucFace) << 7) | (static_cast<uint32_t>(ucHair) << 15) |
           (static_cast<uint32_t>(ucHairColour) << 23);
}

// Searches row by row and returns the first whose byte pair for this line and gender equals the
// two values. Rows too short for the pair are passed over. The result points into the table and is
// not the caller's to free.
const uint8_t* FindFaceInfoRow(int32_t iClassLine, uint8_t ucGenderBit, uint8_t ucFirst, uint8_t ucSecond)
{
    const int32_t iOffset = PortraitFacePairOffset(iClassLine, ucGenderBit);
    const FaceInfoTable* pkTable = FaceInfoTable::GetInstance();
    if (iOffset < 0 || pkTable == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (!kRow.Seek(static_cast<size_t>(iOffset)))
            continue;
        const uint8_t ucA = kRow.U8();
        const uint8_t ucB = kRow.U8();
        if (kRow.Ok() && ucA == ucFirst && ucB == ucSecond)
            return pkTable->GetRow(i);
    }
    return nullptr;
}

uint32_t GetCharPortraitKey(const Char& kChar)
{
    const CharModel& kModel = kChar.GetModel();
    return MakePortraitKey(static_cast<uint8_t>(GetCharClassLine(kModel.GetClassId())), kModel.GetGender() & 1,
                           PortraitFaceNumberOf(kChar), kModel.GetHairId(), kModel.GetHairColor());
}

// The caller owns the returned character and must delete it; RenderCharPortrait does so through a
// unique_ptr. Null means that the model could not be set up or assembled.
Char* CreatePortraitChar(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair, uint8_t ucHairColour)
{
    PlayerSpawnRecord kRecord;
    kRecord.usHandle = static_cast<uint16_t>(std::rand() & 0xFFFF);
    kRecord.ucActMode = 1;
    kRecord.ucClass = ucClass;
    // Packs the gender into bit 7, the class into bits 2 to 6 and the model group into bits 0 and
    // 1: class 8 with gender 1 gives 0x80 + 0x20 + 1 = 0xA1.
    kRecord.aucAppearance[0] =
        static_cast<uint8_t>(((ucClass & 0x1F) << 2) | ((ucGender & 1) << 7) | (PortraitModelGroup(ucClass) & 3));
    kRecord.aucAppearance[1] = ucHair;
    kRecord.aucAppearance[2] = ucHairColour;
    kRecord.aucAppearance[3] = ucFace;
    // Nothing worn: every equipment id empty.
    std::memset(kRecord.aucAppearance + 4, 0xFF, 40);

    auto* pkChar = new Char();
    const Char* pkMain = g_PKMAINCHAR;
    const bool bInit = pkMain != nullptr && pkMain->IsMetamorphosed()
                           ? pkChar->InitFromMobId(pkMain->GetModel().GetMobId(), kRecord.usHandle)
                           : pkChar->InitFromSpawnRecord(kRecord);
    if (!bInit || !pkChar->AssembleModel(true, 0))
    {
        delete pkChar;
        return nullptr;
    }
    if (NiNode* pkRoot = pkChar->GetRoot())
    {
        RebuildSkinPartitions(pkRoot, 4);
        // The outline registry, when the world has one, takes the portrait's geometry too.
        std::vector<NiRefPtr<NiGeometry>> kGeometry;
        CollectGeometry(pkRoot, kGeometry);
        for (const NiRefPtr<NiGeometry>& spGeometry : kGeometry)
            ApplyToonShading(spGeometry.get());
    }
    pkChar->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, -1.0f, 0.0f));
    // The idle action is chosen before the zero-length update, so that the update works on that
    // action and not on an earlier one.
    pkChar->ReturnToIdle();
    pkChar->UpdateAction(0.0f);
    return pkChar;
}

// Null only without a renderer or a target. When the class has no line or the character cannot be
// built, the target comes back without having been rendered, and callers treat it as a finished
// result.
std::unique_ptr<RenderToTexture> RenderCharPortrait(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair,
                                                    uint8_t ucHairColour, uint32_t uiSizeExponent)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return nullptr;
    std::unique_ptr<RenderToTexture> spTarget = RenderToTexture::Create(pkRenderer, uiSizeExponent);
    if (!spTarget)
        return nullptr;
    // The status window asks for the own portrait when it is built, before the server has told
    // the character's class: a class without a line shows the empty picture until it is known.
    if (GetClassLineName(ucClass)[0] == '\0')
        return spTarget;
    std::unique_ptr<Char> spChar(CreatePortraitChar(ucClass, ucGender, ucFace, ucHair, ucHairColour));
    if (!spChar || spChar->GetRoot() == nullptr)
        return spTarget;
    spTarget->SetBackground(PortraitBackgroundOf(ucClass));
    NiNode* pkRoot = spChar->GetRoot();
    const auto& kPick = GetPortraitHooks().kPickView;
    // Without a hook one of three views is drawn at random, so the node name runs from "Haduri01"
    // to "Haduri03". Looks rendered twice may therefore be seen from different sides.
    const int32_t iView = kPick ? kPick() : (std::rand() % 3) + 1;
    char acView[16];
    std::snprintf(acView, sizeof(acView), "Haduri%02d", static_cast<int>(iView));
    // If the model lacks the view node or a camera under it, SetCamera is not called and the
    // target keeps the camera it has.
    NiCamera* pkCamera = nullptr;
    if (NiAVObject* pkView = pkRoot->FindObjectByName(acView))
        if (FindFirstCamera(pkView, pkCamera) && pkCamera != nullptr)
            spTarget->SetCamera(pkCamera);
    if (NiAVObject* pkLights = pkRoot->FindObjectByName("Haduri Light"))
        SetLightsSwitch(pkLights, 1);
    // The figure was assembled outside a running scene, so its properties, effects and world
    // transforms must be brought up to date before Render, and after the lights are switched on.
    pkRoot->UpdateProperties();
    pkRoot->UpdateEffects();
    pkRoot->Update(0.0f, true);
    pkRoot->SetAppCulled(false);
    spTarget->SetScene(pkRoot);
    spTarget->Render();
    return spTarget;
}

NiTexture* GetPlayerPortrait(uint8_t ucClassLine, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair, uint8_t ucHairColour)
{
    const uint32_t uiKey = MakePortraitKey(ucClassLine, ucGender, ucFace, ucHair, ucHairColour);
    // The lookup creates an empty entry when the key is new. The reference stays valid during the
    // render, because a std::map does not move its entries.
    std::unique_ptr<RenderToTexture>& rspEntry = PortraitCachesOf().kPlayers[uiKey];
    if (rspEntry)
        return PortraitTextureOf(rspEntry.get());
    rspEntry = RenderCharPortrait(ucClassLine, ucGender, ucFace, ucHair, ucHairColour, 6);
    return PortraitTextureOf(rspEntry.get());
}

NiTexture* GetMobPortrait(uint16_t usMobId)
{
    PortraitCaches& rkCaches = PortraitCachesOf();
    auto kFound = rkCaches.kMobs.find(usMobId);
    if (kFound != rkCaches.kMobs.end() && kFound->second != nullptr)
        return kFound->second;
    NiRefPtr<NiTexture> spTexture;
    const MobViewInfoTable* pkTable = MobViewInfoTable::GetInstance();
    ByteReader kRow = pkTable != nullptr ? pkTable->GetReaderById(usMobId) : ByteReader();
    std::string kName;
    if (kRow.Seek(kMobPortraitNameOffset))
        kName = kRow.FieldText(kMobPortraitNameSize);
    // A name that would lead out of the portrait folder is not read.
    if (!kName.empty() && !NameLeavesFolder(kName.c_str()))
    {
        // A .png is preferred; the .tga is looked for only when that gives no texture.
        spTexture = ReadMobPortraitPicture(kName, ".png");
        if (!spTexture)
            spTexture = ReadMobPortraitPicture(kName, ".tga");
    }
    // The blank is stored like a real picture, so a mob without a file is not searched for on disk
    // again until the caches are released.
    if (!spTexture)
        spTexture = GetBlankPortraitTexture();
    // This reference keeps the texture alive once spTexture goes out of scope; the map entry below
    // holds none.
    rkCaches.kMobRefs.push_back(spTexture);
    rkCaches.kMobs[usMobId] = spTexture.get();
    return spTexture.get();
}

NiTexture* GetCharPortrait(const Char& kChar)
{
    if (kChar.IsMetamorphosed())
        return GetMobPortrait(kChar.GetModel().GetMobId());
    const CharModel& kModel = kChar.GetModel();
    return GetPlayerPortrait(static_cast<uint8_t>(GetCharClassLine(kModel.GetClassId())), kModel.GetGender() & 1,
                             PortraitFaceNumberOf(kChar), kModel.GetHairId(), kModel.GetHairColor());
}

// Renders when the key changes and once more when the state of kAbStateKindOwnPortrait is first
// seen; otherwise the kept picture is returned.
NiTexture* GetOwnPortrait(const Char& kMainChar)
{
    PortraitCaches& rkCaches = PortraitCachesOf();
    const CharModel& kModel = kMainChar.GetModel();
    const uint32_t uiKey = GetCharPortraitKey(kMainChar);
    auto Render = [&] {
        rkCaches.spOwn = RenderCharPortrait(static_cast<uint8_t>(GetCharClassLine(kModel.GetClassId())),
                                            kModel.GetGender() & 1, PortraitFaceNumberOf(kMainChar), kModel.GetHairId(),
                                            kModel.GetHairColor(), 7);
        // The key is stored even if the render gave nothing, so unchanged looks then show the
        // blank instead of being rendered on each call.
        rkCaches.iOwnKey = uiKey;
    };
    if (static_cast<int64_t>(uiKey) != rkCaches.iOwnKey)
    {
        rkCaches.spOwn.reset();
        Render();
        return PortraitTextureOf(rkCaches.spOwn.get());
    }
    if (!kMainChar.HasAbStateOfKind(kAbStateKindOwnPortrait))
    {
        // Clearing the flag makes the next appearance of the state render again.
        rkCaches.bOwnStateShown = false;
        return PortraitTextureOf(rkCaches.spOwn.get());
    }
    if (rkCaches.bOwnStateShown)
        return PortraitTextureOf(rkCaches.spOwn.get());
    rkCaches.spOwn.reset();
    Render();
    if (!rkCaches.spOwn || rkCaches.spOwn->GetTexture() == nullptr)
        return GetBlankPortraitTexture();
    // Set only after a texture exists, so a failed render is tried again on the next call while
    // the state lasts.
    rkCaches.bOwnStateShown = true;
    return rkCaches.spOwn->GetTexture();
}

// The caches remain usable: pictures are made again on demand, and the key of -1 makes the next
// GetOwnPortrait render. Textures handed out earlier lose the references held here.
void ReleaseCharModelCache()
{
    PortraitCaches& rkCaches = PortraitCachesOf();
    rkCaches.spBlank = nullptr;
    rkCaches.spOwn.reset();
    rkCaches.iOwnKey = -1;
    rkCaches.bOwnStateShown = false;
    rkCaches.kPlayers.clear();
    rkCaches.kMobs.clear();
    rkCaches.kMobRefs.clear();
}

// Created on first use as opaque black and shared by the portraits that have no picture of their
// own.
NiSourceTexture* GetBlankPortraitTexture()
{
    PortraitCaches& rkCaches = PortraitCachesOf();
    if (!rkCaches.spBlank)
        rkCaches.spBlank = CreateColorTexture(0, 0, 0, 255);
    return rkCaches.spBlank.get();
}

// Counts map entries, including those whose render failed.
size_t GetPlayerPortraitCount()
{
    return PortraitCachesOf().kPlayers.size();
}

// Mobs that were given the blank texture are counted too.
size_t GetMobPortraitCount()
{
    return PortraitCachesOf().kMobs.size();
}

// The value is -1 before the first own render and after a release.
int64_t GetOwnPortraitKey()
{
    return PortraitCachesOf().iOwnKey;
}

/*
 * Loads animated models for character bodies, mobs and rides on first request, keeps the originals
 * in maps and gives callers clones, so a caller's changes to its copy leave the original alone. An
 * animation request looks in its map first, then turns the id or class into a checked file path,
 * loads, adjusts the original, stores it and clones it. A failed load returns null and is not
 * stored, so the next request tries again. Body animations also fill a second map of single
 * sequences, keyed by the address of the cached director, which ties the lifetime of the two maps
 * together.
 */
#include "client/characters/model/CharResourceCache.h"

#include "client/app/helpers/LoadNifAsNode.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/model/CharSetParts.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Clones handed out keep their source's names.
template <class T>
NiRefPtr<T> CloneOf(T* pkSource)
{
    if (pkSource == nullptr)
        return nullptr;
    // The name mode is a static setting, so it is set before each clone instead of relying on what
    // other code left there. It is not put back afterwards. Lookups by name, such as
    // FindObjectByName, depend on the copied names.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiObject> spCopy = pkSource->Clone();
    // The downcast holds because a clone has the same dynamic type as its source.
    return NiRefPtr<T>(static_cast<T*>(spCopy.get()));
}

NiRefPtr<NiSequenceDirector> CloneDirector(NiSequenceDirector* pkSource)
{
    if (pkSource == nullptr)
        return nullptr;
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    return pkSource->Clone();
}

// Sets the texture pre-load switch for a scope.
class PreloadScope
{
public:
    // The old value is saved before the switch goes on, and the destructor restores it on every
    // way out of the scope, so nested scopes also unwind correctly. Copying is deleted because a
    // copy would restore the value a second time.
    PreloadScope() : m_bSaved(NiSourceTexture::GetUsePreloading()) { NiSourceTexture::SetUsePreloading(true); }
    ~PreloadScope() { NiSourceTexture::SetUsePreloading(m_bSaved); }
    PreloadScope(const PreloadScope&) = delete;
    PreloadScope& operator=(const PreloadScope&) = delete;

private:
    bool m_bSaved;
};

// The standard texture preferences of image files: default layout, default alpha, no mipmaps.
constexpr NiTextureFormatPrefs kImagePrefs{NiTextureFormatPrefs::PIX_DEFAULT, NiTextureFormatPrefs::ALPHA_DEFAULT,
                                           NiTextureFormatPrefs::MIP_NO};

// Null, an empty string and a lone "-" all mean that the model keeps the textures it came with.
bool IsNoTextureName(const char* pcName)
{
    return pcName == nullptr || pcName[0] == '\0' || std::strcmp(pcName, "-") == 0;
}

}  // namespace

CharResourceCache& CharResourceCache::Get()
{
    // Built on the first call and destroyed at program exit, where the destructor empties the
    // maps.
    static CharResourceCache s_kCache;
    return s_kCache;
}

CharResourceCache::~CharResourceCache()
{
    ReleaseAll();
}

NiRefPtr<NiNode> CharResourceCache::ReadModel(const char* pcPath)
{
    // The counter goes up before the read, so it counts attempts, including those that fail.
    ++m_uiFileReads;
    return LoadNifObjectsAsNode(pcPath);
}

NiRefPtr<NiTexture> CharResourceCache::ReadTexture(const char* pcPath)
{
    ++m_uiFileReads;
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    // Without a current image converter no texture can be read, and the caller gets null just as
    // for a missing path.
    if (pkConverter == nullptr || pcPath == nullptr || pcPath[0] == '\0')
        return nullptr;
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(pcPath, nullptr);
    if (!spPixels)
        return nullptr;
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromPixelData(spPixels.get(), kImagePrefs);
    return NiRefPtr<NiTexture>(spTexture.get());
}

void CharResourceCache::Clear()
{
    // The sequence map is keyed by raw director pointers that the body map owns. It is emptied
    // first so that no key outlives its director.
    m_kExtraSequences.clear();
    m_kBodyAnimations.clear();
}

void CharResourceCache::ReleaseAll()
{
    // Clear handles the two linked body maps in their required order; the rest follows here. The
    // cache stays usable afterwards and simply loads again on demand.
    Clear();
    m_kMobAnimations.clear();
    m_kRidingAnimations.clear();
    m_kSets.clear();
    m_kMiniHouseModels.clear();
    m_kQuestMarks.clear();
    m_kHairParts.clear();
    m_kFaceModels.clear();
    m_kItemPartModels.clear();
    m_kUpgradeEffects.clear();
    m_kFaceTextures.clear();
    m_kSetTextures.clear();
    m_kHairDetailTextures.clear();
    m_kPartModels.clear();
    m_kPartTextures.clear();
    m_kItemTextures.clear();
    m_kMiniHouseTextures.clear();
    m_kTextures.clear();
    m_spDamageShakeController = nullptr;
    m_spDamageShakeTarget = nullptr;
    m_kReportedFallbacks.clear();
    // The read count restarts with the empty cache, so it covers only the loads since the last
    // full release.
    m_uiFileReads = 0;
}

NiTransformController* CharResourceCache::GetDamageShakeController() const
{
    return m_spDamageShakeController.get();
}

NiNode* CharResourceCache::GetDamageShakeTarget() const
{
    return m_spDamageShakeTarget.get();
}

// The argument must be the cached original, as FindBodyAnimation returns it. A clone from
// GetBodyAnimation has another address and yields 0. Using find instead of the index operator
// keeps the query from adding an empty entry.
size_t CharResourceCache::GetExtraSequenceCount(const NiSequenceDirector* pkBody) const
{
    auto it = m_kExtraSequences.find(pkBody);
    return it == m_kExtraSequences.end() ? 0 : it->second.size();
}

// ---- Preloads ------------------------------------------------------------------------------

bool CharResourceCache::PreloadBaseModels()
{
    char acPath[kCharPathSize];
    if (!FormatResourcePath(acPath, "%sCharDamageShake.nif", GetCtrlResourceFolder()))
        return false;
    NiRefPtr<NiNode> spShake;
    ++m_uiFileReads;
    if (!LoadNifRoot(acPath, spShake) || !spShake)
        return false;
    NiTimeController* pkController = FindControllerDownFirstChild(spShake.get(), &NiTransformController::ms_kTypeRecord);
    if (pkController == nullptr)
        return false;
    m_spDamageShakeController = static_cast<NiTransformController*>(pkController);
    // Clears the bit of value 8 and sets the bit of value 1, leaving the others as they were:
    // flags of 12 become 4, then 5.
    m_spDamageShakeController->SetFlags(static_cast<uint16_t>((m_spDamageShakeController->GetFlags() & ~8u) | 1u));
    // The controller is moved from the node it was loaded with to an empty one. The member keeps
    // that node alive while the cache holds the controller.
    m_spDamageShakeTarget = new NiNode;
    m_spDamageShakeController->SetTarget(m_spDamageShakeTarget.get());

    static constexpr struct
    {
        int iLine;
        uint8_t ucGender;
    } s_akBodies[] = {{1, 1}, {1, 0}, {8, 1}, {8, 0}, {15, 1}, {15, 0}, {22, 1}, {22, 0}};
    // The first body that fails to load or bind ends the preload with false; bodies and sets
    // stored before it stay in the cache.
    for (const auto& kBody : s_akBodies)
    {
        NiRefPtr<NiSequenceDirector> spBody = GetBodyAnimation(uint8_t(kBody.iLine), kBody.ucGender, BODY_GAME);
        if (!spBody)
            return false;
        NiRefPtr<CharSetParts> spSet = new CharSetParts;
        // The set is bound to the scene of the clone that GetBodyAnimation returned, not to the
        // scene of the cached original.
        if (!spSet->Bind(spBody->GetSceneRoot()))
            return false;
        m_kSets[SetKey(kBody.iLine, kBody.ucGender, 0)] = spSet;
    }
    return true;
}

bool CharResourceCache::PreloadGameResources()
{
    // The same four class lines as in PreloadBaseModels. Results of the single preloads are not
    // checked, so this method returns true in every case.
    for (int iLine : {1, 8, 15, 22})
        PreloadSets(iLine);
    PreloadHairs();
    PreloadAllFaceTextures();
    GetMiniHouseModel(0);
    return true;
}

// ---- Animated models -----------------------------------------------------------------------

NiRefPtr<NiSequenceDirector> CharResourceCache::GetBodyAnimation(uint8_t ucClass, uint8_t ucGender, int32_t iKind)
{
    const int iLine = GetCharClassLine(ucClass);
    // The key is made from the class line and gender only, so classes of one line share a body.
    // The kind is not part of it: whichever kind was loaded first is returned for that line and
    // gender until Clear runs.
    const uint32_t uiKey = BodyKey(iLine, ucGender);
    auto it = m_kBodyAnimations.find(uiKey);
    if (it != m_kBodyAnimations.end())
        return CloneDirector(it->second.get());

    // A class without a line (0 while a character's class is not known yet) has no body: its
    // empty name would make a path of the gender suffix alone.
    const char* pcLine = GetClassLineName(ucClass);
    if (pcLine[0] == '\0' || !IsSafeResourceName(pcLine))
        return nullptr;
    const std::string kLine = pcLine;
    const char* pcSuffix = GenderSuffix(ucGender);
    char acPath[kCharPathSize];
    bool bPath = false;
    // With a line name of "Abc" and a suffix of "-x", the game path ends in "Abc-x\Abc-x.kfm",
    // while the two menu kinds have no folder per body and end in "Abc-x.kfm". An unknown kind
    // leaves bPath false and gives null.
    if (iKind == BODY_GAME)
        bPath = FormatResourcePath(acPath, "%s%s%s\\%s%s.kfm", GetCharResourceFolder(), kLine.c_str(), pcSuffix,
                                   kLine.c_str(), pcSuffix);
    else if (iKind == BODY_SELECT || iKind == BODY_CREATE)
        bPath = FormatResourcePath(acPath, "%s%s%s%s.kfm", GetMenuResourceFolder(),
                                   iKind == BODY_SELECT ? "CharSelect\\CharSelectAni\\" : "charcreate\\CharCreateAni\\",
                                   kLine.c_str(), pcSuffix);
    if (!bPath)
        return nullptr;

    NiRefPtr<NiSequenceDirector> spDirector;
    {
        PreloadScope kPreload;
        ++m_uiFileReads;
        spDirector = NiSequenceDirector::CreateFromKfm(acPath, false, iKind != BODY_GAME);
    }
    if (!spDirector)
        return nullptr;
    // Only game bodies get separate sequences. This runs before the scene root is used below,
    // because it also gives the director its model.
    if (iKind == BODY_GAME)
        LoadExtraSequences(spDirector.get(), iLine, ucGender);
    if (NiAVObject* pkRoot = spDirector->GetSceneRoot())
    {
        if (NiAVObject* pkLight = pkRoot->FindObjectByName("Haduri Light"))
            SetLightsSwitch(pkLight, 0);
        // The director is updated first so that the root's update works from the posed nodes.
        // Doing this and the light switch before storing means once per load, and clones start
        // from the result.
        spDirector->Update(0.0f);
        pkRoot->Update(0.0f, true);
    }
    m_kBodyAnimations[uiKey] = spDirector;
    return CloneDirector(spDirector.get());
}

void CharResourceCache::LoadExtraSequences(NiSequenceDirector* pkDirector, int iClassLine, uint8_t ucGender)
{
    // The entry is created before anything can fail, so a body whose model does not load has an
    // empty list. Clearing it drops leftovers should the address have been used before.
    auto& kSequences = m_kExtraSequences[pkDirector];
    kSequences.clear();
    NiKfmFile* pkKfm = pkDirector->GetKfmFile();
    const char* pcModel = pkKfm ? pkKfm->GetModelPath() : nullptr;
    if (pcModel == nullptr)
        return;
    ++m_uiFileReads;
    NiRefPtr<NiNode> spModel = LoadNifAsNode(pcModel);
    if (!spModel || !pkDirector->ChangeModelRoot(spModel.get()))
        return;
    const std::string kLine = GetClassLineName(uint8_t(iClassLine));
    const std::vector<int32_t> kIds = pkKfm->GetSequenceIds();
    // Runs one step past the id list on purpose: with three ids, i goes from 0 to 3, and the last
    // step handles kBuiltInSequenceId. A sequence that is missing or fails to load is skipped
    // without stopping the others.
    for (size_t i = 0; i <= kIds.size(); ++i)
    {
        const int32_t iId = i < kIds.size() ? kIds[i] : kBuiltInSequenceId;
        const NiKfmFile::Sequence* pkEntry = pkKfm->FindSequence(iId);
        // A negative index must be caught here, since the cast to uint32_t below would turn -1
        // into 4294967295.
        if (pkEntry == nullptr || pkEntry->m_iAnimIndex < 0)
            continue;
        const char* pcFile = pkEntry->m_spFileName.get();
        char acPath[kCharPathSize];
        if (!IsSafeResourceName(pcFile) ||
            !FormatResourcePath(acPath, "%s%s%s\\%s", GetCharResourceFolder(), kLine.c_str(), GenderSuffix(ucGender),
                                pcFile))
            continue;
        NiObjectStream kStream;
        ++m_uiFileReads;
        if (!kStream.LoadFile(acPath))
            continue;
        NiRefPtr<NiControllerSequence> spSequence =
            NiControllerSequence::CreateFromStream(kStream, uint32_t(pkEntry->m_iAnimIndex));
        if (!spSequence)
            continue;
        NiRefPtr<NiControllerSequence> spCopy = CloneOf(spSequence.get());
        if (!spCopy)
            continue;
        kSequences[iId] = spCopy;
        // Only the built-in sequence is also put into the director. It gets its own clone, so
        // playing it does not touch the copy kept in the map.
        if (i == kIds.size())
            pkDirector->ChangeSequence(iId, CloneOf(spCopy.get()).get());
    }
}

// Never loads anything. The returned pointer is the cached original, still owned by the map and
// valid only until Clear.
NiSequenceDirector* CharResourceCache::FindBodyAnimation(int iClassLine, uint8_t ucGender) const
{
    auto it = m_kBodyAnimations.find(BodyKey(iClassLine, ucGender));
    return it == m_kBodyAnimations.end() ? nullptr : it->second.get();
}

NiRefPtr<NiControllerSequence> CharResourceCache::GetExtraSequence(uint8_t ucClass, uint8_t ucGender,
                                                                  int32_t iSequenceId) const
{
    const NiSequenceDirector* pkBody = FindBodyAnimation(GetCharClassLine(ucClass), ucGender);
    // Looking up a null key is harmless, as find only compares the pointer; the null test follows
    // on the next line.
    auto it = m_kExtraSequences.find(pkBody);
    if (pkBody == nullptr || it == m_kExtraSequences.end())
        return nullptr;
    auto itSequence = it->second.find(iSequenceId);
    return itSequence == it->second.end() ? nullptr : CloneOf(itSequence->second.get());
}

NiRefPtr<NiSequenceDirector> CharResourceCache::LoadLookAnimation(const char* pcModel, const char* pcTexture)
{
    if (!IsSafeResourceName(pcModel))
        return nullptr;
    char acPath[kCharPathSize];
    if (!FormatResourcePath(acPath, "%s%s\\%s.kfm", GetCharResourceFolder(), pcModel, pcModel))
        return nullptr;
    // The texture is optional: a "-", a rejected name or a failed read leaves this null, and the
    // model is returned with its own textures.
    NiRefPtr<NiTexture> spTexture;
    char acTexture[kCharPathSize];
    if (!IsNoTextureName(pcTexture) && IsSafeResourceName(pcTexture) &&
        FormatResourcePath(acTexture, "%s%s\\%s.dds", GetCharResourceFolder(), pcModel, pcTexture))
        spTexture = ReadTexture(acTexture);
    NiRefPtr<NiSequenceDirector> spDirector;
    {
        PreloadScope kPreload;
        ++m_uiFileReads;
        spDirector = NiSequenceDirector::CreateFromKfm(acPath, false, true);
    }
    if (spDirector && spTexture)
        if (NiNode* pkRoot = AsNode(spDirector->GetSceneRoot()))
            ApplyBaseTextureBelow(pkRoot, spTexture.get());
    return spDirector;
}

NiRefPtr<NiSequenceDirector> CharResourceCache::GetMobAnimation(uint16_t usMobId)
{
    auto it = m_kMobAnimations.find(usMobId);
    if (it != m_kMobAnimations.end())
        return CloneDirector(it->second.get());
    CharMobLook kLook;
    if (!CharMobLook::FindView(usMobId, kLook))
        return nullptr;
    NiRefPtr<NiSequenceDirector> spDirector = LoadLookAnimation(kLook.acModel, kLook.acTexture);
    if (!spDirector)
        return nullptr;
    // Without a MobInfo row the model keeps its own scale.
    uint32_t uiScale = 0;
    // The table value is in thousandths, so 1500 gives 1.5. It is read as signed and its sign
    // dropped: 4294966296 is -1000 and gives 1.0. Scaling the original before it is stored passes
    // the scale on to its clones.
    if (CharMobLook::FindScale(usMobId, uiScale) && spDirector->GetSceneRoot() != nullptr)
        spDirector->GetSceneRoot()->SetScale(std::fabs(float(int32_t(uiScale)) * 0.001f));
    m_kMobAnimations[usMobId] = spDirector;
    return CloneDirector(spDirector.get());
}

// Works like GetMobAnimation, but from the riding table and without a scale step, so the model
// keeps the scale in its file.
NiRefPtr<NiSequenceDirector> CharResourceCache::GetRidingAnimation(uint16_t usRidingId)
{
    auto it = m_kRidingAnimations.find(usRidingId);
    if (it != m_kRidingAnimations.end())
        return CloneDirector(it->second.get());
    CharRidingLook kLook;
    if (!CharRidingLook::Find(usRidingId, kLook))
        return nullptr;
    NiRefPtr<NiSequenceDirector> spDirector = LoadLookAnimation(kLook.acModel, kLook.acTexture);
    if (!spDirector)
        return nullptr;
    m_kRidingAnimations[usRidingId] = spDirector;
    return CloneDirector(spDirector.get());
}

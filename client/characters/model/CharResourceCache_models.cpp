// The model and texture loaders of the character resource cache: sets, faces, hairs, named
// parts, items, hair details, upgrade effects, quest marks and mini-houses, and the in-game
// preloads.
#include "client/characters/model/CharResourceCache.h"

#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/model/CharSetParts.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableBytes.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiTexture.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

namespace
{
// Copies a stored model for the caller; the map keeps the original for later requests. A null
// source gives null.
NiRefPtr<NiNode> CloneNode(NiNode* pkSource)
{
    if (pkSource == nullptr)
        return nullptr;
    // The name mode is a setting of CloneSettings and not an argument of Clone, so it is set right
    // before each copy. COPY_EXACT carries names given before storing, such as "Hair" or "Face",
    // over to the clone unchanged.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiObject> spCopy = pkSource->Clone();
    // The cast is unchecked: it relies on the clone of an NiNode being an NiNode again.
    return NiRefPtr<NiNode>(static_cast<NiNode*>(spCopy.get()));
}

// A null pointer, an empty text and a lone "-" all count as no name. Callers test this before they
// build a texture path, so a part without a texture keeps what its model file gives it.
bool IsNoName(const char* pcName)
{
    return pcName == nullptr || pcName[0] == '\0' || std::strcmp(pcName, "-") == 0;
}

// Textures the subtree of the first filled child slot and stops there; later children keep what
// they have. A null model or texture does nothing, which lets callers pass in the result of a
// failed texture read.
void ApplyToFirstChild(NiNode* pkModel, NiTexture* pkTexture)
{
    if (pkModel == nullptr || pkTexture == nullptr)
        return;
    // GetArrayCount counts slots, and a slot may be empty, so null entries are skipped: with the
    // slots {null, A, B} only A is textured.
    for (uint32_t i = 0; i < pkModel->GetArrayCount(); ++i)
        if (NiAVObject* pkChild = pkModel->GetAt(i))
        {
            ApplyBaseTextureToSubtree(pkChild, pkTexture);
            return;
        }
}

// The line name of a class, refused (empty, false) when the table gives an unsafe name.
bool SafeLineName(uint8_t ucClass, std::string& rkName)
{
    rkName = GetClassLineName(ucClass);
    // An empty name passes: a class outside the lines, such as 6, has none, and the path then goes
    // on with the gender suffix. A name that is not empty has to pass the check because it becomes
    // part of a folder name.
    return rkName.empty() || IsSafeResourceName(rkName.c_str());
}
}  // namespace

// ---- Sets ----------------------------------------------------------------------------------

CharSetParts* CharResourceCache::GetSet(uint8_t ucClass, uint8_t ucGender, uint16_t usSet)
{
    const int iLine = GetCharClassLine(ucClass);
    // The key holds the line and not the class, so classes 1 to 5 share one entry: class 3, gender
    // 1 and set 10 give 0x0101000A.
    const uint32_t uiKey = SetKey(iLine, ucGender, usSet);
    auto it = m_kSets.find(uiKey);
    if (it != m_kSets.end())
        return it->second.get();
    std::string kLine;
    char acPath[kCharPathSize];
    if (!SafeLineName(ucClass, kLine) ||
        !FormatResourcePath(acPath, "%s%s%s\\set%03u.nif", GetCharResourceFolder(), kLine.c_str(),
                            GenderSuffix(ucGender), unsigned(usSet)))
        return nullptr;
    NiRefPtr<NiNode> spRoot = ReadModel(acPath);
    if (!spRoot)
        return nullptr;
    spRoot->SetName("CharSet");
    NiRefPtr<CharSetParts> spSet = new CharSetParts;
    spSet->Bind(spRoot.get());
    m_kSets[uiKey] = spSet;
    return spSet.get();
}

// Fills m_kSets ahead of use, so that GetSet finds its entry without a read. iClassLine goes into
// the key as it stands, while GetSet first reduces its class to a line, so it must be a line
// number (1, 8, 15 or 22) for the entries to be found. Missing files are passed over and do not
// change the result.
bool CharResourceCache::PreloadSets(int iClassLine)
{
    std::string kLine;
    if (!SafeLineName(uint8_t(iClassLine), kLine))
        return true;
    struct Range
    {
        uint8_t ucGender;
        uint16_t usFirst;
        uint16_t usLast;
    };
    // Both ends are inclusive. Gender 1 has 4 + 13 + 1 = 18 sets and gender 0 has 4 + 10 + 1 = 15,
    // so a call that finds none of them stored tries 33 files.
    static constexpr Range s_akRanges[] = {{1, 1, 4}, {0, 1, 4}, {1, 10, 22}, {0, 10, 19}, {1, 255, 255}, {0, 255, 255}};
    for (const Range& kRange : s_akRanges)
        for (uint32_t uiSet = kRange.usFirst; uiSet <= kRange.usLast; ++uiSet)
        {
            const uint32_t uiKey = SetKey(iClassLine, kRange.ucGender, uint16_t(uiSet));
            if (m_kSets.count(uiKey) != 0)
                continue;
            // Each gender's set comes from its own folder (male set 255 included).
            char acPath[kCharPathSize];
            if (!FormatResourcePath(acPath, "%s%s%s\\set%03u.nif", GetCharResourceFolder(), kLine.c_str(),
                                    GenderSuffix(kRange.ucGender), uiSet))
                continue;
            NiRefPtr<NiNode> spRoot = ReadModel(acPath);
            if (!spRoot)
                continue;
            spRoot->SetName("CharSet");
            NiRefPtr<CharSetParts> spSet = new CharSetParts;
            // A set whose Bind fails is not stored here, so a later request for it reads the file
            // again.
            if (spSet->Bind(spRoot.get()))
                m_kSets[uiKey] = spSet;
        }
    return true;
}

// Goes through the item view row, which is looked up on each call, hits included. The prefix of
// the texture name in that row decides both the folder and how widely the stored texture is
// shared.
NiTexture* CharResourceCache::GetSetTexture(uint8_t ucClass, uint8_t ucGender, uint16_t usItemViewId)
{
    CharItemView kView;
    if (!CharItemView::Find(usItemViewId, kView))
        return nullptr;
    char acPart[kCharPathSize];
    const int32_t iKind = BuildPartPath(acPart, false, kView.acTexture, ucGender, ucClass);
    if (iKind < 0)
        return nullptr;
    int iKeyClass = 0;
    uint8_t ucKeyGender = 0;
    AdjustKeyForPartKind(iKind, GetCharClassLine(ucClass), ucGender, iKeyClass, ucKeyGender);
    const uint32_t uiKey = SetKey(iKeyClass, ucKeyGender, usItemViewId);
    auto it = m_kSetTextures.find(uiKey);
    if (it != m_kSetTextures.end())
        return it->second.get();
    char acPath[kCharPathSize];
    if (!FormatResourcePath(acPath, "%s%s", GetCharResourceFolder(), acPart))
        return nullptr;
    NiRefPtr<NiTexture> spTexture = ReadTexture(acPath);
    if (!spTexture)
        return nullptr;
    spTexture->SetName("SetTexture");
    m_kSetTextures[uiKey] = spTexture;
    return spTexture.get();
}

// ---- Faces ---------------------------------------------------------------------------------

NiRefPtr<NiNode> CharResourceCache::GetFaceModel(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace)
{
    const int iLine = GetCharClassLine(ucClass);
    const uint32_t uiKey = SetKey(iLine, ucGender, ucFace);
    auto it = m_kFaceModels.find(uiKey);
    if (it != m_kFaceModels.end())
        return CloneNode(it->second.get());
    std::string kLine;
    char acPath[kCharPathSize];
    if (!SafeLineName(ucClass, kLine) ||
        !FormatResourcePath(acPath, "%s%s%s\\Face%03u.nif", GetCharResourceFolder(), kLine.c_str(),
                            GenderSuffix(ucGender), unsigned(ucFace)))
        return nullptr;
    NiRefPtr<NiNode> spModel = ReadModel(acPath);
    if (!spModel)
        return nullptr;
    // Named before it is stored, so that the clones carry the name as well.
    spModel->SetName("Face");
    m_kFaceModels[uiKey] = spModel;
    return CloneNode(spModel.get());
}

NiTexture* CharResourceCache::GetFaceTexture(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace)
{
    const int iLine = GetCharClassLine(ucClass);
    const uint32_t uiKey = SetKey(iLine, ucGender, ucFace);
    auto it = m_kFaceTextures.find(uiKey);
    if (it != m_kFaceTextures.end())
        return it->second.get();
    std::string kLine;
    char acPath[kCharPathSize];
    const char* pcSuffix = GenderSuffix(ucGender);
    // Line name and suffix occur twice, as the folder and as the start of the file name. With the
    // line name "X", the suffix "_s" and face 3, the path below the character folder is
    // X_s\X_s-face003.dds.
    if (!SafeLineName(ucClass, kLine) ||
        !FormatResourcePath(acPath, "%s%s%s\\%s%s-face%03u.dds", GetCharResourceFolder(), kLine.c_str(), pcSuffix,
                            kLine.c_str(), pcSuffix, unsigned(ucFace)))
        return nullptr;
    NiRefPtr<NiTexture> spTexture = ReadTexture(acPath);
    if (!spTexture)
        return nullptr;
    spTexture->SetName("FaceTexture");
    m_kFaceTextures[uiKey] = spTexture;
    return spTexture.get();
}

// Requests faces 0 to 15 for gender 1 and then for gender 0, 32 calls in all, only for what
// GetFaceTexture stores. A number without a file is passed over.
bool CharResourceCache::PreloadFaceTextures(int iClassLine)
{
    for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
        for (uint8_t ucFace = 0; ucFace < 16; ++ucFace)
            GetFaceTexture(uint8_t(iClassLine), ucGender, ucFace);
    return true;
}

bool CharResourceCache::PreloadAllFaceTextures()
{
    // One class per line is enough, because GetFaceTexture keys by line and each of these numbers
    // is its own line.
    for (int iLine : {1, 8, 15, 22})
        PreloadFaceTextures(iLine);
    return true;
}

// ---- Hair ----------------------------------------------------------------------------------

NiRefPtr<NiTexture> CharResourceCache::TextureByPartPath(const char* pcPartPath, bool)
{
    // The key is the path below the character folder and not the bare name, so a texture name
    // present in two class or gender folders has two entries.
    auto it = m_kTextures.find(pcPartPath);
    if (it != m_kTextures.end())
        return it->second;
    char acPath[kCharPathSize];
    if (!FormatResourcePath(acPath, "%s%s", GetCharResourceFolder(), pcPartPath))
        return nullptr;
    NiRefPtr<NiTexture> spTexture = ReadTexture(acPath);
    if (spTexture)
        m_kTextures[pcPartPath] = spTexture;
    return spTexture;
}

// Works in two steps: the model comes from m_kHairParts or from its file, then the texture is put
// on the clone and not on the stored model. Without a model the result is null; without a texture
// the caller still gets the model.
NiRefPtr<NiNode> CharResourceCache::GetHairPart(uint8_t ucClass, uint8_t ucGender, uint8_t ucHair, uint8_t ucPart,
                                                const char* pcModel, const char* pcTexture)
{
    char acPart[kCharPathSize];
    const int32_t iKind = BuildPartPath(acPart, true, pcModel, ucGender, ucClass);
    if (iKind < 0)
        return nullptr;
    int iKeyClass = 0;
    uint8_t ucKeyGender = 0;
    AdjustKeyForPartKind(iKind, GetCharClassLine(ucClass), ucGender, iKeyClass, ucKeyGender);
    iKeyClass = GetCharClassLine(uint8_t(iKeyClass));
    const uint32_t uiKey = HairKey(iKeyClass, ucKeyGender, ucHair, ucPart);
    NiRefPtr<NiNode> spClone;
    auto it = m_kHairParts.find(uiKey);
    if (it != m_kHairParts.end())
        spClone = CloneNode(it->second.get());
    else
    {
        char acPath[kCharPathSize];
        if (!FormatResourcePath(acPath, "%s%s", GetCharResourceFolder(), acPart))
            return nullptr;
        NiRefPtr<NiNode> spModel = ReadModel(acPath);
        if (!spModel)
            return nullptr;
        spModel->SetName("Hair");
        m_kHairParts[uiKey] = spModel;
        spClone = CloneNode(spModel.get());
    }
    // The texture with the adjusted class and gender.
    char acTexturePart[kCharPathSize];
    if (!IsNoName(pcTexture) &&
        BuildPartPath(acTexturePart, false, pcTexture, ucKeyGender, uint8_t(iKeyClass == 0 ? ucClass : iKeyClass)) >= 0)
    {
        NiRefPtr<NiTexture> spTexture = TextureByPartPath(acTexturePart, true);
        if (spClone && spClone->GetChildCount() > 0 && spTexture)
            ApplyToFirstChild(spClone.get(), spTexture.get());
    }
    return spClone;
}

// Searches m_kTextures, which TextureByPartPath fills, under the path that these very arguments
// give. A texture that was not read before gives null.
NiRefPtr<NiTexture> CharResourceCache::FindHairPartTexture(const CharHairInfo& kRow, uint8_t ucClass,
                                                          uint8_t ucGender, uint32_t uiPart) const
{
    // Parts count from 1 here and akParts from 0: part 3 reads akParts[2]. The range test comes
    // first, so that part 0 cannot wrap the unsigned index.
    const char* pcName = (uiPart >= 1 && uiPart <= CharHairInfo::kPartCount) ? kRow.akParts[uiPart - 1].acTexture : "";
    char acPart[kCharPathSize];
    if (BuildPartPath(acPart, false, pcName, ucGender, ucClass) < 0)
        return nullptr;
    auto it = m_kTextures.find(acPart);
    return it == m_kTextures.end() ? nullptr : it->second;
}

// Gender comes before class here, the reverse of GetPartModel and GetHairPart; both are uint8_t,
// so swapped arguments still compile. Nothing changes when the name is refused or the file cannot
// be read.
void CharResourceCache::ApplyPartTexture(NiAVObject* pkObject, uint8_t ucGender, uint8_t ucClass,
                                         const char* pcTexture)
{
    char acPart[kCharPathSize];
    if (pkObject == nullptr || BuildPartPath(acPart, false, pcTexture, ucGender, ucClass) < 0)
        return;
    NiRefPtr<NiTexture> spTexture = TextureByPartPath(acPart, true);
    if (spTexture)
        ApplyBaseTextureToSubtree(pkObject, spTexture.get());
}

// Runs the row through GetHairPart for what that stores. The part index passed on counts from 0,
// so a later GetHairPart has to count the same way to hit these entries.
void CharResourceCache::PreloadHairRow(const CharHairInfo& kRow, int iClassLine, uint8_t ucGender)
{
    for (uint8_t k = 0; k < CharHairInfo::kPartCount; ++k)
    {
        const CharHairInfo::Part& kPart = kRow.akParts[k];
        if (IsNoName(kPart.acModel) || kPart.ucEnabled == 0)
            continue;
        GetHairPart(uint8_t(iClassLine), ucGender, kRow.ucHairId, k, kPart.acModel, kPart.acTexture);
    }
}

// Without a table the row count is 0, nothing is loaded and the result is still true. A row that
// cannot be read is skipped.
bool CharResourceCache::PreloadHairs()
{
    const HairInfoTable* pkTable = HairInfoTable::GetInstance();
    const uint32_t uiCount = pkTable ? pkTable->GetRowCount() : 0;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        CharHairInfo kRow;
        if (!CharHairInfo::Read(pkTable->GetRowReader(i), kRow))
            continue;
        // Per line: its own selector holding 2 gives the female hair, else the line-22 selector
        // holding 1 gives the male one (the line-15 preload reads only the line-22 selector).
        const struct
        {
            int iLine;
            uint32_t uiOwn;
        } akLines[] = {{1, kRow.uiSelectorLine1}, {8, kRow.uiSelectorLine8}, {22, kRow.uiSelectorLine15},
                       {15, kRow.uiSelectorLine22}};
        for (const auto& kLine : akLines)
        {
            if (kLine.uiOwn == 2)
                PreloadHairRow(kRow, kLine.iLine, 0);
            else if (kRow.uiSelectorLine22 == 1)
                PreloadHairRow(kRow, kLine.iLine, 1);
        }
    }
    return true;
}

// ---- Named parts and items -----------------------------------------------------------------

NiRefPtr<NiNode> CharResourceCache::GetPartModel(const char* pcName, uint8_t ucClass, uint8_t ucGender,
                                                 const char* pcTexture)
{
    char acPart[kCharPathSize];
    if (BuildPartPath(acPart, true, pcName, ucGender, ucClass) < 0)
        return nullptr;
    NiRefPtr<NiNode> spClone;
    // Keyed by the path below the character folder, so classes and genders that lead to the same
    // file share one model. The texture is no part of the key; it is put on the clone further
    // down.
    auto it = m_kPartModels.find(acPart);
    if (it != m_kPartModels.end())
        spClone = CloneNode(it->second.get());
    else
    {
        char acPath[kCharPathSize];
        if (!FormatResourcePath(acPath, "%s%s", GetCharResourceFolder(), acPart))
            return nullptr;
        NiRefPtr<NiNode> spModel = ReadModel(acPath);
        if (!spModel)
            return nullptr;
        spModel->SetName(pcName);
        m_kPartModels[acPart] = spModel;
        spClone = CloneNode(spModel.get());
    }
    char acTexturePart[kCharPathSize];
    if (!IsNoName(pcTexture) && BuildPartPath(acTexturePart, false, pcTexture, ucGender, ucClass) >= 0)
    {
        NiRefPtr<NiTexture> spTexture;
        // These textures live in m_kPartTextures, apart from the m_kTextures map used for hair, so
        // FindHairPartTexture does not see them.
        auto itTexture = m_kPartTextures.find(acTexturePart);
        if (itTexture != m_kPartTextures.end())
            spTexture = itTexture->second;
        else
        {
            char acPath[kCharPathSize];
            if (FormatResourcePath(acPath, "%s%s", GetCharResourceFolder(), acTexturePart))
                spTexture = ReadTexture(acPath);
            if (spTexture)
                m_kPartTextures[acTexturePart] = spTexture;
        }
        ApplyToFirstChild(spClone.get(), spTexture.get());
    }
    return spClone;
}

NiRefPtr<NiTexture> CharResourceCache::GetItemTexture(const char* pcName, uint8_t ucGender)
{
    // This check has to come first: it refuses null and empty names, so pcName[0] can be read
    // below.
    if (!IsSafeResourceName(pcName))
        return nullptr;
    char acKey[kCharPathSize];
    // The gender is part of the key even when the file is the same: "_ring" for genders 1 and 0
    // gives the keys "1__ring" and "0__ring", both read from _ring.dds. HasItemTexture expects
    // keys of this form.
    if (!FormatResourcePath(acKey, "%d_%s", int(ucGender), pcName))
        return nullptr;
    auto it = m_kItemTextures.find(acKey);
    if (it != m_kItemTextures.end())
        return it->second;
    char acPath[kCharPathSize];
    bool bPath = false;
    // Gender 0xFF and names starting with '_' use the item folder itself; of the other values, 0
    // goes to Female and the rest to Male.
    if (ucGender == 0xFF || pcName[0] == '_')
        bPath = FormatResourcePath(acPath, "%s%s.dds", GetItemResourceFolder(), pcName);
    else if (ucGender != 0)
        bPath = FormatResourcePath(acPath, "%sMale\\%s.dds", GetItemResourceFolder(), pcName);
    else
        bPath = FormatResourcePath(acPath, "%sFemale\\%s.dds", GetItemResourceFolder(), pcName);
    if (!bPath)
        return nullptr;
    NiRefPtr<NiTexture> spTexture = ReadTexture(acPath);
    if (spTexture)
        m_kItemTextures[acKey] = spTexture;
    return spTexture;
}

NiRefPtr<NiNode> CharResourceCache::GetItemPartModel(uint16_t usItemViewId, uint8_t ucGender)
{
    // Gender sits in the top byte and the view id in the low 16 bits: gender 1 and view 300 give
    // 0x0100012C.
    const uint32_t uiKey = (uint32_t(ucGender) << 24) | usItemViewId;
    auto it = m_kItemPartModels.find(uiKey);
    if (it != m_kItemPartModels.end())
        return CloneNode(it->second.get());
    CharItemView kView;
    if (!CharItemView::Find(usItemViewId, kView) || !IsSafeResourceName(kView.acModel))
        return nullptr;
    char acPath[kCharPathSize];
    bool bPath = false;
    if (ucGender != 0xFF && kView.acModel[0] != '_')
        bPath = FormatResourcePath(acPath, ucGender != 0 ? "%sMale\\%s.nif" : "%sFemale\\%s.nif",
                                   GetItemResourceFolder(), kView.acModel);
    else
        bPath = FormatResourcePath(acPath, "%s%s.nif", GetItemResourceFolder(), kView.acModel);
    if (!bPath)
        return nullptr;
    NiRefPtr<NiNode> spModel = ReadModel(acPath);
    if (!spModel)
        return nullptr;
    // The texture goes on the model before it is stored, unlike in GetPartModel, so a hit needs no
    // texture lookup. GetItemTexture picks the folder by the texture's own name, so model and
    // texture can come from different folders. A texture that cannot be read does not keep the
    // model from being stored.
    if (!IsNoName(kView.acTexture))
        if (NiRefPtr<NiTexture> spTexture = GetItemTexture(kView.acTexture, ucGender))
            ApplyToFirstChild(spModel.get(), spTexture.get());
    spModel->SetName(kView.acName);
    m_kItemPartModels[uiKey] = spModel;
    return CloneNode(spModel.get());
}

// The caller chooses the key, and pcName is used on a miss only. One key must therefore stand for
// one name, or a hit returns the texture of the earlier name.
NiTexture* CharResourceCache::GetHairDetailTexture(uint32_t uiKey, const char* pcName)
{
    auto it = m_kHairDetailTextures.find(uiKey);
    if (it != m_kHairDetailTextures.end())
        return it->second.get();
    char acPath[kCharPathSize];
    if (!IsSafeResourceName(pcName) || !FormatResourcePath(acPath, "%sHDetail\\%s.tga", GetCharResourceFolder(), pcName))
        return nullptr;
    NiRefPtr<NiTexture> spTexture = ReadTexture(acPath);
    if (!spTexture)
        return nullptr;
    spTexture->SetName("HairDetailTexture");
    m_kHairDetailTextures[uiKey] = spTexture;
    return spTexture.get();
}

// The level is written with at least two digits: level 7 reads UpgradeTexEff07.nif. A hit and a
// fresh read both return the stored node itself.
NiNode* CharResourceCache::GetUpgradeEffect(uint8_t ucLevel)
{
    auto it = m_kUpgradeEffects.find(ucLevel);
    if (it != m_kUpgradeEffects.end())
        return it->second.get();
    char acPath[kCharPathSize];
    if (!FormatResourcePath(acPath, "%sUpgradeTexEff%02u.nif", GetItemResourceFolder(), unsigned(ucLevel)))
        return nullptr;
    NiRefPtr<NiNode> spModel = ReadModel(acPath);
    if (!spModel)
        return nullptr;
    m_kUpgradeEffects[ucLevel] = spModel;
    return spModel.get();
}

NiRefPtr<NiNode> CharResourceCache::GetQuestMark(uint32_t uiKind)
{
    auto it = m_kQuestMarks.find(uiKind);
    if (it != m_kQuestMarks.end())
        return CloneNode(it->second.get());
    const char* pcFile = nullptr;
    // Kinds 4 and 5 show the same file but are stored under their own keys, so each reads it once.
    // A kind not listed here leaves pcFile null and gets null before any read.
    if (uiKind == 4 || uiKind == 5)
        pcFile = "GetQuest.nif";
    else if (uiKind == 6)
        pcFile = "IngQuest.nif";
    else if (uiKind == 8)
        pcFile = "FinQuest.nif";
    char acPath[kCharPathSize];
    if (pcFile == nullptr || !FormatResourcePath(acPath, "%s%s", GetSystemResourceFolder(), pcFile))
        return nullptr;
    NiRefPtr<NiNode> spModel = ReadModel(acPath);
    if (!spModel)
        return nullptr;
    m_kQuestMarks[uiKind] = spModel;
    return CloneNode(spModel.get());
}

NiRefPtr<NiNode> CharResourceCache::GetMiniHouseModel(uint16_t usId)
{
    auto it = m_kMiniHouseModels.find(usId);
    if (it != m_kMiniHouseModels.end())
        return CloneNode(it->second.get());
    CharMiniHouse kHouse;
    const uint8_t* pucItemRow = nullptr;
    CharItemView kView;
    // The id leads to the model in steps: the mini-house row gives an item name, the item row
    // found by that name starts with the 16-bit view id, and the view row gives the model and
    // texture names. The order matters, since each test uses what the one before it filled in.
    if (CharMiniHouse::FindById(usId, kHouse) && (pucItemRow = FindItemRowByName(kHouse.acItemName)) != nullptr &&
        CharItemView::Find(ReadTableU16(pucItemRow), kView) && IsSafeResourceName(kView.acModel))
    {
        char acPath[kCharPathSize];
        if (!FormatResourcePath(acPath, "%sMiniHouse\\%s.nif", GetCharResourceFolder(), kView.acModel))
            return nullptr;
        NiRefPtr<NiNode> spModel = ReadModel(acPath);
        // With the rows present but the file unreadable, the result is null; the mushroom is only
        // for ids that fail the test above.
        if (!spModel)
            return nullptr;
        NiNode* pkFirst = spModel->GetChildCount() > 0 ? AsNode(spModel->GetAt(0)) : nullptr;
        ApplyBaseTextureBelow(pkFirst, nullptr);
        NiRefPtr<NiTexture> spTexture;
        if (IsSafeResourceName(kView.acTexture))
        {
            auto itTexture = m_kMiniHouseTextures.find(kView.acTexture);
            // Keyed by the bare texture name, so houses that share a texture read it once. acPath
            // can be reused because the model has already been read.
            if (itTexture != m_kMiniHouseTextures.end())
                spTexture = itTexture->second;
            else if (FormatResourcePath(acPath, "%sMiniHouse\\%s.dds", GetCharResourceFolder(), kView.acTexture))
            {
                spTexture = ReadTexture(acPath);
                if (spTexture)
                    m_kMiniHouseTextures[kView.acTexture] = spTexture;
            }
        }
        ApplyToFirstChild(spModel.get(), spTexture.get());
        m_kMiniHouseModels[usId] = spModel;
        return CloneNode(spModel.get());
    }
    // No rows for the id: the fallback model, reported once per id.
    if (!m_kReportedFallbacks[usId])
    {
        m_kReportedFallbacks[usId] = true;
        char acLine[96];
        // With the largest id, 65535, the line has 65 characters, which fits the 96-byte buffer
        // with its terminator.
        std::snprintf(acLine, sizeof(acLine), "CharResourceCache: no mini-house model %u; showing \"mushroom\"\n",
                      unsigned(usId));
        os::OutputDebugStringA(acLine);
    }
    char acPath[kCharPathSize];
    if (!FormatResourcePath(acPath, "%sMiniHouse\\%s.nif", GetCharResourceFolder(), "mushroom"))
        return nullptr;
    NiRefPtr<NiNode> spModel = ReadModel(acPath);
    if (!spModel)
        return nullptr;
    m_kMiniHouseModels[0] = spModel;
    return CloneNode(spModel.get());
}

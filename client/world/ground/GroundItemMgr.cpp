/*
 * Turns drop records into scene nodes under the world map and takes them away again. A record
 * passes through AddItemFromPacket, which finds the ground height, to AddItem, which reads the
 * item's view row, has BuildItemNode assemble clones of cached scenes with icon and shader, and
 * attaches the result. Init has to run before large drops can glow or icons can be cut to their
 * cell. Update then culls or removes items by their distance from the player. The item list is the
 * one record of what lies on the ground, with at most one entry per handle.
 */
#include "client/world/ground/GroundItemMgr.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/map/WorldMap.h"
#include "client/world/ground/DynaminUV.h"
#include "engine/core/extradata/NiIntegerExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"

#include <cmath>
#include <cstdio>

namespace grounditem
{
// ItemViewInfo columns of a ground item.
constexpr size_t kIconCellAt = 34;
// The name follows directly on the four-byte cell number at 34.
constexpr size_t kIconNameAt = 38;
constexpr size_t kIconNameSize = 32;
constexpr size_t kScaleAt = 242;
// ItemInfo column of the shown name.
constexpr size_t kNameAt = 34;
constexpr size_t kNameSize = 32;

// Hidden items keep their place; only those nearer than the view range less this are shown.
constexpr float kShowMargin = 1000.0f;

// Null when no image converter is set or the file cannot be read; the caller then leaves the
// scene's own texture in place.
NiRefPtr<NiTexture> LoadIconTexture(const char* pcPath)
{
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (pkConverter == nullptr)
        return NiRefPtr<NiTexture>();
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(pcPath, nullptr);
    if (!spPixels)
        return NiRefPtr<NiTexture>();
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    // Smaller mip levels would average neighbouring cells of the atlas into one another.
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiRefPtr<NiTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs).get());
}

// Depth first, in child order, stopping at the first hit. Empty child slots are harmless because
// the recursion answers null for a null object.
NiGeometry* FirstGeometry(NiAVObject* pkObject)
{
    if (pkObject == nullptr)
        return nullptr;
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
        return static_cast<NiGeometry*>(pkObject);
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return nullptr;
    auto* pkNode = static_cast<NiNode*>(pkObject);
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        if (NiGeometry* pkFound = FirstGeometry(pkNode->GetAt(i)))
            return pkFound;
    return nullptr;
}

// The visitor is handed down as an lvalue, so one and the same callable sees the whole tree and
// may keep state between calls.
template <class Visit>
void ForEachGeometry(NiAVObject* pkObject, Visit&& kVisit)
{
    if (pkObject == nullptr)
        return;
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
    {
        kVisit(static_cast<NiGeometry*>(pkObject));
        return;
    }
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return;
    auto* pkNode = static_cast<NiNode*>(pkObject);
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        ForEachGeometry(pkNode->GetAt(i), kVisit);
}

NiRefPtr<NiNode> CloneNode(NiNode* pkNode)
{
    if (pkNode == nullptr)
        return NiRefPtr<NiNode>();
    return NiRefPtr<NiNode>(static_cast<NiNode*>(pkNode->Clone()));
}
}  // namespace grounditem


// Fields are read in wire order, at offsets 0, 2, 4, 8, 12 and 14. They go into a local record
// first, so a short packet cannot leave the caller's record half filled.
bool GroundItemRecord::Read(std::span<const uint8_t> kBytes, GroundItemRecord& rkRecord)
{
    using namespace grounditem;
    ByteReader kReader(kBytes);
    GroundItemRecord kRead;
    kRead.usHandle = kReader.U16();
    kRead.usItemId = kReader.U16();
    kRead.uiX = kReader.U32();
    kRead.uiY = kReader.U32();
    kRead.usDropperHandle = kReader.U16();
    kRead.ucFlags = kReader.U8();
    if (!kReader.Ok())
        return false;
    rkRecord = kRead;
    return true;
}

// Looks the row up on each call. A row shorter than 66 bytes (34 + 32) counts as missing. All
// items share the one text buffer, so copy a name before asking for another.
const char* GroundItem::GetName() const
{
    using namespace grounditem;
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr)
        return nullptr;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (kRow.Size() < kNameAt + kNameSize)
        return nullptr;
    // The row's text field; a name filling the whole field has no terminator of its own, so the
    // answer is a terminated copy held until the next call.
    static char s_acName[kNameSize + 1];
    kRow.Seek(kNameAt);
    if (!kRow.FieldText(s_acName, sizeof(s_acName), kNameSize))
        return nullptr;
    return s_acName;
}

GroundItemMgr& GroundItemMgr::Get()
{
    using namespace grounditem;
    static GroundItemMgr s_kManager;
    return s_kManager;
}

GroundItemHooks& GroundItemMgr::GetHooks()
{
    using namespace grounditem;
    static GroundItemHooks s_kHooks;
    return s_kHooks;
}

GroundItemMgr::GroundItemMgr() = default;

GroundItemMgr::~GroundItemMgr() = default;

// Call before Init: a folder left empty or null is replaced there by the program's own. Scenes and
// icons already cached are not loaded again when the folders change.
void GroundItemMgr::SetFolders(const char* pcItemFolder, const char* pcMenuFolder)
{
    using namespace grounditem;
    m_kItemFolder = pcItemFolder != nullptr ? pcItemFolder : "";
    m_kMenuFolder = pcMenuFolder != nullptr ? pcMenuFolder : "";
}

DynaminUV* GroundItemMgr::GetIconShader() const
{
    using namespace grounditem;
    return m_spIconShader.get();
}

// The shader exists even when this returns false, so small drops still get their icon cell. The
// second scene is tried only after the first has loaded.
bool GroundItemMgr::Init()
{
    using namespace grounditem;
    if (m_kItemFolder.empty())
        m_kItemFolder = GetResItemPath();
    if (m_kMenuFolder.empty())
        m_kMenuFolder = GetResMenuPath();
    m_spIconShader = new DynaminUV();
    m_spLoopScene = LoadNifObjectsAsNode((m_kItemFolder + "GroundItem\\GrdNIFLargeEffect_Loop.nif").c_str());
    if (m_spLoopScene)
        m_spOnceScene = LoadNifObjectsAsNode((m_kItemFolder + "GroundItem\\GrdNIFLargeEffect_Noloop.nif").c_str());
    return m_spLoopScene && m_spOnceScene;
}

bool GroundItemMgr::AddItemFromPacket(const GroundItemRecord& kRecord)
{
    using namespace grounditem;
    NiPoint3 kPosition(0.0f, 0.0f, 0.0f);
    // Where there is no ground the item lies at height 0 under its (x, y).
    if (!WorldMap::Get().GetGroundPoint(static_cast<float>(kRecord.uiX), static_cast<float>(kRecord.uiY), kPosition))
        kPosition = NiPoint3(static_cast<float>(kRecord.uiX), static_cast<float>(kRecord.uiY), 0.0f);
    // Flags 0x0A, for example, contain bit 0x08 and make a large drop. The one-time effect is
    // never asked for here, and the dropper's handle is not passed on.
    return AddItem(kRecord.usHandle, kRecord.usItemId, (kRecord.ucFlags & GroundItemRecord::kLargeDropBit) != 0,
                   kPosition, false);
}

bool GroundItemMgr::AddItem(uint16_t usHandle, uint16_t usItemId, bool bLarge, const NiPoint3& kPosition,
                            bool bLargeOnce)
{
    using namespace grounditem;
    if (usHandle == kNoHandle)
        return false;
    const ItemViewInfoTable* pkView = ItemViewInfoTable::GetInstance();
    if (pkView == nullptr)
        return false;
    ByteReader kRow = pkView->GetReaderById(usItemId);
    // The scale is the last column read, so 246 bytes (242 + 4) cover the cell and the name as
    // well.
    if (kRow.Size() < kScaleAt + 4)
        return false;
    kRow.Seek(kIconCellAt);
    const int32_t iIconCell = kRow.I32();
    char acIcon[kIconNameSize + 1] = {};
    kRow.Seek(kIconNameAt);
    kRow.FieldText(acIcon, sizeof(acIcon), kIconNameSize);
    kRow.Seek(kScaleAt);
    const float fScale = kRow.F32();
    if (!kRow.Ok())
        return false;

    // Only now, with the row read, does an older item of this handle go, so an unknown item id
    // leaves it lying. If the build below fails, the handle is left without an item.
    RemoveByHandle(usHandle);
    NiRefPtr<NiNode> spNode = BuildItemNode(acIcon, bLarge, bLargeOnce, iIconCell);
    if (!spNode)
        return false;
    // A negative scale would mirror the model, so -2 becomes 2; infinity and NaN become 1.
    spNode->SetScale(std::isfinite(fScale) ? std::fabs(fScale) : 1.0f);
    auto spItem = std::make_unique<GroundItem>();
    spItem->usItemId = usItemId;
    spItem->usHandle = usHandle;
    spItem->bLarge = bLarge;
    spItem->spNode = spNode;
    spNode->SetTranslate(kPosition);
    WorldMap::Get().AttachGroundItem(spNode.get());
    m_kItems.push_back(std::move(spItem));
    return true;
}

// Puts the item scene, and for a large drop the glows, under a fresh named node. Only a missing
// item scene makes it fail; a missing icon, glow or shader just leaves that part out.
NiRefPtr<NiNode> GroundItemMgr::BuildItemNode(const char* pcIconName, bool bLarge, bool bLargeOnce, int32_t iIconCell)
{
    using namespace grounditem;
    NiRefPtr<NiNode> spScene = CloneCachedScene(kSceneName);
    if (!spScene)
        return NiRefPtr<NiNode>();
    if (NiTexture* pkIcon = CachedIcon(pcIconName))
    {
        if (NiGeometry* pkGeometry = FirstGeometry(spScene.get()))
        {
            // The icon can only replace an existing base map, so the item scene's first geometry
            // must come with one.
            auto* pkTexturing = static_cast<NiTexturingProperty*>(pkGeometry->GetProperty(NiProperty::TEXTURING));
            if (pkTexturing != nullptr && pkTexturing->GetBaseMap() != nullptr)
                pkTexturing->GetBaseMap()->SetTexture(pkIcon);
        }
    }
    NiRefPtr<NiNode> spNode(new NiNode());
    spNode->SetName(kNodeName);
    spNode->AttachChild(spScene.get());
    if (bLarge)
    {
        if (NiRefPtr<NiNode> spLoop = CloneNode(m_spLoopScene.get()))
            spNode->AttachChild(spLoop.get());
        if (bLargeOnce)
            if (NiRefPtr<NiNode> spOnce = CloneNode(m_spOnceScene.get()))
                spNode->AttachChild(spOnce.get());
    }
    if (m_spIconShader)
    {
        // The glows are attached by now, so their geometries receive the shader and the cell
        // number too.
        ForEachGeometry(spNode.get(), [&](NiGeometry* pkGeometry) {
            if (!ShaderFactory::ApplyShader(pkGeometry, m_spIconShader.get()))
                pkGeometry->SetShader(m_spIconShader.get());
            NiRefPtr<NiIntegerExtraData> spCell(new NiIntegerExtraData());
            spCell->SetValue(iIconCell);
            pkGeometry->AddExtraDataWithName("*icon", spCell.get());
        });
    }
    // Properties, effects and transforms are passed down the tree once everything is attached; a
    // child added later would need this again.
    spNode->UpdateProperties();
    spNode->UpdateEffects();
    spNode->Update(0.0f, true);
    return spNode;
}

// The cached original is never put into the world, only its clones. A failed load is not
// remembered, so the next item tries the file again.
NiRefPtr<NiNode> GroundItemMgr::CloneCachedScene(const char* pcName)
{
    using namespace grounditem;
    auto kFound = m_kScenes.find(pcName);
    if (kFound == m_kScenes.end())
    {
        NiRefPtr<NiNode> spScene = LoadNifObjectsAsNode((m_kItemFolder + "GroundItem\\" + pcName + ".nif").c_str());
        if (!spScene)
            return NiRefPtr<NiNode>();
        kFound = m_kScenes.emplace(pcName, spScene).first;
    }
    return CloneNode(kFound->second.get());
}

// The cache owns the texture, and the returned pointer is borrowed. An empty name, a refused path
// or an unreadable file gives null and leaves no entry.
NiTexture* GroundItemMgr::CachedIcon(const char* pcName)
{
    using namespace grounditem;
    if (pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    auto kFound = m_kIcons.find(pcName);
    if (kFound == m_kIcons.end())
    {
        // Icon names come from the data tables: one that would leave the icon folder is refused.
        const char* pcPath = MakePath(m_kMenuFolder.c_str(), (std::string("Icon\\") + pcName + ".dds").c_str());
        if (pcPath == nullptr || pcPath[0] == '\0')
            return nullptr;
        NiRefPtr<NiTexture> spTexture = LoadIconTexture(pcPath);
        if (!spTexture)
            return nullptr;
        kFound = m_kIcons.emplace(pcName, spTexture).first;
    }
    return kFound->second.get();
}

bool GroundItemMgr::RemoveByHandle(uint16_t usHandle)
{
    using namespace grounditem;
    for (auto kIt = m_kItems.begin(); kIt != m_kItems.end(); ++kIt)
    {
        if ((*kIt)->usHandle != usHandle)
            continue;
        // Detach while the item still exists: the erase below destroys it together with its
        // reference to the node. The loop must end there too, since the erase invalidates the
        // iterator.
        WorldMap::Get().DetachGroundItem((*kIt)->spNode.get());
        m_kItems.erase(kIt);
        return true;
    }
    return false;
}

GroundItem* GroundItemMgr::FindByHandle(uint16_t usHandle) const
{
    using namespace grounditem;
    for (const auto& spItem : m_kItems)
        if (spItem->usHandle == usHandle)
            return spItem.get();
    return nullptr;
}

// Compares the node itself, so a geometry found below it does not match; go up to its item node
// first.
GroundItem* GroundItemMgr::FindByNode(const NiAVObject* pkNode) const
{
    using namespace grounditem;
    if (pkNode == nullptr)
        return nullptr;
    for (const auto& spItem : m_kItems)
        if (spItem->spNode.get() == pkNode)
            return spItem.get();
    return nullptr;
}

// With a view range of 3000, an item at 1500 is shown, one at 2500 is hidden but kept, and one at
// 3500 is removed. Without hooks or a player everything stays as it was. A range of 1000 or less
// hides every item.
void GroundItemMgr::Update()
{
    using namespace grounditem;
    const GroundItemHooks& kHooks = GetHooks();
    NiPoint3 kPlayer;
    if (!kHooks.kPlayerPoint || !kHooks.kViewRange || !kHooks.kPlayerPoint(kPlayer))
        return;
    const float fRange = static_cast<float>(kHooks.kViewRange());
    // Items are removed after the walk, never while it runs over them.
    std::vector<uint16_t> kFar;
    for (const auto& spItem : m_kItems)
    {
        const float fDistance = spItem->spNode->GetTranslate().Subtract(kPlayer).Length();
        // Written as a negated "less than" so that a NaN distance hides the item instead of
        // showing it.
        spItem->spNode->SetAppCulled(!(fDistance < fRange - kShowMargin));
        if (fDistance > fRange)
            kFar.push_back(spItem->usHandle);
    }
    for (uint16_t usHandle : kFar)
        RemoveByHandle(usHandle);
}

// Makes no DetachGroundItem calls, unlike RemoveByHandle; it only gives up the manager's own
// references. Pointers from the Find methods are invalid afterwards.
void GroundItemMgr::DeleteAll()
{
    using namespace grounditem;
    m_kItems.clear();
}

// The folders are kept, so a later Init loads from the same places. Until then new items come
// without shader and glow.
void GroundItemMgr::Clear()
{
    using namespace grounditem;
    DeleteAll();
    m_kScenes.clear();
    m_kIcons.clear();
    m_spLoopScene = nullptr;
    m_spOnceScene = nullptr;
    m_spIconShader = nullptr;
}

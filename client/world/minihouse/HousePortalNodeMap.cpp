/*
 * Turns server house records into models standing in the world and keeps them by handle. AddNode
 * checks a record, has the hook make its model, places it on the ground and hands it to WorldMap;
 * clicks then come back through FindHandleByModel. Map and world each refer to the same models, so
 * adding and removing touch both. The hook must be set before records arrive, since without it
 * every record is refused.
 */
#include "client/world/minihouse/HousePortalNodeMap.h"

#include "client/world/map/WorldMap.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace houseportalnodes
{
constexpr uint16_t kNoNode = 0xFFFF;
constexpr size_t kDataAAt = 2;
constexpr size_t kDataBAt = 14;
constexpr size_t kXAt = 30;
constexpr size_t kYAt = 34;
constexpr size_t kDirectionAt = 38;
constexpr size_t kNameAt = 39;
constexpr size_t kRecordNameBytes = HousePortalNode::kRecordBytes - kNameAt;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
}  // namespace houseportalnodes

HousePortalNodeMap& HousePortalNodeMap::Get()
{
    using namespace houseportalnodes;
    static HousePortalNodeMap s_kMap;
    return s_kMap;
}

HousePortalNodeHooks& HousePortalNodeMap::GetHooks()
{
    using namespace houseportalnodes;
    static HousePortalNodeHooks s_kHooks;
    return s_kHooks;
}

float HousePortalNodeMap::DirectionDegrees(uint8_t ucDirection)
{
    using namespace houseportalnodes;
    // The half turn is added before the wrap, so the result is an even number from 0 to 358:
    // direction 0 gives 180, 90 gives 0, and 100 gives (190 % 180) * 2 = 20.
    return static_cast<float>(((ucDirection + 90) % 180) * 2);
}

bool HousePortalNodeMap::AddNode(std::span<const uint8_t> kRecord)
{
    using namespace houseportalnodes;
    if (kRecord.size() < HousePortalNode::kRecordBytes)
        return false;
    ByteReader kReader(kRecord.data(), HousePortalNode::kRecordBytes);
    const uint16_t usHandle = kReader.U16();
    const uint16_t usModelId = kReader.U16();
    if (usHandle == kNoNode)
        return false;
    const HousePortalNodeHooks& kHooks = GetHooks();
    NiRefPtr<NiNode> spModel = kHooks.kMakeModel ? kHooks.kMakeModel(usModelId) : NiRefPtr<NiNode>();
    if (!spModel)
        return false;
    // Runs only once the new model exists, so a refused record leaves the old node standing. It
    // must come before emplace, which doesn't overwrite: the old node would stay in the map while
    // the new model was already attached to the world.
    RemoveNode(usHandle);

    HousePortalNode kNode;
    kNode.usHandle = usHandle;
    // Starts at byte 2, so the model id read above is also stored here, where GetModelId finds it.
    std::memcpy(kNode.aucDataA, kRecord.data() + kDataAAt, sizeof(kNode.aucDataA));
    std::memcpy(kNode.aucDataB, kRecord.data() + kDataBAt, sizeof(kNode.aucDataB));
    kReader.Seek(kXAt);
    const uint32_t uiX = kReader.U32();
    const uint32_t uiY = kReader.U32();
    const uint8_t ucDirection = kReader.U8();
    // The name is read within its 21 bytes; the node's 24-byte field keeps it terminated whatever
    // the record holds.
    static_assert(kRecordNameBytes < HousePortalNode::kNameBytes);
    std::memcpy(kNode.acName, kRecord.data() + kNameAt, kRecordNameBytes);

    spModel->SetName(kNodeName);
    WorldMap& rkWorld = WorldMap::Get();
    const float fX = static_cast<float>(uiX);
    const float fY = static_cast<float>(uiY);
    NiPoint3 kGround(fX, fY, 0.0f);
    // A failed ground lookup puts the model at height 0, and the point is written again in full in
    // case the call changed it.
    if (!rkWorld.IsInitialized() || !rkWorld.GetGroundPoint(fX, fY, kGround))
        kGround = NiPoint3(fX, fY, 0.0f);
    spModel->SetTranslate(kGround);
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(DirectionDegrees(ucDirection) * kDegreesToRadians);
    spModel->SetRotate(kRotate);
    // Has to precede the std::move below, which leaves spModel empty.
    rkWorld.AttachMiniHouseObject(spModel.get());
    kNode.spModel = std::move(spModel);
    m_kNodes.emplace(usHandle, std::move(kNode));
    return true;
}

bool HousePortalNodeMap::RemoveNode(uint16_t usHandle)
{
    using namespace houseportalnodes;
    auto it = m_kNodes.find(usHandle);
    if (it == m_kNodes.end())
        return false;
    // Detach first: the erase drops the map's reference to the model.
    WorldMap::Get().DetachMiniHouseObject(it->second.spModel.get());
    m_kNodes.erase(it);
    return true;
}

const HousePortalNode* HousePortalNodeMap::FindNode(uint16_t usHandle) const
{
    using namespace houseportalnodes;
    auto it = m_kNodes.find(usHandle);
    // The pointer leads into the map and stays valid until this node is erased, which AddNode also
    // does when it replaces the handle.
    return it != m_kNodes.end() ? &it->second : nullptr;
}

uint16_t HousePortalNodeMap::FindHandleByModel(const NiAVObject* pkModel) const
{
    using namespace houseportalnodes;
    if (pkModel == nullptr)
        return kNoNode;
    // Compares the pointer itself, so a child object inside a model doesn't match; the caller must
    // pass the model's root.
    for (const auto& [usHandle, kNode] : m_kNodes)
        if (kNode.spModel.get() == pkModel)
            return usHandle;
    return kNoNode;
}

void HousePortalNodeMap::Clear(bool bDetach)
{
    using namespace houseportalnodes;
    for (auto& [usHandle, kNode] : m_kNodes)
        if (bDetach)
            WorldMap::Get().DetachMiniHouseObject(kNode.spModel.get());
    m_kNodes.clear();
}

#pragma once
// The house portal nodes of the town: every player house outside the mini-house stands in the
// world as a model the zone places (7/19, 7/20 and 35/5 carry its 60-byte record). One process-wide
// ordered map from the 16-bit node handle to its node; each node holds its model, attached to the
// world's mini-house layer (where the world's click finds it, FindHandleByModel) and named
// "_MiniHouse_Node_".
//
// The server record (60 bytes): 16-bit handle (0xFFFF: no node), 16-bit model id, carried bytes
// 4-29, 32-bit x at 30, 32-bit y at 34, direction at 38 in steps of 2 degrees, the house name from
// 39 (up to 21 bytes, kept terminated whatever the record holds). The model is made by the
// character side (HousePortalNodeHooks::kMakeModel); a model id it cannot make is no node. Main
// thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>

class NiAVObject;
class NiNode;

struct HousePortalNodeHooks
{
    // The model of a model id made ready for the world (null: the id has no model).
    std::function<NiRefPtr<NiNode>(uint16_t usModelId)> kMakeModel;
};

struct HousePortalNode
{
    static constexpr size_t kRecordBytes = 60;
    static constexpr size_t kNameBytes = 24;
    uint16_t usHandle = 0xFFFF;
    // Bytes 2-13 of the record (the model id first) and bytes 14-29.
    uint8_t aucDataA[12] = {};
    uint8_t aucDataB[16] = {};
    NiRefPtr<NiNode> spModel;
    char acName[kNameBytes] = {};

    uint16_t GetModelId() const { return static_cast<uint16_t>(aucDataA[0] | (aucDataA[1] << 8)); }
};

class HousePortalNodeMap
{
public:
    static constexpr const char* kNodeName = "_MiniHouse_Node_";

    static HousePortalNodeMap& Get();
    static HousePortalNodeHooks& GetHooks();

    // The turn of a node about the vertical axis, in degrees: ((direction + 90) mod 180) x 2.
    static float DirectionDegrees(uint8_t ucDirection);

    // A record of at least 60 bytes: ignored (false) when its handle is 0xFFFF, the record is short
    // or the model id gives no model; a node of the same handle is removed first.
    bool AddNode(std::span<const uint8_t> kRecord);
    // The node's model leaves the world and the node is erased; false when absent. AddNode's
    // replacement is its one caller: no zone message removes a single node (the object removal,
    // 6/5, knows no house-node kind among its handle kinds), so the town's nodes go together when
    // the map changes (Clear).
    bool RemoveNode(uint16_t usHandle);
    const HousePortalNode* FindNode(uint16_t usHandle) const;
    // The handle of the node whose model is pkModel (0xFFFF: none).
    uint16_t FindHandleByModel(const NiAVObject* pkModel) const;
    // Every node erased, in handle order; with bDetach their models leave the world first.
    void Clear(bool bDetach);
    size_t GetCount() const { return m_kNodes.size(); }

private:
    std::map<uint16_t, HousePortalNode> m_kNodes;
};

// House portal node records (7/19, 7/20, 35/5) through the town's node map: the input is cut into
// records by its own length bytes (each piece: a length byte, then that many bytes), every piece
// added as a record, some removed by their handle. Properties beyond "no crash": a piece shorter
// than 60 bytes, a handle of 0xFFFF or a model id the model maker refuses (ids 8 and above) adds
// nothing; an added node is found by its handle and by its model; every name stays terminated
// inside its 24 bytes; the map never holds two nodes of one handle.
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    HousePortalNodeMap& rkNodes = HousePortalNodeMap::Get();
    HousePortalNodeMap::GetHooks().kMakeModel = [](uint16_t usModel) {
        return usModel < 8 ? NiRefPtr<NiNode>(new NiNode()) : NiRefPtr<NiNode>();
    };
    rkNodes.Clear(false);
    std::set<uint16_t> kHandles;
    size_t uiAt = 0;
    while (uiAt < uiSize)
    {
        const size_t uiLength = std::min<size_t>(pucData[uiAt], uiSize - uiAt - 1);
        const std::span<const uint8_t> kPiece(pucData + uiAt + 1, uiLength);
        uiAt += 1 + uiLength;
        const uint16_t usHandle = kPiece.size() >= 2 ? uint16_t(kPiece[0] | kPiece[1] << 8) : 0xFFFF;
        const uint16_t usModel = kPiece.size() >= 4 ? uint16_t(kPiece[2] | kPiece[3] << 8) : 0xFFFF;
        const bool bAdded = rkNodes.AddNode(kPiece);
        FUZZ_CHECK(bAdded == (kPiece.size() >= HousePortalNode::kRecordBytes && usHandle != 0xFFFF && usModel < 8));
        if (bAdded)
        {
            kHandles.insert(usHandle);
            const HousePortalNode* pkNode = rkNodes.FindNode(usHandle);
            FUZZ_CHECK(pkNode != nullptr && pkNode->GetModelId() == usModel);
            FUZZ_CHECK(std::memchr(pkNode->acName, 0, HousePortalNode::kNameBytes) != nullptr);
            FUZZ_CHECK(rkNodes.FindHandleByModel(pkNode->spModel.get()) == usHandle);
        }
        // A piece of odd length removes the node of its handle.
        if (uiLength % 2 == 1 && kHandles.erase(usHandle) != 0)
            FUZZ_CHECK(rkNodes.RemoveNode(usHandle));
        FUZZ_CHECK(rkNodes.GetCount() == kHandles.size());
    }
    rkNodes.Clear(true);
    FUZZ_CHECK(rkNodes.GetCount() == 0);
    return 0;
}

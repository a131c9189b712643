#pragma once
// NiSortAdjustNode: switches the alpha sorting of its subtree off (mode 1) or leaves it as usual
// (mode 0): every geometry it puts into the visible set gets the sort-off flag (object flag bit 6)
// set or cleared accordingly.
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>

class NiSortAdjustNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD(NiSortAdjustNode, NiNode)

public:
    enum SortingMode : int32_t
    {
        SORTING_INHERIT = 0,
        SORTING_OFF = 1,
    };

    // Mode 0.
    NiSortAdjustNode();
    ~NiSortAdjustNode() override;

    static NiObject* CreateObject();

    int32_t GetSortingMode() const { return m_iSortingMode; }
    void SetSortingMode(int32_t iMode) { m_iSortingMode = iMode; }

    // The node culls its children; each geometry they added to the culler's visible set then gets
    // bit 6 set in mode 1 and cleared otherwise.
    void OnVisible(NiSceneCuller* pkCuller) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the node part: the mode (2 or more loads as 0); files before 20.0.0.4 follow it with an
    // accumulator link that is dropped.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The node part and the mode.
    bool IsEqual(const NiObject* pkOther) const override;

private:
    int32_t m_iSortingMode = SORTING_INHERIT;
};

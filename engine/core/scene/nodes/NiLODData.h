#pragma once
// NiLODData: how an NiLODNode chooses its level of detail for a camera. Abstract: distance ranges
// (NiRangeLODData) and projected screen size (NiScreenLODData) derive from it. It streams nothing
// of its own and its own part always compares equal.
#include "engine/core/object/NiObject.h"

#include <cstdint>

class NiCamera;
class NiLODNode;

class NiLODData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiLODData, NiObject)

public:
    ~NiLODData() override;

    // The level for the camera (-1 for none).
    virtual int32_t GetLODLevel(const NiCamera* pkCamera, NiLODNode* pkNode) = 0;
    // Brings the world values up to date with the node's world transform.
    virtual void UpdateWorldData(NiLODNode* pkNode) = 0;
    // A new copy of the data (count 0; the caller takes its reference).
    virtual NiLODData* Duplicate() const = 0;
    // The child index that shows a level.
    virtual int32_t GetLODIndex(int32_t iLevel) const = 0;

    // True for an object of the same class (the NiObject part); subclasses compare their values.
    bool IsEqual(const NiObject* pkOther) const override;

protected:
    NiLODData();
};

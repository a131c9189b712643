#pragma once
// NiBlendInterpolator: mixes the values of several source interpolators of one value kind. Each
// source sits in an item slot with a weight, a priority and an ease factor; only the two highest
// priorities present take part, the top priority's largest ease decides how much the second one
// still shows through, and the result is a weighted mix (the value kinds are the subclasses).
//
// Sequences set each item's weight, ease and time every frame (SetItemWeight, SetItemEase,
// SetItemTime); shares are recomputed only after a change. With ManagerControlled set, each
// source is evaluated at its item's time and the caller's time is ignored.
//
// Every update stores the time asked for in m_fCachedTime, also when it fails; a failed update
// writes the kind's invalid form. Slot indices given to the item operations are checked against
// the slots. Records read from files are checked: slot links must be interpolators, the count
// must match the occupied slots and the single index a slot, and no slot may lead back to its
// blend through blend items (a cycle would never be freed); else the file is malformed.
#include "engine/animation/interpolators/NiInterpolator.h"

#include <memory>

class NiBlendInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBlendInterpolator, NiInterpolator)

public:
    static constexpr uint8_t kInvalidIndex = 255;
    // Most slots an array may have: 255 means "no slot".
    static constexpr uint8_t kMaxArraySize = 254;
    static constexpr uint8_t kManagerControlledMask = 0x01;
    static constexpr uint8_t kOnlyUseHighestWeightMask = 0x02;
    static constexpr uint8_t kWeightsDirtyMask = 0x04;

    struct BlendItem
    {
        NiRefPtr<NiInterpolator> m_spInterpolator;
        float m_fWeight = 0.0f;
        float m_fShare = 0.0f;
        int8_t m_cPriority = 0;
        float m_fEase = 0.0f;
        float m_fTime = kInvalidFloat;
        // The free state: no source, weight, share, priority and ease 0, the invalid time.
        void Clear() { *this = BlendItem(); }
    };

    ~NiBlendInterpolator() override;

    // Stores the source in the first free slot (growing the array when full); the slot index,
    // or 255 when the array cannot grow.
    virtual uint8_t AddItem(NiInterpolator* pkInterpolator, float fWeight, int8_t cPriority, float fEase);
    // Frees the slot and hands back its source (null for a free or unknown slot).
    virtual NiRefPtr<NiInterpolator> RemoveItem(uint8_t ucIndex);
    // Whether the source answers the support query of this blend's kind.
    virtual bool AcceptsInterpolator(const NiInterpolator* pkInterpolator) const = 0;
    // Adds ms_ucArrayGrowBy slots (references moved); false when the grow step is 0 or the array
    // would pass kMaxArraySize slots.
    virtual bool GrowItemArray();

    // Recomputes the shares when weights are dirty (see the implementation for the rules).
    void NormalizeWeights();
    // The single slot, else the first slot of the largest share above 0; 255 when none.
    uint8_t GetHighestShareIndex() const;
    void SetItemWeight(uint8_t ucIndex, float fWeight);
    void SetItemEase(uint8_t ucIndex, float fEase);
    void SetItemTime(uint8_t ucIndex, float fTime);

    void CollapseKeys() override;
    void EnsureKeysAt(float fStart, float fEnd) override;

    bool GetManagerControlled() const { return (m_ucFlags & kManagerControlledMask) != 0; }
    void SetManagerControlled(bool bOn);
    bool GetOnlyUseHighestWeight() const { return (m_ucFlags & kOnlyUseHighestWeightMask) != 0; }
    void SetOnlyUseHighestWeight(bool bOn);
    uint8_t GetArraySize() const { return m_ucArraySize; }
    uint8_t GetInterpCount() const { return m_ucInterpCount; }
    uint8_t GetSingleIndex() const { return m_ucSingleIdx; }
    NiInterpolator* GetSingleInterpolator() const { return m_pkSingleInterpolator; }
    float GetSingleTime() const { return m_fSingleTime; }
    int8_t GetTopPriority() const { return m_cTopPriority; }
    int8_t GetSecondPriority() const { return m_cSecondPriority; }
    float GetWeightThreshold() const { return m_fWeightThreshold; }
    // The slot (null beyond the array).
    const BlendItem* GetItem(uint8_t ucIndex) const;

    // Slots added when the array is full (2).
    static uint8_t ms_ucArrayGrowBy;

    void FixupClone(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Flags 0, no slots, threshold 0 (the loader's object).
    NiBlendInterpolator();
    // Allocates ucArraySize free slots.
    NiBlendInterpolator(bool bManagerControlled, float fWeightThreshold, uint8_t ucArraySize);

    // The clone step of the blend part (see the implementation).
    void CopyInto(NiBlendInterpolator* pkCopy, NiCloningContext& kContext);

    // The evaluation time of a slot (its own time when ManagerControlled, else the given one).
    float ItemTime(const BlendItem& kItem, float fTime) const;
    // The single source's time when ManagerControlled, else the given one.
    float SingleTime(float fTime) const;
    void InvalidateWeights();
    // Recomputes the two highest priorities from the occupied slots.
    void ComputePriorities();
    void RaisePriorities(int8_t cPriority);

    // The mixing walk shared by the value kinds: every occupied slot with a positive share is
    // evaluated at its time through pfnUpdate; an answer goes to fnTake(share, value), a slot
    // whose time is invalid or whose source does not answer goes to fnMiss(share).
    template <class Value, class Take, class Miss>
    void VisitShares(float fTime, NiObjectNET* pkTarget, bool (NiInterpolator::*pfnUpdate)(float, NiObjectNET*, Value&),
                     Take fnTake, Miss fnMiss) const
    {
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
        {
            const BlendItem& kItem = m_pkItems[i];
            const float s = kItem.m_fShare;
            if (!kItem.m_spInterpolator || !(s > 0.0f))
                continue;
            const float fItemTime = ItemTime(kItem, fTime);
            Value kValue{};
            if (fItemTime == kInvalidFloat || !((*kItem.m_spInterpolator).*pfnUpdate)(fItemTime, pkTarget, kValue))
                fnMiss(s);
            else
                fnTake(s, kValue);
        }
    }

    uint8_t m_ucFlags = 0;
    uint8_t m_ucArraySize = 0;
    uint8_t m_ucInterpCount = 0;
    uint8_t m_ucSingleIdx = kInvalidIndex;
    int8_t m_cTopPriority = -128;
    int8_t m_cSecondPriority = -128;
    std::unique_ptr<BlendItem[]> m_pkItems;
    NiInterpolator* m_pkSingleInterpolator = nullptr;
    float m_fWeightThreshold = 0.0f;
    float m_fSingleTime = kInvalidFloat;
    float m_fTopWeightSum = kInvalidFloat;
    float m_fSecondWeightSum = kInvalidFloat;
    float m_fTopEase = kInvalidFloat;

private:
    // Whether this blend is reachable from the source through the blend items linked so far.
    bool LeadsBackTo(const NiInterpolator* pkStart) const;

    // Load state: whether the record held a single-source link to consume in ResolveLinks.
    bool m_bSingleLinkRead = false;
};

#pragma once
// One owned key array with its count, kind and stride, as the key data objects hold it: the
// replace, load, save, compare and range operations they share.
#include "engine/animation/keys/AnimationKeys.h"

#include <cstdint>

class NiObjectStream;

struct KeyChannel
{
    uint32_t uiNumKeys = 0;
    void* pvKeys = nullptr;
    uint32_t eType = 0;
    uint8_t ucStride = 0;

    // Frees the current keys through the cell's DeleteKeys, then Set.
    void Replace(uint32_t eContent, void* pvNewKeys, uint32_t uiCount, uint32_t eNewType);
    // Stores the keys when they are non-null, the count and kind non-zero and the cell
    // registered (stride from KeySize); otherwise leaves the channel empty. The current keys are
    // not freed (their owner has changed).
    void Set(uint32_t eContent, void* pvNewKeys, uint32_t uiCount, uint32_t eNewType);
    bool HasKeys() const { return pvKeys != nullptr && uiNumKeys > 0; }
    const void* KeyAtIndex(uint32_t uiIndex) const { return KeyAt(pvKeys, uiIndex, ucStride); }

    // uint32 count; when above 0 the kind (bKindStored, else eImpliedType) and the keys through
    // LoadKeyArray, then ComputeDerived. A malformed record leaves the channel empty.
    void Load(NiObjectStream& kStream, uint32_t eContent, bool bKindStored = true, uint32_t eImpliedType = 0);
    // uint32 count; when above 0 the kind and the keys.
    void Save(NiObjectStream& kStream, uint32_t eContent) const;
    // Equal counts, kinds and strides and every key equal through KeyEqual.
    bool Equals(const KeyChannel& kOther, uint32_t eContent) const;
    // Keys at start and end (AddRangeEndKeys); the stride refreshed.
    void EnsureKeysAt(uint32_t eContent, float fStart, float fEnd);
    // The first and last key times; false without keys (Euler rotations: over the axes).
    bool GetTimeRange(uint32_t eContent, float& rfBegin, float& rfEnd) const;
};

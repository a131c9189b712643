/*
 * Manages one key array together with its count, kind and stride. Set is the one place that fills
 * in or clears the four fields as a group, and Replace frees the old array before calling it. Load
 * builds and finishes a new array before storing it, and Save writes the layout that Load reads
 * when the kind is stored. The content is not kept in the channel, so a caller must pass the same
 * eContent throughout.
 */
#include "engine/animation/keys/KeyChannel.h"

#include "engine/core/stream/NiObjectStream.h"

void KeyChannel::Replace(uint32_t eContent, void* pvNewKeys, uint32_t uiCount, uint32_t eNewType)
{
    // The old array is freed under its old kind, so this must run before Set overwrites eType.
    // Passing the current pointer again skips the free, as the array stays in use.
    if (pvKeys != nullptr && pvKeys != pvNewKeys)
        DeleteKeyArray(eContent, eType, pvKeys);
    pvKeys = nullptr;
    Set(eContent, pvNewKeys, uiCount, eNewType);
}

void KeyChannel::Set(uint32_t eContent, void* pvNewKeys, uint32_t uiCount, uint32_t eNewType)
{
    if (pvNewKeys != nullptr && uiCount != 0 && eNewType != 0 && IsKeyCellRegistered(eContent, eNewType))
    {
        pvKeys = pvNewKeys;
        uiNumKeys = uiCount;
        eType = eNewType;
        ucStride = GetKeySize(eContent, eNewType);
        return;
    }
    pvKeys = nullptr;
    uiNumKeys = 0;
    eType = 0;
    ucStride = 0;
}

void KeyChannel::Load(NiObjectStream& kStream, uint32_t eContent, bool bKindStored, uint32_t eImpliedType)
{
    // Emptying first means that each early return below leaves an empty channel.
    Replace(eContent, nullptr, 0, 0);
    uint32_t uiCount = 0;
    if (!kStream.ReadUInt32(uiCount) || uiCount == 0)
        return;
    uint32_t eNewType = eImpliedType;
    if (bKindStored && !kStream.ReadUInt32(eNewType))
        return;
    void* pvNew = LoadKeyArray(kStream, eContent, eNewType, uiCount);
    if (pvNew == nullptr)
        return;
    // Derived values are filled in while the array is still local, so the channel never holds
    // half-prepared keys.
    if (KeyOps::DerivedFn pfnDerived = KeyOps::ComputeDerived[KeyOps::Cell(eContent, eNewType)])
        pfnDerived(pvNew, uiCount, GetKeySize(eContent, eNewType));
    Replace(eContent, pvNew, uiCount, eNewType);
}

void KeyChannel::Save(NiObjectStream& kStream, uint32_t eContent) const
{
    const uint32_t uiCount = HasKeys() ? uiNumKeys : 0;
    kStream.WriteUInt32(uiCount);
    if (uiCount == 0)
        return;
    kStream.WriteUInt32(eType);
    KeyOps::SaveKeys[KeyOps::Cell(eContent, eType)](kStream, pvKeys, uiCount);
}

bool KeyChannel::Equals(const KeyChannel& kOther, uint32_t eContent) const
{
    if (uiNumKeys != kOther.uiNumKeys || eType != kOther.eType || ucStride != kOther.ucStride)
        return false;
    // Two channels without keys are equal; past this test both arrays can be indexed.
    if (!HasKeys() || !kOther.HasKeys())
        return HasKeys() == kOther.HasKeys();
    const KeyOps::EqualFn pfnEqual = KeyOps::KeyEqual[KeyOps::Cell(eContent, eType)];
    for (uint32_t i = 0; i < uiNumKeys; ++i)
    {
        if (!pfnEqual(KeyAtIndex(i), kOther.KeyAtIndex(i)))
            return false;
    }
    return true;
}

void KeyChannel::EnsureKeysAt(uint32_t eContent, float fStart, float fEnd)
{
    if (!HasKeys())
        return;
    AddRangeEndKeys(eContent, eType, pvKeys, uiNumKeys, fStart, fEnd);
    ucStride = GetKeySize(eContent, eType);
}

bool KeyChannel::GetTimeRange(uint32_t eContent, float& rfBegin, float& rfEnd) const
{
    if (!HasKeys())
        return false;
    // Euler rotations keep a separate key array per axis, so the range is the union over the axes
    // with keys. Axes covering 0 to 2 and 1 to 3 give 0 to 3.
    if (eContent == KEYCONTENT_ROT && eType == EULERKEY)
    {
        const RotKeyEuler& kKey = *static_cast<const RotKeyEuler*>(pvKeys);
        bool bFound = false;
        for (int a = 0; a < 3; ++a)
        {
            if (kKey.auiNumKeys[a] == 0 || kKey.apvKeys[a] == nullptr)
                continue;
            const float fFirst = KeyTime(kKey.apvKeys[a]);
            const float fLast = KeyTime(KeyAt(kKey.apvKeys[a], kKey.auiNumKeys[a] - 1, kKey.aucKeySize[a]));
            rfBegin = bFound && rfBegin < fFirst ? rfBegin : fFirst;
            rfEnd = bFound && rfEnd > fLast ? rfEnd : fLast;
            bFound = true;
        }
        return bFound;
    }
    // Reading just the two end keys relies on the keys being in time order.
    rfBegin = KeyTime(KeyAtIndex(0));
    rfEnd = KeyTime(KeyAtIndex(uiNumKeys - 1));
    return true;
}

#pragma once
// NiTransformData: the shared key store of transform interpolators: rotation keys (any rotation
// kind, Euler included), position keys and scale (float) keys, each an owned array with its
// count, kind and stride. "NiKeyframeData" in older files loads as this class.
// Record: three channel blocks in the order rotation, position, scale, each a uint32 count and,
// when above 0, the kind and the keys.
#include "engine/animation/keys/KeyChannel.h"
#include "engine/core/object/NiObject.h"

class NiTransformData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiTransformData, NiObject)

public:
    NiTransformData();
    ~NiTransformData() override;
    static NiObject* CreateObject();

    // Free the channel's keys (Euler axes included), then install the new array; a null array,
    // a count or kind of 0 leaves the channel empty.
    void ReplaceRotationKeys(void* pvKeys, uint32_t uiCount, uint32_t eType);
    void ReplacePositionKeys(void* pvKeys, uint32_t uiCount, uint32_t eType);
    void ReplaceScaleKeys(void* pvKeys, uint32_t uiCount, uint32_t eType);

    // The same storing rule without freeing the current keys (their owner has changed); given
    // (null, 0, 0) they detach the channel.
    void SetRotationKeys(void* pvKeys, uint32_t uiCount, uint32_t eType) { m_kRot.Set(KEYCONTENT_ROT, pvKeys, uiCount, eType); }
    void SetPositionKeys(void* pvKeys, uint32_t uiCount, uint32_t eType) { m_kPos.Set(KEYCONTENT_POS, pvKeys, uiCount, eType); }
    void SetScaleKeys(void* pvKeys, uint32_t uiCount, uint32_t eType) { m_kScale.Set(KEYCONTENT_FLOAT, pvKeys, uiCount, eType); }

    // The position or scale keys with their count, kind and stride (null and zeros when the
    // channel is empty); the data keeps owning them until it is given (null, 0, 0).
    void* GetPosKeys(uint32_t& ruiCount, uint32_t& reType, uint8_t& rucStride) const { return ChannelKeys(m_kPos, ruiCount, reType, rucStride); }
    void* GetScaleKeys(uint32_t& ruiCount, uint32_t& reType, uint8_t& rucStride) const { return ChannelKeys(m_kScale, ruiCount, reType, rucStride); }

    const KeyChannel& GetRotationChannel() const { return m_kRot; }
    const KeyChannel& GetPositionChannel() const { return m_kPos; }
    const KeyChannel& GetScaleChannel() const { return m_kScale; }

    // Keys at start and end in every non-empty channel (rotation, position, scale).
    void EnsureKeysAt(float fStart, float fEnd);
    // A copy through an in-memory stream whose channels hold the keys of [start, end] shifted
    // by -start; null when the copy fails.
    NiRefPtr<NiTransformData> CopyForRange(float fStart, float fEnd);

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    // The base lines, the class header, "m_uiNumRotKeys", "m_uiNumPosKeys", "m_uiNumScaleKeys".
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    static void* ChannelKeys(const KeyChannel& kChannel, uint32_t& ruiCount, uint32_t& reType, uint8_t& rucStride)
    {
        const bool bKeys = kChannel.HasKeys();
        ruiCount = bKeys ? kChannel.uiNumKeys : 0;
        reType = bKeys ? kChannel.eType : 0;
        rucStride = bKeys ? kChannel.ucStride : 0;
        return bKeys ? kChannel.pvKeys : nullptr;
    }

    KeyChannel m_kRot;
    KeyChannel m_kPos;
    KeyChannel m_kScale;
};

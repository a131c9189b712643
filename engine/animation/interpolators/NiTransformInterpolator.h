#pragma once
// NiTransformInterpolator: the pose of one scene object for a time, from the rotation, position
// and scale channels of a shared NiTransformData. A channel without keys keeps the pose value's
// part (valid or invalid). The answer is false, and the time not cached, when all three parts
// are invalid. Record: the pose NiQuatTransform, then the data link (read at once).
// Channels: 0 position, 1 rotation, 2 scale.
#include "engine/animation/interpolators/NiKeyBasedInterpolator.h"
#include "engine/animation/keys/NiTransformData.h"

class NiTransformInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiTransformInterpolator, NiKeyBasedInterpolator)

public:
    NiTransformInterpolator();
    // Over transform data (reference taken), every pose part invalid.
    explicit NiTransformInterpolator(NiTransformData* pkData);
    // A pose without data.
    NiTransformInterpolator(const NiPoint3& kTranslate, const NiQuaternion& kRotate, float fScale);
    ~NiTransformInterpolator() override;
    static NiObject* CreateObject();

    bool UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue) override;
    bool SupportsTransform() const override;
    // Channels of one key, or of LINKEY / STEPKEY keys all equal, become pose parts; the data is
    // released when all three channels end up empty. Euler rotations never collapse.
    void CollapseKeys() override;
    void GetKeyTimeRange(float& rfBegin, float& rfEnd) const override;
    void EnsureKeysAt(float fStart, float fEnd) override;
    NiRefPtr<NiInterpolator> CopyForRange(float fStart, float fEnd) override;

    uint16_t GetChannelCount() const override;
    uint32_t GetKeyCount(uint16_t usChannel) const override;
    uint32_t GetKeyType(uint16_t usChannel) const override;
    uint32_t GetKeyContent(uint16_t usChannel) const override;
    void* GetKeys(uint16_t usChannel) const override;
    uint8_t GetKeyStride(uint16_t usChannel) const override;
    bool IsChannelPosed(uint16_t usChannel) const override;

    const NiQuatTransform& GetPoseValue() const { return m_kValue; }
    void SetPoseValue(const NiQuatTransform& kValue) { m_kValue = kValue; }
    // Each valid part of the transform becomes the pose part, and the data (when present) drops
    // the keys of that part; invalid parts change nothing.
    void SetConstantValue(const NiQuatTransform& kValue);
    NiTransformData* GetData() const { return m_spData.get(); }
    void SetData(NiTransformData* pkData);

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    const KeyChannel* Channel(uint16_t usChannel) const;

    NiQuatTransform m_kValue;
    NiRefPtr<NiTransformData> m_spData;
    uint32_t m_uiLastTransIdx = 0;
    uint32_t m_uiLastRotIdx = 0;
    uint32_t m_uiLastScaleIdx = 0;
};

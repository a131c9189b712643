#pragma once
// NiPathInterpolator: moves its target along a curve of point keys at the pace of a percent
// curve, optionally turning it to follow the curve (NiPathCurve); answers a transform whose
// translation is the point on the path and, with the follow bit, whose rotation is the frame.
// Channels: 0 the path (point keys), 1 the percent curve (float keys); none is posed.
// Record: uint16 path flags, int32 bank direction, float bank angle, float smoothing, uint16
// follow axis, the path NiPosData link and the percent NiFloatData link.
#include "engine/animation/interpolators/NiKeyBasedInterpolator.h"
#include "engine/animation/interpolators/NiPathCurve.h"

class NiPathInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiPathInterpolator, NiKeyBasedInterpolator)

public:
    NiPathInterpolator();
    NiPathInterpolator(NiPosData* pkPathData, NiFloatData* pkPctData);
    ~NiPathInterpolator() override;
    static NiObject* CreateObject();

    NiPathCurve& GetCurve() { return m_kCurve; }
    const NiPathCurve& GetCurve() const { return m_kCurve; }

    bool UpdateTransform(float fTime, NiObjectNET* pkTarget, NiQuatTransform& rkValue) override;
    bool SupportsTransform() const override;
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

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void FixupClone(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    const KeyChannel* Channel(uint16_t usChannel) const;

    NiPathCurve m_kCurve;
    NiQuaternion m_kLastRotate = InvalidQuaternion;
    NiPoint3 m_kLastTranslate = kInvalidPoint3;
};

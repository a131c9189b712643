#pragma once
// The controllers of an NiFloatsExtraData array that their target carries under the
// controller's name: NiFloatsExtraDataController sets element m_iFloatsExtraDataIndex from a
// float interpolator; NiFloatsExtraDataPoint3Controller sets that element and the two after it
// from a point interpolator. Elements beyond the array are neither read (0) nor written.
// Records: the NiExtraDataController record, then the int32 index; the float controller of
// files older than 10.1.0.104 adds an old NiFloatData link, wrapped in a float interpolator.
// The controller id is "name[index]" (null without a name).
#include "engine/animation/controllers/NiExtraDataController.h"

#include <memory>

class NiFloatsExtraData;

class NiFloatsExtraDataController : public NiExtraDataController
{
    NI_DECLARE_TYPE_RECORD(NiFloatsExtraDataController, NiExtraDataController)

public:
    NiFloatsExtraDataController();
    ~NiFloatsExtraDataController() override;
    static NiObject* CreateObject();

    int32_t GetFloatsExtraDataIndex() const { return m_iFloatsExtraDataIndex; }
    void SetFloatsExtraDataIndex(int32_t iIndex);

    void Update(float fTime) override;
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;
    const char* GetControllerId() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    float CurrentValue() const;

    int32_t m_iFloatsExtraDataIndex = -1;
    mutable std::unique_ptr<char[]> m_spControllerId;
};

class NiFloatsExtraDataPoint3Controller : public NiExtraDataController
{
    NI_DECLARE_TYPE_RECORD(NiFloatsExtraDataPoint3Controller, NiExtraDataController)

public:
    NiFloatsExtraDataPoint3Controller();
    ~NiFloatsExtraDataPoint3Controller() override;
    static NiObject* CreateObject();

    int32_t GetFloatsExtraDataIndex() const { return m_iFloatsExtraDataIndex; }
    void SetFloatsExtraDataIndex(int32_t iIndex);

    void Update(float fTime) override;
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;
    const char* GetControllerId() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    NiPoint3 CurrentValue() const;

    int32_t m_iFloatsExtraDataIndex = -1;
    mutable std::unique_ptr<char[]> m_spControllerId;
};

#pragma once
// NiFloatController: abstract base of the time controllers that read a float curve directly
// from an NiFloatData (no interpolator): the roll controller and the alpha-reference controller
// of fading nodes. It owns the data link and the remembered key index; subclasses evaluate the
// curve with InterpFloatKeys in their Update.
// Record: the NiTimeController record, then the NiFloatData link (-1 = none; an object of
// another class marks the file malformed). Clones share the data.
#include "engine/animation/keys/NiFloatData.h"
#include "engine/core/object/NiTimeController.h"

class NiFloatController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiFloatController, NiTimeController)

public:
    ~NiFloatController() override;

    NiFloatData* GetFloatData() const { return m_spFloatData.get(); }
    void SetFloatData(NiFloatData* pkData);
    // The data's keys, count, kind and stride; zeros and null without data.
    void* GetKeys(uint32_t& ruiCount, uint32_t& reType, uint8_t& rucStride) const;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    NiFloatController();
    void CopyInto(NiFloatController* pkCopy, NiCloningContext& kContext);
    // The curve at a time (0 without keys).
    float EvaluateKeys(float fTime);

    uint32_t m_uiLastIdx = 0;
    NiRefPtr<NiFloatData> m_spFloatData;
};

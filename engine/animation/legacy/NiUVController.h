#pragma once
// NiUVController: the old controller that scrolls and tiles one texture-coordinate set of a
// geometry from the four channels of an NiUVData. Update only marks the change; the coordinates
// move when the geometry is about to be drawn (ApplyPendingChange), from the values the data
// last applied to the new ones, so several updates between two draws move them once.
// Record: the NiTimeController record, the uint16 texture set, the NiUVData link.
#include "engine/animation/keys/NiUVData.h"
#include "engine/core/object/NiTimeController.h"

class NiUVController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiUVController, NiTimeController)

public:
    NiUVController();
    ~NiUVController() override;
    static NiObject* CreateObject();

    uint16_t GetTextureSet() const { return m_usTextureSet; }
    void SetTextureSet(uint16_t usSet) { m_usTextureSet = usSet; }
    NiUVData* GetUVData() const { return m_spUVData.get(); }
    // Replaces the data (counted), restarts the key searches and sets the key range to the
    // smallest first and largest last key time of the four channels.
    void SetUVData(NiUVData* pkData);

    void Update(float fTime) override;
    void ApplyPendingChange() override;
    // The data's applied values back to (0, 0, 1, 1), then the base behaviour.
    void SetTarget(NiObjectNET* pkTarget) override;
    bool ChangesTargetData() const override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    float Evaluate(NiUVData::Channel eChannel, float fTime, float fDefault);

    uint32_t m_auiLastIdx[NiUVData::CHANNEL_COUNT] = {};
    uint16_t m_usTextureSet = 0;
    NiRefPtr<NiUVData> m_spUVData;
    bool m_bUpdatePending = false;
    float m_fPendingTime = 0.0f;
};

#pragma once
// NsPgToonExtraData: the toon outline's parameters, carried by every toon geometry under the name
// "PTSEV2". One object is shared by all of them, so writing a field changes every outline at the
// next draw. The camera reference is not counted and is never read from or written to a file (its
// four bytes are kept as zeros on save and ignored on load). Main thread only.
#include "engine/core/extradata/NiExtraData.h"

#include <cstdint>

class NiCamera;

class NsPgToonExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NsPgToonExtraData, NiExtraData)

public:
    // The constructor defaults: on, near 1, far 10000, no revisions, no own texture, black opaque
    // line 0.11 wide, no outline beyond 10000, no camera.
    NsPgToonExtraData();
    // Forgets the camera first.
    ~NsPgToonExtraData() override;

    static NiObject* CreateObject();

    // Copies every member, the camera reference included.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The 40-byte body after the extra-data part; the camera stays null.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Any other object of this class counts as equal.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

    uint8_t m_bOn = 1;
    float m_fRevisionNear = 1.0f;
    float m_fRevisionFar = 10000.0f;
    uint8_t m_bLineColorRevision = 0;
    uint8_t m_bLineSizeRevision = 0;
    uint8_t m_bSelfTexture = 0;
    // Outline colour r, g, b, a.
    float m_afLineColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_fLineSize = 0.11f;
    float m_fLineEnableLength = 10000.0f;
    NiCamera* m_pCamera = nullptr;
};

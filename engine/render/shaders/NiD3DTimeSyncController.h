#pragma once
// The renderer's time controllers. NiD3DController is their abstract base (its key range spans
// every float, so it never clamps time). NiD3DTimeSyncController publishes the animation time on
// its geometry target as the float extra data "ZVB_UpdateTime", which every shader reads as its time
// constant (the constant maps of binary and text shaders and the effect parameters alike); it is never written to scene files. Main thread only.
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTimeController.h"

class NiD3DController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiD3DController, NiTimeController)

public:
    // Key range from the lowest to the highest float.
    NiD3DController();
};

class NiD3DTimeSyncController : public NiD3DController
{
    NI_DECLARE_TYPE_RECORD(NiD3DTimeSyncController, NiD3DController)

public:
    // Two descriptions differ: "ZAZ_UpdateTime" or "ZVB_UpdateTime"; this follows the shader files' name.
    static constexpr const char* kTimeName = "ZVB_UpdateTime";

    NiD3DTimeSyncController() = default;
    ~NiD3DTimeSyncController() override;

    // The extra data's value becomes the time (nothing without target or value, or when the
    // update test says skip).
    void Update(float fTime) override;
    // The base target change, then the target's "ZVB_UpdateTime" float (made with 0 when absent).
    void SetTarget(NiObjectNET* pkTarget) override;
    bool IsStreamable() const override { return false; }
    // Only geometry.
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // Not streamed: nothing is read, linked or written.
    void LoadBinary(NiObjectStream&) override {}
    void ResolveLinks(NiObjectStream&) override {}
    void SaveBinary(NiObjectStream&) override {}
    // Passes the request on to the next controller of the chain.
    bool RegisterForSave(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

    NiFloatExtraData* GetTimeData() const { return m_spTime.get(); }

private:
    NiRefPtr<NiFloatExtraData> m_spTime;
};

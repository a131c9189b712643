#pragma once
// NiFlipController: cycles the texture of one map of an NiTexturingProperty. Its float
// interpolator gives an index (v + 0.01 truncated toward zero, taken as unsigned; an index not
// below the texture count shows the last texture) into the controller's own texture list.
// A map index below 1024 names a base map slot, 1024 and above shader map (index - 1024).
// Record: the NiSingleInterpController record, the uint32 map index, then from 10.1.0.104 on the
// texture links (uint32 count, link ids). Older files hold a start time and a delta before the
// links; the controller builds step keys from them (texture i from start + i * delta).
#include "engine/animation/controllers/NiFloatInterpController.h"

#include <memory>
#include <vector>

class NiTexture;

class NiFlipController : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD(NiFlipController, NiFloatInterpController)

public:
    static constexpr uint32_t kShaderMapBase = 1024;

    NiFlipController();
    ~NiFlipController() override;
    static NiObject* CreateObject();

    uint32_t GetAffectedMap() const { return m_uiAffectedMap; }
    void SetAffectedMap(uint32_t uiMap);
    uint32_t GetTextureCount() const { return uint32_t(m_kTextures.size()); }
    NiTexture* GetTextureAt(uint32_t uiIndex) const;
    // Stores a texture (counted), growing the list to index + 1 when needed.
    void SetTextureAt(NiTexture* pkTexture, uint32_t uiIndex);
    uint32_t GetCurrentIndex() const { return m_uiCurrentIndex; }

    void Update(float fTime) override;
    // The current texture index as a float.
    void GetTargetFloatValue(float& rfValue) const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    // The map index as "%d".
    const char* GetControllerId() const override;
    // A float blend that uses only the item of highest weight.
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;

private:
    std::vector<NiRefPtr<NiTexture>> m_kTextures;
    uint32_t m_uiCurrentIndex = 0;
    uint32_t m_uiAffectedMap = 0;
    mutable std::unique_ptr<char[]> m_spControllerId;
};

#pragma once
// NiTextureTransformController: scrolls, rotates or scales the texture coordinates of one map of
// an NiTexturingProperty: each update writes a float from its interpolator into one component
// of that map's NiTextureTransform (created with the defaults when the map has none).
// The map is named by a shader-map flag and an index into the ordinary or the shader maps; it is
// looked up on every use, so a map the property has replaced or freed is never touched.
// Record: the NiSingleInterpController record, the shader-map flag (1 byte), the map index and
// the operation (4 bytes each) and, before 10.1.0.104, an old NiFloatData link wrapped in a
// float interpolator.
#include "engine/animation/controllers/NiFloatInterpController.h"

#include <memory>

class NiTexturingMap;
class NiTexturingProperty;

class NiTextureTransformController : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD(NiTextureTransformController, NiFloatInterpController)

public:
    enum Operation : uint32_t
    {
        TT_TRANSLATE_U = 0,
        TT_TRANSLATE_V = 1,
        TT_ROTATE = 2,
        TT_SCALE_U = 3,
        TT_SCALE_V = 4
    };

    NiTextureTransformController();
    ~NiTextureTransformController() override;
    static NiObject* CreateObject();

    uint32_t GetOperation() const { return m_eOperation; }
    void SetOperation(uint32_t eOperation);
    bool GetShaderMap() const { return m_bShaderMap; }
    uint32_t GetMapIndex() const { return m_uiMapIndex; }
    // Names the map by flag and index (the identifier is rebuilt).
    void SetMapSelection(bool bShaderMap, uint32_t uiMapIndex);
    // Names a map of the target (a given property becomes the target when there is none): its
    // index among the ordinary maps, else among the shader maps. False when there is no target
    // or the map is not one of its maps (the selection is then unchanged). Null: true, nothing
    // changes but the identifier.
    bool SelectMap(const NiTexturingMap* pkMap, NiTexturingProperty* pkProperty = nullptr);
    // The selected map of the target; null when the selection names no map.
    NiTexturingMap* ResolveMap() const;

    void Update(float fTime) override;
    // "F-I-TT_..." with the shader-map flag F (0 or 1) and the map index I; null for an
    // operation outside 0 to 4.
    const char* GetControllerId() const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    // The selected component of the map's transform (0 when the map has none); unchanged when
    // the map does not resolve.
    void GetTargetFloatValue(float& rfValue) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint32_t m_uiSpare = 0;
    bool m_bShaderMap = false;
    uint32_t m_uiMapIndex = 0;
    uint32_t m_eOperation = TT_TRANSLATE_U;
    mutable std::unique_ptr<char[]> m_spControllerId;
};

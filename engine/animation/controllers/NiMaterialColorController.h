#pragma once
// NiMaterialColorController: writes one colour of an NiMaterialProperty (ambient, diffuse,
// specular or emissive, chosen by the low three bits of the selector) from a point
// interpolator, each component clamped to [0, 1]; every written value counts one material
// revision. Selectors 4 to 7 write nothing and read black.
// Record: the NiSingleInterpController record, then the 2-byte selector (files before 10.0.1.2
// take it from bits 5 to 12 of the old controller flags) and, before 10.1.0.104, an old
// NiPosData link wrapped in a point interpolator.
#include "engine/animation/controllers/NiPoint3InterpController.h"

class NiMaterialColorController : public NiPoint3InterpController
{
    NI_DECLARE_TYPE_RECORD(NiMaterialColorController, NiPoint3InterpController)

public:
    enum Field : uint16_t
    {
        AMBIENT = 0,
        DIFFUSE = 1,
        SPECULAR = 2,
        SELF_ILLUM = 3
    };

    // The id texts scene files and sequences bind these controllers by, one per field. The
    // specular one is the first four letters of "SPECULAR".
    static constexpr char kAmbientId[] = "AMB";
    static constexpr char kDiffuseId[] = "DIFF";
    static constexpr char kSpecularId[] = {'S', 'P', 'E', 'C', '\0'};
    static constexpr char kSelfIllumId[] = "SELF_ILLUM";

    NiMaterialColorController();
    ~NiMaterialColorController() override;
    static NiObject* CreateObject();

    uint16_t GetSelector() const { return m_usSelector; }
    void SetSelector(uint16_t usSelector) { m_usSelector = usSelector; }

    void Update(float fTime) override;
    // The selector's id text as scene files and sequences name it (ambient, diffuse, specular,
    // self-illumination); null for selectors 4 to 7.
    const char* GetControllerId() const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    void GetTargetPoint3Value(NiPoint3& rkValue) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint16_t m_usSelector = 0;
};

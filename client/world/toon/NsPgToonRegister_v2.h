#pragma once
// NsPgToonRegister_v2: the toon registry. Its construction registers the loaders of the two toon
// extra-data classes (replacing any under their names) and makes the shared marker "NPTR_IS";
// CreateShaders makes the rigid ("NsPgToonNoAni") and skinned ("NsPgToonAni") outline shaders on
// the shader directory; Accept gives every accepted geometry the marker and the shared parameter
// object "PTSEV2" once. One registry per application (start-up to shut-down). Main thread only.
#include "client/world/toon/INpShader.h"

#include <string>

class NPTR_ISShader_v2;
class NsPgToonExtraData;

class NsPgToonRegister_v2 : public INpShader
{
    NI_DECLARE_TYPE_RECORD(NsPgToonRegister_v2, INpShader)

public:
    NsPgToonRegister_v2();
    ~NsPgToonRegister_v2() override;

    // Holds the parameter object (counted) and names it "PTSEV2".
    void SetToonParameters(NsPgToonExtraData* pkParameters);
    NsPgToonExtraData* GetToonParameters() const { return m_spParameters.get(); }
    NPTR_ISShader_v2* GetMarker() const { return m_spMarker.get(); }
    // The directory the outline programs are read from.
    void SetShaderDirectory(const char* pcDirectory) { m_kShaderDirectory = pcDirectory ? pcDirectory : ""; }
    const std::string& GetShaderDirectory() const { return m_kShaderDirectory; }

    bool Accept(NiGeometry* pkGeometry) override;

protected:
    void CreateShaders(NiDX9Renderer* pkRenderer) override;

private:
    NiRefPtr<NsPgToonExtraData> m_spParameters;
    NiRefPtr<NPTR_ISShader_v2> m_spMarker;
    std::string m_kShaderDirectory;
};

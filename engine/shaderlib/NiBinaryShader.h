#pragma once
// NiBinaryShader: the renderer shader made from one implementation of a binary shader
// (NSBShader::GetD3DShader fills it). On top of NiD3DShader it loads its pass programs from files
// once when bound to a renderer, chooses every stage's texture per draw from the geometry's
// texturing property or dynamic effects (and fills samplers that take the map's filter and clamp
// values), loads large skin partitions' bone matrices itself, and, when attached to a geometry,
// adds the alpha property its render states imply and a time controller when its constants read
// the time. It holds the shader's, the implementation's and each pass's user data sets
// (counted). Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/NiD3DShader.h"

#include <cstdint>
#include <string>
#include <vector>

class NSBUserDefinedDataSet;
class NiD3DTextureStage;

class NiBinaryShader : public NiD3DShader
{
    NI_DECLARE_TYPE_RECORD(NiBinaryShader, NiD3DShader)

public:
    NiBinaryShader();
    ~NiBinaryShader() override;

    // Alpha property and time controller (see the header comment), the declaration told whether
    // any pass uses software vertex processing, then the base.
    bool SetupGeometry(NiGeometry* pkGeometry) override;
    // The base initialisation, then (once; later calls answer the first result) every pass's
    // vertex and pixel programs from their files. A program that cannot be made leaves its pass
    // without it.
    bool Initialize(NiDX9Renderer* pkRenderer) override;
    // Stage textures and sampler map values of every pass; 0.
    uint32_t PreparePasses(const NiD3DDrawCall& kCall) override;
    // More than four bones per partition, or a pass marked for skinning: the shader's own bone
    // path; else the base.
    uint32_t SetupTransformations(const NiD3DDrawCall& kCall) override;

    // Stores the pass (counted) at the index, raising the pass count when the slot was empty;
    // grows the pass user-data array to the pass count.
    void SetPass(uint32_t uiIndex, NiD3DRenderPass* pkPass);
    void SetPassUserData(uint32_t uiIndex, NSBUserDefinedDataSet* pkSet);
    NSBUserDefinedDataSet* GetPassUserData(uint32_t uiIndex) const;
    uint32_t GetPassUserDataSize() const { return static_cast<uint32_t>(m_kPassUserData.size()); }
    void SetShaderUserData(NSBUserDefinedDataSet* pkSet);
    NSBUserDefinedDataSet* GetShaderUserData() const;
    void SetImplementationUserData(NSBUserDefinedDataSet* pkSet);
    NSBUserDefinedDataSet* GetImplementationUserData() const;

    void SetBonesPerPartition(uint32_t uiBones) { m_uiBonesPerPartition = uiBones; }
    uint32_t GetBonesPerPartition() const { return m_uiBonesPerPartition; }
    void SetBoneMatrixRegisters(uint32_t uiRegisters) { m_uiBoneMatrixRegisters = uiRegisters; }
    uint32_t GetBoneMatrixRegisters() const { return m_uiBoneMatrixRegisters; }
    void SetBoneCalcMethod(uint32_t uiMethod) { m_uiBoneCalcMethod = uiMethod; }
    uint32_t GetBoneCalcMethod() const { return m_uiBoneCalcMethod; }
    void SetBinormalTangentMethod(uint32_t uiMethod) { m_uiBinormalTangentMethod = uiMethod; }
    uint32_t GetBinormalTangentMethod() const { return m_uiBinormalTangentMethod; }
    bool IsSetUp() const { return m_bSetUp; }

    // The program file a pass names, as the program factory is asked for it: the base name and
    // extension of the written path, or the base name and the default extension (".vsh" or
    // ".psh") when it has none; at most 259 characters.
    static std::string ResolveProgramFileName(const char* pcWritten, const char* pcDefaultExtension);
    // "<written>##<entry>" when the entry point is not empty, else the written name.
    static std::string MakeProgramName(const char* pcWritten, const char* pcEntryPoint);

private:
    void CreatePrograms(NiD3DRenderPass& kPass);
    void ChooseStageTexture(NiD3DTextureStage& kStage, const NiD3DDrawCall& kCall);

    uint32_t m_uiBonesPerPartition = 0;
    uint32_t m_uiBoneMatrixRegisters = 0;
    uint32_t m_uiBoneCalcMethod = 0;
    uint32_t m_uiBinormalTangentMethod = 0;
    bool m_bSetUp = false;
    bool m_bSetUpResult = false;
    NiRefPtr<NSBUserDefinedDataSet> m_spShaderUserData;
    NiRefPtr<NSBUserDefinedDataSet> m_spImplementationUserData;
    std::vector<NiRefPtr<NSBUserDefinedDataSet>> m_kPassUserData;
};

#pragma once
// NsPgCatoonShader: draws a geometry as the default shader does, then once more as an outline: an
// extra pass whose vertex program ("PgLine.vsh" for rigid, "PgAniLine.vsh" for skinned geometry,
// from the shader directory) pushes the mesh out along its normals by the line width and draws
// its back faces in the line colour. Every draw reads the toon parameters the geometry carries
// ("PTSEV2"): the outline is dropped when they are missing or off, beyond the enable length, or
// for a skinned partition of more than the 20 bones the bone block holds. The constant maps read
// four live 4-float blocks (c3 colour, c4 width, c5 directional and c6 ambient light colour) and
// the 20 partition bone matrices, so a draw only writes members. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class NiD3DShaderConstantMap;
class NiD3DVertexShader;
class NiGeometry;
class NsPgToonExtraData;

class NsPgCatoonShader : public NiD3DDefaultShader
{
    NI_DECLARE_TYPE_RECORD(NsPgCatoonShader, NiD3DDefaultShader)

public:
    // Matrices the partition bone block holds.
    static constexpr uint32_t kPartitionBoneCount = 20;

    // The directory the programs are read from ("\" appended unless it ends with one).
    explicit NsPgCatoonShader(const char* pcShaderDirectory);
    ~NsPgCatoonShader() override;

    // The default shader's set-up, then the two programs loaded and the outline pass made again
    // (on every call).
    bool Initialize(NiDX9Renderer* pkRenderer) override;
    // The outline pass gets the program and a new constant map of the geometry's kind (skinned
    // or rigid); then the base step.
    bool SetupGeometry(NiGeometry* pkGeometry) override;
    // Skinned geometry: the bone matrices of this draw; then the default pre-processing.
    uint32_t PreProcessPipeline(const NiD3DDrawCall& kCall) override;
    // The default passes, then the outline pass appended and filled from the toon parameters.
    uint32_t PreparePasses(const NiD3DDrawCall& kCall) override;
    // Skipped for the outline pass of a geometry (its program places the vertices).
    uint32_t SetupTransformations(const NiD3DDrawCall& kCall) override;
    // For the outline pass of a skinned draw: the partition's bones copied into the bone block.
    uint32_t SetupShaderPrograms(const NiD3DDrawCall& kCall) override;
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;

    const std::string& GetShaderDirectory() const { return m_kShaderDirectory; }
    NiD3DRenderPass* GetOutlinePass() const { return m_spOutlinePass.get(); }
    NiD3DShaderConstantMap* GetSkinnedMap() const { return m_spSkinnedMap.get(); }
    NiD3DShaderConstantMap* GetRigidMap() const { return m_spRigidMap.get(); }
    // The live constant blocks c3 to c6.
    const float* GetLineColor() const { return m_afLineColor; }
    const float* GetLineWidth() const { return m_afLineWidth; }
    const float* GetDirectionalColor() const { return m_afDirectional; }
    const float* GetAmbientColor() const { return m_afAmbient; }
    const float* GetPartitionBone(uint32_t uiIndex) const { return &m_spPartitionBones[uiIndex * 16]; }
    const std::vector<std::array<float, 16>>& GetBoneMatrices() const { return m_kBoneMatrices; }

    // The outline's constants of one draw from the parameters, the lights' colours already in c5
    // and c6 and the distance to the camera (negative: no camera); false when the outline is off
    // or too far for this draw.
    bool ComputeOutline(const NsPgToonExtraData& kParameters, float fCameraDistance);

private:
    bool LoadPrograms();
    void CreateOutlinePass();
    NiD3DShaderConstantMap* MakeSkinnedMap();
    NiD3DShaderConstantMap* MakeRigidMap();
    void ComputeBoneMatrices(const NiD3DDrawCall& kCall);

    std::string m_kShaderDirectory;
    NiRefPtr<NiD3DRenderPass> m_spOutlinePass;
    NiRefPtr<NiD3DVertexShader> m_spAniLine;
    NiRefPtr<NiD3DVertexShader> m_spLine;
    NiRefPtr<NiD3DShaderConstantMap> m_spSkinnedMap;
    NiRefPtr<NiD3DShaderConstantMap> m_spRigidMap;
    uint32_t m_uiOutlineIndex = 0;
    std::unique_ptr<float[]> m_spPartitionBones;
    std::vector<std::array<float, 16>> m_kBoneMatrices;
    float m_afLineColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_afLineWidth[4] = {0.002f, 0.5f, 0.2f, 1.0f};
    float m_afDirectional[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_afAmbient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

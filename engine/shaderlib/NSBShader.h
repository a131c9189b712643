#pragma once
// A binary shader: a renderer-independent description of a multi-pass shader with several
// alternative implementations, each listing the hardware it needs, the vertex layout it expects,
// its passes (programs, render states, texture stages, constant maps) and the attributes it
// exposes. NSBShader owns everything below it; implementations, passes and stages are plain
// objects owned by their parent. The binary file form is read and written by SaveBinary and
// LoadBinary. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/shaderlib/NSBAttributeList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class EngineStreamBase;
class NiBinaryShader;
class NiD3DRenderPass;
class NiD3DTextureStage;
class NiDX9Renderer;
class NiShaderDescription;
class NSBConstantMap;
class NSBPackingDef;
class NSBStateGroup;

class NSBHardwareRequirements
{
public:
    static constexpr uint32_t kPlatformDX9 = 0x2;
    static constexpr uint32_t kPlatformXenon = 0x8;

    uint32_t uiPSVersion = 0;
    uint32_t uiVSVersion = 0;
    uint32_t uiUserVersion = 0;
    uint32_t uiPlatform = 0;
    bool bUsesNiRenderState = false;
    bool bUsesNiLightState = false;
    uint32_t uiBonesPerPartition = 0;
    uint32_t uiBoneMatrixRegisters = 0;
    uint32_t uiBoneCalcMethod = 0;
    uint32_t uiBinormalTangentMethod = 0;
    bool bSoftwareVPFallback = false;
    bool bSoftwareVPRequired = false;

    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);
};

class NSBStageDesc
{
public:
    static constexpr uint32_t kTransformGlobal = 0x10000000;
    static constexpr uint32_t kTransformConstant = 0x20000000;

    explicit NSBStageDesc(uint32_t uiStage);
    ~NSBStageDesc();

    std::string kName;
    uint32_t uiStageIndex = 0;
    uint32_t uiTextureFlags = 0;
    uint16_t usObjectTextureFlags = 0;
    bool bUseTextureTransform = false;
    float afTextureTransform[16] = {};
    uint32_t uiTransformFlags = 0;
    std::string kGlobalTransformName;

    NSBStateGroup* GetStageStateGroup();
    NSBStateGroup* GetSamplerStateGroup();
    NSBStateGroup* FindStageStateGroup() const { return m_pkStageStates.get(); }
    NSBStateGroup* FindSamplerStateGroup() const { return m_pkSamplerStates.get(); }

    // Copies index, texture flags, transform flags and global name, object texture flags, the
    // stage and sampler states and the texture transform into the renderer's stage.
    bool SetupTextureStage(NiD3DTextureStage& kStage) const;

    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    std::unique_ptr<NSBStateGroup> m_pkStageStates;
    std::unique_ptr<NSBStateGroup> m_pkSamplerStates;
};

// A program's four texts: file name, XENON file name, entry point, shader target.
struct NSBProgramDesc
{
    std::string kFile;
    std::string kXenonFile;
    std::string kEntryPoint;
    std::string kTarget;
};

class NSBPassDesc
{
public:
    NSBPassDesc();
    ~NSBPassDesc();

    std::string kName;
    NSBProgramDesc kPixelProgram;
    NSBProgramDesc kVertexProgram;
    bool bSoftwareVP = false;

    void SetUserData(NSBUserDefinedDataSet* pkSet) { m_spUserData = pkSet; }
    NSBUserDefinedDataSet* GetUserData() const { return m_spUserData.get(); }
    NSBStateGroup* GetRenderStateGroup();
    NSBConstantMap* GetPixelConstantMap();
    NSBConstantMap* GetVertexConstantMap();
    NSBStateGroup* FindRenderStateGroup() const { return m_pkRenderStates.get(); }
    NSBConstantMap* FindPixelConstantMap() const { return m_spPixelMap.get(); }
    NSBConstantMap* FindVertexConstantMap() const { return m_spVertexMap.get(); }

    // The stage at that position; with create, every missing stage up to it is made, each with
    // its own position as stage index.
    NSBStageDesc* GetStage(uint32_t uiIndex, bool bCreate);
    uint32_t GetStageArraySize() const { return static_cast<uint32_t>(m_kStages.size()); }
    uint32_t GetStageCount() const;

    // Fills a render pass: its states, constant maps (for the renderer), program names, software
    // flag and stages. False when the pass has more stages than the renderer allows or a stage
    // fails.
    bool SetupRenderPass(NiD3DRenderPass& kPass, NiDX9Renderer* pkRenderer, NiShaderDescription* pkDescription) const;

    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    NiRefPtr<NSBUserDefinedDataSet> m_spUserData;
    std::unique_ptr<NSBStateGroup> m_pkRenderStates;
    NiRefPtr<NSBConstantMap> m_spPixelMap;
    NiRefPtr<NSBConstantMap> m_spVertexMap;
    std::vector<std::unique_ptr<NSBStageDesc>> m_kStages;
};

class NSBImplementation
{
public:
    NSBImplementation();
    ~NSBImplementation();

    std::string kName;
    std::string kDescription;
    std::string kClassName;
    std::string kPackingDefName;
    int32_t iIndex = -1;
    bool bSoftwareVP = false;

    NSBHardwareRequirements* GetRequirements();
    NSBHardwareRequirements* FindRequirements() const { return m_pkRequirements.get(); }
    void SetUserData(NSBUserDefinedDataSet* pkSet) { m_spUserData = pkSet; }
    NSBUserDefinedDataSet* GetUserData() const { return m_spUserData.get(); }
    NSBStateGroup* GetRenderStateGroup();
    NSBConstantMap* GetPixelConstantMap();
    NSBConstantMap* GetVertexConstantMap();
    NSBStateGroup* FindRenderStateGroup() const { return m_pkRenderStates.get(); }
    NSBConstantMap* FindPixelConstantMap() const { return m_spPixelMap.get(); }
    NSBConstantMap* FindVertexConstantMap() const { return m_spVertexMap.get(); }

    // The pass at that position; with create a missing one is made there.
    NSBPassDesc* GetPass(uint32_t uiIndex, bool bCreate);
    uint32_t GetPassArraySize() const { return static_cast<uint32_t>(m_kPasses.size()); }
    uint32_t GetPassCount() const;

    // Fills the shader from the implementation: requirements, constant maps, render states and
    // one render pass per present pass (numbered from 0). A pass with a vertex program in an
    // implementation without packing definition is reported and fails the set-up.
    bool SetupNiBinaryShader(NiBinaryShader& kShader, NiShaderDescription* pkDescription, const char* pcShaderName);

    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    std::unique_ptr<NSBHardwareRequirements> m_pkRequirements;
    NiRefPtr<NSBUserDefinedDataSet> m_spUserData;
    std::unique_ptr<NSBStateGroup> m_pkRenderStates;
    NiRefPtr<NSBConstantMap> m_spPixelMap;
    NiRefPtr<NSBConstantMap> m_spVertexMap;
    std::vector<std::unique_ptr<NSBPassDesc>> m_kPasses;
};

// What the running hardware offers, as the implementation choice reads it.
struct NSBHardwareCaps
{
    uint32_t uiPSVersion = 0;
    uint32_t uiMinPSVersion = 0;
    uint32_t uiRequestedPSVersion = 0;
    uint32_t uiVSVersion = 0;
    uint32_t uiMinVSVersion = 0;
    uint32_t uiRequestedVSVersion = 0;
    uint32_t uiUserVersion = 0;
    uint32_t uiMinUserVersion = 0;
    uint32_t uiRequestedUserVersion = 0;
    uint32_t uiPlatform = 0;
    bool bSoftwareVPAvailable = false;
};

class NSBShader : public NiRefObject
{
public:
    enum Validity : uint32_t
    {
        INVALID = 0,
        VALID = 1,
        EXACT = 2,
    };
    static constexpr uint32_t kAnyImplementation = 0xFFFFFFFF;
    // Makes the renderer shader for an implementation's class name; none lets a plain
    // NiBinaryShader be made.
    using CreateShaderHook = NiBinaryShader* (*)(const char* pcClassName);

    NSBShader();
    ~NSBShader() override;

    void SetName(const char* pcName) { m_kName = pcName ? pcName : ""; }
    const char* GetName() const { return m_kName.c_str(); }
    void SetDescription(const char* pcText) { m_kDescription = pcText ? pcText : ""; }
    const char* GetDescription() const { return m_kDescription.c_str(); }

    uint32_t GetMinPSVersion() const { return m_uiMinPS; }
    uint32_t GetMaxPSVersion() const { return m_uiMaxPS; }
    uint32_t GetMinVSVersion() const { return m_uiMinVS; }
    uint32_t GetMaxVSVersion() const { return m_uiMaxVS; }
    uint32_t GetMinUserVersion() const { return m_uiMinUser; }
    uint32_t GetMaxUserVersion() const { return m_uiMaxUser; }
    uint32_t GetPlatforms() const { return m_uiPlatforms; }

    void SetUserData(NSBUserDefinedDataSet* pkSet) { m_spUserData = pkSet; }
    NSBUserDefinedDataSet* GetUserData() const { return m_spUserData.get(); }
    NSBAttributeList& GetGlobalAttributeList() { return m_kGlobalAttributes; }
    NSBAttributeList& GetAttributeList() { return m_kAttributes; }
    NSBObjectList& GetObjectList() { return m_kObjects; }

    NSBPackingDef* GetPackingDef(const char* pcName, bool bCreate);
    uint32_t GetPackingDefCount() const { return static_cast<uint32_t>(m_kPackingDefs.size()); }

    // Linear search by exact name; with create a missing one is made with the name and index and
    // stored at that position.
    NSBImplementation* GetImplementation(const char* pcName, bool bCreate, uint32_t uiIndex);
    NSBImplementation* FindImplementation(const char* pcName) const;
    NSBImplementation* GetImplementationAt(uint32_t uiIndex) const
    {
        return uiIndex < m_kImplementations.size() ? m_kImplementations[uiIndex].get() : nullptr;
    }
    uint32_t GetImplementationArraySize() const { return static_cast<uint32_t>(m_kImplementations.size()); }
    uint32_t GetImplementationCount() const;

    // The implementation choice against the hardware. The check may set the implementation's
    // software-vertex-processing flag; it never clears it.
    static uint32_t IsImplementationValid(NSBImplementation* pkImplementation, const NSBHardwareCaps& kCaps);
    NSBImplementation* FindBestImplementation(const NSBHardwareCaps& kCaps);
    // The requested implementation when it is present and valid, else the best one (null when
    // none). Requested versions above the hardware ones are lowered first.
    NSBImplementation* ChooseImplementation(NSBHardwareCaps kCaps, uint32_t uiRequested);

    // The file forms. Writing always uses the current version; swap writes the big-endian form.
    bool SaveBinary(EngineStreamBase& kStream, bool bSwap) const;
    bool LoadBinary(EngineStreamBase& kStream);
    bool SaveBinary(const char* pcPath, bool bSwap) const;
    bool LoadBinary(const char* pcPath);

    // The shader's description (attributes, implementations, version ranges), built on the first
    // call and kept.
    NiShaderDescription* GetShaderDescription();
    // The hardware the renderer offers (requested versions lowered to the hardware ones).
    static NSBHardwareCaps ReadHardwareCaps(const NiDX9Renderer* pkRenderer);
    // Chooses the implementation for the renderer's hardware and builds its renderer shader
    // (reference count 0, the caller takes the first); null when none fits or the build fails.
    NiBinaryShader* GetD3DShader(NiDX9Renderer* pkRenderer, uint32_t uiImplementation);
    // Registers (releases) a global constant for each global-transform stage of the
    // implementation, valued by the matrix of the global attribute it names. False when a name
    // is not among the global attributes (the walk goes on).
    bool RegisterGlobalStageVariables(const NSBImplementation& kImplementation);
    bool ReleaseGlobalStageVariables(const NSBImplementation& kImplementation);
    static void SetCreateShaderHook(CreateShaderHook pfnHook);
    // Widens the shader's version ranges by the record's versions and ORs its platforms in.
    void WidenRequirementRanges(const NSBHardwareRequirements& kRequirements);
    static NiBinaryShader* DefaultCreateNiBinaryShader(const char* pcClassName);

private:
    void WidenRanges(NSBImplementation& kImplementation);

    std::string m_kName;
    std::string m_kDescription;
    uint32_t m_uiMinPS = 0xFFFFFFFF;
    uint32_t m_uiMaxPS = 0;
    uint32_t m_uiMinVS = 0xFFFFFFFF;
    uint32_t m_uiMaxVS = 0;
    uint32_t m_uiMinUser = 0xFFFFFFFF;
    uint32_t m_uiMaxUser = 0;
    uint32_t m_uiPlatforms = 0;
    NiRefPtr<NSBUserDefinedDataSet> m_spUserData;
    NSBAttributeList m_kGlobalAttributes;
    NSBAttributeList m_kAttributes;
    NSBObjectList m_kObjects;
    // Keyed by name (case-sensitive); written in key order.
    std::map<std::string, std::unique_ptr<NSBPackingDef>> m_kPackingDefs;
    std::vector<std::unique_ptr<NSBImplementation>> m_kImplementations;
    NiRefPtr<NiShaderDescription> m_spDescription;
};

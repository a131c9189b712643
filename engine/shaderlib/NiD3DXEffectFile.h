#pragma once
// The effect files of the effect shader library and what they are made of: NiD3DXEffectFile (one
// ".fx" file: its compiled effect, its parameters, attribute table and technique sets),
// NiD3DXEffectTechniqueSet (the techniques of one shader name by implementation number),
// NiD3DXEffectTechnique (one technique: its annotations, used parameters, pass flags and the
// shader made for it once it validates) and D3DXEffectFactory (every loaded file by name, and the
// device-loss counts). The effect-system globals (current renderer and device, factory, file
// finder) live here too.
//
// Lifetime: a file is loaded from its first compilation on; it is live while it holds an effect
// made on the current device. Without a device (compiler only) or after a device change it is not
// live, and the next use compiles it again on the current device; its parameters and techniques
// are built once and kept. Errors go through ShaderFactory::ReportError, progress texts through
// the shader debug output. Render thread only; loading holds the renderer's lock.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/shaderlib/EffectParameter.h"
#include "platform/gfx/shaders/D3DXEffect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NiDX9Renderer;
class NiD3DXEffectFile;
class NiD3DXEffectShader;
class NiRequirementDescription;
class NiShaderDescription;

class NiD3DXEffectTechnique final : public NiRefObject
{
public:
    NiD3DXEffectTechnique();
    ~NiD3DXEffectTechnique() override;

    // From the parser's record: names, implementation, annotation flags and the implementation
    // description (highest shader versions of the passes).
    void Initialize(const TechniqueParseRecord& kRecord);
    // The shader of the technique on the renderer: made once, on the first validation that
    // succeeds (with the skinning layout and the software-processing value it chose); none
    // without a handle or when validation fails.
    NiD3DXEffectShader* GetShader(NiDX9Renderer* pkRenderer);
    // The handle in the live effect; when it changed, the pass count and per-pass program flags.
    void RefreshPasses(d3d9::ID3DXEffect* pkEffect);
    // Handle 0 and the shader's effect resources dropped (the file released its effect).
    void DropEffect();

    const std::string& GetTechniqueName() const { return m_kTechniqueName; }
    const std::string& GetShaderName() const { return m_kShaderName; }
    // The set's name: the shader name, else the technique name.
    const std::string& GetSetName() const { return m_kShaderName.empty() ? m_kTechniqueName : m_kShaderName; }
    uint32_t GetImplementation() const { return m_uiImplementation; }
    d3d9::D3DXHANDLE GetHandle() const { return m_hTechnique; }
    NiD3DXEffectFile* GetFile() const { return m_pkFile; }
    void SetFile(NiD3DXEffectFile* pkFile) { m_pkFile = pkFile; }
    const std::vector<EffectParameter*>& GetParameters() const { return m_kParameters; }
    void AddParameter(EffectParameter* pkParameter);
    bool GetUsesTime() const { return m_bUsesTime; }
    uint32_t GetPassCount() const { return m_uiPassCount; }
    bool PassHasVertexShader(uint32_t uiPass) const { return uiPass < m_kVertexShaders.size() && m_kVertexShaders[uiPass]; }
    bool PassHasPixelShader(uint32_t uiPass) const { return uiPass < m_kPixelShaders.size() && m_kPixelShaders[uiPass]; }
    bool GetUsesEngineRenderState() const { return m_bUsesEngineRenderState; }
    bool GetUsesEngineLightState() const { return m_bUsesEngineLightState; }
    bool GetSoftwareVPRequired() const { return m_bSoftwareVPRequired; }
    bool GetSoftwareVPFallback() const { return m_bSoftwareVPFallback; }
    NiRequirementDescription* GetImplementationDescription() const { return m_spDescription.get(); }
    NiD3DXEffectShader* GetMadeShader() const { return m_spShader.get(); }

private:
    std::string m_kTechniqueName;
    std::string m_kShaderName;
    uint32_t m_uiImplementation = 0;
    d3d9::D3DXHANDLE m_hTechnique = nullptr;
    NiD3DXEffectFile* m_pkFile = nullptr;
    NiRefPtr<NiD3DXEffectShader> m_spShader;
    std::vector<EffectParameter*> m_kParameters;
    uint32_t m_uiPassCount = 0;
    std::vector<bool> m_kVertexShaders;
    std::vector<bool> m_kPixelShaders;
    bool m_bUsesTime = false;
    bool m_bUsesEngineRenderState = false;
    bool m_bUsesEngineLightState = false;
    bool m_bSoftwareVPRequired = false;
    bool m_bSoftwareVPFallback = false;
    uint32_t m_uiBonesPerPartition = 0;
    NiRefPtr<NiRequirementDescription> m_spDescription;
};

class NiD3DXEffectTechniqueSet final : public NiRefObject
{
public:
    explicit NiD3DXEffectTechniqueSet(const char* pcName);
    ~NiD3DXEffectTechniqueSet() override;

    // The implementation numbers a set holds: 0 .. kMaxImplementations - 1.
    static constexpr uint32_t kMaxImplementations = 1024;
    // Replaces what the slot of the technique's implementation number held; the technique it
    // replaced (or none) is handed back so that the file lists only what its sets hold. False
    // (nothing kept) for a number the set can not hold.
    bool AddTechnique(NiD3DXEffectTechnique* pkTechnique, NiRefPtr<NiD3DXEffectTechnique>* pspReplaced = nullptr);
    // The technique of the implementation when that slot holds one (no fallback when it fails to
    // validate); otherwise the best shader.
    NiD3DXEffectShader* GetShader(NiDX9Renderer* pkRenderer, uint32_t uiImplementation);
    // The remembered choice, or the first technique by index that yields a shader (remembered;
    // its shader marked as the default implementation).
    NiD3DXEffectShader* GetBestShader(NiDX9Renderer* pkRenderer);
    // Built on first request from the file's attributes and the techniques' descriptions.
    NiShaderDescription* GetShaderDescription(const EffectAttributeTable& kAttributes);

    const std::string& GetName() const { return m_kName; }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_kTechniques.size()); }
    NiD3DXEffectTechnique* GetAt(uint32_t uiIndex) const
    {
        return uiIndex < m_kTechniques.size() ? m_kTechniques[uiIndex].get() : nullptr;
    }

private:
    std::string m_kName;
    std::vector<NiRefPtr<NiD3DXEffectTechnique>> m_kTechniques;
    NiD3DXEffectTechnique* m_pkChosen = nullptr;
    NiRefPtr<NiShaderDescription> m_spDescription;
};

class NiD3DXEffectFile
{
public:
    explicit NiD3DXEffectFile(const char* pcName);
    // "Killing NiD3DXEffectFile %s\n"; leaves the factory, releases its effect.
    ~NiD3DXEffectFile();
    NiD3DXEffectFile(const NiD3DXEffectFile&) = delete;
    NiD3DXEffectFile& operator=(const NiD3DXEffectFile&) = delete;

    // Holds the compiled object (a reference taken over), parses it once and, with a device,
    // becomes live and refreshes its handles. False when the object is the one already held or
    // the parse fails.
    bool SetEffect(d3d9::ID3DXBaseEffect* pkEffect, d3d9::IDirect3DDevice9* pkDevice);
    // Parameters and techniques built once; with a device the effect says which parameters each
    // technique uses, else every one counts.
    bool Parse(d3d9::IDirect3DDevice9* pkDevice);
    bool RefreshHandles();
    void ReleaseEffect();
    // Refuses (with a message) a technique whose implementation number a set can not hold; a
    // technique that takes the slot of an earlier one of the same set replaces it in the list too.
    void AddTechnique(NiD3DXEffectTechnique* pkTechnique, d3d9::ID3DXEffect* pkEffect);
    // Compiles on the renderer's device when not live, refreshes the handles, then the set's
    // shader for the implementation.
    NiD3DXEffectShader* GetShader(NiDX9Renderer* pkRenderer, const char* pcName, uint32_t uiImplementation);
    // The first steps of GetShader: the effect compiled on the renderer's device.
    void EnsureLoaded(NiDX9Renderer* pkRenderer);
    void OnLostDevice();
    void OnResetDevice();

    const std::string& GetName() const { return m_kName; }
    d3d9::ID3DXEffect* GetEffect() const { return m_bLive ? static_cast<d3d9::ID3DXEffect*>(m_kEffect.Get()) : nullptr; }
    bool IsLive() const { return m_bLive; }
    bool IsParsed() const { return m_bParsed; }
    EffectAttributeTable& GetAttributeTable() { return m_kAttributes; }
    const std::vector<std::unique_ptr<EffectParameter>>& GetParameters() const { return m_kParameters; }
    const std::map<std::string, NiRefPtr<NiD3DXEffectTechniqueSet>>& GetTechniqueSets() const { return m_kSets; }
    NiD3DXEffectTechniqueSet* FindTechniqueSet(const char* pcName) const;
    // Every technique the file's sets hold, in the order added.
    const std::vector<NiRefPtr<NiD3DXEffectTechnique>>& GetTechniques() const { return m_kTechniques; }

    // The effect system hands one file to every library that loads its path: each library holds
    // it, and the last one to let go deletes it.
    void AddHolder() { ++m_uiHolders; }
    // True when no holder is left (the caller then deletes the file).
    bool ReleaseHolder() { return m_uiHolders == 0 || --m_uiHolders == 0; }
    uint32_t GetHolderCount() const { return m_uiHolders; }

private:
    std::string m_kName;
    uint32_t m_uiHolders = 0;
    std::map<std::string, NiRefPtr<NiD3DXEffectTechniqueSet>> m_kSets;
    // Held, not borrowed: the handle refresh, the release and the destruction walk this list.
    std::vector<NiRefPtr<NiD3DXEffectTechnique>> m_kTechniques;
    std::vector<std::unique_ptr<EffectParameter>> m_kParameters;
    EffectAttributeTable m_kAttributes;
    d3d9::D3DRef<d3d9::ID3DXBaseEffect> m_kEffect;
    bool m_bLive = false;
    bool m_bParsed = false;
};

class D3DXEffectFactory
{
public:
    D3DXEffectFactory() = default;
    // Releases every file's effect.
    ~D3DXEffectFactory();

    NiD3DXEffectFile* FindEffectFile(const char* pcName) const;
    // Not inserted when the file's name is empty.
    void AddEffectFile(NiD3DXEffectFile* pkFile);
    void RemoveEffectFile(const char* pcName);
    // Compiles the path on the current device (or as a compiler without one) into the file slot:
    // a new file when the slot is empty. False with the error reported (and the slot emptied for
    // a wrong extension or a compile error).
    bool CompileEffectFile(const char* pcPath, NiD3DXEffectFile*& rpkFile);
    // Forwarded to every live file once per device-reset count.
    void OnLostDevice(uint32_t uiCount);
    void OnResetDevice(uint32_t uiCount);
    void ReleaseAllEffects();

    int64_t GetLastLostCount() const { return m_iLastLost; }
    int64_t GetLastResetCount() const { return m_iLastReset; }

private:
    std::map<std::string, NiD3DXEffectFile*> m_kFiles;
    int64_t m_iLastLost = -1;
    int64_t m_iLastReset = -1;
};

namespace D3DXEffectSystem
{
// The factory (made when asked and absent) or null.
D3DXEffectFactory* GetFactory(bool bCreate = true);
// A renderer makes its device current; none releases the device and every effect.
void SetEffectRenderer(NiDX9Renderer* pkRenderer);
// A new device releases every effect so that the next use compiles on it.
void SetEffectDevice(d3d9::IDirect3DDevice9* pkDevice);
NiDX9Renderer* GetRenderer();
d3d9::IDirect3DDevice9* GetDevice();
// The file of the path: the one held (compiled again on the current device when not live), else
// a new one; none for a path that does not load.
NiD3DXEffectFile* LoadEffectFile(const char* pcPath);
// Frees the globals (factory, device, renderer).
void Shutdown();
} // namespace D3DXEffectSystem

#pragma once
// NiD3DShaderFactory: the Direct3D 9 shader factory. It keeps the shaders registered under
// "<name><implementation>", the shader libraries by name (asked in turn for shaders not yet
// registered), attaches shaders to geometry, forwards program directories to the program factory
// and keeps the named global shader constants that constant maps and texture stages share.
// One instance, made by CreateShaderFactory (renderer library start-up) and published as the
// engine-core ShaderFactory instance; destroyed by DestroyShaderFactory. Shaders are held by plain
// pointer (a shader unregisters itself when destroyed); libraries and global constants by counted
// reference. Failures are soft: null or false, with the reports the operations name. Main thread.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/renderer/ShaderLibrary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NiDX9Renderer;
class NiShaderLibraryDescription;

// A named shared constant value: value type (the constant-map types), capacity and data.
class GlobalShaderConstant : public NiRefObject
{
public:
    GlobalShaderConstant(const char* pcName, uint32_t uiType, uint32_t uiSize, const void* pvData);
    const char* GetName() const { return m_kName.c_str(); }
    uint32_t GetType() const { return m_uiType; }
    uint32_t GetDataSize() const { return m_uiCapacity; }
    const void* GetDataSource() const { return m_spData.get(); }
    // Raises the capacity to the size when smaller (never shrinks) and copies the size in bytes
    // when data is given.
    void SetData(uint32_t uiSize, const void* pvData);

private:
    std::string m_kName;
    uint32_t m_uiType = 0;
    uint32_t m_uiCapacity = 0;
    std::unique_ptr<uint8_t[]> m_spData;
};

// The base of the Direct3D shader libraries: the renderer and the library's description.
class D3DShaderLibrary : public ShaderLibrary
{
public:
    explicit D3DShaderLibrary(const char* pcName);
    ~D3DShaderLibrary() override;
    // The shader this library makes for the name; none here.
    virtual NiShader* GetShader(NiDX9Renderer* pkRenderer, const char* pcName, uint32_t uiImplementation);
    virtual NiShaderLibraryDescription* GetDescription();
    // Nothing when already held; else the old one released and the new one referenced.
    virtual void SetDescription(NiShaderLibraryDescription* pkDescription);
    virtual void SetRenderer(NiDX9Renderer* pkRenderer) { m_pkRenderer = pkRenderer; }
    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }

protected:
    NiDX9Renderer* m_pkRenderer = nullptr;
    NiRefPtr<NiShaderLibraryDescription> m_spDescription;
};

class NiD3DShaderFactory final : public ShaderFactory
{
public:
    NiD3DShaderFactory();
    // Empties the shader map, removes the libraries, releases every global constant.
    ~NiD3DShaderFactory() override;

    // Registered shader, else the first library's shader (registered, bound, notified), else
    // null with "Failed to find shader %s, Implementation %d\n" when asked to report.
    NiShader* RetrieveShader(const char* pcName, uint32_t uiImplementation, bool bReportFailure) override;
    NiShader* FindShader(const char* pcName, uint32_t uiImplementation) override;
    bool Do_ApplyShader(NiGeometry* pkGeometry, NiShader* pkShader) override;
    bool Do_ApplyShaderByName(NiGeometry* pkGeometry, const char* pcName, uint32_t uiImplementation) override;
    bool Do_ReleaseShader(NiGeometry* pkGeometry) override;
    void InsertShader(NiShader* pkShader, uint32_t uiImplementation) override;
    void RemoveShader(const char* pcName, uint32_t uiImplementation) override;
    void Do_RemoveAllShaders() override;
    void InsertLibrary(ShaderLibrary* pkLibrary) override;
    ShaderLibrary* FindLibrary(const char* pcName) override;
    // Only when the registry holds the one other reference.
    void RemoveLibrary(const char* pcName) override;
    void RemoveAllLibraries() override;
    ShaderLibrary* GetFirstLibrary() override;
    ShaderLibrary* GetNextLibrary() override;

    uint32_t GetMinorPixelShaderVersion(uint32_t uiVersion) override { return uiVersion & 0xFF; }
    uint32_t GetMajorPixelShaderVersion(uint32_t uiVersion) override { return (uiVersion >> 8) & 0xFF; }
    uint32_t CreatePixelShaderVersion(uint32_t uiMajor, uint32_t uiMinor) override
    {
        return 0xFFFF0000u | uiMajor << 8 | uiMinor;
    }
    uint32_t GetMinorVertexShaderVersion(uint32_t uiVersion) override { return uiVersion & 0xFF; }
    uint32_t GetMajorVertexShaderVersion(uint32_t uiVersion) override { return (uiVersion >> 8) & 0xFF; }
    uint32_t CreateVertexShaderVersion(uint32_t uiMajor, uint32_t uiMinor) override
    {
        return 0xFFFE0000u | uiMajor << 8 | uiMinor;
    }
    const char* GetPlatformName() override { return "DX9"; }
    // Forwarded to the program factory; null or nothing without one.
    const char* GetFirstProgramDirectory() override;
    const char* GetNextProgramDirectory() override;
    void AddProgramDirectory(const char* pcDirectory) override;
    void RemoveProgramDirectory(const char* pcDirectory) override;
    void RemoveAllProgramDirectories() override;

    // When it differs: stored and passed to every registered library.
    void SetRenderer(NiDX9Renderer* pkRenderer);
    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
    // The renderer releases the device objects of every notified shader and empties its list.
    void ReleaseShaderDeviceObjects();
    // Every registered shader not initialized is bound, restored and notified.
    void RestoreShaders();

    uint32_t GetShaderCount() const { return static_cast<uint32_t>(m_kShaders.size()); }

    // ---- The instance and the global constants --------------------------------------------------

    // Creates the factory when none exists and publishes it; the instance.
    static NiD3DShaderFactory* CreateShaderFactory();
    // Withdraws the engine-core instance when it is this factory, destroys it.
    static void DestroyShaderFactory();
    static NiD3DShaderFactory* GetD3DInstance() { return ms_pkD3DFactory; }

    // False without factory; an existing name: true (one more reference) when the type matches,
    // else false; else a new constant with a copy of the data.
    static bool AddGlobalShaderConstant(const char* pcName, uint32_t uiType, uint32_t uiSize, const void* pvData);
    // Drops one reference (removed from the map at the last); true when found.
    static bool ReleaseGlobalShaderConstant(const char* pcName);
    // True with capacity and data when found.
    static bool GetGlobalShaderConstant(const char* pcName, uint32_t& ruiSize, const void*& rpvData);
    // Stores the data when found; true when found.
    static bool SetGlobalShaderConstant(const char* pcName, uint32_t uiSize, const void* pvData);
    static GlobalShaderConstant* FindGlobalShaderConstant(const char* pcName);

    // The running counter ApplyShader names unnamed shaders with ("NiD3DShader%d").
    static uint32_t GetUnnamedShaderCounter() { return ms_uiUnnamedCounter; }

private:
    bool Attach(NiGeometry* pkGeometry, NiShader* pkShader);
    static std::string MakeKey(const char* pcName, uint32_t uiImplementation);

    NiDX9Renderer* m_pkRenderer = nullptr;
    std::map<std::string, NiShader*> m_kShaders;
    std::vector<NiRefPtr<ShaderLibrary>> m_kLibraries;
    size_t m_uiLibraryCursor = 0;
    std::map<std::string, GlobalShaderConstant*> m_kGlobals;

    static NiD3DShaderFactory* ms_pkD3DFactory;
    static uint32_t ms_uiUnnamedCounter;
};

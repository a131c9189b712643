#pragma once
// ShaderFactory: the process-wide registry of shaders and shader libraries. The engine core
// declares its interface and keeps the global instance, the shader-library callbacks and the error
// report; the device side creates the instance (SetInstance) and implements the registry.
//
// The static functions are the free forwarders every geometry and shader library goes through;
// they answer false or none while no factory exists. The virtual registry operations that share a
// forwarder's name carry the prefix Do_. Main thread.
#include "engine/core/object/NiRefObject.h"

#include <cstdint>

class NiGeometry;
class NiRenderer;
class NiShader;
class ShaderLibrary;

class ShaderFactory : public NiRefObject
{
public:
    // (library file, current renderer, folder count, folders, recurse, out library) -> success.
    using ClassCreateCallback = bool (*)(const char* pcLibFile, NiRenderer* pkRenderer, int iDirectoryCount,
                                         char* apcDirectories[], bool bRecurseSubFolders, ShaderLibrary** ppkLibrary);
    // (library file, current renderer, folder, recurse) -> result.
    using RunParserCallback = int (*)(const char* pcLibFile, NiRenderer* pkRenderer, const char* pcDirectory,
                                      bool bRecurseSubFolders);
    // (text, error code, context value) -> result.
    using ErrorCallback = int (*)(const char* pcText, uint32_t uiErrorCode, bool bRecoverable);

    // Size of the text ReportError formats into.
    static constexpr uint32_t kReportTextSize = 2048;

    // The three callbacks cleared.
    ShaderFactory();
    // Asks the current factory (when there is one) to remove all shaders and then all libraries.
    ~ShaderFactory() override;
    ShaderFactory(const ShaderFactory&) = delete;
    ShaderFactory& operator=(const ShaderFactory&) = delete;

    // ---- Registry (the base answers none, true or nothing) --------------------------------------

    virtual NiShader* RetrieveShader(const char* pcName, uint32_t uiImplementation, bool bReportFailure);
    virtual NiShader* FindShader(const char* pcName, uint32_t uiImplementation);
    virtual bool Do_ApplyShader(NiGeometry* pkGeometry, NiShader* pkShader);
    virtual bool Do_ApplyShaderByName(NiGeometry* pkGeometry, const char* pcName, uint32_t uiImplementation);
    virtual bool Do_ReleaseShader(NiGeometry* pkGeometry);
    virtual void InsertShader(NiShader* pkShader, uint32_t uiImplementation);
    virtual void RemoveShader(const char* pcName, uint32_t uiImplementation);
    virtual void Do_RemoveAllShaders();
    virtual void InsertLibrary(ShaderLibrary* pkLibrary);
    virtual ShaderLibrary* FindLibrary(const char* pcName);
    virtual void RemoveLibrary(const char* pcName);
    virtual void RemoveAllLibraries();
    virtual ShaderLibrary* GetFirstLibrary();
    virtual ShaderLibrary* GetNextLibrary();

    // Packed shader versions: minor in the low byte, major in the second byte; packing puts
    // 0xFFFF (pixel shaders) or 0xFFFE (vertex shaders) in the high half.
    virtual uint32_t GetMinorPixelShaderVersion(uint32_t uiVersion) = 0;
    virtual uint32_t GetMajorPixelShaderVersion(uint32_t uiVersion) = 0;
    virtual uint32_t CreatePixelShaderVersion(uint32_t uiMajor, uint32_t uiMinor) = 0;
    virtual uint32_t GetMinorVertexShaderVersion(uint32_t uiVersion) = 0;
    virtual uint32_t GetMajorVertexShaderVersion(uint32_t uiVersion) = 0;
    virtual uint32_t CreateVertexShaderVersion(uint32_t uiMajor, uint32_t uiMinor) = 0;
    // The renderer identification text.
    virtual const char* GetPlatformName() = 0;
    // The shader-program directory list.
    virtual const char* GetFirstProgramDirectory() = 0;
    virtual const char* GetNextProgramDirectory() = 0;
    virtual void AddProgramDirectory(const char* pcDirectory) = 0;
    virtual void RemoveProgramDirectory(const char* pcDirectory) = 0;
    virtual void RemoveAllProgramDirectories() = 0;

    ClassCreateCallback GetClassCreateCallback() const { return m_pfnClassCreate; }
    RunParserCallback GetRunParserCallback() const { return m_pfnRunParser; }
    ErrorCallback GetErrorCallback() const { return m_pfnErrorCallback; }
    void SetErrorCallback(ErrorCallback pfnCallback) { m_pfnErrorCallback = pfnCallback; }

    // ---- The global instance and the free forwarders --------------------------------------------

    // The factory, or null before the device side created it.
    static ShaderFactory* GetInstance() { return ms_pkFactory; }
    // Publishes (or, with null, withdraws) the factory; the creator keeps ownership.
    static void SetInstance(ShaderFactory* pkFactory) { ms_pkFactory = pkFactory; }

    // False without factory, geometry or shader; else the factory's Do_ApplyShader.
    static bool ApplyShader(NiGeometry* pkGeometry, NiShader* pkShader);
    // False without factory or geometry; else the factory's Do_ApplyShaderByName.
    static bool ApplyShaderByName(NiGeometry* pkGeometry, const char* pcName, uint32_t uiImplementation);
    // False without factory or geometry; else the factory's Do_ReleaseShader (geometry destructors).
    static bool ReleaseShader(NiGeometry* pkGeometry);
    // The factory's Do_RemoveAllShaders; nothing without factory.
    static void RemoveAllShaders();
    // Store the callback; true (false without factory).
    static bool SetClassCreateCallback(ClassCreateCallback pfnCallback);
    static bool SetRunParserCallback(RunParserCallback pfnCallback);
    // Without factory false. Without class-create callback reports "LoadAndRegisterShaderLibrary:
    // No valid ClassCreate call\n" (code 1, context 0), false. Else calls the callback with the
    // current renderer; a library it made goes to InsertLibrary; answers the callback's result.
    static bool LoadAndRegisterShaderLibrary(const char* pcLibFile, int iDirectoryCount, char* apcDirectories[],
                                             bool bRecurseSubFolders);
    // Calls the run-parser callback with the current renderer and returns its result; without
    // factory 0; without callback reports "LoadAndRegisterShaderLibrary: No valid RunParser
    // call\n" (code 1) and returns 0.
    static int RunShaderParser(const char* pcLibFile, const char* pcDirectory, bool bRecurseSubFolders);
    // Formats the message (printf conventions, cut at 2047 characters) and answers the error
    // callback's result for (text, code, context); 0 without factory or callback.
    static int ReportError(uint32_t uiErrorCode, bool bRecoverable, const char* pcFormat, ...)
        __attribute__((format(printf, 3, 4)));

private:
    ClassCreateCallback m_pfnClassCreate = nullptr;
    RunParserCallback m_pfnRunParser = nullptr;
    ErrorCallback m_pfnErrorCallback = nullptr;

    static ShaderFactory* ms_pkFactory;
};

#pragma once
// ShaderProgramFactory: the one keeper of the shader program directories, of the created vertex
// and pixel programs by name (each program is created once) and, beside it, of the registry of
// program creators by file extension. The shader system's start creates the factory when absent
// and its stop destroys it; without a factory every operation answers null or false. Program
// names are compared exactly; directories and extensions without regard to case. Main thread only.
#include "engine/core/object/NiRefObject.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>

class NiD3DPixelShader;
class NiD3DProgramCreator;
class NiD3DShaderDeclaration;
class NiD3DVertexShader;
class NiDX9Renderer;

class ShaderProgramFactory final : public NiRefObject
{
public:
    // The singleton or null.
    static ShaderProgramFactory* GetInstance() { return ms_pkInstance; }
    // Creates the singleton when absent.
    static ShaderProgramFactory* Create();
    // Destroys the singleton (its directories go with it); programs stay alive with their holders.
    static void Shutdown();

    // Normalised copy ("/" made "\\", at most 259 characters) put at the head of the list unless
    // a directory equal to it ignoring case is listed; null and empty paths are ignored. The
    // listed text, or null when nothing was added.
    const char* AddProgramDirectory(const char* pcPath);
    // Removes the first directory equal to the normalised path ignoring case.
    void RemoveProgramDirectory(const char* pcPath);
    void RemoveAllProgramDirectories() { m_kDirectories.clear(); }
    // Walk from the head; null at the end.
    const char* GetFirstProgramDirectory();
    const char* GetNextProgramDirectory();
    size_t GetProgramDirectoryCount() const { return m_kDirectories.size(); }

    // Finds a readable file: the name as given, else in each directory from the head (reporting
    // through ShaderFactory::ReportError as it goes). The path is written terminated within the
    // buffer. False when no file was found.
    static bool LocateProgramFile(const char* pcFileName, char* pcResult, size_t uiResultSize);

    // The program registered under the name, else one the creator of the file's extension makes
    // (registered under its own name). Null without a factory, for a null or empty file name, or
    // when no creator makes it.
    static NiD3DVertexShader* CreateProgram(const char* pcFileName, const char* pcProgramName, const char* pcEntryPoint,
                                            const char* pcShaderTarget, NiD3DShaderDeclaration* pkDeclaration,
                                            uint32_t uiCreationFlags, bool bSoftwareVertexProcessing);
    static NiD3DPixelShader* CreatePixelProgram(const char* pcFileName, const char* pcProgramName,
                                                const char* pcEntryPoint, const char* pcShaderTarget);
    static NiD3DVertexShader* FindVertexProgram(const char* pcName);
    static NiD3DPixelShader* FindPixelProgram(const char* pcName);
    // Insert (or replace) under the program's name; nothing for null or a nameless program.
    static void RegisterVertexProgram(NiD3DVertexShader* pkProgram);
    static void RegisterPixelProgram(NiD3DPixelShader* pkProgram);
    // Remove the entry of the program's name when it is this program.
    static void UnregisterVertexProgram(NiD3DVertexShader* pkProgram);
    static void UnregisterPixelProgram(NiD3DPixelShader* pkProgram);
    // True when the program still holds its device shader; else its creator's answer.
    static bool RecreateVertexProgram(NiD3DVertexShader* pkProgram);
    static bool RecreatePixelProgram(NiD3DPixelShader* pkProgram);

    // The renderer (and through it the device and render-state object) the programs and creators
    // use: the one the shader system is bound to.
    static NiDX9Renderer* GetBoundRenderer();

private:
    ShaderProgramFactory() = default;
    ~ShaderProgramFactory() override = default;

    std::list<std::string> m_kDirectories;
    std::list<std::string>::const_iterator m_kWalk;
    // Programs are held without a reference: they unregister themselves when destroyed.
    std::map<std::string, NiD3DVertexShader*> m_kVertexPrograms;
    std::map<std::string, NiD3DPixelShader*> m_kPixelPrograms;
    static ShaderProgramFactory* ms_pkInstance;
};

// The creator registry: lower-case extension (no dot, at most 256 characters) to creator.
// False for a null extension or one holding ".".
bool RegisterProgramCreator(const char* pcExtension, NiD3DProgramCreator* pkCreator);
// Removes every extension of the creator.
void UnregisterProgramCreator(NiD3DProgramCreator* pkCreator);
// The creator of the file name's extension (after its last "."), or null.
NiD3DProgramCreator* FindProgramCreator(const char* pcFileName);
void DestroyProgramCreatorRegistry();

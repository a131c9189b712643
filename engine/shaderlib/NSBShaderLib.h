#pragma once
// The binary shader library: the shaders of the .NSB files below the shader folders, kept by
// name in the order loaded, and handed to the renderer as NiBinaryShader by name and
// implementation. At start-up the shader factory first runs LoadNsbShaderLibrary, which turns the
// .NSF text files below the shader folder into .NSB files beside them, then
// CreateNsbShaderLibrary, which loads the .NSB files into a new library. The library holds one reference on each
// shader. Main thread only; the parse and load runs are process-wide and one at a time.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"

#include <cstdint>
#include <vector>

class NSBShader;

class NSBShaderLib final : public D3DShaderLibrary
{
public:
    NSBShaderLib();
    // Writes "Releasing Binary Shaders!\n" to the debugger output and releases the shaders.
    ~NSBShaderLib() override;

    // A library of every .NSB file below the folders; none when no shader loaded.
    static NSBShaderLib* Create(int iDirectoryCount, const char* const* ppcDirectories, bool bRecurse);

    // The renderer shader of the named shader (exact name) for the implementation; none when
    // the library has no such shader or it cannot be built for the renderer's hardware.
    NiShader* GetShader(NiDX9Renderer* pkRenderer, const char* pcName, uint32_t uiImplementation) override;
    // The first shader of exactly that name, or none.
    NSBShader* FindShader(const char* pcName) const;
    // Appends the shader (one reference) and adds its description to the library's; false for
    // none or a name already held ("Shader %s already in list??\n").
    bool InsertShader(NSBShader* pkShader);
    uint32_t GetShaderCount() const { return static_cast<uint32_t>(m_kShaders.size()); }
    NSBShader* GetShaderAt(uint32_t uiIndex) const
    {
        return uiIndex < m_kShaders.size() ? m_kShaders[uiIndex].get() : nullptr;
    }

    // Loads every .NSB file below the folder into the library: files whose base name is already a
    // shader's name are skipped, a file that fails is reported and skipped. True when at least
    // one loaded, or when none failed.
    bool LoadNsbFiles(const char* pcDirectory, bool bRecurse);

private:
    std::vector<NiRefPtr<NSBShader>> m_kShaders;
};

// The parse step: every .NSF file below the folder is parsed and each of its shaders stored as
// "<name>.NSB" in the text file's own folder (a shader whose name is no plain file name is not
// stored); a file that does not parse stores nothing. Answers the binary files written.
int LoadNsbShaderLibrary(const char* pcDirectory, bool bRecurse);
// The class-create step: a library from the folders, given the renderer; false when none was
// made (the out library is then none).
bool CreateNsbShaderLibrary(NiDX9Renderer* pkRenderer, int iDirectoryCount, const char* const* ppcDirectories,
                            bool bRecurse, ShaderLibrary** ppkLibrary);
// Whether the engine's start-up has started this library and its shut-down has not stopped it yet
// (the library registers both with the engine when the program starts).
bool IsNsbShaderLibraryStarted();

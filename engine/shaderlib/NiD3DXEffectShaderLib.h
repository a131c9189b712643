#pragma once
// The effect shader library: every ".fx" file below the shader folders, compiled and grouped into
// shaders by technique set, handed to the renderer as NiD3DXEffectShader by name and
// implementation (a technique that validates on the device). At start-up the application installs
// LoadD3DXEffectLibrary as the shader factory's class-create callback and loads the library over
// the shader folder; a library without any effect file is not made. The libraries hold their
// files; the last holder deletes a file.
// Render thread only; loading holds the current renderer's lock.
#include "engine/render/shaders/NiD3DShaderFactory.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class NiD3DXEffectFile;
class NiDX9Renderer;

class NiD3DXEffectShaderLib final : public D3DShaderLibrary
{
public:
    NiD3DXEffectShaderLib();
    ~NiD3DXEffectShaderLib() override;

    // The renderer made current, then the shader of the technique set of that name (none when no
    // file holds such a technique or none validates).
    NiShader* GetShader(NiDX9Renderer* pkRenderer, const char* pcName, uint32_t uiImplementation) override;
    // Stores the renderer and makes it the effect system's when it changed.
    void SetRenderer(NiDX9Renderer* pkRenderer) override;
    // Holds the file (shared with any other library holding it): its sets' descriptions widen the
    // library's, its technique and set names map to it. False for none or a file already held
    // ("File %s already in list??\n").
    bool AddEffectFile(NiD3DXEffectFile* pkFile);
    uint32_t GetFileCount() const { return static_cast<uint32_t>(m_kFiles.size()); }
    NiD3DXEffectFile* GetFileAt(uint32_t uiIndex) const
    {
        return uiIndex < m_kFiles.size() ? m_kFiles[uiIndex].get() : nullptr;
    }

private:
    // A file may be held by more than one library (the effect system gives every library that
    // loads a path the same file): it is deleted when its last holder lets go.
    struct FileRelease
    {
        void operator()(NiD3DXEffectFile* pkFile) const;
    };
    std::vector<std::unique_ptr<NiD3DXEffectFile, FileRelease>> m_kFiles;
    std::map<std::string, NiD3DXEffectFile*> m_kTechniqueIndex;
};

// A library of the effect files below the folders; none without a renderer or without any file.
NiD3DXEffectShaderLib* CreateD3DXEffectLibrary(NiDX9Renderer* pkRenderer, int iDirectoryCount,
                                               const char* const* ppcDirectories, bool bRecurse);
// The class-create step: the out library set (none first); true when one was made.
bool LoadD3DXEffectLibrary(NiDX9Renderer* pkRenderer, int iDirectoryCount, const char* const* ppcDirectories,
                           bool bRecurse, ShaderLibrary** ppkLibrary);
// Frees the effect system's globals (process shut-down and tests).
void ShutdownD3DXEffectSystem();

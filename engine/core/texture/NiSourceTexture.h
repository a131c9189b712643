#pragma once
// NiSourceTexture: a texture whose image comes from a file or from in-memory pixel data.
//
// It keeps the file name as given (or as stored in a scene file), the platform file name used for
// all file access, the application copy of the image (NiPixelData) and two flags: static (the
// image will not change, so the application copy may be dropped once the renderer has its own)
// and direct load (the renderer may read the file into its own data without pixel data).
//
// Two process-wide switches: pre-load (on; renderer data is made as soon as a texture is created
// or linked from a scene file) and release after upload (off; when on, a static texture drops its
// pixel data once renderer data exists). Textures of scene files loaded through one stream load
// helper (TextureLookup) are shared by file name. Main thread, except reference counting.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/NiTexture.h"

#include <cstdint>
#include <memory>

class NiPixelData;

class NiSourceTexture : public NiTexture
{
    NI_DECLARE_TYPE_RECORD(NiSourceTexture, NiTexture)

public:
    // No names, no pixel data, static, no direct load, default preferences.
    NiSourceTexture();
    // Frees both names and releases the pixel data.
    ~NiSourceTexture() override;

    static NiObject* CreateObject();

    // A new texture with the preferences, the direct-load flag, a copy of the name and the
    // platform file name derived from it; with pre-load on, CreateRendererData must succeed, else
    // the texture is destroyed and the answer is null. Null for a null name.
    static NiRefPtr<NiSourceTexture> CreateFromFile(const char* pcFileName,
                                                    const NiTextureFormatPrefs& kPrefs = NiTextureFormatPrefs::ms_kDefault,
                                                    bool bLoadDirect = false);
    // The same without names, holding the pixel data. Null for null pixel data.
    static NiRefPtr<NiSourceTexture> CreateFromPixelData(NiPixelData* pkPixelData,
                                                         const NiTextureFormatPrefs& kPrefs = NiTextureFormatPrefs::ms_kDefault);

    // From the renderer data when present, else level 0 of the pixel data, else 0.
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;

    // With a file name and no pixel data: reads the platform file name through the current image
    // converter and keeps the result (none when it cannot be read).
    virtual void LoadPixelDataFromFile();
    // Releases the pixel data.
    virtual void DestroyAppPixelData();
    // With a current renderer its CreateSourceTextureRendererData must succeed, else false. Then,
    // with release after upload on, renderer data present and the texture static, the pixel data
    // is dropped. True.
    virtual bool CreateRendererData();

    const char* GetFileName() const { return m_spFileName.get(); }
    const char* GetPlatformSpecificFileName() const { return m_spPlatformFileName.get(); }
    // Replaces the file name (copied) and derives the platform file name from it (null clears both).
    void SetFileName(const char* pcFileName);
    // Replaces the platform file name alone (copied); a name of more than 259 characters is
    // refused and leaves none.
    void SetPlatformSpecificFileName(const char* pcFileName);

    NiPixelData* GetSourcePixelData() const { return m_spPixelData.get(); }
    void SetSourcePixelData(NiPixelData* pkPixelData);

    bool GetStatic() const { return m_bStatic; }
    void SetStatic(bool bStatic) { m_bStatic = bStatic; }
    bool GetLoadDirectToRendererHint() const { return m_bLoadDirect; }
    void SetLoadDirectToRendererHint(bool bLoadDirect) { m_bLoadDirect = bLoadDirect; }

    // The pre-load switch (on by default).
    static bool GetUsePreloading() { return ms_bPreload; }
    static void SetUsePreloading(bool bPreload) { ms_bPreload = bPreload; }
    // The release-after-upload switch (off by default).
    static bool GetReleaseAfterUpload() { return ms_bReleaseAfterUpload; }
    static void SetReleaseAfterUpload(bool bRelease) { ms_bReleaseAfterUpload = bRelease; }

    // Installs the texture side of the stream load helper (TextureLookup::SetHooks): reference
    // counting of textures and the search of all source textures by platform file name. Runs
    // once by itself when the first source texture is made; idempotent.
    static void InstallTextureLookupHooks();

    // See the scene-file layout of the class: external byte, file name, pixel-data link,
    // preferences, static and direct-load bytes, with the sharing of textures by file name through
    // the stream's load helper (a shared texture stands in for this one: ReplaceCurrentObject).
    void LoadBinary(NiObjectStream& kStream) override;
    // Takes the pixel data (a link to another class is dropped and marks the file malformed). A
    // texture that already resolved its own links and now stands in for another texture of the
    // same name consumes that texture's links without applying them.
    void ResolveLinks(NiObjectStream& kStream) override;
    // With pre-load on: CreateRendererData under the stream lock. The NiObjectNET post-link step
    // does not run.
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal NiObjectNET parts, file names, pixel data (both none or equal), preferences and flags.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The fields of the scene-file layout after the NiObjectNET part, shared with the cube map.
    void LoadSourceFields(NiObjectStream& kStream);
    // Step 3 and 4 of the load: finds the file through the stream's search path and shares the
    // texture through the load helper.
    void ShareThroughLoadHelper(NiObjectStream& kStream, bool bExternal);
    // The NiObjectNET links and the pixel-data link, applied to this texture.
    void ResolveOwnLinks(NiObjectStream& kStream);
    // The preferences with the layout conversions of old files, the static byte and, from
    // 10.1.0.103, the direct-load byte.
    void LoadPreferencesAndFlags(NiObjectStream& kStream);

    std::unique_ptr<char[]> m_spFileName;
    std::unique_ptr<char[]> m_spPlatformFileName;
    NiRefPtr<NiPixelData> m_spPixelData;
    bool m_bStatic = true;
    bool m_bLoadDirect = false;
    // Set by LoadBinary until the texture has resolved its own links; a later ResolveLinks on
    // it stands in for another texture of the same name.
    bool m_bOwnLinksPending = false;

    static bool ms_bPreload;
    static bool ms_bReleaseAfterUpload;
};

#pragma once
// NiTexture: the abstract base of every texture (source textures from files or pixel data, cube
// maps, rendered textures).
//
// A texture carries its format preferences and an opaque renderer-data object that the current
// renderer creates for it; the texture deletes that object when it is destroyed. Every texture is
// linked at the tail of one process-wide list from construction to destruction, which the renderer
// walks to drop all renderer data (PurgeAllTextures); the list is changed only under its lock.
// Main thread, except reference counting and the list lock.
#include "engine/core/object/NiObjectNET.h"
#include "engine/core/texture/NiTextureFormatPrefs.h"

#include <cstdint>

class NiCriticalSection;

class NiTexture : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD(NiTexture, NiObjectNET)

public:
    // The renderer's side of a texture; made by the renderer, owned by the texture.
    class RendererData
    {
    public:
        virtual ~RendererData() = default;
        virtual uint32_t GetWidth() const = 0;
        virtual uint32_t GetHeight() const = 0;
    };

    // Deletes the renderer data and unlinks the texture from the global list.
    ~NiTexture() override;

    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;

    const NiTextureFormatPrefs& GetFormatPreferences() const { return m_kFormatPrefs; }
    void SetFormatPreferences(const NiTextureFormatPrefs& kPrefs) { m_kFormatPrefs = kPrefs; }

    RendererData* GetRendererData() const { return m_pkRendererData; }
    // Stores the renderer's object without deleting the one held before: the renderer replaces
    // and frees its own objects (and clears the member with null when it destroys one). The
    // texture deletes what it holds when it is destroyed.
    void SetRendererData(RendererData* pkData) { m_pkRendererData = pkData; }

    // The global texture list: first and last texture and a texture's neighbours. Walk it under
    // GetListLock.
    static NiTexture* GetListHead();
    static NiTexture* GetListTail();
    NiTexture* GetListPrev() const { return m_pkPrev; }
    NiTexture* GetListNext() const { return m_pkNext; }
    static NiCriticalSection& GetListLock();

    // Whether textures whose mipmap preference is "default" get mipmaps (off until the
    // application turns it on at start-up).
    static bool GetMipmapByDefault() { return ms_bMipmapByDefault; }
    static void SetMipmapByDefault(bool bMipmap) { ms_bMipmapByDefault = bMipmap; }

    // NiObjectNET's lines and the "NiTexture" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Default preferences, no renderer data; linked at the tail of the global list.
    NiTexture();

    NiTextureFormatPrefs m_kFormatPrefs;

private:
    static bool ms_bMipmapByDefault;

    RendererData* m_pkRendererData = nullptr;
    NiTexture* m_pkPrev = nullptr;
    NiTexture* m_pkNext = nullptr;
};

// True for a non-zero value with a single bit set.
constexpr bool IsPowerOfTwo(uint32_t uiValue)
{
    return uiValue != 0 && (uiValue & (uiValue - 1)) == 0;
}

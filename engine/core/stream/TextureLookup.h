#pragma once
// TextureLookup: the scene-file stream's load helper that shares textures by file name, so that
// equally named textures of the files loaded through one helper become one texture.
//
// A text-keyed map (37 buckets, keys copied, exact comparison) from texture file name to texture,
// holding one reference on each texture, and a search-all flag. With search-all on, a name not
// in the map is looked up among all source textures alive (ignoring letter case) through the
// source-texture search that the textures part installs with SetSourceTextureSearch.
// Reference-counted (NiRefObject); one thread at a time.
//
// NiTexture is only declared here. The textures part installs the three hooks below when it
// starts: how a texture is reference-counted (it is an NiRefObject) and the walk of the list of
// all source textures. Without the hooks the map stays empty and no search runs.
#include "engine/core/containers/NiHashMap.h"
#include "engine/core/object/NiRefObject.h"

#include <cstdint>

class NiTexture;

class TextureLookup : public NiRefObject
{
public:
    // The textures part's side of the lookup.
    struct Hooks
    {
        // The texture as a reference-counted object (never null for a non-null texture), and back.
        NiRefObject* (*pfnAsRefObject)(NiTexture* pkTexture) = nullptr;
        NiTexture* (*pfnFromRefObject)(NiRefObject* pkObject) = nullptr;
        // Under the texture list's lock, the first source texture other than pkExisting whose
        // file name equals pcName ignoring letter case; null when none. No reference passes.
        NiTexture* (*pfnFindSourceTexture)(const char* pcName, NiTexture* pkExisting) = nullptr;
    };

    // An empty map; search-all as given.
    explicit TextureLookup(bool bSearchAll = false);
    // Releases every mapped texture and frees the key copies.
    ~TextureLookup() override;

    // The texture mapped under the name; when absent and search-all is on, the source-texture
    // search (name, existing); else null. No reference passes to the caller.
    virtual NiTexture* GetTexture(const char* pcName, NiTexture* pkExisting);
    // Maps the name (copied) to the texture, taking a reference (the texture previously mapped
    // under the name is released); a null texture removes the name. Nothing for a null name or
    // while the hooks are not installed.
    virtual void SetTexture(const char* pcName, NiTexture* pkTexture);
    virtual void SetSearchAll(bool bSearchAll) { m_bSearchAll = bSearchAll; }
    bool GetSearchAll() const { return m_bSearchAll; }
    // Names mapped.
    uint32_t GetCount() const { return m_kMap.GetCount(); }

    // Installs (or, with a default Hooks, removes) the textures part's hooks. Main thread, at
    // engine start-up and shut-down, while no lookup holds textures.
    static void SetHooks(const Hooks& kHooks);
    static const Hooks& GetHooks();

private:
    NiRefPtrHashMap<const char*, NiRefObject> m_kMap{37, true};
    bool m_bSearchAll;
};

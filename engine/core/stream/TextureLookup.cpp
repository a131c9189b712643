/*
 * Resolves texture names from a map first, then through a search hook if search-all is on. The map
 * stores reference-counted objects, so hooks shared by all lookups convert to and from textures,
 * and SetTexture stores nothing until SetHooks has installed both conversions.
 */
#include "engine/core/stream/TextureLookup.h"

namespace
{
TextureLookup::Hooks g_kTextureLookupHooks;
}

TextureLookup::TextureLookup(bool bSearchAll) : m_bSearchAll(bSearchAll) {}

TextureLookup::~TextureLookup() = default;

NiTexture* TextureLookup::GetTexture(const char* pcName, NiTexture* pkExisting)
{
    if (pcName == nullptr)
        return nullptr;
    NiRefObject* pkMapped = nullptr;
    if (m_kMap.GetAt(pcName, pkMapped) && pkMapped != nullptr && g_kTextureLookupHooks.pfnFromRefObject != nullptr)
        return g_kTextureLookupHooks.pfnFromRefObject(pkMapped);
    // A texture found here is not added to the map, so the same name searches again next time.
    if (m_bSearchAll && g_kTextureLookupHooks.pfnFindSourceTexture != nullptr)
        return g_kTextureLookupHooks.pfnFindSourceTexture(pcName, pkExisting);
    return nullptr;
}

void TextureLookup::SetTexture(const char* pcName, NiTexture* pkTexture)
{
    if (pcName == nullptr)
        return;
    if (pkTexture == nullptr)
    {
        // Removal needs no conversion, so it precedes the hook check.
        m_kMap.RemoveAt(pcName);
        return;
    }
    if (g_kTextureLookupHooks.pfnAsRefObject == nullptr || g_kTextureLookupHooks.pfnFromRefObject == nullptr)
        return;
    if (NiRefObject* pkObject = g_kTextureLookupHooks.pfnAsRefObject(pkTexture))
        m_kMap.SetAt(pcName, pkObject);
}

void TextureLookup::SetHooks(const Hooks& kHooks)
{
    g_kTextureLookupHooks = kHooks;
}

const TextureLookup::Hooks& TextureLookup::GetHooks()
{
    return g_kTextureLookupHooks;
}

/*
 * Remembers one texture with the path it came from, so asking again for the same path costs no
 * file read.
 */
#include "client/app/application/LoadingImageCache.h"

NiSourceTexture* LoadingImageCache::Get(const std::string& kPath)
{
    if (m_spTexture == nullptr || kPath != m_kPath)
    {
        m_spTexture = NiSourceTexture::CreateFromFile(kPath.c_str(), NiTextureFormatPrefs::ms_kDefault, false);
        m_kPath = kPath;
    }
    return m_spTexture.get();
}

void LoadingImageCache::Release()
{
    m_spTexture = nullptr;
    m_kPath.clear();
}

#pragma once
// The image of a loading screen, read once while its holder draws the screen again and again.
// A loading screen is drawn a dozen times while the game or a map loads, each time with the same
// full-screen image (a megabyte or more of pixels): read, converted and uploaded anew, those
// drawings were most of the time an entry into the world took. The holder keeps the texture until
// it releases it (when its loading ends) or asks for another file.
#include "engine/core/texture/NiSourceTexture.h"

#include <string>

class LoadingImageCache
{
public:
    // The texture of the image file: the one read before when the path is the same, else read
    // now (a texture without pixels when the file cannot be read, as a new texture of the file
    // would be).
    NiSourceTexture* Get(const std::string& kPath);
    // Lets the texture go (the next Get reads the file again).
    void Release();
    bool IsHolding() const { return m_spTexture != nullptr; }

private:
    std::string m_kPath;
    NiRefPtr<NiSourceTexture> m_spTexture;
};

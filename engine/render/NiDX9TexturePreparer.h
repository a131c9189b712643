#pragma once
// NiDX9TexturePreparer: asked by the renderer to make the renderer data of a texture ahead of
// its first draw. Owned by the renderer; it prepares nothing and answers false for every texture.
class NiTexture;

class NiDX9TexturePreparer
{
public:
    // False: the texture could not be prepared.
    bool Precache(NiTexture*) { return false; }
};

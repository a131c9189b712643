#pragma once
// NiDX9TexturePreparer: makes the renderer data of textures ahead of their first draw. Owned by
// the renderer; texture renderer data arrives with the texture parts of the renderer, until then
// nothing can be prepared.
class NiTexture;

class NiDX9TexturePreparer
{
public:
    // False: the texture could not be prepared.
    bool Precache(NiTexture*) { return false; }
};

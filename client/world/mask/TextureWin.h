#pragma once
// TextureWin: a window that shows one texture on a flat geometry of a UI scene file, cut to a
// shape by the geometry's dark map through a mask shader; SetTextureRect moves and scales the part
// of the texture shown. The window's size is the geometry's extent in whole pixels, and the
// geometry (whose vertices are the scene's pixels) is moved so that its extent starts at the
// window's corner. It holds the geometry (attached as its child) and remembers the texture set
// last. Main thread only.
#include "client/ui/window/PgWin.h"
#include "engine/core/object/NiRefPtr.h"

class NiGeometry;
class NiTexture;

class TextureWin : public PgWin
{
public:
    TextureWin();
    ~TextureWin() override;

    // Size from the geometry's vertex positions, the geometry attached and shown with the
    // blended (or the unblended) mask shader, then the window's own creation. False without a
    // geometry or model data.
    bool Create(int32_t iX, int32_t iY, NiGeometry* pkGeometry, bool bBlended, PgWin* pkParent);
    // The texture becomes the base map (a texturing property is made when missing); the same
    // texture as last time changes nothing.
    void SetTexture(NiTexture* pkTexture);
    // The shown part: u' = su u + ou, v' = sv v + ov (kept as "*texmat" on the geometry).
    void SetTextureRect(float fOffsetU, float fOffsetV, float fScaleU, float fScaleV);
    // The rectangle kept on the geometry; (0, 0, 1, 1) while none was set.
    void GetTextureRect(float& rfOffsetU, float& rfOffsetV, float& rfScaleU, float& rfScaleV) const;
    NiTexture* GetTexture() const { return m_pkTexture; }

    NiGeometry* GetGeometry() const { return m_spGeometry.get(); }

private:
    NiRefPtr<NiGeometry> m_spGeometry;
    NiTexture* m_pkTexture = nullptr;
};

// Made by the window protocol (registered, created, OnCreated); null on failure.
TextureWin* CreateTextureWin(int32_t iX, int32_t iY, NiGeometry* pkGeometry, PgWin* pkParent);
TextureWin* CreateTextureWinOpaque(int32_t iX, int32_t iY, NiGeometry* pkGeometry, PgWin* pkParent);

#pragma once
// MapPictureWin: a window showing a part of a map picture: one quad of the window's size whose
// texture coordinates t become t x extent + offset, so that a texture window (offset, extent)
// selects the part shown. No texture: nothing is drawn. Takes no input. Main thread only.
#include "client/ui/window/PgWin.h"
#include "engine/core/object/NiRefPtr.h"

class NiScreenElements;
class NiTexture;
class NiTexturingProperty;

class MapPictureWin final : public PgWin
{
public:
    ~MapPictureWin() override;

    // A w x h window at (x, y) under the parent with its quad, input disabled.
    bool CreatePicture(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent);
    // The picture (null: none, the quad is hidden).
    void SetTexture(NiTexture* pkTexture);
    NiTexture* GetTexture() const { return m_pkTexture; }
    // The texture window: offset and extent in texture coordinates.
    void SetTextureWindow(float fOffsetU, float fOffsetV, float fExtentU, float fExtentV);
    void GetTextureWindow(float& rfOffsetU, float& rfOffsetV, float& rfExtentU, float& rfExtentV) const;

private:
    NiRefPtr<NiScreenElements> m_spQuad;
    NiRefPtr<NiTexturingProperty> m_spTexturing;
    NiTexture* m_pkTexture = nullptr;
    float m_afWindow[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// Registered and created, or null.
MapPictureWin* CreateMapPictureWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent);

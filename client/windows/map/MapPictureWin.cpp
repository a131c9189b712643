/*
 * Draws a rectangular cut of a picture as one textured, alpha-blended quad that fills the window.
 * CreatePicture builds the quad and its texturing property once; after that SetTexture swaps the
 * picture and SetTextureWindow rewrites the quad's texture corners. Both setters change only what
 * is stored while there is no quad, so CreatePicture has to come first for them to show.
 */
#include "client/windows/map/MapPictureWin.h"

#include "client/ui/window/UiWindowManager.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiTexture.h"

MapPictureWin::~MapPictureWin() = default;

MapPictureWin* CreateMapPictureWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent)
{
    return CreateWindowOf<MapPictureWin>(
        [&](MapPictureWin& kWin) { return kWin.CreatePicture(iX, iY, uiWidth, uiHeight, pkParent); });
}

bool MapPictureWin::CreatePicture(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent)
{
    if (!PgWin::Create(iX, iY, uiWidth, uiHeight, pkParent, nullptr, 0))
        return false;
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, false, 1, 1, 1, 4, 4, 2, 2));
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, 0.0f, 0.0f, static_cast<float>(uiWidth), static_cast<float>(uiHeight));
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    spData->UpdateBound();
    m_spQuad = new NiScreenElements(spData.get());
    m_spTexturing = new NiTexturingProperty();
    m_spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    m_spQuad->AttachProperty(m_spTexturing.get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    m_spQuad->AttachProperty(spAlpha.get());
    m_spQuad->UpdateProperties();
    // Culled until SetTexture brings a picture, as the quad has nothing to show yet.
    m_spQuad->SetAppCulled(true);
    AttachChild(m_spQuad.get());
    SetEnabled(false);
    return true;
}

void MapPictureWin::SetTexture(NiTexture* pkTexture)
{
    m_pkTexture = pkTexture;
    if (!m_spQuad)
        return;
    m_spTexturing->SetBaseTexture(pkTexture);
    m_spQuad->UpdateProperties();
    m_spQuad->SetAppCulled(pkTexture == nullptr);
}

void MapPictureWin::SetTextureWindow(float fOffsetU, float fOffsetV, float fExtentU, float fExtentV)
{
    // Kept apart from the quad's data so that GetTextureWindow gives back offset and extent as
    // they were set, not corners.
    m_afWindow[0] = fOffsetU;
    m_afWindow[1] = fOffsetV;
    m_afWindow[2] = fExtentU;
    m_afWindow[3] = fExtentV;
    if (!m_spQuad)
        return;
    auto* pkData = static_cast<NiScreenElementsData*>(m_spQuad->GetModelData());
    // The quad takes corners, not extents: offset 0.25 with extent 0.5 shows 0.25 to 0.75 of the
    // picture. Polygon 0 is the one CreatePicture inserted.
    pkData->SetTextureRect(0, 0, fOffsetU, fOffsetV, fOffsetU + fExtentU, fOffsetV + fExtentV);
    pkData->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
}

void MapPictureWin::GetTextureWindow(float& rfOffsetU, float& rfOffsetV, float& rfExtentU, float& rfExtentV) const
{
    rfOffsetU = m_afWindow[0];
    rfOffsetV = m_afWindow[1];
    rfExtentU = m_afWindow[2];
    rfExtentV = m_afWindow[3];
}

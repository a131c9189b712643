/*
 * Turns a flat scene geometry into a window and controls which texture, and which part of it, the
 * geometry shows. Create must succeed first, because it stores the geometry that the setters work
 * on; without one they return and do nothing. SetTexture writes to the geometry's texturing
 * property and SetTextureRect to a named block of extra data. The mask shader picks up both when
 * the geometry is drawn, so the window never calls the shader after creation.
 */
#include "client/world/mask/TextureWin.h"

#include "client/ui/window/UiWindowManager.h"
#include "client/world/mask/MaskShader.h"
#include "engine/core/extradata/NiBinaryExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// This must stay equal to the name MaskShader.cpp looks up, since the string is the only link
// between the two.
constexpr const char* kTextureRectName = "*texmat";

// Rounds half away from zero's lower neighbour: a + 0.5 truncated toward zero.
int32_t Nearest(float fValue)
{
    return static_cast<int32_t>(fValue + 0.5f);
}
} // namespace

TextureWin::TextureWin() = default;

TextureWin::~TextureWin() = default;

bool TextureWin::Create(int32_t iX, int32_t iY, NiGeometry* pkGeometry, bool bBlended, PgWin* pkParent)
{
    const NiGeometryData* pkData = pkGeometry ? pkGeometry->GetModelData() : nullptr;
    // These checks come before any change to the geometry, and a vertex count of zero has to be
    // refused because vertex 0 seeds the extent below.
    if (!pkData || pkData->GetVertexCount() == 0 || !pkData->GetVertices())
        return false;
    const NiPoint3* pkVertices = pkData->GetVertices();
    float fMinX = pkVertices[0].x, fMaxX = pkVertices[0].x, fMinY = pkVertices[0].y, fMaxY = pkVertices[0].y;
    for (uint16_t i = 1; i < pkData->GetVertexCount(); ++i)
    {
        fMinX = std::min(fMinX, pkVertices[i].x);
        fMaxX = std::max(fMaxX, pkVertices[i].x);
        fMinY = std::min(fMinY, pkVertices[i].y);
        fMaxY = std::max(fMaxY, pkVertices[i].y);
    }
    // The edges are rounded before subtracting, so the size agrees with the rounded corner used
    // for the move. Edges at 10.4 and 50.6 give 51 - 10 = 41, whereas rounding the difference of
    // 40.2 would give 40.
    const int32_t iWidth = Nearest(fMaxX) - Nearest(fMinX);
    const int32_t iHeight = Nearest(fMaxY) - Nearest(fMinY);
    m_spGeometry = pkGeometry;
    // The scene places its geometry by its vertices; the window places it by its own position.
    NiPoint3 kAt = pkGeometry->GetTranslate();
    // With a left edge at 10.4 the geometry moves by -10, which puts that edge at 0.4 inside the
    // window. The z translation is kept.
    kAt.x = -static_cast<float>(Nearest(fMinX));
    kAt.y = -static_cast<float>(Nearest(fMinY));
    pkGeometry->SetTranslate(kAt);
    AttachChild(pkGeometry, true);
    UpdateProperties();
    pkGeometry->SetAppCulled(false);
    ShaderFactory::ApplyShader(pkGeometry, bBlended ? GetMaskShader() : GetMaskShaderNoAlphaBlend());
    // The clamp comes before the cast because a negative int32_t would turn into a huge unsigned
    // size.
    return PgWin::Create(iX, iY, static_cast<uint32_t>(std::max(iWidth, 0)), static_cast<uint32_t>(std::max(iHeight, 0)),
                         pkParent, nullptr, 0);
}

void TextureWin::SetTexture(NiTexture* pkTexture)
{
    if (!m_spGeometry)
        return;
    auto* pkTexturing = static_cast<NiTexturingProperty*>(m_spGeometry->GetProperty(NiProperty::TEXTURING));
    if (!pkTexturing)
    {
        // The property is made before the texture is compared, so even a call that changes no
        // texture leaves the geometry with one.
        pkTexturing = new NiTexturingProperty();
        m_spGeometry->AttachProperty(pkTexturing);
    }
    if (pkTexture == m_pkTexture)
        return;
    m_pkTexture = pkTexture;
    pkTexturing->SetBaseTexture(pkTexture);
    UpdateProperties();
}

void TextureWin::SetTextureRect(float fOffsetU, float fOffsetV, float fScaleU, float fScaleV)
{
    if (!m_spGeometry)
        return;
    // The order is shared with PreparePasses and GetTextureRect, which read the same four floats
    // by index.
    const float afRect[4] = {fOffsetU, fOffsetV, fScaleU, fScaleV};
    auto* pkExisting = dynamic_cast<NiBinaryExtraData*>(m_spGeometry->GetExtraData(kTextureRectName));
    std::unique_ptr<unsigned char[]> spBytes(new unsigned char[sizeof(afRect)]);
    std::memcpy(spBytes.get(), afRect, sizeof(afRect));
    if (pkExisting)
    {
        // An existing block is refilled instead of adding a second one under the same name; the
        // buffer's ownership moves into it.
        pkExisting->SetValue(sizeof(afRect), std::move(spBytes));
        return;
    }
    NiRefPtr<NiBinaryExtraData> spRect(new NiBinaryExtraData());
    spRect->SetValue(sizeof(afRect), std::move(spBytes));
    m_spGeometry->AddExtraDataWithName(kTextureRectName, spRect.get());
}

void TextureWin::GetTextureRect(float& rfOffsetU, float& rfOffsetV, float& rfScaleU, float& rfScaleV) const
{
    // These defaults show the whole texture. They stay when the block is missing, of another type
    // or shorter than 16 bytes, the same cases in which the shader uses identity.
    float afRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const auto* pkRect =
        m_spGeometry ? dynamic_cast<const NiBinaryExtraData*>(m_spGeometry->GetExtraData(kTextureRectName)) : nullptr;
    if (pkRect != nullptr && pkRect->GetData() != nullptr && pkRect->GetSize() >= sizeof(afRect))
        std::memcpy(afRect, pkRect->GetData(), sizeof(afRect));
    rfOffsetU = afRect[0];
    rfOffsetV = afRect[1];
    rfScaleU = afRect[2];
    rfScaleV = afRect[3];
}

TextureWin* CreateTextureWin(int32_t iX, int32_t iY, NiGeometry* pkGeometry, PgWin* pkParent)
{
    // The lambda returns Create's result, so a geometry without vertices counts as a failed
    // creation; the true selects the blended shader.
    return CreateWindowOf<TextureWin>(
        [&](TextureWin& rkWin) { return rkWin.Create(iX, iY, pkGeometry, true, pkParent); });
}

TextureWin* CreateTextureWinOpaque(int32_t iX, int32_t iY, NiGeometry* pkGeometry, PgWin* pkParent)
{
    return CreateWindowOf<TextureWin>(
        [&](TextureWin& rkWin) { return rkWin.Create(iX, iY, pkGeometry, false, pkParent); });
}

// Particles, lines and screen textures drawn through the renderer: camera-facing quads over the
// shared point index buffer, line lists over the shared line index buffer, and screen-space
// rectangles in pixels, each written into the volatile or private group's buffers.
#include "engine/core/geometry/NiLines.h"
#include "engine/core/geometry/NiLinesData.h"
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/geometry/NiDX9BufferGroup.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/geometry/NiDX9GeometryState.h"
#include "engine/render/geometry/NiDX9IndexBufferManager.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace d3d9;

namespace
{
// Packs the colour as the 32-bit ARGB value that D3DFVF_DIFFUSE expects, alpha in the top byte.
// Channels are rounded, so 0.5 becomes 127.5 and then 128. They must lie in 0 to 1, because the
// mask keeps the low eight bits and does not clamp: 2.0 gives 510, which is stored as 254.
uint32_t ArgbOf(const NiColorRGBA& kColor)
{
    auto Channel = [](float fValue) { return static_cast<uint32_t>(std::lround(fValue * 255.0f)) & 0xFF; };
    return Channel(kColor.a) << 24 | Channel(kColor.r) << 16 | Channel(kColor.g) << 8 | Channel(kColor.b);
}

// A screen coordinate wrapped into [0, size): negative values get the size added, values at or
// beyond it have it subtracted.
float WrapScreen(float fValue, float fSize)
{
    // The size is added or subtracted once, so the input must lie within one size of the range:
    // with a size of 800, -10 becomes 790 and 810 becomes 10.
    if (fValue < 0.0f)
        return fValue + fSize;
    if (fValue >= fSize)
        return fValue - fSize;
    return fValue;
}
} // namespace

// Gives the record one fixed-function stream and hands back the locked memory of its range. The
// caller has to set the vertex count in the record beforehand, since only the stride and format
// are passed here. After true, the caller must unlock the buffer before drawing; after false,
// there is nothing to write to.
bool NiDX9Renderer::MapStream(GeometryBufferData& kRecord, DWORD uiFVF, uint32_t uiStride, uint8_t*& rpucOut)
{
    kRecord.SetStreamCount(1);
    kRecord.SetFVF(uiFVF);
    kRecord.m_kStrides[0] = uiStride;
    if (!m_spVBManager->CreateStream(kRecord, 0))
        return false;
    // The range is read after CreateStream, which makes it. Locking with the range's own offset
    // and size maps just this record's part of the buffer, so rpucOut stands at its first vertex.
    const VertexBufferRange* pkRange = kRecord.GetRange(0);
    rpucOut = static_cast<uint8_t*>(m_spVBManager->LockVertexBuffer(pkRange->pkVertexBuffer, pkRange->uiOffset,
                                                                    pkRange->uiSize, pkRange->uiLockFlags));
    return rpucOut != nullptr;
}

void NiDX9Renderer::DrawPackedBuffer(GeometryBufferData& kRecord, const NiTransform3D& kWorld,
                                     NiInheritedProperties* pkProperties, NiInheritedEffects* pkEffects)
{
    // No geometry in the call: the buffer was written here in the fixed-function layout and the
    // pipeline binds it as it is (a geometry would have its model data packed again on pass 0,
    // which would turn particle quads back into their centres).
    NiD3DDrawCall kCall;
    // The call record stores plain addresses of the arguments, so they must stay alive until
    // FinishPipeline has returned.
    kCall.pkBufferData = &kRecord;
    kCall.pkProperties = pkProperties;
    kCall.pkEffects = pkEffects;
    kCall.pkWorld = &kWorld;
    NiD3DShaderInterface* pkShader = m_spDefaultShader.get();
    // A nonzero result from PreProcessPipeline means that the draw is given up here, before any
    // pass is prepared and without FinishPipeline.
    if (pkShader == nullptr || pkShader->PreProcessPipeline(kCall) != 0)
        return;
    pkShader->PreparePasses(kCall);
    // Zero from FirstPass means that the shader has no pass to run. The buffer is then drawn
    // directly, and both branches meet again at FinishPipeline.
    if (pkShader->FirstPass() != 0)
    {
        RunShaderPasses(pkShader, kCall);
    }
    else
    {
        // No texture work at all (no map, or replace without one): the vertex colours alone,
        // under the property states the pipeline has just applied.
        SetModelTransform(kWorld);
        DrawBufferData(kRecord);
    }
    pkShader->FinishPipeline(kCall);
}

// Turns each particle into a quad of four vertices facing the camera, written in model space, and
// draws them all in one call. The order is: counts in the record, shared indices, camera axes,
// locked stream, fill, unlock, draw. A failure at any of these steps leaves the particles undrawn
// for this call.
void NiDX9Renderer::Do_RenderPoints(NiParticles* pkParticles)
{
    auto* pkData = pkParticles ? static_cast<NiParticlesData*>(
                                     CastIfKindOf(&NiParticlesData::ms_kTypeRecord, pkParticles->GetModelData()))
                               : nullptr;
    if (m_bDeviceLost || !pkData || !m_spBufferGroupManager || !pkData->GetVertices())
        return;
    // Four 16-bit indexed vertices per particle: at most 16384 particles per draw.
    const uint32_t uiCount = std::min<uint32_t>(pkData->GetActiveVertexCount(), 16384u);
    if (uiCount == 0)
        return;
    // The renderer data is read after this call because joining the group is what gives the data
    // its buffer record. The volatile group fits here, since the quads depend on the camera and
    // are written again on each call.
    m_spBufferGroupManager->AddToGroup(m_pkVolatileGroup, pkData, nullptr, false);
    auto* pkRecord = static_cast<GeometryBufferData*>(pkData->GetRendererData());
    if (!pkRecord)
        return;
    // Four vertices and two triangles stand for one particle: 100 particles make 400 vertices, 200
    // triangles and 600 indices. The vertex count has to be in place before MapStream creates the
    // stream.
    pkRecord->m_uiVertexCount = pkRecord->m_uiActiveVertexCount = 4 * uiCount;
    pkRecord->m_uiPrimitiveCount = pkRecord->m_uiTriangleCount = 2 * uiCount;
    pkRecord->m_uiPrimitiveType = D3DPT_TRIANGLELIST;
    pkRecord->m_uiStripCount = 1;
    pkRecord->m_pusStripLengths = nullptr;
    // The key names normals, colours and one texture set, matching the vertex format passed to
    // MapStream below. Colours are listed even for particles without any, because white is written
    // for those.
    pkRecord->m_uiLayoutKey =
        GeometryBufferData::LAYOUT_NORMALS | GeometryBufferData::LAYOUT_COLORS | (1u << GeometryBufferData::LAYOUT_SETS_SHIFT);
    // The index pattern depends only on the number of quads, not on the particles, so one shared
    // buffer can serve different particle systems.
    IDirect3DIndexBuffer9* pkIndices =
        m_spIBManager->ResizeTempPointConnectivity(4 * uiCount, false, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
    if (!pkIndices)
        return;
    pkRecord->m_kIndexBuffer.Assign(pkIndices);
    pkRecord->m_uiIndexCount = 6 * uiCount;
    pkRecord->m_uiBaseIndex = 0;

    // The model transform is set before the camera axes are read, so that right and up belong to
    // this object. The corners are built from them around untransformed centres, and the world
    // transform is applied when drawing.
    SetModelTransform(pkParticles->GetWorldTransform());
    const NiPoint3 kRight = m_kModelCamRight;
    const NiPoint3 kUp = m_kModelCamUp;
    const NiTransform3D& kWorld = pkParticles->GetWorldTransform();
    // The transpose of a rotation is its inverse, so this turns the camera direction from world
    // into model space. All vertices share the one normal, as all quads face the same way.
    NiPoint3 kNormal = kWorld.m_kRotate.TransposeTimesPoint(m_kCamDir);
    // The normal is divided by the object's scale: with a scale of 2 its length is halved. A zero
    // scale skips the division and leaves the rotated direction as it is.
    if (kWorld.m_fScale != 0.0f)
        kNormal = kNormal.Scale(1.0f / kWorld.m_fScale);

    // 12 bytes of position, 12 of normal, 4 of colour and 8 of texture coordinates. Direct3D fixes
    // this order for the format flags, and the offsets 0, 12, 24 and 28 in the fill loop must
    // agree with it.
    constexpr uint32_t kStride = 36;
    uint8_t* pucOut = nullptr;
    if (!MapStream(*pkRecord, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, kStride, pucOut))
        return;
    const NiPoint3* pkCentres = pkData->GetVertices();
    const float* pfRadii = pkData->GetRadii();
    const float* pfSizes = pkData->GetSizes();
    const float* pfAngles = pkData->GetRotationAngles();
    const NiColorRGBA* pkColors = pkData->GetColors();
    static const float s_aafTexCoords[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Radius and size multiply to half the side of the quad, and a missing array counts as 1.
        // A radius of 2 with a size of 1.5 gives 3, a quad 6 units wide when the camera axes have
        // unit length.
        const float fK = (pfRadii ? pfRadii[i] : 1.0f) * (pfSizes ? pfSizes[i] : 1.0f);
        const float fAngle = pfAngles ? pfAngles[i] : 0.0f;
        const float fS = std::sin(fAngle);
        const float fC = std::cos(fAngle);
        // kA and kB are the quad's two half diagonals. At angle 0 the sine is 0 and the cosine 1,
        // so kA is right plus up and kB is up minus right. At 90 degrees kA becomes right minus
        // up: the quad has turned clockwise in the plane of right and up.
        const NiPoint3 kA = kRight.Scale(fS + fC).Add(kUp.Scale(fC - fS)).Scale(fK);
        const NiPoint3 kB = kUp.Scale(fS + fC).Subtract(kRight.Scale(fC - fS)).Scale(fK);
        const NiPoint3& kP = pkCentres[i];
        // At angle 0 these are bottom left, bottom right, top right and top left. The texture
        // coordinate table follows the same order, with v = 1 at the bottom, so the two must be
        // changed together.
        const NiPoint3 akCorners[4] = {kP.Subtract(kA), kP.Subtract(kB), kP.Add(kA), kP.Add(kB)};
        // Particles without colours get opaque white, which keeps the stride and the format the
        // same for both cases.
        const uint32_t uiArgb = pkColors ? ArgbOf(pkColors[i]) : 0xFFFFFFFFu;
        for (uint32_t c = 0; c < 4; ++c)
        {
            uint8_t* pucVertex = pucOut + (4 * i + c) * kStride;
            std::memcpy(pucVertex, &akCorners[c], 12);
            std::memcpy(pucVertex + 12, &kNormal, 12);
            std::memcpy(pucVertex + 24, &uiArgb, 4);
            std::memcpy(pucVertex + 28, s_aafTexCoords[c], 8);
        }
    }
    // Direct3D 9 does not draw from a vertex buffer that is still locked, so the draw is skipped
    // when the unlock fails.
    if (!m_spVBManager->UnlockVertexBuffer(pkRecord->GetRange(0)->pkVertexBuffer))
        return;
    DrawPackedBuffer(*pkRecord, pkParticles->GetWorldTransform(), GetCurrentPropertyState(), GetCurrentEffectState());
}

// Copies the vertices into one stream, with colours and texture coordinates only when the data has
// them, and draws them as a line list. Unlike particles, lines are not expanded: each source
// vertex gives one output vertex.
void NiDX9Renderer::Do_RenderLines(NiLines* pkLines)
{
    auto* pkData = pkLines ? static_cast<NiLinesData*>(CastIfKindOf(&NiLinesData::ms_kTypeRecord,
                                                                    pkLines->GetModelData()))
                           : nullptr;
    if (m_bDeviceLost || !pkData || !m_spBufferGroupManager || !pkData->GetVertices())
        return;
    // The indices have 16 bits, so vertices beyond the first 65535 are left out.
    const uint32_t uiCount = std::min<uint32_t>(pkData->GetVertexCount(), 65535u);
    if (uiCount == 0)
        return;
    uint32_t uiIndexCount = 0;
    // The data's flags decide which vertices are joined, and the number of indices comes back in
    // uiIndexCount. Asking for it before the group is touched means that data without a line to
    // draw leaves its buffer record alone.
    IDirect3DIndexBuffer9* pkIndices = m_spIBManager->ResizeTempLineConnectivity(
        uiCount, pkData->GetFlags(), uiIndexCount, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
    if (!pkIndices || uiIndexCount == 0)
        return;
    m_spBufferGroupManager->AddToGroup(m_pkVolatileGroup, pkData, nullptr, false);
    auto* pkRecord = static_cast<GeometryBufferData*>(pkData->GetRendererData());
    if (!pkRecord)
        return;
    pkRecord->m_uiVertexCount = pkRecord->m_uiActiveVertexCount = uiCount;
    // A line list spends two indices on each line, so 8 indices are 4 lines.
    pkRecord->m_uiPrimitiveCount = uiIndexCount / 2;
    pkRecord->m_uiPrimitiveType = D3DPT_LINELIST;
    pkRecord->m_uiStripCount = 1;
    pkRecord->m_pusStripLengths = nullptr;
    pkRecord->m_kIndexBuffer.Assign(pkIndices);
    pkRecord->m_uiIndexCount = uiIndexCount;
    pkRecord->m_uiBaseIndex = 0;

    const NiColorRGBA* pkColors = pkData->GetColors();
    // Only the first texture set is sent, even if the data has more.
    const NiFloatPair* pkTexture = pkData->GetTextureSets() ? pkData->GetTextureSet(0) : nullptr;
    // Format and stride grow together: 12 bytes for the position alone, 16 with colours, 20 with
    // texture coordinates, 24 with both. The fill loop uses the same two tests, so every vertex
    // fills exactly one stride.
    DWORD uiFVF = D3DFVF_XYZ;
    uint32_t uiStride = 12;
    if (pkColors)
    {
        uiFVF |= D3DFVF_DIFFUSE;
        uiStride += 4;
    }
    if (pkTexture)
    {
        uiFVF |= D3DFVF_TEX1;
        uiStride += 8;
    }
    uint8_t* pucOut = nullptr;
    if (!MapStream(*pkRecord, uiFVF, uiStride, pucOut))
        return;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        uint8_t* pucVertex = pucOut + i * uiStride;
        std::memcpy(pucVertex, &pkData->GetVertices()[i], 12);
        // The offset moves past the colour only when there is one, so texture coordinates land at
        // byte 12 or 16, as the format flags require.
        uint32_t uiOffset = 12;
        if (pkColors)
        {
            const uint32_t uiArgb = ArgbOf(pkColors[i]);
            std::memcpy(pucVertex + uiOffset, &uiArgb, 4);
            uiOffset += 4;
        }
        if (pkTexture)
            std::memcpy(pucVertex + uiOffset, &pkTexture[i], 8);
    }
    if (!m_spVBManager->UnlockVertexBuffer(pkRecord->GetRange(0)->pkVertexBuffer))
        return;
    DrawPackedBuffer(*pkRecord, pkLines->GetWorldTransform(), GetCurrentPropertyState(), GetCurrentEffectState());
}

// Brings the record's buffers up to date with the rectangles and returns true if they can be
// drawn. Vertices are first built in arrays of the geometry state that all screen textures share,
// then packed into the record.
bool NiDX9Renderer::RefillScreenTexture(NiScreenTexture& kScreenTexture, GeometryBufferData& kRecord)
{
    NiDX9GeometryState& kState = *m_spGeometryState;
    uint32_t uiDirty = kScreenTexture.GetChangeFlags();
    // A record that is not valid has no usable contents, so everything is written whatever the
    // change flags say.
    if (!kRecord.IsValid())
        uiDirty = NiDX9VertexBufferManager::DIRTY_ALL;
    if (uiDirty == 0)
        return true;
    // 16-bit indices: at most 16384 rectangles.
    const uint32_t uiRects = std::min<uint32_t>(kScreenTexture.GetNumScreenRects(), 16384u);
    const uint32_t uiVertices = 4 * uiRects;
    // The shared arrays grow but do not shrink, so they may hold old values behind the current
    // rectangles. Counts must therefore come from uiVertices and not from the size of the arrays.
    kState.kScreenPositions.resize(std::max<size_t>(kState.kScreenPositions.size(), 2 * uiVertices));
    kState.kScreenColors.resize(std::max<size_t>(kState.kScreenColors.size(), 4 * uiVertices));
    kState.kScreenTexCoords.resize(std::max<size_t>(kState.kScreenTexCoords.size(), 2 * uiVertices));
    const NiRenderTargetGroup* pkTarget = m_pkCurrentRenderTargetGroup;
    const float fScreenW = pkTarget ? static_cast<float>(pkTarget->GetWidth(0)) : 1.0f;
    const float fScreenH = pkTarget ? static_cast<float>(pkTarget->GetHeight(0)) : 1.0f;
    const NiTexture* pkTexture = kScreenTexture.GetTexture();
    // A missing texture or a width of zero counts as 1, which keeps the divisions below defined.
    const float fTexW = pkTexture && pkTexture->GetWidth() ? static_cast<float>(pkTexture->GetWidth()) : 1.0f;
    const float fTexH = pkTexture && pkTexture->GetHeight() ? static_cast<float>(pkTexture->GetHeight()) : 1.0f;
    const NiScreenTexture::ScreenRect* pkRects = kScreenTexture.GetScreenRects();
    for (uint32_t r = 0; r < uiRects; ++r)
    {
        const NiScreenTexture::ScreenRect& kRect = pkRects[r];
        // Direct3D 9 puts pixel centres on whole coordinates, so the rectangle is moved by half a
        // pixel to line texels up with pixels. A left edge of 10 with a width of 32 spans 9.5 to
        // 41.5.
        const float fLeft = kRect.m_sPixLeft - 0.5f;
        const float fTop = kRect.m_sPixTop - 0.5f;
        const float afX[2] = {WrapScreen(fLeft, fScreenW), WrapScreen(fLeft + kRect.m_usPixWidth, fScreenW)};
        const float afY[2] = {WrapScreen(fTop, fScreenH), WrapScreen(fTop + kRect.m_usPixHeight, fScreenH)};
        // The pixel size also serves as the size in texels, so the image is shown one to one and
        // not stretched. A left texel of 64 and a width of 32 in a texture 256 wide give u from
        // 0.25 to 0.375.
        const float afU[2] = {kRect.m_usTexLeft / fTexW, (kRect.m_usTexLeft + kRect.m_usPixWidth) / fTexW};
        const float afV[2] = {kRect.m_usTexTop / fTexH, (kRect.m_usTexTop + kRect.m_usPixHeight) / fTexH};
        // Corners: top left, bottom left, top right, bottom right, so that the triangles 0 1 2 and
        // 2 1 3 turn counter-clockwise on the screen (the engine culls clockwise faces).
        for (uint32_t c = 0; c < 4; ++c)
        {
            // The high bit of c picks left or right and the low bit top or bottom: c = 2 takes
            // afX[1] and afY[0], the top right corner.
            const uint32_t v = 4 * r + c;
            kState.kScreenPositions[2 * v] = afX[c >> 1];
            kState.kScreenPositions[2 * v + 1] = afY[c & 1];
            kState.kScreenTexCoords[2 * v] = afU[c >> 1];
            kState.kScreenTexCoords[2 * v + 1] = afV[c & 1];
            kState.kScreenColors[4 * v] = kRect.m_kColor.r;
            kState.kScreenColors[4 * v + 1] = kRect.m_kColor.g;
            kState.kScreenColors[4 * v + 2] = kRect.m_kColor.b;
            kState.kScreenColors[4 * v + 3] = kRect.m_kColor.a;
        }
    }
    // The pattern depends only on the rectangle's number, so it is rebuilt just when more
    // rectangles are needed than before; fewer use the front part. Rectangle 1 gets 4, 5, 6, 6, 5,
    // 7.
    if (kState.kScreenIndices.size() < 6 * uiRects)
    {
        kState.kScreenIndices.resize(6 * uiRects);
        static const uint16_t s_ausQuad[6] = {0, 1, 2, 2, 1, 3};
        for (uint32_t r = 0; r < uiRects; ++r)
            for (uint32_t k = 0; k < 6; ++k)
                kState.kScreenIndices[6 * r + k] = static_cast<uint16_t>(4 * r + s_ausQuad[k]);
    }
    kRecord.m_uiActiveVertexCount = uiVertices;
    kRecord.m_uiPrimitiveCount = kRecord.m_uiTriangleCount = 2 * uiRects;
    kRecord.m_uiPrimitiveType = D3DPT_TRIANGLELIST;
    kRecord.m_uiStripCount = 1;
    kRecord.m_pusStripLengths = nullptr;
    if (!m_spVBManager->PackScreenVertices(kRecord, uiVertices, kState.kScreenPositions.data(),
                                           kState.kScreenColors.data(), kState.kScreenTexCoords.data(), uiDirty))
        return false;
    // The pointer is taken after the index array may have grown, since a resize can move its
    // storage.
    kRecord.m_pusIndices = kState.kScreenIndices.data();
    if (!PackIndices(kRecord, 6 * uiRects, 6 * uiRects))
        return false;
    // The flags are cleared only once vertices and indices are both packed. After a failure they
    // stay set, and the next draw tries again.
    kScreenTexture.ClearChangeFlags();
    return true;
}

void NiDX9Renderer::Do_RenderScreenTexture(NiScreenTexture* pkScreenTexture)
{
    if (m_bDeviceLost || !pkScreenTexture || pkScreenTexture->GetNumScreenRects() == 0 || !m_spBufferGroupManager)
        return;
    NiDX9GeometryState& kState = *m_spGeometryState;
    // The property set for screen drawing is made at the first use and then shared by all screen
    // textures.
    if (!kState.spScreenProperties)
    {
        kState.spScreenProperties = new NiInheritedProperties();
        NiRefPtr<NiVertexColorProperty> spVertexColor = new NiVertexColorProperty();
        // The vertex colours serve as the emissive part and the lighting mode takes that part
        // alone, so a rectangle shows its own colour whatever the lights of the scene.
        spVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        spVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        kState.spScreenProperties->Store(spVertexColor.get());
        NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty();
        // Ordinary transparency: an alpha of 0.25 shows a quarter of the rectangle over three
        // quarters of what is already there.
        spAlpha->SetAlphaBlending(true);
        spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
        spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
        spAlpha->SetAlphaTesting(false);
        kState.spScreenProperties->Store(spAlpha.get());
        NiRefPtr<NiZBufferProperty> spZBuffer = new NiZBufferProperty();
        // Without depth test and write, rectangles cover what was drawn before them in call order
        // and leave the depth buffer as it was.
        spZBuffer->SetZBufferTest(false);
        spZBuffer->SetZBufferWrite(false);
        kState.spScreenProperties->Store(spZBuffer.get());
        kState.spDefaultTexturing = new NiTexturingProperty();
    }
    // The shared set borrows the texture's own property for this draw; the default one takes its
    // place again at the end.
    if (NiTexturingProperty* pkTexturing = pkScreenTexture->GetTexturingProperty())
        kState.spScreenProperties->Store(pkTexturing);
    // The renderer's current properties and effects are swapped out until the end of the function.
    // A return added between here and there would have to put them back.
    NiInheritedProperties* pkSavedProperties = m_pkCurrProperties;
    NiInheritedEffects* pkSavedEffects = m_pkCurrEffects;
    m_pkCurrProperties = kState.spScreenProperties.get();
    m_pkCurrEffects = nullptr;

    // The private group suits contents that last over several frames, as the rectangles are packed
    // again only after a change. The record is read after this call, which attaches it.
    m_spBufferGroupManager->AddScreenTexture(m_pkPrivateGroup, pkScreenTexture);
    auto* pkRecord = static_cast<GeometryBufferData*>(pkScreenTexture->GetRendererData());
    if (pkRecord && RefillScreenTexture(*pkScreenTexture, *pkRecord))
    {
        // The screen states hold for this draw only.
        m_spRenderState->SaveRenderStates();
        DrawPackedBuffer(*pkRecord, NiTransform3D(), m_pkCurrProperties, nullptr);
        m_spRenderState->RestoreRenderStates();
    }
    // Putting the default back keeps this texture's property from showing up in the next screen
    // texture that has none of its own.
    kState.spScreenProperties->Store(kState.spDefaultTexturing.get());
    m_pkCurrProperties = pkSavedProperties;
    m_pkCurrEffects = pkSavedEffects;
}

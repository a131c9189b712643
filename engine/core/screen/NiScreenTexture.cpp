/*
 * Keeps the rectangles in one growing array and takes them, together with a texturing property,
 * through drawing, cloning and scene files. AddNewScreenRect appends for callers and for
 * LoadBinary alike. A load has two steps: LoadBinary reads the rectangles and records the
 * property's link id, then ResolveLinks turns that id into the pointer. SaveBinary has to write
 * the fields in the order LoadBinary reads them, since nothing in the data names them.
 */
#include "engine/core/screen/NiScreenTexture.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/RendererReleaseHooks.h"

#include <algorithm>

namespace
{
// Bytes of one rectangle in a scene file.
constexpr uint32_t kScreenRectFileBytes = 28;

bool ScreenRectsEqual(const NiScreenTexture::ScreenRect& kA, const NiScreenTexture::ScreenRect& kB)
{
    return kA.m_sPixTop == kB.m_sPixTop && kA.m_sPixLeft == kB.m_sPixLeft && kA.m_usPixWidth == kB.m_usPixWidth &&
           kA.m_usPixHeight == kB.m_usPixHeight && kA.m_usTexTop == kB.m_usTexTop &&
           kA.m_usTexLeft == kB.m_usTexLeft && !Float4Differs(kA.m_kColor, kB.m_kColor);
}
} // namespace

NiScreenTexture::NiScreenTexture() = default;

NiScreenTexture::NiScreenTexture(NiTexture* pkTexture) : m_spTexProp(new NiTexturingProperty)
{
    m_spTexProp->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    m_spTexProp->SetBaseTexture(pkTexture);
    m_spTexProp->SetBaseMapParamA(NiTexturingProperty::CLAMP_S_CLAMP_T);
}

NiScreenTexture::~NiScreenTexture()
{
    // Runs before the members are destroyed, so the property and the rectangles still exist while
    // the renderer drops its data.
    RendererReleaseScreenTexture(this);
}

NiObject* NiScreenTexture::CreateObject()
{
    return new NiScreenTexture;
}

NiTexture* NiScreenTexture::GetTexture() const
{
    // An object made by CreateObject has no property until ResolveLinks, and keeps none when its
    // link is null.
    return m_spTexProp ? m_spTexProp->GetBaseTexture() : nullptr;
}

uint32_t NiScreenTexture::AddNewScreenRect(int16_t sTop, int16_t sLeft, uint16_t usWidth, uint16_t usHeight,
                                           uint16_t usTexTop, uint16_t usTexLeft, const NiColorRGBA& kColor)
{
    // Capacities run 1, 2, 4, 8: a fifth rectangle moves the four existing ones to an array of 8.
    // Growth frees the old array, so pointers from GetScreenRect or GetScreenRects must be fetched
    // again after an addition.
    if (m_uiNumRects == m_uiMaxRects)
    {
        // New slots start zeroed (zero colour).
        const uint32_t uiCapacity = m_uiMaxRects ? 2 * m_uiMaxRects : 1;
        auto pkRects = std::make_unique<ScreenRect[]>(uiCapacity);
        std::copy_n(m_pkScreenRects.get(), m_uiNumRects, pkRects.get());
        m_pkScreenRects = std::move(pkRects);
        m_uiMaxRects = uiCapacity;
    }
    ScreenRect& kRect = m_pkScreenRects[m_uiNumRects];
    kRect.m_sPixTop = sTop;
    kRect.m_sPixLeft = sLeft;
    kRect.m_usPixWidth = usWidth;
    kRect.m_usPixHeight = usHeight;
    kRect.m_usTexTop = usTexTop;
    kRect.m_usTexLeft = usTexLeft;
    kRect.m_kColor = kColor;
    // The count before the increment is the new rectangle's index, so the first call answers 0.
    return m_uiNumRects++;
}

void NiScreenTexture::Draw(NiRenderer* pkRenderer)
{
    if (pkRenderer == nullptr || !pkRenderer->IsDrawingAllowed())
        return;
    pkRenderer->RenderScreenTexture(this, pkRenderer->GetCurrentPropertyState(), pkRenderer->GetCurrentEffectState());
}

// ---- Cloning --------------------------------------------------------------------------------------

NiObject* NiScreenTexture::NewCopy(NiCloningContext& kContext)
{
    NiScreenTexture* pkCopy = new NiScreenTexture;
    RecordClone(pkCopy, kContext);
    if (m_uiMaxRects > 0)
    {
        // The copy gets the full capacity but only the filled slots: with 5 of 8 in use, 5 are
        // copied and 3 more fit before it grows.
        pkCopy->m_pkScreenRects = std::make_unique<ScreenRect[]>(m_uiMaxRects);
        std::copy_n(m_pkScreenRects.get(), m_uiNumRects, pkCopy->m_pkScreenRects.get());
    }
    pkCopy->m_uiMaxRects = m_uiMaxRects;
    pkCopy->m_uiNumRects = m_uiNumRects;
    // Only the pointer is copied, so a texture change made through one object's property shows in
    // the other. The renderer data is left out and stays null in the copy.
    pkCopy->m_spTexProp = m_spTexProp;
    pkCopy->m_usDirtyFlags = m_usDirtyFlags;
    return pkCopy;
}

// ---- Streaming ------------------------------------------------------------------------------------

void NiScreenTexture::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    uint32_t uiCount = 0;
    kStream.ReadUInt32(uiCount);
    // Six 16-bit fields (12 bytes) and four colour floats (16) make 28, so a count of 1000 needs
    // 28000 bytes left. Checking first keeps a damaged count from driving the loop.
    if (!kStream.CheckReadCount(uiCount, kScreenRectFileBytes))
        return;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ScreenRect kRect;
        kStream.ReadInt16(kRect.m_sPixTop);
        kStream.ReadInt16(kRect.m_sPixLeft);
        kStream.ReadUInt16(kRect.m_usPixWidth);
        kStream.ReadUInt16(kRect.m_usPixHeight);
        kStream.ReadUInt16(kRect.m_usTexTop);
        kStream.ReadUInt16(kRect.m_usTexLeft);
        kRect.m_kColor.LoadBinary(kStream);
        // A failed read leaves zeros in kRect, so the rectangle is dropped instead of appended.
        if (kStream.IsMalformed())
            return;
        AddNewScreenRect(kRect.m_sPixTop, kRect.m_sPixLeft, kRect.m_usPixWidth, kRect.m_usPixHeight, kRect.m_usTexTop,
                         kRect.m_usTexLeft, kRect.m_kColor);
    }
    kStream.ReadLinkId();
}

void NiScreenTexture::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    // Takes the one id LoadBinary recorded. Taking more or fewer would shift the links of every
    // object resolved after this one.
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject != nullptr && !IsKindOf(&NiTexturingProperty::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("(a screen texture links a property of another class)");
        // Cleared so that the cast below does not get an object of another class.
        pkObject = nullptr;
    }
    m_spTexProp = static_cast<NiTexturingProperty*>(pkObject);
}

bool NiScreenTexture::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiObject::RegisterForSave(kStream))
        return false;
    if (m_spTexProp)
        m_spTexProp->RegisterForSave(kStream);
    return true;
}

void NiScreenTexture::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    // The capacity is not saved: 5 rectangles load into an array of 8, whatever its size was
    // before.
    kStream.WriteUInt32(m_uiNumRects);
    for (uint32_t i = 0; i < m_uiNumRects; ++i)
    {
        const ScreenRect& kRect = m_pkScreenRects[i];
        kStream.WriteInt16(kRect.m_sPixTop);
        kStream.WriteInt16(kRect.m_sPixLeft);
        kStream.WriteUInt16(kRect.m_usPixWidth);
        kStream.WriteUInt16(kRect.m_usPixHeight);
        kStream.WriteUInt16(kRect.m_usTexTop);
        kStream.WriteUInt16(kRect.m_usTexLeft);
        kRect.m_kColor.SaveBinary(kStream);
    }
    kStream.SaveLinkId(m_spTexProp.get());
}

bool NiScreenTexture::IsEqual(const NiObject* pkOther) const
{
    // Has to come first, because the cast below depends on it to turn away objects of other
    // classes.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiScreenTexture* pkTexture = static_cast<const NiScreenTexture*>(pkOther);
    if (m_uiNumRects != pkTexture->m_uiNumRects)
        return false;
    for (uint32_t i = 0; i < m_uiNumRects; ++i)
    {
        if (!ScreenRectsEqual(m_pkScreenRects[i], pkTexture->m_pkScreenRects[i]))
            return false;
    }
    // Two missing properties count as equal, one missing does not. Past this test both exist and
    // can be compared.
    if (!m_spTexProp || !pkTexture->m_spTexProp)
        return !m_spTexProp && !pkTexture->m_spTexProp;
    return m_spTexProp->IsEqual(pkTexture->m_spTexProp.get());
}

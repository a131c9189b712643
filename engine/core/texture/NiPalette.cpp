/*
 * Keeps a palette's entries, its place in the global list and its renderer data together. The
 * constructors settle the entries and end in Register, which offers the palette to the current
 * renderer and links it at the list's tail; the destructor undoes both. Copying, assigning and
 * loading share SetEntries for the table, and loading asks the renderer again once the entries are
 * in. The list pointers change under GetListLock, while a palette's own fields have no lock.
 */
#include "engine/core/texture/NiPalette.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/NiRenderer.h"

#include <cstring>

namespace
{
NiPalette* g_pkPaletteListHead = nullptr;
NiPalette* g_pkPaletteListTail = nullptr;
} // namespace

NiCriticalSection& NiPalette::GetListLock()
{
    // Built on first use, so a palette constructed during another source file's static
    // initialisation still finds a constructed lock.
    static NiCriticalSection s_kLock;
    return s_kLock;
}

NiPalette* NiPalette::GetListHead()
{
    return g_pkPaletteListHead;
}

NiPalette* NiPalette::GetListTail()
{
    return g_pkPaletteListTail;
}

NiPalette::NiPalette()
{
    Register();
}

NiPalette::NiPalette(bool bHasAlpha, uint32_t uiEntries, const PaletteEntry* pkEntries) : m_bHasAlpha(bHasAlpha)
{
    // A null pointer forces the count to 0. The entries are set before Register because the
    // renderer is handed the palette there.
    SetEntries(pkEntries ? uiEntries : 0, pkEntries);
    Register();
}

NiPalette::NiPalette(const NiPalette& kOther) : NiObject(kOther), m_bHasAlpha(kOther.m_bHasAlpha)
{
    SetEntries(kOther.m_uiEntries, kOther.m_spEntries.get());
    Register();
}

NiPalette::~NiPalette()
{
    DeleteRendererData();
    // A palette without a previous neighbour is the head and one without a next is the tail, so
    // the matching list end moves instead of a neighbour's link.
    NiCriticalSection::Scope kScope(GetListLock());
    if (m_pkPrev)
        m_pkPrev->m_pkNext = m_pkNext;
    else
        g_pkPaletteListHead = m_pkNext;
    if (m_pkNext)
        m_pkNext->m_pkPrev = m_pkPrev;
    else
        g_pkPaletteListTail = m_pkPrev;
    m_pkPrev = m_pkNext = nullptr;
}

NiObject* NiPalette::CreateObject()
{
    return new NiPalette;
}

void NiPalette::Register()
{
    m_uiRevID = 1;
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->CreatePaletteRendererData(this);
    // Taken after the renderer call, so this lock is not held while the renderer works.
    NiCriticalSection::Scope kScope(GetListLock());
    m_pkPrev = g_pkPaletteListTail;
    m_pkNext = nullptr;
    if (g_pkPaletteListTail)
        g_pkPaletteListTail->m_pkNext = this;
    else
        g_pkPaletteListHead = this;
    g_pkPaletteListTail = this;
}

void NiPalette::DeleteRendererData()
{
    RendererData* pkData = m_pkRendererData;
    m_pkRendererData = nullptr;
    delete pkData;
}

void NiPalette::SetEntries(uint32_t uiEntries, const PaletteEntry* pkEntries)
{
    // New entries start as zeros. When the count stays the same the buffer is kept, so a null
    // pkEntries then leaves the old values in place.
    if (uiEntries != m_uiEntries || !m_spEntries)
    {
        m_spEntries.reset(uiEntries > 0 ? new PaletteEntry[uiEntries] : nullptr);
        m_uiEntries = uiEntries;
    }
    if (uiEntries > 0 && pkEntries)
        std::memcpy(m_spEntries.get(), pkEntries, sizeof(PaletteEntry) * uiEntries);
}

void NiPalette::Assign(const NiPalette& kOther)
{
    if (&kOther == this)
        return;
    // The renderer data belongs to the old entries. No new data is asked for here, so
    // GetRendererData answers null until some is stored.
    DeleteRendererData();
    m_bHasAlpha = kOther.m_bHasAlpha;
    m_uiRevID = 1;
    SetEntries(kOther.m_uiEntries, kOther.m_spEntries.get());
}

void NiPalette::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    uint8_t ucHasAlpha = 0;
    uint32_t uiEntries = 0;
    kStream.ReadUInt8(ucHasAlpha);
    kStream.ReadUInt32(uiEntries);
    m_bHasAlpha = ucHasAlpha != 0;
    if (uiEntries > kMaxEntries)
    {
        kStream.SetMalformed("(a palette has more than 256 entries)");
        return;
    }
    if (!kStream.CheckReadCount(uiEntries, sizeof(PaletteEntry)))
        return;
    SetEntries(uiEntries, nullptr);
    if (uiEntries > 0)
        kStream.ReadArray(m_spEntries.get(), uiEntries * uint32_t(sizeof(PaletteEntry)), 1);
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->CreatePaletteRendererData(this);
}

void NiPalette::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteUInt8(m_bHasAlpha ? 1 : 0);
    kStream.WriteUInt32(m_uiEntries);
    if (m_uiEntries > 0)
        kStream.WriteArray(m_spEntries.get(), m_uiEntries * uint32_t(sizeof(PaletteEntry)), 1);
}

bool NiPalette::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiPalette* pkPalette = static_cast<const NiPalette*>(pkOther);
    if (m_bHasAlpha != pkPalette->m_bHasAlpha || m_uiEntries != pkPalette->m_uiEntries)
        return false;
    // The entries are four bytes without padding, so comparing bytes compares fields. Empty
    // palettes hold null tables and must not reach memcmp.
    return m_uiEntries == 0 ||
           std::memcmp(m_spEntries.get(), pkPalette->m_spEntries.get(), sizeof(PaletteEntry) * m_uiEntries) == 0;
}

void NiPalette::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPalette::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bHasAlpha", m_bHasAlpha));
    kLines.Add(ViewerStringUInt("m_uiEntries", m_uiEntries));
}

/*
 * Keeps the textures that currently exist on one doubly linked list, whose ends are held here. The
 * constructor appends under the list lock; the destructor frees the renderer data before taking
 * that lock, then unlinks.
 */
#include "engine/core/texture/NiTexture.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiCriticalSection.h"

bool NiTexture::ms_bMipmapByDefault = false;

namespace
{
NiTexture* g_pkTextureListHead = nullptr;
NiTexture* g_pkTextureListTail = nullptr;
} // namespace

NiCriticalSection& NiTexture::GetListLock()
{
    // Built on first use, so a texture constructed during static initialization of another source
    // file still finds a working lock.
    static NiCriticalSection s_kLock;
    return s_kLock;
}

NiTexture* NiTexture::GetListHead()
{
    return g_pkTextureListHead;
}

NiTexture* NiTexture::GetListTail()
{
    return g_pkTextureListTail;
}

NiTexture::NiTexture()
{
    NiCriticalSection::Scope kScope(GetListLock());
    m_pkPrev = g_pkTextureListTail;
    if (g_pkTextureListTail)
        g_pkTextureListTail->m_pkNext = this;
    else
        g_pkTextureListHead = this;
    g_pkTextureListTail = this;
}

NiTexture::~NiTexture()
{
    // The renderer data's destructor may clear the member through SetRendererData.
    RendererData* pkData = m_pkRendererData;
    m_pkRendererData = nullptr;
    delete pkData;

    NiCriticalSection::Scope kScope(GetListLock());
    // A null neighbour means this texture was at that end, so the head or tail moves instead;
    // removing the sole texture leaves both null.
    if (m_pkPrev)
        m_pkPrev->m_pkNext = m_pkNext;
    else
        g_pkTextureListHead = m_pkNext;
    if (m_pkNext)
        m_pkNext->m_pkPrev = m_pkPrev;
    else
        g_pkTextureListTail = m_pkPrev;
    m_pkPrev = m_pkNext = nullptr;
}

void NiTexture::GetDebugLines(DebugLineArray& kLines) const
{
    NiObjectNET::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTexture::ms_kTypeRecord.GetName()));
}

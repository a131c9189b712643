/*
 * Holds the stream and entry tables and the renderer links that a derived layout class works on.
 * Until Initialize has run there are no streams, and GetEntry answers null.
 */
#include "engine/render/shaders/NiGenericShaderDeclaration.h"

#include "engine/render/renderer/NiDX9Renderer.h"

NiGenericShaderDeclaration::~NiGenericShaderDeclaration()
{
    m_kStreams.clear();
    m_pkRenderer = nullptr;
    m_pkVBManager = nullptr;
    m_kDevice.Reset();
}

bool NiGenericShaderDeclaration::Initialize(NiDX9Renderer* pkRenderer, uint32_t uiEntriesPerStream,
                                            uint32_t uiStreamCount)
{
    m_pkRenderer = pkRenderer;
    m_pkVBManager = pkRenderer ? pkRenderer->GetVBManager() : nullptr;
    m_kDevice.Assign(pkRenderer ? pkRenderer->GetD3DDevice() : nullptr);
    m_uiEntriesPerStream = uiEntriesPerStream;
    m_uiStreamCount = uiStreamCount;
    // A repeated call drops the earlier entries, and pointers got from GetEntry before it become
    // invalid.
    m_kStreams.assign(uiStreamCount, Stream());
    for (Stream& kStream : m_kStreams)
        kStream.kEntries.assign(uiEntriesPerStream, Entry());
    return true;
}

const NiGenericShaderDeclaration::Entry* NiGenericShaderDeclaration::GetEntry(uint32_t uiStream,
                                                                              uint32_t uiEntry) const
{
    // The stream is tested first because the entry test indexes with it. With 2 streams of 16
    // entries, (1, 15) is the last valid pair.
    if (uiStream >= m_kStreams.size() || uiEntry >= m_kStreams[uiStream].kEntries.size())
        return nullptr;
    return &m_kStreams[uiStream].kEntries[uiEntry];
}

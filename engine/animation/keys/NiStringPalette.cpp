/*
 * Keeps texts in one growing byte buffer and hands out byte offsets, which stay valid when the
 * buffer is replaced. Lookup and insertion share one walk: AddString asks FindString, which steps
 * from text to text through GetText, and GetText checks each offset against the used end. Loading
 * installs the buffer only after the whole record has been checked, so a record that fails part
 * way leaves the palette empty.
 */
#include "engine/animation/keys/NiStringPalette.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstring>

NiStringPalette::NiStringPalette(uint32_t uiCapacity) : m_uiCapacity(uiCapacity)
{
    if (uiCapacity > 0)
        m_spBuffer = std::make_unique<char[]>(uiCapacity);
}

NiStringPalette::~NiStringPalette() = default;

NiObject* NiStringPalette::CreateObject()
{
    return new NiStringPalette;
}

const char* NiStringPalette::GetText(int32_t iOffset) const
{
    if (iOffset < 0 || uint32_t(iOffset) >= m_uiEnd)
        return nullptr;
    const char* pcText = m_spBuffer.get() + iOffset;
    // The search for a terminator stops at the used end, so callers can run strlen or strcmp on
    // the result. With "start" and "end" stored the used end is 10: offset 6 gives "end", 8 gives
    // "d" and 10 gives null.
    if (std::memchr(pcText, 0, m_uiEnd - uint32_t(iOffset)) == nullptr)
        return nullptr;
    return pcText;
}

bool NiStringPalette::FindString(const char* pcText, uint32_t& ruiOffset) const
{
    if (pcText == nullptr)
        return false;
    uint32_t uiOffset = 0;
    while (uiOffset < m_uiEnd)
    {
        const char* pcStored = GetText(int32_t(uiOffset));
        if (pcStored == nullptr)
            return false;
        if (std::strcmp(pcStored, pcText) == 0)
        {
            ruiOffset = uiOffset;
            return true;
        }
        // Skips the text and its terminator: from offset 0, "start" leads to 6. Only the starts of
        // stored texts are compared, so a tail such as "art" is not found.
        uiOffset += uint32_t(std::strlen(pcStored)) + 1;
    }
    return false;
}

int32_t NiStringPalette::AddString(const char* pcText)
{
    if (pcText == nullptr)
        return -1;
    uint32_t uiOffset = 0;
    if (FindString(pcText, uiOffset))
        return int32_t(uiOffset);
    const uint32_t uiLength = uint32_t(std::strlen(pcText));
    const uint32_t uiNeeded = m_uiEnd + uiLength + 1;
    if (uiNeeded > m_uiCapacity)
    {
        // Doubling alone cannot grow an empty palette, since 0 * 2 is 0, so the needed size is the
        // lower bound. Growth replaces the buffer: pointers from GetText or GetBuffer end here,
        // offsets do not.
        uint32_t uiNewCapacity = m_uiCapacity * 2;
        if (uiNewCapacity < uiNeeded)
            uiNewCapacity = uiNeeded;
        std::unique_ptr<char[]> spNew = std::make_unique<char[]>(uiNewCapacity);
        if (m_uiEnd > 0)
            std::memcpy(spNew.get(), m_spBuffer.get(), m_uiEnd);
        m_spBuffer = std::move(spNew);
        m_uiCapacity = uiNewCapacity;
    }
    const uint32_t uiStart = m_uiEnd;
    std::memcpy(m_spBuffer.get() + uiStart, pcText, uiLength + 1);
    m_uiEnd = uiNeeded;
    return int32_t(uiStart);
}

NiObject* NiStringPalette::NewCopy(NiCloningContext&)
{
    return this;
}

void NiStringPalette::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    m_spBuffer.reset();
    m_uiCapacity = 0;
    m_uiEnd = 0;
    int32_t iLength = 0;
    if (!kStream.ReadInt32(iLength))
        return;
    if (iLength < 0 || !kStream.CheckReadCount(uint32_t(iLength), 1))
    {
        kStream.SetMalformed("string palette length");
        return;
    }
    std::unique_ptr<char[]> spBuffer = std::make_unique<char[]>(uint32_t(iLength));
    if (iLength > 0 && !kStream.ReadArray(spBuffer.get(), uint32_t(iLength), 1))
        return;
    int32_t iEnd = 0;
    if (!kStream.ReadInt32(iEnd))
        return;
    if (iEnd < 0 || iEnd > iLength)
    {
        kStream.SetMalformed("string palette end beyond its buffer");
        return;
    }
    m_spBuffer = std::move(spBuffer);
    m_uiCapacity = uint32_t(iLength);
    m_uiEnd = uint32_t(iEnd);
}

void NiStringPalette::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    // Spare capacity is not written, so both lengths in the record are the used length: a palette
    // of capacity 20 with 15 bytes used comes back with capacity 15.
    kStream.WriteInt32(int32_t(m_uiEnd));
    if (m_uiEnd > 0)
        kStream.WriteArray(m_spBuffer.get(), m_uiEnd, 1);
    kStream.WriteInt32(int32_t(m_uiEnd));
}

bool NiStringPalette::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiStringPalette* pkPalette = static_cast<const NiStringPalette*>(pkOther);
    // The used bytes decide: a saved palette is read back with its used length as capacity.
    if (pkPalette->m_uiEnd != m_uiEnd)
        return false;
    return m_uiEnd == 0 || std::memcmp(m_spBuffer.get(), pkPalette->m_spBuffer.get(), m_uiEnd) == 0;
}

void NiStringPalette::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
}

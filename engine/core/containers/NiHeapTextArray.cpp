/*
 * Keeps a counted block of owned texts in which each slot is a separate heap copy or null, and
 * replaces, compares, streams and lists it as a whole. The count and the block change together,
 * because the loops trust the count as the block's length. SetArray and copy assignment finish the
 * new block before letting go of the old one, while LoadBinary empties the array first and fills
 * it from the stream. SaveBinary writes the layout that LoadBinary reads back.
 */
#include "engine/core/containers/NiHeapTextArray.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/containers/NiHeapText.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstdio>
#include <utility>

NiHeapTextArray::NiHeapTextArray(const NiHeapTextArray& kOther)
{
    if (kOther.m_uiSize == 0)
        return;
    m_ppcValue.reset(new std::unique_ptr<char[]>[kOther.m_uiSize]);
    for (uint32_t i = 0; i < kOther.m_uiSize; ++i)
        m_ppcValue[i] = NiHeapTextCopy(kOther.m_ppcValue[i].get());
    m_uiSize = kOther.m_uiSize;
}

NiHeapTextArray& NiHeapTextArray::operator=(const NiHeapTextArray& kOther)
{
    // The temporary makes all the copies, then the move assignment takes its block, so this array
    // keeps its old texts until copying is complete.
    if (this != &kOther)
        *this = NiHeapTextArray(kOther);
    return *this;
}

// Zeroing the source's count matters as much as taking its block: GetAt and the loops would
// otherwise index a null block.
NiHeapTextArray::NiHeapTextArray(NiHeapTextArray&& kOther) noexcept
    : m_uiSize(std::exchange(kOther.m_uiSize, 0)), m_ppcValue(std::move(kOther.m_ppcValue))
{
}

NiHeapTextArray& NiHeapTextArray::operator=(NiHeapTextArray&& kOther) noexcept
{
    if (this != &kOther)
    {
        m_ppcValue = std::move(kOther.m_ppcValue);
        m_uiSize = std::exchange(kOther.m_uiSize, 0);
    }
    return *this;
}

NiHeapTextArray::~NiHeapTextArray() = default;

const char* NiHeapTextArray::GetAt(uint32_t uiIndex) const
{
    return uiIndex < m_uiSize ? m_ppcValue[uiIndex].get() : nullptr;
}

void NiHeapTextArray::SetArray(uint32_t uiSize, const char* const* ppcValues)
{
    if (uiSize == 0 || ppcValues == nullptr)
    {
        RemoveAll();
        return;
    }
    // Built aside first, so texts taken from this very array stay readable while copying.
    std::unique_ptr<std::unique_ptr<char[]>[]> spValues(new std::unique_ptr<char[]>[uiSize]);
    for (uint32_t i = 0; i < uiSize; ++i)
        spValues[i] = NiHeapTextCopy(ppcValues[i]);
    // The old texts are freed here, so pointers earlier obtained from GetAt dangle from this point
    // on.
    m_ppcValue = std::move(spValues);
    m_uiSize = uiSize;
}

void NiHeapTextArray::RemoveAll()
{
    m_ppcValue.reset();
    m_uiSize = 0;
}

void NiHeapTextArray::LoadBinary(NiObjectStream& kStream)
{
    RemoveAll();
    uint32_t uiSize = 0;
    // Every counted text takes at least its 4-byte length.
    if (kStream.ReadUInt32(uiSize) && uiSize > 0 && kStream.CheckReadCount(uiSize, 4))
    {
        m_ppcValue.reset(new std::unique_ptr<char[]>[uiSize]);
        // Set before the texts are read, so those loaded ahead of a failure stay reachable; the
        // unread slots are already null.
        m_uiSize = uiSize;
        for (uint32_t i = 0; i < uiSize; ++i)
        {
            if (!kStream.LoadCString(m_ppcValue[i]))
                break;
        }
    }
}

void NiHeapTextArray::SaveBinary(NiObjectStream& kStream) const
{
    kStream.WriteUInt32(m_uiSize);
    for (uint32_t i = 0; i < m_uiSize; ++i)
        kStream.SaveCString(m_ppcValue[i].get());
}

bool NiHeapTextArray::IsEqual(const NiHeapTextArray& kOther) const
{
    if (m_uiSize != kOther.m_uiSize)
        return false;
    // Equal counts make each index valid in both blocks. A null element differs from an empty
    // text.
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        if (!NiHeapTextEqual(m_ppcValue[i].get(), kOther.m_ppcValue[i].get()))
            return false;
    }
    return true;
}

void NiHeapTextArray::AddDebugLines(DebugLineArray& kLines) const
{
    kLines.Add(ViewerStringUInt("m_uiSize", m_uiSize));
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        // The longest label, "m_ppcValue[4294967295]", takes 23 bytes with its terminator, so it
        // fits.
        char acLabel[32];
        std::snprintf(acLabel, sizeof(acLabel), "m_ppcValue[%u]", i);
        kLines.Add(ViewerStringText(acLabel, m_ppcValue[i].get()));
    }
}

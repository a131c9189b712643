/*
 * Holds a shader constant's settings and its data, which is either a private copy or a borrowed
 * pointer; m_bOwnData tells which, and FreeData deletes only the former. A borrowed buffer has to
 * stay alive for as long as the entry points to it.
 */
#include "engine/render/shaders/ShaderConstantEntry.h"

#include <cstring>

ShaderConstantEntry::ShaderConstantEntry(const ShaderConstantEntry& kOther) : NiRefObject()
{
    *this = kOther;
}

ShaderConstantEntry& ShaderConstantEntry::operator=(const ShaderConstantEntry& kOther)
{
    if (this == &kOther)
        return *this;
    m_strKey = kOther.m_strKey;
    m_uiInternal = kOther.m_uiInternal;
    m_uiFlags = kOther.m_uiFlags;
    m_uiExtra = kOther.m_uiExtra;
    m_uiRegister = kOther.m_uiRegister;
    m_uiRegisterCount = kOther.m_uiRegisterCount;
    m_strVariable = kOther.m_strVariable;
    // Passing the source's ownership flag as bCopy duplicates an owned buffer, so two entries
    // never delete the same one, while a borrowed pointer is shared.
    SetData(kOther.m_uiDataSize, kOther.m_uiDataStride, kOther.m_pvData, kOther.m_bOwnData);
    return *this;
}

ShaderConstantEntry::~ShaderConstantEntry()
{
    FreeData();
}

void ShaderConstantEntry::FreeData()
{
    if (m_bOwnData)
        delete[] static_cast<const uint8_t*>(m_pvData);
    m_pvData = nullptr;
    m_bOwnData = false;
}

void ShaderConstantEntry::SetData(uint32_t uiSize, uint32_t uiStride, const void* pvData, bool bCopy)
{
    m_uiDataSize = uiSize;
    m_uiDataStride = uiStride;
    if (!bCopy)
    {
        SetDataSource(pvData);
        return;
    }
    FreeData();
    if (uiSize == 0)
        return;
    uint8_t* pucCopy = new uint8_t[uiSize];
    // Without a source the copy is zero-filled: size 64 and null give 64 zero bytes.
    if (pvData)
        std::memcpy(pucCopy, pvData, uiSize);
    else
        std::memset(pucCopy, 0, uiSize);
    m_pvData = pucCopy;
    m_bOwnData = true;
}

void ShaderConstantEntry::SetDataSource(const void* pvData)
{
    // Setting the held pointer again must keep the buffer and its ownership; FreeData would delete
    // an owned one and leave the entry pointing at freed memory.
    if (pvData == m_pvData)
        return;
    FreeData();
    m_pvData = pvData;
}

#include "client/world/zone/AreaTable.h"

#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
// No zone has an area file near this size; a larger one is refused rather than held in memory.
constexpr uint64_t kMaxAreaFileBytes = 16u * 1024u * 1024u;
}

bool CircleArea::Contains(float fX, float fY) const
{
    const float fDx = fX - m_fCenterX;
    const float fDy = fY - m_fCenterY;
    return fDx * fDx + fDy * fDy < m_fRadius * m_fRadius;
}

bool RectArea::Contains(float fX, float fY) const
{
    const float fDx = fX - m_fCenterX;
    const float fDy = fY - m_fCenterY;
    const float fAngle = -m_fRotationRadians;
    const float fCos = static_cast<float>(std::cos(static_cast<double>(fAngle)));
    const float fSin = static_cast<float>(std::sin(static_cast<double>(fAngle)));
    const float fLocalY = fDy * fCos - fDx * fSin;
    if (fLocalY < -m_fHalfExtentY || fLocalY > m_fHalfExtentY)
        return false;
    const float fLocalX = fDy * fSin + fDx * fCos;
    return fLocalX >= -m_fHalfExtentX && fLocalX <= m_fHalfExtentX;
}

bool AreaTable::Load(const char* pcPath)
{
    Clear();
    os::File kProbe = os::File::Open(pcPath, os::FileMode::Read);
    if (!kProbe)
        return false;
    kProbe.Close();
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, kMaxAreaFileBytes);
    if (!kBytes)
        return true; // opened but unreadable or oversized: an empty table
    LoadFromBytes(kBytes->data(), kBytes->size());
    return true;
}

void AreaTable::LoadFromBytes(const uint8_t* pucBytes, size_t uiSize)
{
    Clear();
    ByteReader kReader(pucBytes, uiSize);
    m_uiCount = kReader.U32();
    if (!kReader.Ok())
    {
        m_uiCount = 0;
        return;
    }
    // Degrees to radians as the files were written: pi from the arc tangent, 1/180 in single precision.
    const double dPi = 4.0 * std::atan(1.0);
    const double dInv180 = static_cast<double>(1.0f / 180.0f);
    const uint32_t uiRead = m_uiCount < kMaxAreas ? m_uiCount : kMaxAreas;
    for (uint32_t i = 0; i < uiRead; ++i)
    {
        std::array<char, Area::kNameBytes> acName{};
        kReader.Bytes(acName.data(), acName.size());
        // The name is a text of at most 32 characters: whatever follows its end in the field
        // (left over by the tool that wrote it) is not part of it and must not spoil the match.
        const size_t uiNameLength = strnlen(acName.data(), acName.size());
        std::fill(acName.begin() + static_cast<std::ptrdiff_t>(uiNameLength), acName.end(), '\0');
        const int32_t iKind = kReader.I32();
        if (!kReader.Ok())
            return;
        std::unique_ptr<Area> spArea;
        if (iKind == Area::CIRCLE)
        {
            auto spCircle = std::make_unique<CircleArea>();
            spCircle->m_fCenterX = kReader.F32();
            spCircle->m_fCenterY = kReader.F32();
            spCircle->m_fRadius = kReader.F32();
            spArea = std::move(spCircle);
        }
        else if (iKind == Area::RECT)
        {
            auto spRect = std::make_unique<RectArea>();
            spRect->m_fCenterX = kReader.F32();
            spRect->m_fCenterY = kReader.F32();
            spRect->m_fHalfExtentX = kReader.F32();
            spRect->m_fHalfExtentY = kReader.F32();
            const float fDegrees = kReader.F32();
            spRect->m_fRotationRadians = static_cast<float>(static_cast<double>(fDegrees) * dPi * dInv180);
            spArea = std::move(spRect);
        }
        else
        {
            // The entry's size is unknown, so nothing after it can be placed: stop here.
            return;
        }
        if (!kReader.Ok())
            return;
        spArea->m_acName = acName;
        spArea->m_iKind = iKind;
        m_aspAreas[i] = std::move(spArea);
    }
}

const Area* AreaTable::Find(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    std::array<char, Area::kNameBytes> acKey{};
    const size_t uiLength = strnlen(pcName, Area::kNameBytes);
    std::memcpy(acKey.data(), pcName, uiLength);
    const uint32_t uiLimit = m_uiCount < kMaxAreas ? m_uiCount : kMaxAreas;
    for (uint32_t i = 0; i < uiLimit; ++i)
    {
        const Area* pkArea = m_aspAreas[i].get();
        if (pkArea == nullptr)
            return nullptr;
        if (pkArea->m_acName == acKey)
            return pkArea;
    }
    return nullptr;
}

bool AreaTable::IsInArea(const char* pcName, float fX, float fY) const
{
    const Area* pkArea = Find(pcName);
    return pkArea != nullptr && pkArea->Contains(fX, fY);
}

void AreaTable::Clear()
{
    for (std::unique_ptr<Area>& rspArea : m_aspAreas)
        rspArea.reset();
    m_uiCount = 0;
}

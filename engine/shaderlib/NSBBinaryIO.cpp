/*
 * Turns single fields of a shader file into stream reads and writes that return false on a short
 * transfer, so callers can chain them and stop at the first failure. ReadU32 and WriteU32 are the
 * base: bools, lengths, list counts and presence flags pass through them, and each reader expects
 * the layout its writer produces. The read version is shared state and must be set before nested
 * records are loaded, because their layout depends on it. A failed read does not rewind the
 * stream.
 */
#include "engine/shaderlib/NSBBinaryIO.h"

#include "engine/core/system/EngineStreamBase.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBStateGroup.h"

#include <cstring>

namespace NSBBinaryIO
{
namespace
{
uint32_t g_uiReadVersion = kVersionCurrent;
const uint32_t kFour = 4;

// Takes 64 bits so that a count times an item size arrives unwrapped. A stream that cannot tell
// its remaining length passes, which leaves bad lengths to the ceilings and the short-read checks.
bool Holds(EngineStreamBase& kStream, uint64_t uiBytes)
{
    const uint64_t uiLeft = kStream.GetBytesLeft();
    return uiLeft == EngineStreamBase::kUnknownBytesLeft || uiBytes <= uiLeft;
}
} // namespace

uint32_t GetReadVersion()
{
    return g_uiReadVersion;
}

void SetReadVersion(uint32_t uiVersion)
{
    g_uiReadVersion = uiVersion;
}

bool ReadU32(EngineStreamBase& kStream, uint32_t& ruiValue)
{
    return kStream.Read(&ruiValue, 4, &kFour, 1) == 4;
}

bool WriteU32(EngineStreamBase& kStream, uint32_t uiValue)
{
    return kStream.Write(&uiValue, 4, &kFour, 1) == 4;
}

bool ReadBool(EngineStreamBase& kStream, bool& rbValue)
{
    uint32_t uiValue = 0;
    if (!ReadU32(kStream, uiValue))
        return false;
    rbValue = uiValue != 0;
    return true;
}

bool WriteBool(EngineStreamBase& kStream, bool bValue)
{
    return WriteU32(kStream, bValue ? 1 : 0);
}

bool ReadFloats(EngineStreamBase& kStream, float* pfValues, uint32_t uiCount)
{
    if (uiCount == 0)
        return true;
    // The first test keeps uiCount * 4 within 32 bits for the read below: 0x40000000 floats would
    // wrap to 0 bytes.
    if (uiCount > UINT32_MAX / 4 || !Holds(kStream, uint64_t(uiCount) * 4))
        return false;
    return kStream.Read(pfValues, uiCount * 4, &kFour, 1) == uiCount * 4;
}

bool WriteFloats(EngineStreamBase& kStream, const float* pfValues, uint32_t uiCount)
{
    if (uiCount == 0)
        return true;
    return kStream.Write(pfValues, uiCount * 4, &kFour, 1) == uiCount * 4;
}

// The text is emptied once the length has been read, so a later failure leaves no partial text
// behind. Five stored bytes "ab", zero, "cd" come back as "ab".
bool ReadString(EngineStreamBase& kStream, std::string& rkText)
{
    uint32_t uiLength = 0;
    if (!ReadU32(kStream, uiLength))
        return false;
    rkText.clear();
    if (uiLength == 0)
        return true;
    if (uiLength > kMaxTextLength || !Holds(kStream, uiLength))
        return false;
    rkText.resize(uiLength);
    if (kStream.Read(rkText.data(), uiLength) != uiLength)
    {
        rkText.clear();
        return false;
    }
    // A text ends at its first zero byte, as the terminated copy it stands for would.
    rkText.resize(std::strlen(rkText.c_str()));
    return true;
}

bool WriteString(EngineStreamBase& kStream, const std::string& kText)
{
    const uint32_t uiLength = static_cast<uint32_t>(kText.size());
    if (!WriteU32(kStream, uiLength))
        return false;
    return uiLength == 0 || kStream.Write(kText.data(), uiLength) == uiLength;
}

bool ReadBlob(EngineStreamBase& kStream, std::vector<unsigned char>& rkData)
{
    uint32_t uiLength = 0;
    if (!ReadU32(kStream, uiLength))
        return false;
    rkData.clear();
    if (uiLength == 0)
        return true;
    if (uiLength > kMaxBlobLength || !Holds(kStream, uiLength))
        return false;
    rkData.resize(uiLength);
    return kStream.Read(rkData.data(), uiLength) == uiLength;
}

// A null source is written as length 0 whatever uiSize says, and so reads back as an empty blob.
bool WriteBlob(EngineStreamBase& kStream, const void* pvData, uint32_t uiSize)
{
    if (pvData == nullptr)
        uiSize = 0;
    if (!WriteU32(kStream, uiSize))
        return false;
    return uiSize == 0 || kStream.Write(pvData, uiSize) == uiSize;
}

bool ReadCount(EngineStreamBase& kStream, uint32_t& ruiCount, uint32_t uiMinItemBytes)
{
    if (!ReadU32(kStream, ruiCount))
        return false;
    // A minimum of 0 is taken as 1 byte. With 28 bytes per item and 100 bytes left, a count of 3
    // (84) passes and 4 (112) is refused.
    return Holds(kStream, uint64_t(ruiCount) * (uiMinItemBytes ? uiMinItemBytes : 1));
}

bool SaveOptionalStateGroup(EngineStreamBase& kStream, const NSBStateGroup* pkGroup)
{
    if (!WriteU32(kStream, pkGroup ? 1 : 0))
        return false;
    return pkGroup == nullptr || pkGroup->SaveBinary(kStream);
}

bool LoadOptionalStateGroup(EngineStreamBase& kStream, std::unique_ptr<NSBStateGroup>& rpkGroup)
{
    uint32_t uiFlag = 0;
    if (!ReadU32(kStream, uiFlag))
        return false;
    // Any non-zero flag means a record follows, although the writer emits 1.
    if (uiFlag == 0)
        return true;
    rpkGroup = std::make_unique<NSBStateGroup>();
    if (!rpkGroup->LoadBinary(kStream))
    {
        rpkGroup.reset();
        return false;
    }
    return true;
}

bool SaveOptionalConstantMap(EngineStreamBase& kStream, const NSBConstantMap* pkMap)
{
    if (!WriteU32(kStream, pkMap ? 1 : 0))
        return false;
    return pkMap == nullptr || pkMap->SaveBinary(kStream);
}

bool LoadOptionalConstantMap(EngineStreamBase& kStream, NiRefPtr<NSBConstantMap>& rspMap)
{
    uint32_t uiFlag = 0;
    if (!ReadU32(kStream, uiFlag))
        return false;
    if (uiFlag == 0)
        return true;
    rspMap = new NSBConstantMap;
    if (!rspMap->LoadBinary(kStream))
    {
        rspMap = nullptr;
        return false;
    }
    return true;
}
} // namespace NSBBinaryIO

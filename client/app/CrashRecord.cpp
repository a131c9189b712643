/*
 * Keeps a crash report as one flat byte image that the setters fill and the getters decode. Reset
 * clears the image and fixes the number of frames, so it comes before the setters; SetFrame
 * ignores indices beyond that count. Parse takes over a finished image only after its size, kind
 * and count agree. Frame 0 is stored twice, in the frame table and as a copy in the header.
 */
#include "client/app/CrashRecord.h"

#include <cstring>

namespace
{
// The later fields adjoin: 16 registers of 4 bytes run from 1044 to 1108, and the 48-byte frame
// copy runs from 1112 to the count at 1160.
constexpr size_t kCrashKindOffset = 0;
constexpr size_t kCrashCodeOffset = 4;
constexpr size_t kCrashStackOffset = 20;
constexpr size_t kCrashRegistersOffset = 1044;
constexpr size_t kCrashExceptionCodeOffset = 1108;
constexpr size_t kCrashFrameCopyOffset = 1112;
constexpr size_t kCrashFrameCountOffset = 1160;

// Stores the lowest byte first on any host: 0x12345678 becomes 78 56 34 12.
void PutRecordU32(uint8_t* puc, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        puc[i] = static_cast<uint8_t>(uiValue >> (8 * i));
}

uint32_t GetRecordU32(const uint8_t* puc)
{
    // The casts come before the shifts because a byte would otherwise promote to int, where a
    // shift by 24 can reach the sign bit.
    return static_cast<uint32_t>(puc[0]) | (static_cast<uint32_t>(puc[1]) << 8) |
           (static_cast<uint32_t>(puc[2]) << 16) | (static_cast<uint32_t>(puc[3]) << 24);
}
}

CrashRecord::CrashRecord()
{
    Reset(0);
}

void CrashRecord::Reset(uint32_t uiFrameCount)
{
    // A count above the limit is cut, not refused, and the stored field below gets the cut value
    // too.
    m_uiFrameCount = uiFrameCount > kCrashMaxFrames ? kCrashMaxFrames : uiFrameCount;
    std::memset(m_aucBytes, 0, sizeof(m_aucBytes));
    PutRecordU32(m_aucBytes + kCrashKindOffset, 1);
    PutRecordU32(m_aucBytes + kCrashFrameCountOffset, m_uiFrameCount);
}

void CrashRecord::SetCodeBytes(const uint8_t* pucBytes)
{
    std::memcpy(m_aucBytes + kCrashCodeOffset, pucBytes, kCrashCodeBytes);
}

void CrashRecord::SetStackBytes(const uint8_t* pucBytes)
{
    std::memcpy(m_aucBytes + kCrashStackOffset, pucBytes, kCrashStackBytes);
}

void CrashRecord::SetRegisters(const crash::X86Registers& kR)
{
    // The order fixes each register's slot and must match apuiFields in GetRegisters: EIP has
    // index 8, so it sits at 1044 + 32 = 1076.
    const uint32_t auiValues[16] = {kR.uiEax, kR.uiEbx, kR.uiEcx, kR.uiEdx, kR.uiEsi,    kR.uiEdi, kR.uiEbp, kR.uiEsp,
                                    kR.uiEip, kR.uiEflags, kR.uiCs, kR.uiDs, kR.uiEs, kR.uiSs,  kR.uiFs,  kR.uiGs};
    for (size_t i = 0; i < 16; ++i)
        PutRecordU32(m_aucBytes + kCrashRegistersOffset + 4 * i, auiValues[i]);
}

crash::X86Registers CrashRecord::GetRegisters() const
{
    const uint8_t* puc = m_aucBytes + kCrashRegistersOffset;
    crash::X86Registers kR;
    uint32_t* apuiFields[16] = {&kR.uiEax, &kR.uiEbx, &kR.uiEcx,    &kR.uiEdx, &kR.uiEsi, &kR.uiEdi,
                                &kR.uiEbp, &kR.uiEsp, &kR.uiEip,    &kR.uiEflags, &kR.uiCs, &kR.uiDs,
                                &kR.uiEs,  &kR.uiSs,  &kR.uiFs,     &kR.uiGs};
    for (size_t i = 0; i < 16; ++i)
        *apuiFields[i] = GetRecordU32(puc + 4 * i);
    return kR;
}

void CrashRecord::SetExceptionCode(uint32_t uiCode)
{
    PutRecordU32(m_aucBytes + kCrashExceptionCodeOffset, uiCode);
}

uint32_t CrashRecord::GetExceptionCode() const
{
    return GetRecordU32(m_aucBytes + kCrashExceptionCodeOffset);
}

uint32_t CrashRecord::GetKind() const
{
    return GetRecordU32(m_aucBytes + kCrashKindOffset);
}

void CrashRecord::PutFrame(size_t uiOffset, const CrashStackFrame& kFrame)
{
    uint8_t* puc = m_aucBytes + uiOffset;
    PutRecordU32(puc + 0, kFrame.uiAddress);
    PutRecordU32(puc + 4, kFrame.uiFramePointer);
    PutRecordU32(puc + 8, kFrame.uiSection);
    PutRecordU32(puc + 12, kFrame.uiOffset);
    for (size_t i = 0; i < 4; ++i)
        PutRecordU32(puc + 16 + 4 * i, kFrame.auiParams[i]);
    std::memcpy(puc + 32, kFrame.acModuleTitle, kCrashModuleTitleBytes);
    puc[32 + kCrashModuleTitleBytes - 1] = 0; // at most 15 characters
}

CrashStackFrame CrashRecord::GetFrameAt(size_t uiOffset) const
{
    const uint8_t* puc = m_aucBytes + uiOffset;
    CrashStackFrame kFrame;
    kFrame.uiAddress = GetRecordU32(puc + 0);
    kFrame.uiFramePointer = GetRecordU32(puc + 4);
    kFrame.uiSection = GetRecordU32(puc + 8);
    kFrame.uiOffset = GetRecordU32(puc + 12);
    for (size_t i = 0; i < 4; ++i)
        kFrame.auiParams[i] = GetRecordU32(puc + 16 + 4 * i);
    std::memcpy(kFrame.acModuleTitle, puc + 32, kCrashModuleTitleBytes);
    // Bytes taken over by Parse may lack a terminator, so one is forced into the returned copy.
    kFrame.acModuleTitle[kCrashModuleTitleBytes - 1] = '\0';
    return kFrame;
}

void CrashRecord::SetFrame(uint32_t uiIndex, const CrashStackFrame& kFrame)
{
    if (uiIndex >= m_uiFrameCount)
        return;
    PutFrame(kCrashRecordHeaderBytes + kCrashFrameEntryBytes * uiIndex, kFrame);
    // Keeps the header copy in step with table entry 0.
    if (uiIndex == 0)
        PutFrame(kCrashFrameCopyOffset, kFrame);
}

CrashStackFrame CrashRecord::GetFrame(uint32_t uiIndex) const
{
    // This index lies one past the largest possible table entry, so it can select the header copy
    // without hiding a real frame.
    if (uiIndex == kCrashMaxFrames)
        return GetFrameAt(kCrashFrameCopyOffset);
    if (uiIndex >= m_uiFrameCount)
        return CrashStackFrame();
    return GetFrameAt(kCrashRecordHeaderBytes + kCrashFrameEntryBytes * uiIndex);
}

bool CrashRecord::Parse(const uint8_t* pucBytes, size_t uiSize)
{
    // Must come first, because the count read next lies inside the header.
    if (!pucBytes || uiSize < kCrashRecordHeaderBytes)
        return false;
    const uint32_t uiCount = GetRecordU32(pucBytes + kCrashFrameCountOffset);
    // The count is bounded before it enters the size formula, and the size must match exactly, so
    // trailing bytes are refused.
    if (uiCount > kCrashMaxFrames || uiSize != kCrashRecordHeaderBytes + kCrashFrameEntryBytes * uiCount ||
        GetRecordU32(pucBytes + kCrashKindOffset) != 1)
        return false;
    // Reached only after the checks pass, so a refused buffer leaves the previous record intact.
    // Clearing removes the frames of a longer earlier record.
    std::memset(m_aucBytes, 0, sizeof(m_aucBytes));
    std::memcpy(m_aucBytes, pucBytes, uiSize);
    m_uiFrameCount = uiCount;
    return true;
}

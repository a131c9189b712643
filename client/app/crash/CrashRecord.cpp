/*
 * Keeps a crash record directly in its serialized form: setters write little-endian fields into
 * one fixed byte array and getters decode them again, so the bytes can be handed out without a
 * packing step. Reset or Parse fixes the frame count, which is held both in the bytes and in
 * m_uiFrameCount; the member is what bounds frame access and gives the record's size. Reset wipes
 * the array, so it has to come before the setters.
 */
#include "client/app/crash/CrashRecord.h"

#include <cstring>

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

namespace
{
// Each offset is the previous one plus that field's size: 1044 + 64 = 1108, + 4 = 1112, + 48 =
// 1160, and + 4 = 1164, where the frame entries begin. Changing one field's size moves all that
// follow and breaks readers of existing records.
constexpr size_t kCrashKindOffset = 0;
constexpr size_t kCrashCodeOffset = 4;
constexpr size_t kCrashStackOffset = 20;
constexpr size_t kCrashRegistersOffset = 1044;
constexpr size_t kCrashExceptionCodeOffset = 1108;
constexpr size_t kCrashFrameCopyOffset = 1112;
constexpr size_t kCrashFrameCountOffset = 1160;

// A writer over the record's bytes from uiOffset to the end of its storage.
ByteWriter RecordWriterAt(uint8_t* pucRecord, size_t uiStorage, size_t uiOffset)
{
    return ByteWriter(std::span<uint8_t>(pucRecord + uiOffset, uiStorage - uiOffset));
}
}

CrashRecord::CrashRecord()
{
    Reset(0);
}

void CrashRecord::Reset(uint32_t uiFrameCount)
{
    // A request for 150 frames becomes 100, the most the storage holds; SetFrame then ignores
    // indexes from 100 up.
    m_uiFrameCount = uiFrameCount > kCrashMaxFrames ? kCrashMaxFrames : uiFrameCount;
    std::memset(m_aucBytes, 0, sizeof(m_aucBytes));
    RecordWriterAt(m_aucBytes, sizeof(m_aucBytes), kCrashKindOffset).U32(1);
    RecordWriterAt(m_aucBytes, sizeof(m_aucBytes), kCrashFrameCountOffset).U32(m_uiFrameCount);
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
    // The order here is the stored order and must match the pointer table in GetRegisters, or
    // values come back under the wrong register.
    const uint32_t auiValues[16] = {kR.uiEax, kR.uiEbx, kR.uiEcx, kR.uiEdx, kR.uiEsi,    kR.uiEdi, kR.uiEbp, kR.uiEsp,
                                    kR.uiEip, kR.uiEflags, kR.uiCs, kR.uiDs, kR.uiEs, kR.uiSs,  kR.uiFs,  kR.uiGs};
    ByteWriter kOut = RecordWriterAt(m_aucBytes, sizeof(m_aucBytes), kCrashRegistersOffset);
    for (uint32_t uiValue : auiValues)
        kOut.U32(uiValue);
}

crash::X86Registers CrashRecord::GetRegisters() const
{
    ByteReader kIn(m_aucBytes + kCrashRegistersOffset, 64);
    crash::X86Registers kR;
    uint32_t* apuiFields[16] = {&kR.uiEax, &kR.uiEbx, &kR.uiEcx,    &kR.uiEdx, &kR.uiEsi, &kR.uiEdi,
                                &kR.uiEbp, &kR.uiEsp, &kR.uiEip,    &kR.uiEflags, &kR.uiCs, &kR.uiDs,
                                &kR.uiEs,  &kR.uiSs,  &kR.uiFs,     &kR.uiGs};
    for (uint32_t* puiField : apuiFields)
        *puiField = kIn.U32();
    return kR;
}

void CrashRecord::SetExceptionCode(uint32_t uiCode)
{
    RecordWriterAt(m_aucBytes, sizeof(m_aucBytes), kCrashExceptionCodeOffset).U32(uiCode);
}

uint32_t CrashRecord::GetExceptionCode() const
{
    return ByteReader(m_aucBytes + kCrashExceptionCodeOffset, 4).U32();
}

uint32_t CrashRecord::GetKind() const
{
    return ByteReader(m_aucBytes + kCrashKindOffset, 4).U32();
}

void CrashRecord::PutFrame(size_t uiOffset, const CrashStackFrame& kFrame)
{
    // One entry is four words, four parameters and the title: 16 + 16 + 16 = 48 bytes. GetFrameAt
    // reads the same sequence, so the two must change together.
    ByteWriter kOut = RecordWriterAt(m_aucBytes, sizeof(m_aucBytes), uiOffset);
    kOut.U32(kFrame.uiAddress);
    kOut.U32(kFrame.uiFramePointer);
    kOut.U32(kFrame.uiSection);
    kOut.U32(kFrame.uiOffset);
    for (uint32_t uiParam : kFrame.auiParams)
        kOut.U32(uiParam);
    // At most 15 characters: the field keeps a terminating zero.
    kOut.FieldText(std::string_view(kFrame.acModuleTitle, strnlen(kFrame.acModuleTitle, kCrashModuleTitleBytes - 1)),
                   kCrashModuleTitleBytes);
}

CrashStackFrame CrashRecord::GetFrameAt(size_t uiOffset) const
{
    ByteReader kIn(m_aucBytes + uiOffset, kCrashFrameEntryBytes);
    CrashStackFrame kFrame;
    kFrame.uiAddress = kIn.U32();
    kFrame.uiFramePointer = kIn.U32();
    kFrame.uiSection = kIn.U32();
    kFrame.uiOffset = kIn.U32();
    for (uint32_t& ruiParam : kFrame.auiParams)
        ruiParam = kIn.U32();
    kIn.FieldText(kFrame.acModuleTitle, sizeof(kFrame.acModuleTitle), kCrashModuleTitleBytes);
    return kFrame;
}

void CrashRecord::SetFrame(uint32_t uiIndex, const CrashStackFrame& kFrame)
{
    if (uiIndex >= m_uiFrameCount)
        return;
    // Entry 2, for example, starts at 1164 + 48 x 2 = 1260.
    PutFrame(kCrashRecordHeaderBytes + kCrashFrameEntryBytes * uiIndex, kFrame);
    if (uiIndex == 0)
        PutFrame(kCrashFrameCopyOffset, kFrame);
}

CrashStackFrame CrashRecord::GetFrame(uint32_t uiIndex) const
{
    // Frame indexes end at 99, so 100 is free to name the copy slot. This test precedes the range
    // check, which would otherwise reject it.
    if (uiIndex == kCrashMaxFrames)
        return GetFrameAt(kCrashFrameCopyOffset);
    if (uiIndex >= m_uiFrameCount)
        return CrashStackFrame();
    return GetFrameAt(kCrashRecordHeaderBytes + kCrashFrameEntryBytes * uiIndex);
}

bool CrashRecord::Parse(const uint8_t* pucBytes, size_t uiSize)
{
    ByteReader kIn(pucBytes, uiSize);
    const uint32_t uiKind = kIn.U32();
    kIn.Seek(kCrashFrameCountOffset);
    const uint32_t uiCount = kIn.U32();
    // Nothing is stored until every check passes, so a rejected input leaves the record as it was.
    // Ok() catches input too short to hold the count. With the count capped at 100, the exact size
    // match also keeps the copy below within the 5964 bytes of storage; two frames, for instance,
    // require exactly 1260.
    if (!kIn.Ok() || uiCount > kCrashMaxFrames ||
        uiSize != kCrashRecordHeaderBytes + kCrashFrameEntryBytes * uiCount || uiKind != 1)
        return false;
    // Clears entries left from a longer record held before.
    std::memset(m_aucBytes, 0, sizeof(m_aucBytes));
    std::memcpy(m_aucBytes, pucBytes, uiSize);
    m_uiFrameCount = uiCount;
    return true;
}

#pragma once
// Little-endian writing of the byte layouts the readers take (files, table rows, network
// messages), the matching half of ByteReader. A writer either grows its own buffer or fills a
// fixed span it does not own; in the fixed form a write that does not fit sets a sticky failure
// flag and writes nothing further. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class ByteWriter
{
public:
    // Grows its own buffer.
    ByteWriter() = default;
    // Fills the caller's bytes, never beyond them.
    explicit ByteWriter(std::span<uint8_t> kFixed);

    bool Ok() const { return !m_bFailed; }
    size_t Size() const { return m_bFixed ? m_uiFixedUsed : m_kOwned.size(); }
    // The bytes written so far.
    std::span<const uint8_t> Bytes() const;
    // The grown buffer, moved out (empty in the fixed form).
    std::vector<uint8_t> Release();

    void U8(uint8_t uiValue);
    void I8(int8_t iValue) { U8(static_cast<uint8_t>(iValue)); }
    void U16(uint16_t uiValue);
    void I16(int16_t iValue) { U16(static_cast<uint16_t>(iValue)); }
    void U32(uint32_t uiValue);
    void I32(int32_t iValue) { U32(static_cast<uint32_t>(iValue)); }
    void U64(uint64_t uiValue);
    void I64(int64_t iValue) { U64(static_cast<uint64_t>(iValue)); }
    void F32(float fValue);
    void F64(double dValue);
    void U16BE(uint16_t uiValue);
    void U32BE(uint32_t uiValue);
    void Bytes(const void* pvData, size_t uiCount);
    void Fill(uint8_t uiByte, size_t uiCount);

    // A fixed field of uiFieldSize bytes: the text cut to the field, the rest zero.
    void FieldText(std::string_view kText, size_t uiFieldSize);
    // The text and a zero byte.
    void TerminatedText(std::string_view kText);
    // A 1-, 2- or 4-byte length and the text; fails when the length does not fit the field.
    void CountedText8(std::string_view kText);
    void CountedText16(std::string_view kText);
    void CountedText32(std::string_view kText);

    // Overwrites bytes already written (a length or count filled in afterwards); fails beyond
    // what was written.
    void PatchU16(size_t uiOffset, uint16_t uiValue);
    void PatchU32(size_t uiOffset, uint32_t uiValue);

private:
    // Answers where uiCount new bytes go, or null (and fails).
    uint8_t* Append(size_t uiCount);
    uint8_t* At(size_t uiOffset, size_t uiCount);

    std::vector<uint8_t> m_kOwned;
    std::span<uint8_t> m_kFixed;
    size_t m_uiFixedUsed = 0;
    bool m_bFixed = false;
    bool m_bFailed = false;
};

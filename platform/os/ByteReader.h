#pragma once
// Bounded reading of outside bytes (files, table rows, network messages). A reader walks a byte
// span it does not own; every read is checked against the bytes left. The first read that does
// not fit sets a sticky failure flag: that read and every later one answer zero (or an empty
// text) and move nothing, so a parser reads a whole record and tests Ok() once at the end.
// Fields are little-endian unless the read says BE. Not thread-safe; cheap to copy.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ByteReader
{
public:
    ByteReader() = default;
    ByteReader(const void* pvData, size_t uiSize);
    explicit ByteReader(std::span<const uint8_t> kBytes) : ByteReader(kBytes.data(), kBytes.size()) {}

    bool Ok() const { return !m_bFailed; }
    bool Failed() const { return m_bFailed; }
    // Marks the reader failed, for a field that was read but holds a value the caller refuses.
    void Fail() { m_bFailed = true; }

    size_t Size() const { return m_uiSize; }
    size_t Position() const { return m_uiPosition; }
    size_t Remaining() const { return m_bFailed ? 0 : m_uiSize - m_uiPosition; }
    bool AtEnd() const { return Remaining() == 0; }
    const uint8_t* Data() const { return m_pucData; }
    // The bytes not read yet (empty once failed).
    std::span<const uint8_t> Rest() const;

    // Moves to an absolute offset (at most Size()); fails beyond it.
    bool Seek(size_t uiOffset);
    bool Skip(size_t uiCount);

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    int64_t I64() { return static_cast<int64_t>(U64()); }
    float F32();
    double F64();
    uint16_t U16BE();
    uint32_t U32BE();

    // Copies exactly uiCount bytes; on failure the destination is zeroed.
    bool Bytes(void* pvDest, size_t uiCount);
    // A view of the next uiCount bytes, advancing past them; empty on failure.
    std::span<const uint8_t> Span(size_t uiCount);
    // A reader over the next uiCount bytes, advancing past them; a failed reader when they are
    // not there.
    ByteReader Sub(size_t uiCount);

    // A text of uiFieldSize bytes as stored in a fixed field: up to the first zero byte.
    std::string FieldText(size_t uiFieldSize);
    // Reads a fixed field of uiFieldSize bytes into pcDest (uiDestSize bytes, at least 1): the
    // text up to the first zero byte, cut to uiDestSize - 1 and always terminated.
    bool FieldText(char* pcDest, size_t uiDestSize, size_t uiFieldSize);
    // A text ended by a zero byte (consumed, not stored). Fails when no terminator follows or
    // the text is longer than uiMaxLength.
    std::string TerminatedText(size_t uiMaxLength = SIZE_MAX);
    // A text behind a 1-, 2- or 4-byte length. Fails when the length exceeds uiMaxLength or the
    // bytes left.
    std::string CountedText8(size_t uiMaxLength = SIZE_MAX);
    std::string CountedText16(size_t uiMaxLength = SIZE_MAX);
    std::string CountedText32(size_t uiMaxLength = SIZE_MAX);

    // How many elements of uiElementSize bytes may be read for a count field: the smallest of
    // the count, the places the caller has, and what the bytes left hold. Reads nothing.
    size_t ClampCount(uint64_t uiCount, size_t uiElementSize, size_t uiPlaces) const;

private:
    // Answers the address of the next uiCount bytes and advances, or null (and fails).
    const uint8_t* Take(size_t uiCount);
    std::string CountedText(size_t uiLength, size_t uiMaxLength);

    const uint8_t* m_pucData = nullptr;
    size_t m_uiSize = 0;
    size_t m_uiPosition = 0;
    bool m_bFailed = false;
};

#pragma once
// A whole file in memory, read or written in one step, and the file transforms that turn a buffer
// into an enciphered copy and back. Failures are reported by the boolean results only; a failed
// read or decode leaves the buffer as it was. Main thread only.
#include <cstdint>
#include <memory>

class FileBuffer
{
public:
    FileBuffer() = default;
    virtual ~FileBuffer() = default;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    FileBuffer(FileBuffer&&) = default;
    FileBuffer& operator=(FileBuffer&&) = default;

    // Frees the old bytes and gives the buffer n new, uninitialised bytes; false (and an empty
    // buffer) only when the memory cannot be had.
    bool Resize(uint32_t n);
    // Reads the whole file (game path) in binary mode. False when it cannot be opened or read
    // whole, or is 4 GiB or more; the buffer is then unchanged.
    bool ReadFile(const char* pcPath);
    // Writes all bytes in binary mode, creating or truncating the file. An empty buffer writes
    // nothing and answers false.
    bool WriteFile(const char* pcPath) const;

    bool IsEmpty() const { return size == 0 || !data; }

    std::unique_ptr<uint8_t[]> data;  // owned bytes, or null
    uint32_t size = 0;
};

// Converts a buffer into its enciphered form and back. Output and input may be the same buffer.
class FileTransform
{
public:
    virtual ~FileTransform() = default;
    virtual bool Encode(FileBuffer& kOutput, const FileBuffer& kInput) = 0;
    virtual bool Decode(FileBuffer& kOutput, const FileBuffer& kInput) = 0;
};

// Repeating-key XOR with one trailing check byte. Enciphered form of n content bytes: byte i is
// content byte i XOR key character (i mod key length); byte n is the sum, modulo 256, of the n
// enciphered bytes. No header: the enciphered length is n + 1.
class KeyedXorTransform final : public FileTransform
{
public:
    static constexpr size_t kKeySize = 32;

    // Copies the key, cut after 31 characters (null gives an empty key, which refuses everything).
    explicit KeyedXorTransform(const char* pcKey);

    // False (output unchanged) for an empty input, an empty key, or an input of 2^32 - 1 bytes.
    bool Encode(FileBuffer& kOutput, const FileBuffer& kInput) override;
    // False (output unchanged) for an empty input, an empty key, or a check byte that does not
    // match. A wrong key is not detected: the check byte covers the enciphered bytes.
    bool Decode(FileBuffer& kOutput, const FileBuffer& kInput) override;

    char key[kKeySize];
};

// Encodes the input with the transform and writes the result to the path; true only when both
// succeed (nothing is written when encoding fails).
bool EncodeToFile(const FileBuffer& kInput, const char* pcPath, FileTransform& kTransform);
// Reads the path and decodes it into the output; true only when both succeed.
bool DecodeFromFile(FileBuffer& kOutput, const char* pcPath, FileTransform& kTransform);

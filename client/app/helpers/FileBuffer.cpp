/*
 * Holds a file's bytes in memory and enciphers or deciphers them with a repeating key.
 * EncodeToFile runs a transform and then writes its result; DecodeFromFile reads first and then
 * transforms. Reading, encoding and decoding each build their result in a separate buffer and move
 * it over at the end, which keeps the target intact on failure.
 */
#include "client/app/helpers/FileBuffer.h"

#include "engine/core/system/NiBoundedText.h"
#include "platform/os/File.h"

#include <cstring>
#include <new>

bool FileBuffer::Resize(uint32_t n)
{
    // The old bytes go before the new ones are requested, so both are not held at once, but the
    // old content is lost even if the allocation fails.
    data.reset();
    size = 0;
    data.reset(new (std::nothrow) uint8_t[n]);
    if (!data)
        return false;
    size = n;
    return true;
}

bool FileBuffer::ReadFile(const char* pcPath)
{
    // Read into new storage and take it only when the whole file came in, so that a failed read
    // leaves this buffer as it was.
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, UINT32_MAX);
    if (!kBytes)
        return false;
    FileBuffer kRead;
    // The cast cannot cut the size, given the UINT32_MAX limit passed to the read.
    if (!kRead.Resize(static_cast<uint32_t>(kBytes->size())))
        return false;
    if (!kBytes->empty())
        std::memcpy(kRead.data.get(), kBytes->data(), kBytes->size());
    *this = std::move(kRead);
    return true;
}

bool FileBuffer::WriteFile(const char* pcPath) const
{
    if (IsEmpty())
        return false;
    return os::WriteWholeFile(pcPath, data.get(), size);
}

KeyedXorTransform::KeyedXorTransform(const char* pcKey)
{
    CopyStringBounded(key, kKeySize, pcKey);
}

bool KeyedXorTransform::Encode(FileBuffer& kOutput, const FileBuffer& kInput)
{
    const size_t uiKeyLength = std::strlen(key);
    // At UINT32_MAX bytes, the size + 1 below would wrap to 0.
    if (kInput.IsEmpty() || uiKeyLength == 0 || kInput.size == UINT32_MAX)
        return false;
    FileBuffer kEncoded;
    if (!kEncoded.Resize(kInput.size + 1))
        return false;
    uint8_t uiCheck = 0;
    for (uint32_t i = 0; i < kInput.size; ++i)
    {
        kEncoded.data[i] = kInput.data[i] ^ static_cast<uint8_t>(key[i % uiKeyLength]);
        uiCheck = static_cast<uint8_t>(uiCheck + kEncoded.data[i]);
    }
    // With key "AB", content 01 02 03 becomes 40 40 42 (hex), followed by the check byte C2.
    kEncoded.data[kInput.size] = uiCheck;
    kOutput = std::move(kEncoded);
    return true;
}

bool KeyedXorTransform::Decode(FileBuffer& kOutput, const FileBuffer& kInput)
{
    const size_t uiKeyLength = std::strlen(key);
    if (kInput.IsEmpty() || uiKeyLength == 0)
        return false;
    const uint32_t uiContentSize = kInput.size - 1;
    uint8_t uiCheck = 0;
    for (uint32_t i = 0; i < uiContentSize; ++i)
        uiCheck = static_cast<uint8_t>(uiCheck + kInput.data[i]);
    // Checked before anything is allocated or deciphered. A one-byte input has no content, so it
    // passes only if that byte is 0, and then gives a buffer of size 0.
    if (uiCheck != kInput.data[uiContentSize])
        return false;
    FileBuffer kDecoded;
    if (!kDecoded.Resize(uiContentSize))
        return false;
    for (uint32_t i = 0; i < uiContentSize; ++i)
        kDecoded.data[i] = kInput.data[i] ^ static_cast<uint8_t>(key[i % uiKeyLength]);
    kOutput = std::move(kDecoded);
    return true;
}

bool EncodeToFile(const FileBuffer& kInput, const char* pcPath, FileTransform& kTransform)
{
    FileBuffer kEncoded;
    return kTransform.Encode(kEncoded, kInput) && kEncoded.WriteFile(pcPath);
}

bool DecodeFromFile(FileBuffer& kOutput, const char* pcPath, FileTransform& kTransform)
{
    FileBuffer kRead;
    return kRead.ReadFile(pcPath) && kTransform.Decode(kOutput, kRead);
}

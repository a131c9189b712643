#pragma once
// TextKey: a named moment of an animation: a time and an owned text (null when empty). Not a
// cell of the key grid; text-key extra data holds arrays of them.
// Stream form: the time (4 bytes), then the text as a uint32 length and its bytes (length 0 for
// a null text; a length below 1 reads as null; a length beyond the file marks it malformed).
#include <cstdint>
#include <memory>

class NiObjectStream;

class TextKey
{
public:
    TextKey() = default;
    TextKey(float fTime, const char* pcText);
    TextKey(const TextKey& kOther);
    TextKey& operator=(const TextKey& kOther);
    ~TextKey();

    float GetTime() const { return m_fTime; }
    void SetTime(float fTime) { m_fTime = fTime; }
    const char* GetText() const { return m_spText.get(); }
    // Frees the old text and stores a copy of the new one (null clears it).
    void AssignText(const char* pcText);

    bool LoadBinary(NiObjectStream& kStream);
    void SaveBinary(NiObjectStream& kStream) const;

private:
    float m_fTime = 0.0f;
    std::unique_ptr<char[]> m_spText;
};

// True when the times differ or the texts differ byte by byte (a null text counts as empty).
bool TextKeysDiffer(const TextKey& kA, const TextKey& kB);

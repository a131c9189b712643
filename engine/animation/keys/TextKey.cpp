/*
 * Stores a time with a private copy of a text; both constructors that take a text and the
 * assignment go through AssignText, so copied keys never share a buffer.
 */
#include "engine/animation/keys/TextKey.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstring>

TextKey::TextKey(float fTime, const char* pcText) : m_fTime(fTime)
{
    AssignText(pcText);
}

TextKey::TextKey(const TextKey& kOther) : m_fTime(kOther.m_fTime)
{
    AssignText(kOther.GetText());
}

TextKey& TextKey::operator=(const TextKey& kOther)
{
    if (this != &kOther)
    {
        m_fTime = kOther.m_fTime;
        AssignText(kOther.GetText());
    }
    return *this;
}

TextKey::~TextKey() = default;

void TextKey::AssignText(const char* pcText)
{
    if (pcText == nullptr)
    {
        m_spText.reset();
        return;
    }
    const size_t uiLength = std::strlen(pcText);
    // The copy is complete before the old text is freed, so a key can be given its own text or a
    // part of it.
    std::unique_ptr<char[]> spText(new char[uiLength + 1]);
    std::memcpy(spText.get(), pcText, uiLength + 1);
    m_spText = std::move(spText);
}

bool TextKey::LoadBinary(NiObjectStream& kStream)
{
    const bool bTime = LoadKeyTime(kStream, m_fTime);
    // The text is read even when the time failed, and both must succeed.
    return kStream.LoadCString(m_spText) && bTime;
}

void TextKey::SaveBinary(NiObjectStream& kStream) const
{
    SaveKeyTime(kStream, m_fTime);
    kStream.SaveCString(m_spText.get());
}

bool TextKeysDiffer(const TextKey& kA, const TextKey& kB)
{
    if (kA.GetTime() != kB.GetTime())
        return true;
    const char* pcA = kA.GetText() ? kA.GetText() : "";
    const char* pcB = kB.GetText() ? kB.GetText() : "";
    return std::strcmp(pcA, pcB) != 0;
}

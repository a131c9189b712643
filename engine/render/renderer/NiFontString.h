#pragma once
// NiFontString: a text laid out with an NiFont: its colour, flags (kUseColor: the string's own
// colour, else opaque white; kCentered: centred on its position), the text in a buffer that grows
// when a longer text arrives, and the measured size. NiScreenFontString draws it as one textured
// screen rectangle per character.
//
// Texts are bytes; the length counts the terminating zero (0 for a string that holds no text).
// Reference counted; main thread.
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"
#include "engine/render/renderer/NiFont.h"

#include <cstdint>
#include <memory>

class NiFontString : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiFontString)

public:
    static constexpr uint32_t kUseColor = 0x1;
    static constexpr uint32_t kCentered = 0x2;
    // The flags argument of SetText that keeps the current flags.
    static constexpr uint32_t kKeepFlags = 0xFFFFFFFFu;

    // Keeps the font, the capacity and the colour, then SetText (text, flags); a null text
    // leaves the string empty (length 0).
    NiFontString(NiFont* pkFont, uint32_t uiFlags, uint32_t uiCapacity, const char* pcText, const NiColorRGBA& kColor);
    ~NiFontString() override;

    // Replaces the flags (unless kKeepFlags) and the text: an equal text changes nothing else; a
    // shorter one than the capacity is copied into the buffer; a longer one gets a new buffer of
    // its length + 2 bytes. The string becomes dirty and is measured again. A null text empties
    // the string (length 0).
    void SetText(const char* pcText, uint32_t uiFlags = kKeepFlags);
    void SetColor(const NiColorRGBA& kColor);

    NiFont* GetFont() const { return m_spFont.get(); }
    uint32_t GetFlags() const { return m_uiFlags; }
    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetLength() const { return m_uiLength; }
    const char* GetText() const { return m_spText ? m_spText.get() : ""; }
    const NiColorRGBA& GetColor() const { return m_kColor; }
    uint32_t GetLineCount() const { return m_uiLineCount; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    bool IsDirty() const { return m_bDirty; }

protected:
    // Lines, width and height of the text.
    void Measure();

    NiRefPtr<NiFont> m_spFont;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiLength = 0;
    std::unique_ptr<char[]> m_spText;
    NiColorRGBA m_kColor;
    uint32_t m_uiLineCount = 0;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    bool m_bDirty = false;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
};

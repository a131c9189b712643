/*
 * Reads a bitmap font file into memory, checks it, and keeps its glyph rectangles and texture for
 * lookups and text measurement. Create makes the object and calls Load, which reads the whole file
 * and hands the bytes to Parse. Parse takes the fields in file order and fills the members as it
 * goes, so they describe a font only once Load has returned true. GetGlyph is the bounds-checked
 * way into the glyph table, and MeasureText goes through it for every character it measures.
 */
#include "engine/render/renderer/NiFont.h"

#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <vector>

namespace
{
// A font file larger than this is not read.
constexpr int32_t kFontMaxFileBytes = 256 * 1024 * 1024;
constexpr uint32_t kFontFileBuffer = 32768;
constexpr size_t kFontVersion0Block = 128;
// Four 32-bit floats per glyph: left, top, right, bottom.
constexpr size_t kFontGlyphRecordBytes = 16;
// Glyph edges are fractions of the image; stored fractions may pass 0 or 1 by float rounding only.
constexpr float kFontEdgeSlack = 1e-5f;

// With the slack, 1.000005 passes and 1.001 does not. A NaN fails the comparison, so it is refused
// as well.
bool IsImageFraction(float fValue)
{
    return fValue >= -kFontEdgeSlack && fValue <= 1.0f + kFontEdgeSlack;
}
} // namespace

NiFont::NiFont(NiRenderer* pkRenderer) : m_spRenderer(pkRenderer) {}

NiFont::~NiFont() = default;

NiRefPtr<NiFont> NiFont::Create(NiRenderer* pkRenderer, const char* pcPath)
{
    // The reference pointer owns the object from here on, so a failed load releases it on return.
    NiRefPtr<NiFont> spFont = new NiFont(pkRenderer);
    if (!spFont->Load(pcPath))
        return nullptr;
    return spFont;
}

bool NiFont::Load(const char* pcPath)
{
    // Set before any check, so each early return below reports this code without setting it. Parse
    // replaces it only for a newer version, and success clears it at the end.
    m_uiLastError = kErrorNotAFont;
    if (pcPath == nullptr || std::strlen(pcPath) > kMaxPathLength)
        return false;
    std::vector<uint8_t> kBytes;
    {
        // The inner block destroys the file object before parsing starts; only the bytes outlive
        // it.
        std::unique_ptr<NiBinaryFile> spFile = NiBinaryFile::Open(pcPath, NiBinaryFile::READ_ONLY, kFontFileBuffer);
        if (!spFile->IsGood())
            return false;
        const int32_t iSize = spFile->GetFileSize();
        // Must come before the cast below, which would turn a negative size into a huge one.
        if (iSize <= 0 || iSize > kFontMaxFileBytes)
            return false;
        kBytes.resize(static_cast<size_t>(iSize));
        // A short read is refused, so Parse never sees a partly filled buffer.
        if (spFile->Read(kBytes.data(), static_cast<uint32_t>(iSize)) != static_cast<uint32_t>(iSize))
            return false;
    }
    if (!Parse(kBytes.data(), kBytes.size()))
        return false;
    m_uiLastError = 0;
    return true;
}

// Reads are checked in groups: several fields are taken first, and one Ok test then covers them
// before their values decide a size or a copy. The order of the reads is the file format, which
// BuildNiFontFile mirrors.
bool NiFont::Parse(const uint8_t* pucBytes, size_t uiSize)
{
    ByteReader kReader(pucBytes, uiSize);
    if (kReader.U32() != kMagic || !kReader.Ok())
        return false;
    const uint32_t uiVersion = kReader.U32();
    if (!kReader.Ok())
        return false;
    // Tested before anything else of the layout is read, so a newer file gets its own error code
    // instead of kErrorNotAFont.
    if (uiVersion > kNewestVersion)
    {
        m_uiLastError = kErrorNewerVersion;
        return false;
    }
    // Only version 0 has this block between the version and the heights; version 1 goes straight
    // on.
    if (uiVersion == 0)
        kReader.Skip(kFontVersion0Block);

    m_uiHeight = kReader.U32();
    m_uiCharHeight = kReader.U32();
    m_uiFlags = kReader.U32();
    // Checked before the two tables are allocated, which ties their size to the bytes really
    // present. For 96 glyphs, 96 x 17 = 1632 bytes must remain. The product is taken in 64 bits,
    // so a large count cannot wrap to a small one.
    const int32_t iGlyphs = kReader.I32();
    // Every glyph needs its map byte and its rectangle in the file.
    if (!kReader.Ok() || iGlyphs < 0 ||
        static_cast<uint64_t>(iGlyphs) * (1 + kFontGlyphRecordBytes) > kReader.Remaining())
        return false;
    m_iGlyphCount = iGlyphs;
    // The spare element keeps a zero after the last map byte and gives a font with no glyphs a
    // valid array.
    m_spGlyphMap = std::make_unique<uint8_t[]>(static_cast<size_t>(iGlyphs) + 1);
    kReader.Bytes(m_spGlyphMap.get(), static_cast<size_t>(iGlyphs));

    m_uiTextureWidth = kReader.U32();
    m_uiTextureHeight = kReader.U32();
    m_fTextureScale = kReader.F32();
    m_spGlyphs = std::make_unique<Glyph[]>(static_cast<size_t>(iGlyphs) + 1);
    for (int32_t i = 0; i < iGlyphs; ++i)
    {
        Glyph& kGlyph = m_spGlyphs[static_cast<size_t>(i)];
        kGlyph.fLeft = kReader.F32();
        kGlyph.fTop = kReader.F32();
        kGlyph.fRight = kReader.F32();
        kGlyph.fBottom = kReader.F32();
    }
    for (uint32_t& uiValue : m_auiExtra)
        uiValue = kReader.U32();
    // Glyphs lie inside the image, and line heights are no taller than an image can be, so that
    // widths, heights and their sums along a text stay in pixel ranges.
    if (m_uiHeight > kMaxTextureSide || m_uiCharHeight > kMaxTextureSide)
        return false;
    for (int32_t i = 0; i < iGlyphs; ++i)
    {
        const Glyph& kGlyph = m_spGlyphs[static_cast<size_t>(i)];
        if (!IsImageFraction(kGlyph.fLeft) || !IsImageFraction(kGlyph.fTop) || !IsImageFraction(kGlyph.fRight) ||
            !IsImageFraction(kGlyph.fBottom))
            return false;
    }

    // The image: A x B x C / 8 bytes that must be the texture's 32-bit pixels.
    const uint64_t uiA = kReader.U32();
    const uint64_t uiB = kReader.U32();
    const uint64_t uiC = kReader.U32();
    if (!kReader.Ok() || m_uiTextureWidth == 0 || m_uiTextureHeight == 0 || m_uiTextureWidth > kMaxTextureSide ||
        m_uiTextureHeight > kMaxTextureSide)
        return false;
    // With both sides at most 8192 this is at most 268435456 bytes.
    const uint64_t uiImageBytes = uint64_t(m_uiTextureWidth) * m_uiTextureHeight * 4;
    // Three 32-bit factors can need 96 bits; in 64 bits the product could wrap and match by
    // accident. A 256 x 128 image with 32 bits gives 1048576 bits, or 131072 bytes, equal to 256 x
    // 128 x 4.
    const unsigned __int128 uiStoredBits = static_cast<unsigned __int128>(uiA) * uiB * uiC;
    if (uiStoredBits / 8 != uiImageBytes || kReader.Remaining() < uiImageBytes)
        return false;
    m_spImage = new NiPixelData(m_uiTextureWidth, m_uiTextureHeight, PixelFormatDesc::RGBA32, 1, 1);
    // The size has to match exactly because the file's bytes are copied straight into the image's
    // own buffer.
    if (!m_spImage->IsValid() || m_spImage->GetSizeInBytes() != uiImageBytes ||
        !kReader.Bytes(m_spImage->GetPixels(), static_cast<size_t>(uiImageBytes)))
    {
        m_spImage = nullptr;
        return false;
    }
    // When no texture comes back, the load fails with the kErrorNotAFont that Load set at its
    // start.
    m_spTexture = NiSourceTexture::CreateFromPixelData(m_spImage.get(), NiTextureFormatPrefs::ms_kDefault);
    m_spImage = nullptr;
    return m_spTexture != nullptr;
}

// 'A' is 65 and gives index 33. Byte 0xE9 is -23 as a signed byte, giving -55 and therefore null;
// the explicit signed cast keeps this the same where plain char is unsigned. The pointer refers to
// the font's own table, so it must not outlive the font or another Load.
const NiFont::Glyph* NiFont::GetGlyph(char cCharacter) const
{
    const int32_t iIndex = static_cast<int32_t>(static_cast<signed char>(cCharacter)) - 32;
    if (iIndex < 0 || iIndex >= m_iGlyphCount || !m_spGlyphs)
        return nullptr;
    return &m_spGlyphs[static_cast<size_t>(iIndex)];
}

void NiFont::MeasureText(const char* pcText, float& rfWidth, float& rfHeight) const
{
    MeasureText(pcText, pcText ? std::strlen(pcText) : 0, rfWidth, rfHeight);
}

// The line height is the pixel height of the space glyph, not m_uiCharHeight, and is 0 without
// that glyph. If the space spans 0.125 of a 128-pixel-high image, a line is 16 pixels and "a\nb"
// measures 32. An empty or null text still has one line's height. A zero byte ends the text even
// before uiLength.
void NiFont::MeasureText(const char* pcText, size_t uiLength, float& rfWidth, float& rfHeight) const
{
    const Glyph* pkFirst = GetGlyph(' ');
    const float fLineHeight =
        pkFirst ? (pkFirst->fBottom - pkFirst->fTop) * static_cast<float>(m_uiTextureHeight) : 0.0f;
    rfWidth = 0.0f;
    rfHeight = fLineHeight;
    float fLine = 0.0f;
    for (size_t i = 0; pcText && i < uiLength && pcText[i] != '\0'; ++i)
    {
        const char c = pcText[i];
        if (c == '\n')
        {
            rfHeight += fLineHeight;
            fLine = 0.0f;
            continue;
        }
        const Glyph* pkGlyph = GetGlyph(c);
        if (pkGlyph == nullptr)
            continue;
        fLine += (pkGlyph->fRight - pkGlyph->fLeft) * static_cast<float>(m_uiTextureWidth);
        if (fLine > rfWidth)
            rfWidth = fLine;
    }
}

void NiFont::GetViewerStrings(DebugLineArray& kLines) const
{
    kLines.Add(ViewerStringHeader("NiFont"));
    kLines.Add(ViewerStringUInt("m_uiHeight", m_uiHeight));
    kLines.Add(ViewerStringUInt("m_uiCharHeight", m_uiCharHeight));
    kLines.Add(ViewerStringUInt("m_uiFlags", m_uiFlags));
    kLines.Add(ViewerStringInt("m_iGlyphCount", m_iGlyphCount));
    kLines.Add(ViewerStringUInt("m_uiTextureWidth", m_uiTextureWidth));
    kLines.Add(ViewerStringUInt("m_uiTextureHeight", m_uiTextureHeight));
    kLines.Add(ViewerStringFloat("m_fTextureScale", m_fTextureScale));
}

/*
 * Turns a CP949 family name and a size into an opened FreeType face, then measures text and blends
 * it into bitmaps with that face. Create tries the process-wide registry of memory fonts, then
 * fontconfig, then the Korean fallback family, and SizeFace scales the result to the requested
 * cell. Measuring and drawing split text alike: CharLengthAt steps, CodePointOf converts, and Impl
 * picks the main or fallback face and loads the glyph. Widths are cached per code point, while a
 * loaded glyph lasts only until the next load on the same face. The library handle, registry and
 * converter are statics shared by all faces without locking.
 */
#include "platform/font/FontFace.h"

#include "platform/os/CodePage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace font
{
// One opened FreeType face with the bytes it reads from (memory fonts).
struct OpenFace
{
    FT_Face m_pkFace = nullptr;
    // FreeType reads a memory face straight from this buffer without copying it, so the face
    // shares ownership for as long as it is open. It stays null for faces opened from a file.
    std::shared_ptr<std::vector<uint8_t>> m_spBytes;
    // Set when bold was asked for but the opened font is not bold itself; Impl::Load then thickens
    // each glyph. m_bOblique does the same for a missing italic.
    bool m_bEmbolden = false;
    bool m_bOblique = false;

    // The destructor body runs before the members are destroyed, so the face is closed while its
    // bytes still exist.
    ~OpenFace()
    {
        if (m_pkFace != nullptr)
            FT_Done_Face(m_pkFace);
    }
};

namespace
{
constexpr uint32_t kReplacement = 0xFFFD;
constexpr const char* kFallbackFamily = "NanumGothic";

FT_Library Library()
{
    // A failed start leaves the handle null, so the next call tries again; callers test for null
    // before they open a face.
    static FT_Library s_kLibrary = nullptr;
    if (s_kLibrary == nullptr && FT_Init_FreeType(&s_kLibrary) != 0)
        s_kLibrary = nullptr;
    return s_kLibrary;
}

bool InitFontconfig()
{
    // The configuration is freed at exit, so leak checks see only our own allocations.
    static const bool s_bReady = [] {
        // The lambda runs once, so a failure is remembered and not retried. FcFini is registered
        // only after FcInit has succeeded.
        if (FcInit() != FcTrue)
            return false;
        std::atexit([] { FcFini(); });
        return true;
    }();
    return s_bReady;
}

// Converts CP949 bytes to UTF-8 (family names); invalid bytes become '?'.
std::string ToUtf8(const char* pcText)
{
    std::string kOut;
    if (pcText == nullptr)
        return kOut;
    const size_t uiLength = std::strlen(pcText);
    for (size_t i = 0; i < uiLength;)
    {
        // The loop moves on by what CharLengthAt returns, so it relies on that being at least 1.
        const size_t uiBytes = CharLengthAt(std::string_view(pcText, uiLength), i);
        uint32_t uiCode = CodePointOf(pcText + i, uiBytes);
        i += uiBytes;
        if (uiCode == kReplacement)
            uiCode = '?';
        if (uiCode < 0x80)
            kOut += static_cast<char>(uiCode);
        else if (uiCode < 0x800)
        {
            kOut += static_cast<char>(0xC0 | (uiCode >> 6));
            kOut += static_cast<char>(0x80 | (uiCode & 0x3F));
        }
        else
        {
            // Three bytes are enough because CP949 characters map below U+10000. U+D55C, for
            // example, becomes ED 95 9C.
            kOut += static_cast<char>(0xE0 | (uiCode >> 12));
            kOut += static_cast<char>(0x80 | ((uiCode >> 6) & 0x3F));
            kOut += static_cast<char>(0x80 | (uiCode & 0x3F));
        }
    }
    return kOut;
}

// Compares byte by byte, so an empty prefix matches any name. The casts to unsigned char are
// needed because std::tolower is undefined for negative values, which UTF-8 bytes can be where
// char is signed.
bool StartsWithNoCase(const std::string& kName, const std::string& kPrefix)
{
    if (kPrefix.size() > kName.size())
        return false;
    for (size_t i = 0; i < kPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(kName[i])) != std::tolower(static_cast<unsigned char>(kPrefix[i])))
            return false;
    return true;
}

struct MemoryFont
{
    std::shared_ptr<std::vector<uint8_t>> m_spBytes;
    bool m_bBold = false;
    bool m_bItalic = false;
};
// Keyed by the family name as FreeType reports it. It is a multimap because the regular, bold and
// italic files of one family share that name.
std::multimap<std::string, MemoryFont>& MemoryFonts()
{
    static std::multimap<std::string, MemoryFont> s_kFonts;
    return s_kFonts;
}

// A face from a memory font whose family equals the name (case ignored), preferring the style.
std::unique_ptr<OpenFace> OpenMemoryFace(const std::string& kFamily, bool bBold, bool bItalic)
{
    const MemoryFont* pkBest = nullptr;
    int iBestScore = -1;
    for (const auto& [kName, kFont] : MemoryFonts())
    {
        // Equal length together with a prefix match means the whole name is equal, ignoring case.
        if (kName.size() != kFamily.size() || !StartsWithNoCase(kName, kFamily))
            continue;
        // Weight counts more than slant. For a bold italic request, a bold upright font scores 2
        // and beats a regular italic one with 1; the slant is then synthesized. The best score
        // starts at -1 so that a font matching neither style (score 0) is still taken, and on a
        // tie the earlier entry stays.
        const int iScore = (kFont.m_bBold == bBold ? 2 : 0) + (kFont.m_bItalic == bItalic ? 1 : 0);
        if (iScore > iBestScore)
        {
            iBestScore = iScore;
            pkBest = &kFont;
        }
    }
    if (pkBest == nullptr || Library() == nullptr)
        return nullptr;
    auto spFace = std::make_unique<OpenFace>();
    // The bytes are attached before the face is opened, so buffer and face share one lifetime from
    // the start.
    spFace->m_spBytes = pkBest->m_spBytes;
    if (FT_New_Memory_Face(Library(), spFace->m_spBytes->data(), static_cast<FT_Long>(spFace->m_spBytes->size()), 0,
                           &spFace->m_pkFace) != 0)
    {
        spFace->m_pkFace = nullptr;
        return nullptr;
    }
    spFace->m_bEmbolden = bBold && !pkBest->m_bBold;
    spFace->m_bOblique = bItalic && !pkBest->m_bItalic;
    return spFace;
}

// The system font fontconfig matches best for the family (or for Korean text when the family is
// empty); its real family is written out.
std::unique_ptr<OpenFace> OpenSystemFace(const std::string& kFamily, bool bBold, bool bItalic, bool bKorean)
{
    if (!InitFontconfig() || Library() == nullptr)
        return nullptr;
    FcPattern* pkPattern = FcPatternCreate();
    if (pkPattern == nullptr)
        return nullptr;
    if (!kFamily.empty())
        FcPatternAddString(pkPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily.c_str()));
    if (bKorean)
        FcPatternAddString(pkPattern, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
    FcPatternAddInteger(pkPattern, FC_WEIGHT, bBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pkPattern, FC_SLANT, bItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig requires both substitutions before FcFontMatch: the first applies the configured
    // rules and aliases, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pkPattern, FcMatchPattern);
    FcDefaultSubstitute(pkPattern);
    FcResult eResult = FcResultNoMatch;
    // This answers the nearest font even when the family is not installed, which is why Create
    // compares the opened family name afterwards.
    FcPattern* pkMatch = FcFontMatch(nullptr, pkPattern, &eResult);
    FcPatternDestroy(pkPattern);
    if (pkMatch == nullptr)
        return nullptr;
    std::unique_ptr<OpenFace> spFace;
    FcChar8* pcFile = nullptr;
    int iIndex = 0;
    // These defaults stand when the matched pattern carries no weight or slant; the font then
    // counts as regular and upright.
    int iWeight = FC_WEIGHT_REGULAR;
    int iSlant = FC_SLANT_ROMAN;
    if (FcPatternGetString(pkMatch, FC_FILE, 0, &pcFile) == FcResultMatch)
    {
        FcPatternGetInteger(pkMatch, FC_INDEX, 0, &iIndex);
        FcPatternGetInteger(pkMatch, FC_WEIGHT, 0, &iWeight);
        FcPatternGetInteger(pkMatch, FC_SLANT, 0, &iSlant);
        spFace = std::make_unique<OpenFace>();
        if (FT_New_Face(Library(), reinterpret_cast<const char*>(pcFile), iIndex, &spFace->m_pkFace) != 0)
        {
            spFace->m_pkFace = nullptr;
            spFace.reset();
        }
        else
        {
            // A semi-bold match is accepted as bold, and only lighter ones are thickened. An
            // oblique match likewise counts as italic and gets no extra slant.
            spFace->m_bEmbolden = bBold && iWeight < FC_WEIGHT_DEMIBOLD;
            spFace->m_bOblique = bItalic && iSlant == FC_SLANT_ROMAN;
        }
    }
    // pcFile points into this pattern, so it may be destroyed only after FT_New_Face has used the
    // path.
    FcPatternDestroy(pkMatch);
    return spFace;
}

// Sets the face's size so that its cell (windows ascent plus descent) is the height; answers
// the ascent in pixels.
int32_t SizeFace(FT_Face pkFace, int32_t iCellHeight)
{
    // The typographic metrics are only the starting point; Windows ascent and descent from the
    // OS/2 table replace them when their sum is positive. FreeType's descender is normally
    // negative, hence the sign change.
    int32_t iAscent = pkFace->ascender;
    int32_t iDescent = -pkFace->descender;
    if (const auto* pkOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(pkFace, FT_SFNT_OS2)))
        if (pkOs2->usWinAscent + pkOs2->usWinDescent > 0)
        {
            iAscent = pkOs2->usWinAscent;
            iDescent = pkOs2->usWinDescent;
        }
    // Keeps the divisions below from dividing by zero: without usable metrics the em is split 4 to
    // 1, for example 1638 and 409 for 2048 units.
    if (iAscent + iDescent <= 0)
    {
        iAscent = pkFace->units_per_EM > 0 ? pkFace->units_per_EM * 4 / 5 : 800;
        iDescent = pkFace->units_per_EM > 0 ? pkFace->units_per_EM / 5 : 200;
    }
    const int32_t iUnits = pkFace->units_per_EM > 0 ? pkFace->units_per_EM : 1000;
    // Converts the cell height to an em size in 26.6 fixed point (64 units a pixel). With a cell
    // of 14, 1000 units per em and metrics 920 + 230, this gives 14 * 64 * 1000 / 1150 = 779,
    // about 12.2 pixels. At 72 dpi a point equals a pixel, and the lower bound of 64 keeps the em
    // at one pixel or more.
    const int64_t iPpem26 = static_cast<int64_t>(iCellHeight) * 64 * iUnits / (iAscent + iDescent);
    if (FT_IS_SCALABLE(pkFace))
        FT_Set_Char_Size(pkFace, 0, std::max<int64_t>(iPpem26, 64), 72, 72);
    else if (pkFace->num_fixed_sizes > 0)
        FT_Select_Size(pkFace, 0);
    // The ascent's share of the cell, rounded to nearest: (14 * 920 + 575) / 1150 = 11 for the
    // same example.
    return static_cast<int32_t>((static_cast<int64_t>(iCellHeight) * iAscent + (iAscent + iDescent) / 2) /
                                (iAscent + iDescent));
}
} // namespace

struct FontFace::Impl
{
    std::unique_ptr<OpenFace> m_spMain;
    std::unique_ptr<OpenFace> m_spFallback;
    // The fallback is looked up at most once per FontFace, on the first character that needs it; a
    // failed lookup is remembered too.
    bool m_bFallbackTried = false;
    bool m_bMonochrome = false;
    int32_t m_iCellHeight = 0;
    int32_t m_iMainAscent = 0;
    int32_t m_iFallbackAscent = 0;
    // Rounded widths by code point. They stay valid because the size, style and monochrome setting
    // are fixed once Create returns.
    std::unordered_map<uint32_t, int32_t> m_kWidths;

    // The face that has the code point (the fallback for what the main face lacks) and its index.
    OpenFace* FaceFor(uint32_t uiCode, FT_UInt& ruiIndex, int32_t& riAscent)
    {
        ruiIndex = FT_Get_Char_Index(m_spMain->m_pkFace, uiCode);
        riAscent = m_iMainAscent;
        // Index 0 is FreeType's missing glyph. ASCII stays with the main face even then, so plain
        // Latin text does not open the fallback.
        if (ruiIndex != 0 || uiCode < 0x80)
            return m_spMain.get();
        if (!m_bFallbackTried)
        {
            m_bFallbackTried = true;
            m_spFallback = OpenSystemFace(kFallbackFamily, m_spMain->m_bEmbolden, false, true);
            // Sized to the same cell height as the main face, but with its own metrics, so its
            // ascent is kept separately and handed out through riAscent.
            if (m_spFallback)
                m_iFallbackAscent = SizeFace(m_spFallback->m_pkFace, m_iCellHeight);
        }
        if (m_spFallback)
        {
            const FT_UInt uiIndex = FT_Get_Char_Index(m_spFallback->m_pkFace, uiCode);
            if (uiIndex != 0)
            {
                ruiIndex = uiIndex;
                riAscent = m_iFallbackAscent;
                return m_spFallback.get();
            }
        }
        // Neither face has the character: ruiIndex is still 0, so the main face's missing glyph is
        // loaded.
        return m_spMain.get();
    }

    // Loads the glyph into its face's slot (emboldened and slanted as the face asks); null when
    // FreeType refuses it.
    FT_GlyphSlot Load(uint32_t uiCode, int32_t& riAscent)
    {
        FT_UInt uiIndex = 0;
        OpenFace* pkFace = FaceFor(uiCode, uiIndex, riAscent);
        // The mono target makes FreeType hint for one-bit output, which can change advances, so
        // measuring and drawing both go through this method.
        const FT_Int32 iFlags = m_bMonochrome ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : FT_LOAD_DEFAULT;
        if (FT_Load_Glyph(pkFace->m_pkFace, uiIndex, iFlags) != 0)
            return nullptr;
        // The slot belongs to the face and is overwritten by its next load, so callers must finish
        // with it before loading again.
        FT_GlyphSlot pkSlot = pkFace->m_pkFace->glyph;
        if (pkFace->m_bOblique)
            FT_GlyphSlot_Oblique(pkSlot);
        // Emboldening also widens the advance, so it has to happen here, where Width sees it.
        if (pkFace->m_bEmbolden)
            FT_GlyphSlot_Embolden(pkSlot);
        return pkSlot;
    }

    int32_t Width(uint32_t uiCode)
    {
        const auto kFound = m_kWidths.find(uiCode);
        if (kFound != m_kWidths.end())
            return kFound->second;
        int32_t iAscent = 0;
        FT_GlyphSlot pkSlot = Load(uiCode, iAscent);
        // Advances are in 1/64 pixel, and adding 32 rounds to nearest: 480 (7.5 pixels) becomes 8.
        // A glyph that fails to load gets width 0, and that is cached as well.
        const int32_t iWidth = pkSlot != nullptr ? static_cast<int32_t>((pkSlot->advance.x + 32) >> 6) : 0;
        m_kWidths.emplace(uiCode, iWidth);
        return iWidth;
    }
};

uint32_t CodePointOf(const char* pcChar, size_t uiBytes)
{
    if (pcChar == nullptr || uiBytes == 0 || uiBytes > 2)
        return kReplacement;
    const auto ucFirst = static_cast<uint8_t>(pcChar[0]);
    if (uiBytes == 1)
        return ucFirst < 0x80 ? ucFirst : kReplacement;
    // Opened on first use and kept for later calls. Naming the byte order (LE) keeps iconv from
    // writing a byte order mark, which would count as an extra four bytes.
    static iconv_t s_kConverter = iconv_open("UTF-32LE", "CP949");
    if (s_kConverter == reinterpret_cast<iconv_t>(-1))
        return kReplacement;
    // Puts the converter back into its initial state, so an earlier failed conversion cannot
    // affect this one.
    iconv(s_kConverter, nullptr, nullptr, nullptr, nullptr);
    char acIn[2] = {pcChar[0], pcChar[1]};
    uint8_t aucOut[8] = {};
    char* pcIn = acIn;
    size_t uiInLeft = 2;
    char* pcOut = reinterpret_cast<char*>(aucOut);
    size_t uiOutLeft = sizeof(aucOut);
    // Exactly one code point must come out. Two ASCII bytes such as "AB" would convert without
    // error but fill 8 bytes, so they are refused here.
    if (iconv(s_kConverter, &pcIn, &uiInLeft, &pcOut, &uiOutLeft) == static_cast<size_t>(-1) || uiInLeft != 0 ||
        sizeof(aucOut) - uiOutLeft != 4)
        return kReplacement;
    return aucOut[0] | (aucOut[1] << 8) | (aucOut[2] << 16) | (static_cast<uint32_t>(aucOut[3]) << 24);
}

std::unique_ptr<FontFace> FontFace::Create(const FontRequest& kRequest)
{
    const bool bBold = kRequest.iWeight >= 600;
    const std::string kFamily = ToUtf8(kRequest.pcFace);
    std::unique_ptr<OpenFace> spMain;
    if (!kFamily.empty())
        spMain = OpenMemoryFace(kFamily, bBold, kRequest.bItalic);
    if (!spMain)
    {
        // With no name given, the match is steered by the Korean language tag instead of a family.
        spMain = OpenSystemFace(kFamily, bBold, kRequest.bItalic, kFamily.empty());
        // A family the system lacks gets the Korean-capable face, not fontconfig's default.
        if (spMain && !kFamily.empty() &&
            (spMain->m_pkFace->family_name == nullptr || !StartsWithNoCase(spMain->m_pkFace->family_name, kFamily)))
        {
            if (auto spKorean = OpenSystemFace(kFallbackFamily, bBold, kRequest.bItalic, true))
                spMain = std::move(spKorean);
        }
    }
    // Reached when the first system lookup opened nothing at all.
    if (!spMain)
        spMain = OpenSystemFace(kFallbackFamily, bBold, kRequest.bItalic, true);
    if (!spMain)
        return nullptr;

    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<FontFace> spFont(new FontFace());
    spFont->m_spImpl = std::make_unique<Impl>();
    Impl& kImpl = *spFont->m_spImpl;
    kImpl.m_bMonochrome = kRequest.bMonochrome;
    int32_t iCell = kRequest.iHeight == 0 ? 16 : kRequest.iHeight;
    if (iCell < 0)
    {
        // A character height: the cell adds the face's internal leading.
        const FT_Face pkFace = spMain->m_pkFace;
        const int32_t iUnits = pkFace->units_per_EM > 0 ? pkFace->units_per_EM : 1000;
        int32_t iExtent = pkFace->ascender - pkFace->descender;
        if (const auto* pkOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(pkFace, FT_SFNT_OS2)))
            if (pkOs2->usWinAscent + pkOs2->usWinDescent > 0)
                iExtent = pkOs2->usWinAscent + pkOs2->usWinDescent;
        // Scales the character height by cell extent over em, rounded. A height of -12 with extent
        // 1150 and 1000 units per em gives (13800 + 500) / 1000 = 14.
        iCell = static_cast<int32_t>((static_cast<int64_t>(-iCell) * std::max(iExtent, 1) + iUnits / 2) / iUnits);
    }
    iCell = std::clamp(iCell, 1, 255);
    kImpl.m_iCellHeight = iCell;
    kImpl.m_iMainAscent = SizeFace(spMain->m_pkFace, iCell);
    // The name is copied before the face is moved into Impl, because spMain is null from then on.
    spFont->m_kFamily = spMain->m_pkFace->family_name != nullptr ? spMain->m_pkFace->family_name : "";
    kImpl.m_spMain = std::move(spMain);
    spFont->m_iCellHeight = iCell;
    spFont->m_iAscent = kImpl.m_iMainAscent;
    return spFont;
}

// Defined here because destroying the unique_ptr needs the complete Impl type, which the header
// only declares.
FontFace::~FontFace() = default;

int32_t FontFace::GetCharWidth(const char* pcChar, size_t uiBytes)
{
    return m_spImpl->Width(CodePointOf(pcChar, uiBytes));
}

// Adds up the cached widths without kerning. It splits the bytes just as DrawText does, so the
// opaque box and the pen's path agree.
int32_t FontFace::MeasureText(const char* pcText, size_t uiBytes)
{
    if (pcText == nullptr)
        return 0;
    const std::string_view kText(pcText, uiBytes);
    int32_t iWidth = 0;
    for (size_t i = 0; i < uiBytes;)
    {
        const size_t uiLength = CharLengthAt(kText, i);
        iWidth += GetCharWidth(pcText + i, uiLength);
        i += uiLength;
    }
    return iWidth;
}

void FontFace::DrawText(uint32_t* puiBits, int32_t iWidth, int32_t iHeight, int32_t iPitch, int32_t iX, int32_t iY,
                        const char* pcText, size_t uiBytes, uint32_t uiColor, bool bOpaque, uint32_t uiBackground)
{
    if (puiBits == nullptr || pcText == nullptr || iWidth <= 0 || iHeight <= 0 || iPitch < iWidth)
        return;
    if (bOpaque)
    {
        // The box is clipped to the bitmap on all four sides before filling, so the loops need no
        // test per pixel.
        const int32_t iRight = std::min(iWidth, iX + MeasureText(pcText, uiBytes));
        const int32_t iBottom = std::min(iHeight, iY + m_iCellHeight);
        for (int32_t y = std::max(iY, 0); y < iBottom; ++y)
            for (int32_t x = std::max(iX, 0); x < iRight; ++x)
                puiBits[y * iPitch + x] = uiBackground;
    }
    const std::string_view kText(pcText, uiBytes);
    int32_t iPen = iX;
    for (size_t i = 0; i < uiBytes;)
    {
        const size_t uiLength = CharLengthAt(kText, i);
        const uint32_t uiCode = CodePointOf(pcText + i, uiLength);
        i += uiLength;
        // Taken before Load, because on a cache miss Width loads into the same slot that is
        // rendered below.
        const int32_t iAdvance = m_spImpl->Width(uiCode);
        int32_t iAscent = 0;
        FT_GlyphSlot pkSlot = m_spImpl->Load(uiCode, iAscent);
        if (pkSlot != nullptr &&
            FT_Render_Glyph(pkSlot, m_spImpl->m_bMonochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0)
        {
            const FT_Bitmap& kBitmap = pkSlot->bitmap;
            const bool bMono = kBitmap.pixel_mode == FT_PIXEL_MODE_MONO;
            const int32_t iLeft = iPen + pkSlot->bitmap_left;
            // bitmap_top is the distance from the baseline up to the first row. With iY 7, ascent
            // 16 and bitmap_top 14, the glyph starts at row 9.
            const int32_t iTop = iY + iAscent - pkSlot->bitmap_top;
            for (uint32_t r = 0; r < kBitmap.rows; ++r)
            {
                const int32_t y = iTop + static_cast<int32_t>(r);
                if (y < 0 || y >= iHeight)
                    continue;
                // The pitch is a signed byte count; without the cast the product would be computed
                // unsigned, and a negative pitch would wrap.
                const uint8_t* pucRow = kBitmap.buffer + static_cast<ptrdiff_t>(r) * kBitmap.pitch;
                for (uint32_t c = 0; c < kBitmap.width; ++c)
                {
                    const int32_t x = iLeft + static_cast<int32_t>(c);
                    if (x < 0 || x >= iWidth)
                        continue;
                    // Mono bitmaps hold eight pixels a byte with the leftmost in the top bit:
                    // column 10 is bit 5 of byte 1. Other bitmaps are read as one coverage byte
                    // per pixel.
                    uint32_t uiCover = bMono ? (((pucRow[c >> 3] >> (7 - (c & 7))) & 1) ? 255u : 0u) : pucRow[c];
                    if (uiCover == 0)
                        continue;
                    uint32_t& ruiPixel = puiBits[y * iPitch + x];
                    uint32_t uiOut = 0;
                    for (int s = 0; s < 24; s += 8)
                    {
                        const uint32_t uiOld = (ruiPixel >> s) & 0xFF;
                        const uint32_t uiNew = (uiColor >> s) & 0xFF;
                        // Rounded mix of one channel. Old 255, new 0 and coverage 128 give (255 *
                        // 127 + 127) / 255 = 127, and full coverage gives exactly the new colour.
                        // Only 24 bits are built, so the top byte of a blended pixel becomes 0.
                        uiOut |= (((uiOld * (255 - uiCover) + uiNew * uiCover) + 127) / 255) << s;
                    }
                    ruiPixel = uiOut;
                }
            }
        }
        // The pen also moves when nothing was drawn, as for a space, so later characters keep
        // their measured positions.
        iPen += iAdvance;
    }
}

// Opens the first face in the bytes just long enough to read its family and style. The registry
// keeps the bytes, not the face, so each later Create opens its own. Registering the same font
// twice adds a second entry, and pkFamily is left untouched on failure.
bool RegisterMemoryFont(std::vector<uint8_t> kBytes, std::string* pkFamily)
{
    if (kBytes.empty() || Library() == nullptr)
        return false;
    auto spBytes = std::make_shared<std::vector<uint8_t>>(std::move(kBytes));
    FT_Face pkFace = nullptr;
    if (FT_New_Memory_Face(Library(), spBytes->data(), static_cast<FT_Long>(spBytes->size()), 0, &pkFace) != 0)
        return false;
    const std::string kFamily = pkFace->family_name != nullptr ? pkFace->family_name : "";
    MemoryFont kFont;
    kFont.m_spBytes = spBytes;
    kFont.m_bBold = (pkFace->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    kFont.m_bItalic = (pkFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // The name and the style flags have been copied by now; family_name belongs to the face and
    // dies with it.
    FT_Done_Face(pkFace);
    if (kFamily.empty())
        return false;
    MemoryFonts().emplace(kFamily, std::move(kFont));
    if (pkFamily != nullptr)
        *pkFamily = kFamily;
    return true;
}

void UnregisterMemoryFont(const char* pcFamilyUtf8)
{
    // Erases every style registered under the name. Keys are compared exactly, so pass the
    // spelling that RegisterMemoryFont wrote out.
    if (pcFamilyUtf8 != nullptr)
        MemoryFonts().erase(pcFamilyUtf8);
}

void UnregisterAllMemoryFonts()
{
    MemoryFonts().clear();
}

// Searches the registry first and asks fontconfig only when nothing there matches. A null or empty
// prefix matches the first name it meets.
bool FamilyExistsWithPrefix(const char* pcPrefix)
{
    const std::string kPrefix = ToUtf8(pcPrefix);
    for (const auto& kEntry : MemoryFonts())
        if (StartsWithNoCase(kEntry.first, kPrefix))
            return true;
    if (!InitFontconfig())
        return false;
    bool bFound = false;
    FcPattern* pkPattern = FcPatternCreate();
    FcObjectSet* pkObjects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // The empty pattern lists all fonts fontconfig knows, and the object set limits each result to
    // its family names.
    FcFontSet* pkSet = (pkPattern && pkObjects) ? FcFontList(nullptr, pkPattern, pkObjects) : nullptr;
    for (int i = 0; pkSet != nullptr && i < pkSet->nfont && !bFound; ++i)
    {
        FcChar8* pcName = nullptr;
        // One font can carry several family names, for instance in different languages, so n walks
        // through them until one matches. The names belong to pkSet and are read before it is
        // destroyed.
        for (int n = 0; !bFound && FcPatternGetString(pkSet->fonts[i], FC_FAMILY, n, &pcName) == FcResultMatch; ++n)
            bFound = StartsWithNoCase(reinterpret_cast<const char*>(pcName), kPrefix);
    }
    if (pkSet)
        FcFontSetDestroy(pkSet);
    if (pkObjects)
        FcObjectSetDestroy(pkObjects);
    if (pkPattern)
        FcPatternDestroy(pkPattern);
    return bFound;
}
} // namespace font

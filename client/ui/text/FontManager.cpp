/*
 * Picks one typeface at start-up and then builds fonts, icons and interface textures when they are
 * first asked for, keeping them in one shared state object. InitFonts settles the face name, the
 * switches and the fonts registered from memory; GetFontSpec merges these into a table entry each
 * time it is called, and GetFont hands that entry to the installed creator. InitFonts has to run
 * before the first GetFont, because a cached font is not rebuilt when the face changes later. The
 * getters return plain pointers whose references belong to the caches, so a release or clear can
 * end their life.
 */
#include "client/ui/text/FontManager.h"

#include "client/app/helpers/FileBuffer.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/text/EditBoxWin.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "platform/font/FontFace.h"
#include "platform/os/CodePage.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr size_t kNameSize = 256;
constexpr uint64_t kMaxFontFileBytes = 64u * 1024u * 1024u;
// Takes the place of the chosen face for font 1 while the embedded fonts are on, and for every
// font spec once a font creation has failed.
constexpr const char* kFallbackFace = "verdanab";

// The enciphered font files of the client, in ResSystem, with the plain files they are made from.
struct FontFilePair
{
    const char* m_pcPlain;
    const char* m_pcEnciphered;
};
// Both enciphered names pair with the same plain file, so one verdana.ttf placed in ResSystem is
// encoded twice.
constexpr FontFilePair kFontFiles[] = {{"verdana.ttf", "npctext.dat"}, {"verdana.ttf", "npctextbox.dat"}};

// Values follow the member order of FontSpec. The face stays null here and is set by GetFontSpec.
// Quality 3 makes GlyphAtlasFont::Create ask for monochrome glyphs, and the last value is the
// outline: entry 6 is 24 high, weight 700, monochrome, with a border of 1.
const FontSpec kFontTable[kFontCount] = {
    {14, 0, 400, 0, 1, 0, 0, 0, nullptr, 0}, {14, 0, 700, 0, 1, 0, 0, 0, nullptr, 0},
    {14, 0, 400, 0, 1, 0, 3, 0, nullptr, 0}, {15, 0, 700, 0, 1, 0, 3, 0, nullptr, 0},
    {15, 0, 400, 0, 1, 0, 3, 0, nullptr, 0}, {24, 0, 400, 0, 1, 0, 3, 0, nullptr, 0},
    {24, 0, 700, 0, 1, 0, 3, 0, nullptr, 1}, {16, 0, 700, 0, 1, 0, 3, 0, nullptr, 1},
};

const char* const kUiTextureNames[kUiTextureCount] = {
    "Common\\Common",          "Common\\FrameBox",        "Common\\Loading",        "Account\\Login",
    "Game\\MainInterface",     "Common\\LogInterface",    "Game\\SkillPwrIcon",     "Game\\MainInterface_2",
    "Game\\StatTitleIcon16",   "Game\\StatTitleIcon",     "Game\\MainInterface_temp", "Game\\Chatting",
    "Game\\popup",             "Game\\popupCursor",       "Game\\ShortCut",         "Game\\event01",
    "Account\\Account_SvList", "Account\\ServerList",     "charcreate\\LogInterface", "Game\\Maininterface_3",
    "..\\Skin\\skin",          "Game\\MainInterface_4",   "Game\\MainInterface_6",  "Game\\guildflag_Blue",
    "Game\\guildflag_Red",
};

struct FontState
{
    char m_acFaceName[kNameSize] = {};
    char m_acFontFileName[kNameSize] = {};
    bool m_bUseEmbeddedFonts = true;
    bool m_bPrivateFontFound = false;
    // Set by GetFont after a failed first try and kept from then on, so fonts created later use
    // the fallback face as well.
    bool m_bFallbackFont = false;
    // A writable copy of kFontTable, since GetFontSpec stores the face, and for font 1 also the
    // height and weight, in the entry it returns.
    FontSpec m_akTable[kFontCount];
    NiRefPtr<TableGlyphFont> m_aspFonts[kFontCount];
    // Kept in order of registration, so InitFonts can undo the newest entries by count.
    std::vector<std::string> m_kRegisteredFamilies;
    // Keyed by the name exactly as the caller wrote it; two spellings of one file make two
    // entries.
    std::map<std::string, NiRefPtr<NiSourceTexture>> m_kIcons;
    NiRefPtr<NiSourceTexture> m_aspUiTextures[kUiTextureCount];
    FontCreator m_pfnCreator = nullptr;

    FontState()
    {
        for (int32_t i = 0; i < kFontCount; ++i)
            m_akTable[i] = kFontTable[i];
    }
};

FontState& State()
{
    static FontState s_kState;
    return s_kState;
}

bool EndsWithTtf(const std::string& kName)
{
    if (kName.size() < 4)
        return false;
    // The ending is compared without regard to case. The casts to unsigned char are needed because
    // std::tolower is undefined for negative char values, which bytes above 127 can be.
    const std::string kTail = kName.substr(kName.size() - 4);
    return (kTail[0] == '.') && std::tolower(static_cast<unsigned char>(kTail[1])) == 't' &&
           std::tolower(static_cast<unsigned char>(kTail[2])) == 't' &&
           std::tolower(static_cast<unsigned char>(kTail[3])) == 'f';
}

// A joined path of a folder and a name, refused (empty) when it would not fit.
std::string JoinPath(const char* pcFolder, const char* pcName)
{
    char acPath[kMakePathSize];
    // No separator is inserted between the parts, so the folder must already end with one. Callers
    // recognise a path that was too long by the empty string.
    if (FormatBounded(acPath, sizeof(acPath), "%s%s", pcFolder != nullptr ? pcFolder : "", pcName) < 0)
        return std::string();
    return acPath;
}

// Registers font bytes with the font layer; remembers the family for the release.
bool RegisterFontBytes(std::vector<uint8_t> kBytes)
{
    std::string kFamily;
    if (!font::RegisterMemoryFont(std::move(kBytes), &kFamily))
        return false;
    // Stored after a successful registration only, so the release does not try to unregister a
    // family that was refused.
    State().m_kRegisteredFamilies.push_back(kFamily);
    return true;
}

// Reads the first line of "font.ini" into the face and the embedded switch.
bool ReadFontIni()
{
    FontState& kState = State();
    const std::string kPath = JoinPath(GetResSystemPath(), "font.ini");
    if (kPath.empty())
        return false;
    const auto kBytes = os::ReadWholeFile(kPath.c_str(), 1u << 20);
    // A missing file and an empty one are treated alike: InitFonts fails when it has no private
    // font to fall back on.
    if (!kBytes || kBytes->empty())
        return false;
    return ParseFontIniLine(kBytes->data(), kBytes->size(), kState.m_acFaceName, sizeof(kState.m_acFaceName),
                            kState.m_bUseEmbeddedFonts);
}

// The picture of a file through the current image converter as a texture with preferences
// {6, 3, 0}; null when it cannot be read.
NiRefPtr<NiSourceTexture> ReadTexture(const char* pcPath)
{
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (pkConverter == nullptr || pcPath == nullptr || *pcPath == '\0')
        return nullptr;
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(pcPath, nullptr);
    if (!spPixels)
        return nullptr;
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}
} // namespace

bool WriteFontIni(const char* pcFolder, const char* pcFace)
{
    if (pcFolder == nullptr || pcFace == nullptr || *pcFace == '\0')
        return false;
    std::string kLine(pcFace);
    // ParseFontIniLine ends the face at the first blank, so blanks inside it must be disguised:
    // "Times New Roman" is written as "Times#New#Roman". As no number follows, reading the line
    // back turns the embedded fonts off.
    std::replace(kLine.begin(), kLine.end(), ' ', '#');
    kLine += "\r\n";
    const std::string kPath = JoinPath(os::WithTrailingSeparator(pcFolder).c_str(), "font.ini");
    return !kPath.empty() && os::WriteWholeFile(kPath.c_str(), kLine.data(), kLine.size());
}

// Splits the line into a face and a number without changing the outputs until a face is found.
// "Times#New#Roman 1" gives "Times New Roman" and true; "Arial" or "Arial 0" gives the face and
// false.
bool ParseFontIniLine(const uint8_t* pucBytes, size_t uiSize, char* pcFace, size_t uiFaceSize, bool& rbUseEmbedded)
{
    if (pucBytes == nullptr || pcFace == nullptr || uiFaceSize == 0)
        return false;
    std::string kLine;
    for (size_t i = 0; i < uiSize; ++i)
    {
        const uint8_t ucByte = pucBytes[i];
        // The line ends at a line break, a zero byte or after 255 bytes, so data that is not text
        // cannot make it grow without bound.
        if (ucByte == '\n' || ucByte == '\r' || ucByte == 0 || kLine.size() >= 255)
            break;
        kLine += static_cast<char>(ucByte);
    }
    size_t i = 0;
    while (i < kLine.size() && (kLine[i] == ' ' || kLine[i] == '\t'))
        ++i;
    const size_t uiWordStart = i;
    while (i < kLine.size() && kLine[i] != ' ' && kLine[i] != '\t')
        ++i;
    std::string kWord = kLine.substr(uiWordStart, i - uiWordStart);
    if (kWord.empty())
        return false;
    // Steps by whole characters so that the second byte of a double-byte character is not tested
    // as a '#'.
    for (size_t c = 0; c < kWord.size(); c += CharLengthAt(kWord, c))
        if (kWord[c] == '#')
            kWord[c] = ' ';
    CopyStringBounded(pcFace, uiFaceSize, kWord.c_str());
    while (i < kLine.size() && (kLine[i] == ' ' || kLine[i] == '\t'))
        ++i;
    long lNumber = 0;
    bool bNumber = false;
    // The sign is skipped without effect, because the result depends only on whether the number is
    // zero: "-1" turns the embedded fonts on just as "1" does.
    if (i < kLine.size() && (kLine[i] == '-' || kLine[i] == '+'))
        ++i;
    while (i < kLine.size() && std::isdigit(static_cast<unsigned char>(kLine[i])))
    {
        // Digits are dropped once the value reaches 100000000. The largest possible result is
        // therefore 999999999, which fits a 32-bit long, and a non-zero number stays non-zero.
        if (lNumber < 100000000)
            lNumber = lNumber * 10 + (kLine[i] - '0');
        ++i;
        bNumber = true;
    }
    rbUseEmbedded = bNumber && lNumber != 0;
    return true;
}

bool InitFonts()
{
    FontState& kState = State();
    // A private font in the Skin folder.
    const char* pcSkin = GetSkinPath();
    bool bFound = false;
    for (const std::string& kName : os::ListDirectory(pcSkin))
    {
        if (kName.size() <= 3 || !EndsWithTtf(kName) || os::DirectoryExists(JoinPath(pcSkin, kName.c_str()).c_str()))
            continue;
        // The name without its ending becomes the face, so "Gothic.ttf" asks for the face
        // "Gothic". The first matching file in the directory listing is taken and the search
        // stops.
        CopyStringBounded(kState.m_acFaceName, sizeof(kState.m_acFaceName), kName.substr(0, kName.size() - 4).c_str());
        bFound = true;
        break;
    }
    FormatBounded(kState.m_acFontFileName, sizeof(kState.m_acFontFileName), "%s.ttf", kState.m_acFaceName);
    // Marks how many families were registered before the private font, so that a rejected one can
    // be taken back below.
    size_t uiSkinFonts = kState.m_kRegisteredFamilies.size();
    if (bFound)
    {
        const std::string kPath = JoinPath(pcSkin, kState.m_acFontFileName);
        if (!kPath.empty())
            if (auto kBytes = os::ReadWholeFile(kPath.c_str(), kMaxFontFileBytes))
                RegisterFontBytes(std::move(*kBytes));
        // What decides is whether the font layer knows a family for the file's name; registered
        // bytes whose family does not match are not enough.
        if (font::FamilyExistsWithPrefix(kState.m_acFaceName))
        {
            kState.m_bPrivateFontFound = true;
            // Also skips the deciphering at the end, so the private font is used without the
            // client's own.
            kState.m_bUseEmbeddedFonts = false;
        }
    }
    if (!kState.m_bPrivateFontFound)
    {
        // Removes what the rejected private font registered, newest first, before font.ini
        // supplies the face instead.
        while (kState.m_kRegisteredFamilies.size() > uiSkinFonts)
        {
            font::UnregisterMemoryFont(kState.m_kRegisteredFamilies.back().c_str());
            kState.m_kRegisteredFamilies.pop_back();
        }
        if (!ReadFontIni())
            return false;
    }

    // Plain font files dropped into ResSystem become enciphered files; the plain file is left
    // where the user put it.
    KeyedXorTransform kTransform(kFontFileKey);
    for (const FontFilePair& kPair : kFontFiles)
    {
        const std::string kPlain = JoinPath(GetResSystemPath(), kPair.m_pcPlain);
        const std::string kEnciphered = JoinPath(GetResSystemPath(), kPair.m_pcEnciphered);
        FileBuffer kSource;
        // Encoding comes before the deciphering below, so a newly placed plain file already takes
        // effect in this start. While it stays there, the enciphered files are written again at
        // each start that gets this far.
        if (!kPlain.empty() && !kEnciphered.empty() && os::FileExists(kPlain.c_str()) && kSource.ReadFile(kPlain.c_str()))
            EncodeToFile(kSource, kEnciphered.c_str(), kTransform);
    }

    // The client's own fonts, deciphered in memory only.
    if (kState.m_bUseEmbeddedFonts)
    {
        for (const FontFilePair& kPair : kFontFiles)
        {
            const std::string kEnciphered = JoinPath(GetResSystemPath(), kPair.m_pcEnciphered);
            FileBuffer kPlain;
            // An enciphered file that is missing, unreadable or empty is passed over, and start-up
            // still succeeds.
            if (kEnciphered.empty() || !DecodeFromFile(kPlain, kEnciphered.c_str(), kTransform) || kPlain.IsEmpty())
                continue;
            RegisterFontBytes(std::vector<uint8_t>(kPlain.data.get(), kPlain.data.get() + kPlain.size));
        }
    }
    return true;
}

void ReleaseFonts()
{
    FontState& kState = State();
    // The cached fonts go before the families they may be drawn from. Anyone holding a counted
    // reference keeps that font alive beyond this point.
    for (auto& spFont : kState.m_aspFonts)
        spFont = nullptr;
    for (const std::string& kFamily : kState.m_kRegisteredFamilies)
        font::UnregisterMemoryFont(kFamily.c_str());
    kState.m_kRegisteredFamilies.clear();
}

const FontSpec* GetFontSpec(int32_t iIndex)
{
    if (iIndex < 0 || iIndex >= kFontCount)
        return nullptr;
    FontState& kState = State();
    FontSpec& kSpec = kState.m_akTable[iIndex];
    // The face points into the shared name buffer instead of copying it, so a spec kept by a
    // caller follows later changes of the name.
    kSpec.face = kState.m_acFaceName;
    // Font 1 gives up its table weight of 700 for 400 here, because a different face is named for
    // it. The change stays in the table entry.
    if (kState.m_bUseEmbeddedFonts && iIndex == 1)
    {
        kSpec.face = kFallbackFace;
        kSpec.height = 14;
        kSpec.weight = 400;
    }
    if (kState.m_bFallbackFont)
        kSpec.face = kFallbackFace;
    return &kSpec;
}

GlyphAtlasFont* GetFont(int32_t iIndex)
{
    if (iIndex < 0 || iIndex >= kFontCount)
        return nullptr;
    FontState& kState = State();
    if (kState.m_aspFonts[iIndex])
        return kState.m_aspFonts[iIndex].get();
    const FontCreator pfnCreate = kState.m_pfnCreator != nullptr ? kState.m_pfnCreator : &CreateFontFromSpec;
    // The spec is fetched inside the loop so that the second try sees the fallback flag set by the
    // first. If both fail, nothing is cached and the next call tries again.
    for (int iTry = 0; iTry < 2; ++iTry)
    {
        const FontSpec* pkSpec = GetFontSpec(iIndex);
        if (NiRefPtr<TableGlyphFont> spFont = pfnCreate(*pkSpec))
        {
            kState.m_aspFonts[iIndex] = spFont;
            return spFont.get();
        }
        if (iTry == 0)
            kState.m_bFallbackFont = true;
    }
    return nullptr;
}

NiRefPtr<TableGlyphFont> CreateFontFromSpec(const FontSpec& kSpec)
{
    NiRefPtr<TableGlyphFont> spFont(new TableGlyphFont());
    if (!spFont->Create(kSpec.face, kSpec.height, kSpec.width, kSpec.weight, kSpec.italic, kSpec.charSet,
                        kSpec.outPrecision, kSpec.quality, kSpec.pitchAndFamily, kSpec.border, kFontTextureSize,
                        kFontTextureLimit))
        return nullptr;
    spFont->m_iNominalHeight = kSpec.height;
    return spFont;
}

void SetFontCreator(FontCreator pfnCreator)
{
    State().m_pfnCreator = pfnCreator;
}

const char* GetFontFaceName()
{
    return State().m_acFaceName;
}
bool GetUseEmbeddedFonts()
{
    return State().m_bUseEmbeddedFonts;
}
bool GetPrivateFontFound()
{
    return State().m_bPrivateFontFound;
}
bool GetFallbackFont()
{
    return State().m_bFallbackFont;
}

NiSourceTexture* LoadIconTexture(const char* pcName)
{
    if (pcName == nullptr || *pcName == '\0')
        return nullptr;
    FontState& kState = State();
    const auto kFound = kState.m_kIcons.find(pcName);
    if (kFound != kState.m_kIcons.end())
        return kFound->second.get();
    // The name comes from data: MakePath keeps the result inside ResMenu and refuses long joins.
    char acFile[kMakePathSize];
    if (FormatBounded(acFile, sizeof(acFile), "Icon\\%s.dds", pcName) < 0)
        return nullptr;
    const char* pcPath = MakePath(GetResMenuPath(), acFile);
    if (pcPath == nullptr || *pcPath == '\0')
        return nullptr;
    // Copied into a string of its own, so reading the texture does not depend on how long the
    // buffer behind the returned pointer stays unchanged.
    const std::string kPath = pcPath;
    NiRefPtr<NiSourceTexture> spTexture = ReadTexture(kPath.c_str());
    if (!spTexture)
        return nullptr;
    kState.m_kIcons[pcName] = spTexture;
    return spTexture.get();
}

void ClearIconCache()
{
    State().m_kIcons.clear();
}

const char* GetUiTextureName(int32_t iIndex)
{
    return (iIndex >= 0 && iIndex < kUiTextureCount) ? kUiTextureNames[iIndex] : nullptr;
}

NiSourceTexture* GetUiTexture(int32_t iIndex)
{
    if (iIndex < 0 || iIndex >= kUiTextureCount)
        return nullptr;
    FontState& kState = State();
    if (kState.m_aspUiTextures[iIndex])
        return kState.m_aspUiTextures[iIndex].get();
    // Fixed names (one reaches the Skin folder beside ResMenu); a join that does not fit is refused.
    char acPath[kMakePathSize];
    if (FormatBounded(acPath, sizeof(acPath), "%s%s.tga", GetResMenuPath(), kUiTextureNames[iIndex]) < 0)
        return nullptr;
    // The renderer keeps the sheet's only copy: its pixels go once uploaded. The sheet keeps its
    // file's name, so that what reads its pixels later (a hit mask, a dragged icon's picture)
    // reads the file again for that moment.
    const bool bRelease = NiSourceTexture::GetReleaseAfterUpload();
    // The switch belongs to the class and affects other textures too, so its former value is put
    // back as soon as this sheet has been read.
    NiSourceTexture::SetReleaseAfterUpload(true);
    NiRefPtr<NiSourceTexture> spSheet = ReadTexture(acPath);
    NiSourceTexture::SetReleaseAfterUpload(bRelease);
    if (spSheet)
        spSheet->SetFileName(acPath);
    // A failed read stores null, which equals an empty slot, so the next call tries the file
    // again.
    kState.m_aspUiTextures[iIndex] = spSheet;
    return kState.m_aspUiTextures[iIndex].get();
}

void ReleaseUiTexture(int32_t iIndex)
{
    if (iIndex >= 0 && iIndex < kUiTextureCount)
        State().m_aspUiTextures[iIndex] = nullptr;
}

void ReleaseUiTextures()
{
    for (auto& spTexture : State().m_aspUiTextures)
        spTexture = nullptr;
}

void InstallFontManagerHooks()
{
    SetFontCreator(&CreateFontFromSpec);
    SetEditFontSource(&GetFont);
}

void ResetFontManagerForTest()
{
    // The families must be unregistered while their names are still known; replacing the state
    // first would lose the list.
    ReleaseFonts();
    State() = FontState();
}

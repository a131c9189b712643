// The font service: the typeface from the Skin folder or "font.ini", the enciphered font files
// deciphered in memory (nothing written or deleted), the font table and cache, and the icon and
// interface texture caches with their paths.
#include "client/app/application/AppInterfaceOwner.h"
#include "client/ui/window/UiToolkit.h"
#include "client/app/helpers/FileBuffer.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/tests/UiTestSupport.h"
#include "platform/font/FontFace.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> NanumBytes()
{
    const std::string kFile = font::FindSystemFontFile("NanumGothic");
    auto kBytes = os::ReadWholeFile(os::ToGamePath(kFile).c_str(), 64u << 20);
    return kBytes ? *kBytes : std::vector<uint8_t>();
}

// An uncompressed 32-bit TGA of w x h in one colour.
std::vector<uint8_t> Tga(uint16_t usW, uint16_t usH)
{
    std::vector<uint8_t> kBytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(usW), uint8_t(usW >> 8),
                                   uint8_t(usH), uint8_t(usH >> 8), 32, 0x28};
    for (uint32_t i = 0; i < uint32_t(usW) * usH; ++i)
        kBytes.insert(kBytes.end(), {10, 20, 30, 255});
    return kBytes;
}

// An uncompressed 32-bit DDS of w x h.
std::vector<uint8_t> Dds(uint32_t uiW, uint32_t uiH)
{
    std::vector<uint8_t> kBytes = {'D', 'D', 'S', ' '};
    auto kU32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            kBytes.push_back(uint8_t(v >> (8 * i)));
    };
    kU32(124);
    kU32(0x1007);
    kU32(uiH);
    kU32(uiW);
    kU32(uiW * 4);
    kU32(0);
    kU32(0);
    for (int i = 0; i < 11; ++i)
        kU32(0);
    kU32(32);
    kU32(0x41);
    kU32(0);
    kU32(32);
    kU32(0x00FF0000);
    kU32(0x0000FF00);
    kU32(0x000000FF);
    kU32(0xFF000000);
    kU32(0x1000);
    for (int i = 0; i < 4; ++i)
        kU32(0);
    for (uint32_t i = 0; i < uiW * uiH; ++i)
        kU32(0xFF102030);
    return kBytes;
}

class FontManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetFontManagerForTest();
        m_kFolder = os::CreateTempDirectory("fontmgr");
        ASSERT_FALSE(m_kFolder.empty());
        for (const char* pcSub : {"bin\\ResSystem", "bin\\Skin", "bin\\ResMenu\\Icon", "bin\\ResMenu\\Game"})
            os::CreateDirectories((m_kFolder + pcSub).c_str());
        os::SetModuleFileNameOverride(m_kFolder + "bin\\Marova");
        ResetResourcePathsForTest();
        m_upConverter = std::make_unique<ImageConverterScope>();
    }
    void TearDown() override
    {
        m_upConverter.reset();
        ResetFontManagerForTest();
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        os::RemoveDirectoryTree(m_kFolder.c_str());
    }
    void Write(const std::string& kRelative, const std::vector<uint8_t>& kBytes)
    {
        ASSERT_TRUE(os::WriteWholeFile((m_kFolder + "bin\\" + kRelative).c_str(), kBytes.data(), kBytes.size()));
    }
    void Write(const std::string& kRelative, const std::string& kText)
    {
        Write(kRelative, std::vector<uint8_t>(kText.begin(), kText.end()));
    }
    bool Exists(const std::string& kRelative) { return os::FileExists((m_kFolder + "bin\\" + kRelative).c_str()); }

    std::string m_kFolder;
    std::unique_ptr<ImageConverterScope> m_upConverter;
};
} // namespace

TEST_F(FontManagerTest, WithoutAPrivateFontOrFontIniStartUpFails)
{
    EXPECT_FALSE(InitFonts());
    Write("ResSystem\\font.ini", std::string(""));
    EXPECT_FALSE(InitFonts());
}

TEST_F(FontManagerTest, FontIniNamesTheFaceAndTheEmbeddedSwitch)
{
    Write("ResSystem\\font.ini", std::string("Nanum#Gothic 1\r\nignored line"));
    ASSERT_TRUE(InitFonts());
    EXPECT_STREQ(GetFontFaceName(), "Nanum Gothic");
    EXPECT_TRUE(GetUseEmbeddedFonts());
    EXPECT_FALSE(GetPrivateFontFound());

    ResetFontManagerForTest();
    Write("ResSystem\\font.ini", std::string("NanumGothic"));
    ASSERT_TRUE(InitFonts());
    EXPECT_STREQ(GetFontFaceName(), "NanumGothic");
    EXPECT_FALSE(GetUseEmbeddedFonts());
    // Double-byte characters keep their second byte even when it looks like "#".
    ResetFontManagerForTest();
    Write("ResSystem\\font.ini", std::string("\xB0#a#b 0"));
    ASSERT_TRUE(InitFonts());
    EXPECT_STREQ(GetFontFaceName(), "\xB0#a b");
}

TEST_F(FontManagerTest, APrivateFontInTheSkinFolderIsUsedWhenItsFamilyIsListed)
{
    const std::vector<uint8_t> kFont = NanumBytes();
    ASSERT_FALSE(kFont.empty());
    Write("Skin\\NanumGothic.TTF", kFont);
    ASSERT_TRUE(InitFonts());
    EXPECT_STREQ(GetFontFaceName(), "NanumGothic");
    EXPECT_TRUE(GetPrivateFontFound());
    EXPECT_FALSE(GetUseEmbeddedFonts());
}

TEST_F(FontManagerTest, EncipheredFontsAreDecipheredInMemoryAndNoFileIsDeleted)
{
    const std::vector<uint8_t> kFont = NanumBytes();
    ASSERT_FALSE(kFont.empty());
    Write("ResSystem\\verdana.ttf", kFont);
    Write("ResSystem\\font.ini", std::string("NanumGothic 1"));
    ASSERT_TRUE(InitFonts());
    // The plain file became the enciphered files and stays where the user put it.
    EXPECT_TRUE(Exists("ResSystem\\verdana.ttf"));
    ASSERT_TRUE(Exists("ResSystem\\npctext.dat"));
    EXPECT_TRUE(Exists("ResSystem\\npctextbox.dat"));
    FileBuffer kPlain;
    KeyedXorTransform kTransform(kFontFileKey);
    ASSERT_TRUE(DecodeFromFile(kPlain, (m_kFolder + "bin\\ResSystem\\npctext.dat").c_str(), kTransform));
    EXPECT_EQ(kPlain.size, kFont.size());
    // No plain copy was written.
    EXPECT_FALSE(Exists("ResSystem\\npcdlg.dat"));
    EXPECT_FALSE(Exists("ResSystem\\npcdlgbox.dat"));
    EXPECT_EQ(std::string(kFontFileKey).size(), 20u);

    // Font 1 is the fallback face at 14 pixels and weight 400 while the embedded fonts are used.
    const FontSpec* pkSpec = GetFontSpec(1);
    ASSERT_NE(pkSpec, nullptr);
    EXPECT_STREQ(pkSpec->face, "verdanab");
    EXPECT_EQ(pkSpec->height, 14);
    EXPECT_EQ(pkSpec->weight, 400);
    EXPECT_STREQ(GetFontSpec(0)->face, "NanumGothic");

    ReleaseFonts();
    EXPECT_TRUE(Exists("ResSystem\\npctext.dat"));
    EXPECT_TRUE(Exists("ResSystem\\verdana.ttf"));
}

TEST_F(FontManagerTest, FontsFollowTheTableAndAreCached)
{
    Write("ResSystem\\font.ini", std::string("NanumGothic"));
    ASSERT_TRUE(InitFonts());
    const int32_t aiHeights[kFontCount] = {14, 14, 14, 15, 15, 24, 24, 16};
    const int32_t aiBorders[kFontCount] = {0, 0, 0, 0, 0, 0, 1, 1};
    for (int32_t i = 0; i < kFontCount; ++i)
    {
        GlyphAtlasFont* pkFont = GetFont(i);
        ASSERT_NE(pkFont, nullptr) << i;
        EXPECT_EQ(GetFont(i), pkFont);
        EXPECT_EQ(static_cast<TableGlyphFont*>(pkFont)->m_iNominalHeight, aiHeights[i]);
        EXPECT_EQ(pkFont->GetTextHeight(), aiHeights[i]);
        EXPECT_EQ(pkFont->GetOutlineWidth(), aiBorders[i]);
        EXPECT_EQ(pkFont->GetTextureLimit(), kFontTextureLimit);
        EXPECT_EQ(pkFont->GetTextureSize(), kFontTextureSize);
    }
    EXPECT_EQ(GetFontSpec(1)->weight, 700);
    EXPECT_EQ(GetFont(8), nullptr);
    EXPECT_EQ(GetFont(-1), nullptr);
    EXPECT_EQ(GetFontSpec(8), nullptr);
    EXPECT_FALSE(GetFallbackFont());
}

namespace
{
// A font creator that refuses the first n requests and records the faces it was asked for; the
// others go to the program's creator.
struct RefusingCreator
{
    static inline int s_iRefusals = 0;
    static inline std::vector<std::string> s_kFaces;
    static NiRefPtr<TableGlyphFont> Create(const FontSpec& kSpec)
    {
        s_kFaces.emplace_back(kSpec.face != nullptr ? kSpec.face : "");
        if (s_iRefusals > 0)
        {
            --s_iRefusals;
            return nullptr;
        }
        return CreateFontFromSpec(kSpec);
    }
};
}  // namespace

// A font that cannot be made is tried once more with "verdanab", which from then on every font
// uses; when that fails too the caller gets null and nothing is cached (the next request tries
// again, with the fallback face).
TEST_F(FontManagerTest, AFailedFontIsRetriedOnceWithTheFallbackFace)
{
    Write("ResSystem\\font.ini", std::string("NanumGothic"));
    ASSERT_TRUE(InitFonts());
    SetFontCreator(&RefusingCreator::Create);
    RefusingCreator::s_kFaces.clear();

    RefusingCreator::s_iRefusals = 1;
    GlyphAtlasFont* pkFont = GetFont(0);
    ASSERT_NE(pkFont, nullptr) << "the retry made it";
    EXPECT_EQ(RefusingCreator::s_kFaces, (std::vector<std::string>{"NanumGothic", "verdanab"}));
    EXPECT_TRUE(GetFallbackFont());
    EXPECT_EQ(static_cast<TableGlyphFont*>(pkFont)->m_iNominalHeight, 14);
    EXPECT_EQ(GetFont(0), pkFont) << "cached";
    RefusingCreator::s_kFaces.clear();
    ASSERT_NE(GetFont(3), nullptr);
    EXPECT_EQ(RefusingCreator::s_kFaces, std::vector<std::string>{"verdanab"}) << "later fonts use the fallback";

    RefusingCreator::s_kFaces.clear();
    RefusingCreator::s_iRefusals = 2;
    EXPECT_EQ(GetFont(5), nullptr) << "the retry failed too";
    EXPECT_EQ(RefusingCreator::s_kFaces.size(), 2u) << "one retry, no more";
    EXPECT_NE(GetFont(5), nullptr) << "nothing cached: the next request makes it";
    SetFontCreator(nullptr);
}

// The program's installation makes fonts through the real creator (no stub): a font of the face
// the start-up chose comes out whole.
TEST_F(FontManagerTest, TheInstalledCreatorMakesRealFonts)
{
    SetFontCreator(&RefusingCreator::Create);
    RefusingCreator::s_iRefusals = 8;
    InstallFontManagerHooks();
    struct Uninstall
    {
        ~Uninstall() { SetEditFontSource(nullptr); }
    } kUninstall;
    Write("ResSystem\\font.ini", std::string("NanumGothic"));
    ASSERT_TRUE(InitFonts());
    GlyphAtlasFont* pkFont = GetFont(2);
    ASSERT_NE(pkFont, nullptr);
    EXPECT_FALSE(GetFallbackFont());
    EXPECT_EQ(pkFont->GetTextHeight(), 14);
    RefusingCreator::s_iRefusals = 0;
}

TEST_F(FontManagerTest, InterfaceTexturesAndIconsLoadOnDemandInsideTheirFolders)
{
    EXPECT_EQ(GetUiTexture(25), nullptr);
    EXPECT_EQ(GetUiTexture(-1), nullptr);
    EXPECT_EQ(GetUiTexture(4), nullptr);  // missing file
    Write("ResMenu\\Game\\MainInterface.tga", Tga(4, 2));
    NiSourceTexture* pkMain = GetUiTexture(4);
    ASSERT_NE(pkMain, nullptr);
    EXPECT_EQ(pkMain->GetWidth(), 4u);
    EXPECT_EQ(GetUiTexture(4), pkMain);
    // Slot 20 reaches the Skin folder beside ResMenu.
    Write("Skin\\skin.tga", Tga(2, 2));
    EXPECT_NE(GetUiTexture(20), nullptr);
    ReleaseUiTexture(4);
    ReleaseUiTexture(30);
    EXPECT_NE(GetUiTexture(4), nullptr);  // loaded again
    ReleaseUiTextures();
    EXPECT_STREQ(GetUiTextureName(16), "Account\\Account_SvList");

    // Two requests for a missing icon both try to read it: the second finds the new file.
    EXPECT_EQ(LoadIconTexture("Sword"), nullptr);
    Write("ResMenu\\Icon\\Sword.dds", Dds(8, 4));
    NiSourceTexture* pkSword = LoadIconTexture("Sword");
    ASSERT_NE(pkSword, nullptr);
    EXPECT_EQ(pkSword->GetWidth(), 8u);
    EXPECT_EQ(LoadIconTexture("Sword"), pkSword);
    // Names from data stay inside ResMenu and long names are refused.
    Write("ResMenu\\secret.dds", Dds(1, 1));
    EXPECT_EQ(LoadIconTexture("..\\secret"), nullptr);
    EXPECT_EQ(LoadIconTexture(std::string(600, 'a').c_str()), nullptr);
    EXPECT_EQ(LoadIconTexture(nullptr), nullptr);
    ClearIconCache();
}

TEST_F(FontManagerTest, TheApplicationStepsRunTheFontService)
{
    InstallFontManagerHooks();
    InstallApplicationUiHooks();
    struct Uninstall
    {
        ~Uninstall()
        {
            SetAppInterfaceOwner(nullptr);
            SetEditFontSource(nullptr);
        }
    } kUninstall;
    AppInterfaceOwner& rkInterface = GetAppInterfaceOwner();
    EXPECT_FALSE(rkInterface.InitFonts());  // no private font and no "font.ini"
    Write("ResSystem\\font.ini", std::string("NanumGothic"));
    EXPECT_TRUE(rkInterface.InitFonts());
    ASSERT_NE(GetFont(0), nullptr);
    os::CreateDirectories((m_kFolder + "bin\\ResMenu\\Common").c_str());
    Write("ResMenu\\Common\\Common.tga", Tga(2, 2));
    ASSERT_NE(GetUiTexture(0), nullptr);
    rkInterface.ReleaseUiTextures();
    rkInterface.ReleaseFonts();
}

TEST(FontIniTest, AWrittenSettingsFileReadsBackItsFace)
{
    const std::string kFolder = os::CreateTempDirectory("fontini");
    ASSERT_FALSE(kFolder.empty());
    ASSERT_TRUE(WriteFontIni(kFolder.c_str(), "Nanum Gothic"));
    const auto kBytes = os::ReadWholeFile((kFolder + "/font.ini").c_str(), 1024);
    ASSERT_TRUE(kBytes);
    char acFace[64] = {};
    bool bEmbedded = true;
    ASSERT_TRUE(ParseFontIniLine(kBytes->data(), kBytes->size(), acFace, sizeof(acFace), bEmbedded));
    EXPECT_STREQ(acFace, "Nanum Gothic");
    EXPECT_FALSE(bEmbedded);
    EXPECT_FALSE(WriteFontIni(kFolder.c_str(), ""));
    os::RemoveDirectoryTree(kFolder.c_str());
}

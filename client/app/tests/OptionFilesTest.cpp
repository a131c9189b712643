/*
 * Checks how option records move between memory and their files, and how window positions, gamma
 * and option switches behave. The byte builders lay out expected files field by field, apart from
 * the code under test, so a moved or resized field shows up as a byte difference. The fixture
 * gives each test a fresh folder, reset option state and its own service callbacks. A typical test
 * writes a file, loads it, looks at the shared in-memory options, then saves and compares the
 * bytes read back. Because those options are global, a test that must prove a value came from disk
 * resets or changes them between save and load.
 */
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/options/WindowPositionList.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// create_directory returns false when the folder already exists, so a clash of random numbers
// leads to another try instead of two runs sharing a folder. Other failures throw and end the
// loop.
fs::path MakeOptionTestFolder()
{
    std::random_device kRandom;
    for (;;)
    {
        const fs::path kPath = fs::temp_directory_path() / ("marova_options_" + std::to_string(kRandom()));
        if (fs::create_directory(kPath))
            return kPath;
    }
}

// Little-endian byte builder for expected file contents.
class OptionBytes
{
public:
    // The appending methods return the builder itself, so a record reads as one chain whose order
    // is the byte order in the file.
    OptionBytes& U8(uint8_t uc)
    {
        m_kBytes.push_back(uc);
        return *this;
    }
    OptionBytes& U16(uint16_t us) { return Little(us, 2); }
    OptionBytes& U32(uint32_t ui) { return Little(ui, 4); }
    OptionBytes& F32(float f)
    {
        // The float's bits are copied unchanged, so NaN and infinity reach the file exactly as the
        // range tests need them.
        uint32_t ui;
        std::memcpy(&ui, &f, 4);
        return Little(ui, 4);
    }
    // A stamp takes six bytes: a two-byte first part, then three single bytes and one extra that
    // is zero unless given.
    OptionBytes& Stamp(uint16_t usFirst, uint8_t uc2, uint8_t uc3, uint8_t uc4, uint8_t ucExtra = 0)
    {
        return U16(usFirst).U8(uc2).U8(uc3).U8(uc4).U8(ucExtra);
    }
    // Short text is padded with zeros to uiWidth. Text of that width or longer is cut there and
    // gets no terminating zero.
    OptionBytes& Text(const char* pc, size_t uiWidth)
    {
        for (size_t i = 0; i < uiWidth; ++i)
            m_kBytes.push_back(i < std::strlen(pc) ? static_cast<uint8_t>(pc[i]) : 0);
        return *this;
    }
    // kMore must not be this builder's own Get() result, because a vector cannot insert a range
    // taken from itself.
    OptionBytes& Append(const std::vector<uint8_t>& kMore)
    {
        m_kBytes.insert(m_kBytes.end(), kMore.begin(), kMore.end());
        return *this;
    }
    // The reference lives as long as the builder. When the builder is a temporary, the bytes must
    // be copied or compared within the same statement, as the functions below do by returning a
    // vector by value.
    const std::vector<uint8_t>& Get() const { return m_kBytes; }

private:
    // Shifting puts the low byte first whatever the host's byte order: 2006 is 0x07D6 and becomes
    // D6 07.
    OptionBytes& Little(uint32_t ui, int iBytes)
    {
        for (int i = 0; i < iBytes; ++i)
            m_kBytes.push_back(static_cast<uint8_t>(ui >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> m_kBytes;
};

// The Option.mco bytes of given values (the table's layout).
std::vector<uint8_t> GameOptionBytes(float fGamma, float fView, float fView2, float fChar1, float fChar2, float fDetail,
                                     uint32_t uiShadow, uint8_t ucOutline, uint32_t uiMode, uint32_t uiWidth,
                                     uint32_t uiHeight, uint8_t ucFull, uint32_t uiAa, uint8_t ucGlow, uint8_t ucShake,
                                     uint8_t ucAura, uint8_t ucStampSecond = 3)
{
    // The layout is packed, without alignment gaps: 6 stamp bytes, 24 for the six floats, then 26
    // for the rest, 56 in all. The width starts at offset 39. The byte between ucGlow and ucShake
    // is written as a fixed zero.
    return OptionBytes()
        .Stamp(5, ucStampSecond, 24, 0)
        .F32(fGamma).F32(fView).F32(fView2).F32(fChar1).F32(fChar2).F32(fDetail)
        .U32(uiShadow).U8(ucOutline).U32(uiMode).U32(uiWidth).U32(uiHeight).U8(ucFull).U32(uiAa)
        .U8(ucGlow).U8(0).U8(ucShake).U8(ucAura)
        .Get();
}

// The record has 24 bytes: the stamp, two zero bytes, and four volumes of four bytes starting at
// offset 8. Changing ucStampThird yields a well-formed file with a foreign stamp.
std::vector<uint8_t> SoundOptionBytes(uint32_t uiMaster, uint32_t uiMusic, uint32_t uiEffect, uint32_t uiEnv,
                                      uint8_t ucStampThird = 20)
{
    return OptionBytes().Stamp(6, 3, ucStampThird, 0).U16(0).U32(uiMaster).U32(uiMusic).U32(uiEffect).U32(uiEnv).Get();
}

// One record is 93 bytes: 64 for the name, one flag byte, two windows of 12 bytes each and 4 for
// the tip bits. The first window's left fraction and width vary; the other window values are the
// defaults. The default tip word has every bit set except bit 0.
std::vector<uint8_t> CharacterRecordBytes(const char* pcName, float fLeft1, uint16_t usWidth1, uint32_t uiTips = 0xFFFFFFFE)
{
    return OptionBytes()
        .Text(pcName, 64)
        .U8(1)
        .F32(fLeft1).F32(0.125f).U16(usWidth1).U16(20)
        .F32(0.126f).F32(0.1536f).U16(200).U16(20)
        .U32(uiTips)
        .Get();
}

// A window that merely stores its position, so a test can read where a restore moved it. The name
// pointer is not owned and must outlive the object; the tests pass string literals or null.
class TestWindow : public PositionedWindow
{
public:
    TestWindow(const char* pcName, int iLeft, int iTop) : m_pcName(pcName), m_iLeft(iLeft), m_iTop(iTop) {}
    const char* GetWindowName() const override { return m_pcName; }
    int GetLeft() const override { return m_iLeft; }
    int GetTop() const override { return m_iTop; }
    void MoveTo(int iLeft, int iTop) override
    {
        m_iLeft = iLeft;
        m_iTop = iTop;
    }
    const char* m_pcName;
    int m_iLeft;
    int m_iTop;
};
}

// The program "Marova" sits in a fresh folder with its ResSystem folder; the own character's
// name and the screen size come from the test.
class OptionFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kRoot = MakeOptionTestFolder();
        m_kResSystem = m_kRoot / "ResSystem";
        // WriteFile opens its stream inside this folder, and a stream does not create missing
        // folders.
        fs::create_directory(m_kResSystem);
        os::SetModuleFileNameOverride(os::ToGamePath((m_kRoot / "Marova").string()));
        ResetResourcePathsForTest();
        ResetOptionStateForTest();
        GetOptionServices() = OptionServices();
        // The callback reads m_kOwnName at each call, so a test switches character by assigning to
        // it. The returned pointer stays valid until that string changes.
        GetOptionServices().getOwnCharacterName = [this] { return m_kOwnName.c_str(); };
        GetOptionServices().getScreenSize = [this](int* piW, int* piH) {
            *piW = m_iScreenWidth;
            *piH = m_iScreenHeight;
        };
    }

    void TearDown() override
    {
        // The callbacks go first: they hold the fixture, and some tests install ones that capture
        // locals already gone when the test body has returned. The resets below must not be able
        // to reach them.
        GetOptionServices() = OptionServices();
        ResetOptionStateForTest();
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        // With an error code, remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    void WriteFile(const char* pcName, const std::vector<uint8_t>& kBytes)
    {
        // The stream is closed when the function returns, so the bytes are on file before the test
        // calls a load. Truncation keeps a shorter file from retaining the tail of a longer one.
        std::ofstream kOut(m_kResSystem / pcName, std::ios::binary | std::ios::trunc);
        kOut.write(reinterpret_cast<const char*>(kBytes.data()), static_cast<std::streamsize>(kBytes.size()));
    }

    // A missing file reads as an empty vector, so a comparison with expected bytes fails plainly.
    std::vector<uint8_t> ReadFile(const char* pcName)
    {
        std::ifstream kIn(m_kResSystem / pcName, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(kIn)), std::istreambuf_iterator<char>());
    }

    // n records named "Char<i>" with distinct first-window widths (20 * (i + 1) % 4000 + 20).
    std::vector<uint8_t> ManyRecords(int iCount)
    {
        // The width depends on i modulo 100: Char0 gets 20, Char50 gets 1020, Char99 gets 2000 and
        // Char100 gets 20 again.
        OptionBytes kBytes;
        for (int i = 0; i < iCount; ++i)
            kBytes.Append(CharacterRecordBytes(("Char" + std::to_string(i)).c_str(), 0.25f,
                                               static_cast<uint16_t>(20 + 20 * (i % 100))));
        return kBytes.Get();
    }

    // A full 64-character name has no terminating zero, so the length search is bounded. The
    // record must lie inside the file; callers assert the file size first.
    static std::string RecordName(const std::vector<uint8_t>& kFile, size_t uiIndex)
    {
        const char* pc = reinterpret_cast<const char*>(kFile.data() + uiIndex * 93);
        return std::string(pc, strnlen(pc, 64));
    }

    fs::path m_kRoot;
    fs::path m_kResSystem;
    std::string m_kOwnName = "Hero";
    int m_iScreenWidth = 1024;
    int m_iScreenHeight = 768;
};

// Pins the default values and the byte layout together, since changing either would alter what
// existing files mean. The system and key map records are converted directly in memory, without a
// file.
TEST_F(OptionFilesTest, DefaultRecordsHaveTheTablesLayouts)
{
    SaveOptionFiles();
    EXPECT_EQ(ReadFile("Option.mco"),
              GameOptionBytes(1.0f, 5000.0f, 5000.0f, 200.0f, 500.0f, 1.0f, 0, 1, 0, 1024, 768, 1, 0, 0, 1, 1));
    EXPECT_EQ(ReadFile("OptionSound.mco"), SoundOptionBytes(50, 50, 50, 50));

    uint8_t aucSystem[kSystemOptionsBytes];
    SystemOptions kSystem;
    ResetSystemOptions(&kSystem);
    SystemOptionsToBytes(kSystem, aucSystem);
    const std::vector<uint8_t> kExpectedSystem = OptionBytes()
        .Stamp(2006, 11, 24, 0)
        .U8(1).U8(1).U8(1).U8(1).U8(0).U8(1).U8(0).U8(1).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0)
        .U32(static_cast<uint32_t>(-261)).U32(8).U32(16).U32(32).U32(4096).U32(260)
        .U8(1).U8(1).U8(1)
        .Get();
    EXPECT_EQ(std::vector<uint8_t>(aucSystem, aucSystem + sizeof(aucSystem)), kExpectedSystem);
    SystemOptions kBack;
    // 9 differs from the default 0, so reading 0 afterwards proves that the conversion overwrote
    // the field.
    kBack.ucItName = 9;
    SystemOptionsFromBytes(aucSystem, &kBack);
    EXPECT_EQ(kBack.ucItName, 0);
    EXPECT_EQ(kBack.aiInterfaceState[0], -261);

    uint8_t aucKeys[kKeyMapRecordBytes];
    KeyMapRecord kKeys;
    // A nonzero entry before the reset shows that the reset clears old entries, as the expected
    // bytes after the header are all zero.
    kKeys.ausEntries[3] = 77;
    ResetKeyMapRecord(&kKeys);
    KeyMapRecordToBytes(kKeys, aucKeys);
    std::vector<uint8_t> kExpectedKeys = OptionBytes().Stamp(2008, 3, 17, 0).U32(116).Get();
    // Ten bytes of stamp and count are followed by 232 zero bytes, which makes 242.
    kExpectedKeys.resize(242, 0);
    EXPECT_EQ(std::vector<uint8_t>(aucKeys, aucKeys + sizeof(aucKeys)), kExpectedKeys);

    CharacterOptionRecord kRecord;
    ResetCharacterOptionRecord(&kRecord);
    uint8_t aucRecord[kCharacterOptionRecordBytes];
    CharacterOptionRecordToBytes(kRecord, aucRecord);
    EXPECT_EQ(std::vector<uint8_t>(aucRecord, aucRecord + 93), CharacterRecordBytes("Hero", 0.126f, 200));

    // The reset makes every tip pending but keeps bit 0 (tips switched off) as it was.
    for (const uint32_t uiBefore : {0x00000001u, 0x00000000u, 0x80000001u})
    {
        // For 0x80000001 the result is 0xFFFFFFFF, because bit 0 was set; for 0 it is 0xFFFFFFFE.
        CharacterOptionRecord kTips;
        kTips.uiTipBits = uiBefore;
        ResetCharacterOptionRecord(&kTips);
        EXPECT_EQ(kTips.uiTipBits, 0xFFFFFFFEu | (uiBefore & 1u)) << std::hex << uiBefore;
    }
}

TEST_F(OptionFilesTest, GameOptionsLoadWithTheirStampButKeepCharacterDistances)
{
    // 999 and 888 differ from the defaults 200 and 500, so the checks below can tell that the two
    // character distances in the file are ignored. The other values are non-default too, which
    // shows they were really loaded.
    WriteFile("Option.mco",
              GameOptionBytes(1.5f, 3000.0f, 2000.0f, 999.0f, 888.0f, 0.7f, 8, 0, 0x12345678, 1280, 720, 0, 1, 1, 0, 0));
    LoadOptionFiles();
    const GameOptions& kO = GetGameOptions();
    EXPECT_FLOAT_EQ(kO.fGamma, 1.5f);
    EXPECT_FLOAT_EQ(kO.fGroundViewDistance, 3000.0f);
    EXPECT_FLOAT_EQ(kO.fSecondViewDistance, 2000.0f);
    EXPECT_FLOAT_EQ(kO.fCharDisplayDistance1, 200.0f);
    EXPECT_FLOAT_EQ(kO.fCharDisplayDistance2, 500.0f);
    EXPECT_FLOAT_EQ(kO.fObjectDetailScale, 0.7f);
    EXPECT_EQ(kO.iShadowMode, 8);
    EXPECT_EQ(kO.ucOutline, 0);
    EXPECT_EQ(kO.uiDisplayModeWord, 0x12345678u);
    EXPECT_EQ(kO.iScreenWidth, 1280);
    EXPECT_EQ(kO.iScreenHeight, 720);
    EXPECT_EQ(kO.ucFullScreen, 0);
    EXPECT_EQ(kO.uiAntialias, 1u);
    EXPECT_EQ(IsGlowEffectEnabled(), 1);
    EXPECT_EQ(kO.ucCameraShake, 0);
    EXPECT_EQ(kO.ucAuraEffects, 0);

    // Saved again, the file is the same but for the distances.
    SaveGameOptions();
    EXPECT_EQ(ReadFile("Option.mco"),
              GameOptionBytes(1.5f, 3000.0f, 2000.0f, 200.0f, 500.0f, 0.7f, 8, 0, 0x12345678, 1280, 720, 0, 1, 1, 0, 0));
}

// Game options are taken whole or not at all: a missing file, a foreign stamp or a short read
// leaves memory as it was. Sound options differ, falling back to defaults on a foreign stamp or a
// short file.
TEST_F(OptionFilesTest, GameOptionsFileThatDoesNotFitKeepsTheValuesInMemory)
{
    const std::vector<uint8_t> kOtherStamp =
        GameOptionBytes(1.5f, 3000.0f, 2000.0f, 200.0f, 500.0f, 0.7f, 8, 0, 0, 1280, 720, 0, 1, 1, 0, 0, 4);
    std::vector<uint8_t> kShort =
        GameOptionBytes(1.5f, 3000.0f, 2000.0f, 200.0f, 500.0f, 0.7f, 8, 0, 0, 1280, 720, 0, 1, 1, 0, 0);
    // 40 of 56 bytes still hold a valid stamp and a complete gamma, and end one byte into the
    // width. That gamma must not be taken either, so the length has to be settled before fields
    // are copied.
    kShort.resize(40);
    struct Case
    {
        const char* pcWhat;
        bool bWrite;
        std::vector<uint8_t> kBytes;
    } const akCases[] = {{"missing", false, {}}, {"other stamp", true, kOtherStamp}, {"short", true, kShort}};
    for (const Case& kCase : akCases)
    {
        // Clears the previous case's file, so the missing case really has none.
        fs::remove(m_kResSystem / "Option.mco");
        if (kCase.bWrite)
            WriteFile("Option.mco", kCase.kBytes);
        // 2.0 and 800 are neither the defaults nor the file's 1.5 and 1280, so an unwanted reset
        // and an unwanted load would both be noticed.
        GetGameOptions().fGamma = 2.0f;
        GetGameOptions().iScreenWidth = 800;
        LoadGameOptions();
        EXPECT_FLOAT_EQ(GetGameOptions().fGamma, 2.0f) << kCase.pcWhat;
        EXPECT_EQ(GetGameOptions().iScreenWidth, 800) << kCase.pcWhat;
    }
}

// Range checks work field by field: a bad value is replaced by its default while the good fields
// of the same file are still taken.
TEST_F(OptionFilesTest, OutOfRangeGameOptionsFallBackToDefaults)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* pcWhat;
        std::vector<uint8_t> kBytes;
    } const akCases[] = {
        {"gamma 0", GameOptionBytes(0.0f, 3000, 3000, 0, 0, 1, 0, 1, 0, 1280, 720, 1, 0, 0, 1, 1)},
        {"gamma nan", GameOptionBytes(fNan, 3000, 3000, 0, 0, 1, 0, 1, 0, 1280, 720, 1, 0, 0, 1, 1)},
        {"gamma negative", GameOptionBytes(-2.0f, 3000, 3000, 0, 0, 1, 0, 1, 0, 1280, 720, 1, 0, 0, 1, 1)},
        {"gamma huge", GameOptionBytes(100.0f, 3000, 3000, 0, 0, 1, 0, 1, 0, 1280, 720, 1, 0, 0, 1, 1)},
    };
    for (const Case& kCase : akCases)
    {
        WriteFile("Option.mco", kCase.kBytes);
        // Starting from defaults removes the values taken in the previous case, so width 1280 and
        // view distance 3000 must come from this case's file.
        ResetOptionStateForTest();
        LoadGameOptions();
        EXPECT_FLOAT_EQ(GetGameOptions().fGamma, 1.0f) << kCase.pcWhat;
        EXPECT_FLOAT_EQ(GetGameOptions().fGroundViewDistance, 3000.0f) << kCase.pcWhat; // the rest is taken
        EXPECT_EQ(GetGameOptions().iScreenWidth, 1280) << kCase.pcWhat;
    }

    // Every other checked field at once.
    WriteFile("Option.mco", GameOptionBytes(1.2f, fInf, -5.0f, 0, 0, fNan, 5, 7, 0, 0, 100000, 3, 0x0102, 9, 2, 255));
    ResetOptionStateForTest();
    LoadGameOptions();
    const GameOptions& kO = GetGameOptions();
    EXPECT_FLOAT_EQ(kO.fGamma, 1.2f);
    EXPECT_FLOAT_EQ(kO.fGroundViewDistance, 5000.0f);
    EXPECT_FLOAT_EQ(kO.fSecondViewDistance, 5000.0f);
    EXPECT_FLOAT_EQ(kO.fObjectDetailScale, 1.0f);
    EXPECT_EQ(kO.iShadowMode, 0);
    EXPECT_EQ(kO.ucOutline, 1);
    EXPECT_EQ(kO.iScreenWidth, 1024);
    EXPECT_EQ(kO.iScreenHeight, 768);
    EXPECT_EQ(kO.ucFullScreen, 1);
    EXPECT_EQ(kO.uiAntialias, 0u);
    EXPECT_EQ(kO.ucGlow, 0);
    EXPECT_EQ(kO.ucCameraShake, 1);
    EXPECT_EQ(kO.ucAuraEffects, 1);

    // A wide screen inside the limits stays.
    WriteFile("Option.mco", GameOptionBytes(1.0f, 1500, 1500, 0, 0, 1.5f, 1, 1, 0, 640, 480, 1, 0, 0, 1, 1));
    LoadGameOptions();
    EXPECT_EQ(GetGameOptions().iScreenWidth, 640);
    EXPECT_FLOAT_EQ(GetGameOptions().fObjectDetailScale, 1.5f);
}

TEST_F(OptionFilesTest, SoundOptionsResetOnOtherStampAndKeepWhenMissing)
{
    GetSoundOptions().iMasterVolume = 10;
    LoadSoundOptions(); // missing file
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 10);

    WriteFile("OptionSound.mco", SoundOptionBytes(1, 2, 3, 4, 21));
    // Music is set to 11 and master still holds 10, so finding 50 in both shows a full reset
    // rather than values kept from memory.
    GetSoundOptions().iMusicVolume = 11;
    LoadSoundOptions();
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 50);
    EXPECT_EQ(GetSoundOptions().iMusicVolume, 50);
    EXPECT_EQ(GetSoundOptions().iEffectVolume, 50);
    EXPECT_EQ(GetSoundOptions().iEnvironmentVolume, 50);

    WriteFile("OptionSound.mco", SoundOptionBytes(0, 17, 50, 33));
    LoadSoundOptions();
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 0);
    EXPECT_EQ(GetSoundOptions().iMusicVolume, 17);
    EXPECT_EQ(GetSoundOptions().iEffectVolume, 50);
    EXPECT_EQ(GetSoundOptions().iEnvironmentVolume, 33);

    // -1 is stored as 0xFFFFFFFF. It and 51 lie outside the range and turn into 50, while the
    // valid 20 beside them is kept; the previous load left 0 and 17 in memory, so these are
    // defaults and not old values.
    WriteFile("OptionSound.mco", SoundOptionBytes(static_cast<uint32_t>(-1), 51, 1000000, 20));
    LoadSoundOptions();
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 50);
    EXPECT_EQ(GetSoundOptions().iMusicVolume, 50);
    EXPECT_EQ(GetSoundOptions().iEffectVolume, 50);
    EXPECT_EQ(GetSoundOptions().iEnvironmentVolume, 20);

    std::vector<uint8_t> kShort = SoundOptionBytes(1, 2, 3, 4);
    // Twelve bytes cover the stamp and a complete master volume of 1. The result is neither that 1
    // nor the 10 in memory but the default 50, so a partial file is not used in part.
    kShort.resize(12);
    WriteFile("OptionSound.mco", kShort);
    GetSoundOptions().iMasterVolume = 10;
    LoadSoundOptions();
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 50);
}

TEST_F(OptionFilesTest, OptionFilesRoundTrip)
{
    GetGameOptions().fGamma = 1.8f;
    GetGameOptions().iScreenWidth = 1920;
    GetGameOptions().iScreenHeight = 1080;
    GetSoundOptions().iEffectVolume = 7;
    EXPECT_TRUE(SaveOptionFiles());
    // The reset wipes the saved values from memory, so the checks below can pass only if the load
    // brings them back from disk.
    ResetOptionStateForTest();
    EXPECT_TRUE(LoadOptionFiles());
    EXPECT_FLOAT_EQ(GetGameOptions().fGamma, 1.8f);
    EXPECT_EQ(GetGameOptions().iScreenWidth, 1920);
    EXPECT_EQ(GetGameOptions().iScreenHeight, 1080);
    EXPECT_EQ(GetSoundOptions().iEffectVolume, 7);
}

TEST_F(OptionFilesTest, CharacterRecordIsCreatedThenSavedInPlace)
{
    // False describes the file, not the record: after a failed load the record in memory is still
    // usable, with defaults and the own character's name.
    EXPECT_FALSE(LoadCharacterOptionRecord()); // no file
    EXPECT_STREQ(GetCharacterOptionRecord().acName, "Hero");
    GetCharacterOptionRecord().kChat1.usWidth = 400;
    // The result tells whether a sound file was found, not whether the record was written.
    // Creating the file returns false even though the bytes are there, and the next save returns
    // true.
    EXPECT_FALSE(SaveCharacterOptionRecord()); // created with the current record alone
    EXPECT_EQ(ReadFile("FPLIST.pvk"), CharacterRecordBytes("Hero", 0.126f, 400));

    GetCharacterOptionRecord().kChat1.usWidth = 600;
    EXPECT_TRUE(SaveCharacterOptionRecord());
    EXPECT_EQ(ReadFile("FPLIST.pvk"), CharacterRecordBytes("Hero", 0.126f, 600));

    ResetOptionStateForTest();
    EXPECT_TRUE(LoadCharacterOptionRecord());
    EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 600);
}

TEST_F(OptionFilesTest, LayoutsSurviveOtherCharactersSaves)
{
    GetCharacterOptionRecord().kChat1.usWidth = 400;
    SaveCharacterOptionRecord();

    // Memory holds one current record, so after a change of character a load must come before any
    // edit. Without it, Hero's width of 400 would still be in memory when Sidekick's record is
    // saved.
    m_kOwnName = "Sidekick";
    EXPECT_TRUE(LoadCharacterOptionRecord()); // valid file without this name: defaults
    EXPECT_STREQ(GetCharacterOptionRecord().acName, "Sidekick");
    EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 200);
    GetCharacterOptionRecord().kChat1.usWidth = 800;
    EXPECT_TRUE(SaveCharacterOptionRecord()); // appended
    EXPECT_EQ(ReadFile("FPLIST.pvk"),
              OptionBytes().Append(CharacterRecordBytes("Hero", 0.126f, 400)).Append(CharacterRecordBytes("Sidekick", 0.126f, 800)).Get());

    m_kOwnName = "Hero";
    EXPECT_TRUE(LoadCharacterOptionRecord());
    EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 400);
    m_kOwnName = "Sidekick";
    EXPECT_TRUE(LoadCharacterOptionRecord());
    EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 800);
}

TEST_F(OptionFilesTest, FullFileEvictsItsOldestRecordAndKeepsTheOthers)
{
    const std::vector<uint8_t> kFull = ManyRecords(100);
    WriteFile("FPLIST.pvk", kFull);
    EXPECT_TRUE(LoadCharacterOptionRecord()); // valid, no "Hero"
    EXPECT_TRUE(SaveCharacterOptionRecord());
    const std::vector<uint8_t> kAfter = ReadFile("FPLIST.pvk");
    ASSERT_EQ(kAfter.size(), 100u * 93u);
    // With the first 93 bytes gone, the other 99 records must keep their order and bytes, each one
    // place nearer the start. The new record takes the freed place at the end.
    EXPECT_EQ(std::vector<uint8_t>(kAfter.begin(), kAfter.begin() + 99 * 93),
              std::vector<uint8_t>(kFull.begin() + 93, kFull.end()));
    EXPECT_EQ(RecordName(kAfter, 99), "Hero");

    // A character already in the full file is saved in place.
    m_kOwnName = "Char50";
    EXPECT_TRUE(LoadCharacterOptionRecord());
    EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 20 + 20 * 50);
    GetCharacterOptionRecord().kChat1.usWidth = 40;
    EXPECT_TRUE(SaveCharacterOptionRecord());
    const std::vector<uint8_t> kInPlace = ReadFile("FPLIST.pvk");
    ASSERT_EQ(kInPlace.size(), 100u * 93u);
    // Char50 was written at index 50 and moved to 49 when Char0 was evicted. Hero still being last
    // shows that this save neither appended nor evicted anything.
    EXPECT_EQ(RecordName(kInPlace, 49), "Char50");
    EXPECT_EQ(RecordName(kInPlace, 99), "Hero");
}

// Loading a damaged file returns false and gives defaults, without repairing it. The save then
// keeps whole records, drops the rest and adds the own record, also returning false because of the
// state it found.
TEST_F(OptionFilesTest, DamagedFileKeepsItsWholeRecords)
{
    struct Case
    {
        const char* pcWhat;
        std::vector<uint8_t> kFile;
        size_t uiExpectedRecords;
        // The counts include Hero's new record: 5 whole records give 6, and 50 bytes hold no whole
        // record and give 1. The file of 101 has no partial record but exceeds the limit; two
        // records must go to make room for Hero within 100, and Char0 is one of them.
        const char* pcFirstName;
    } const akCases[] = {
        {"trailing partial record", OptionBytes().Append(ManyRecords(5)).Append(std::vector<uint8_t>(10, 0xAB)).Get(), 6,
         "Char0"},
        {"more than 100 records", ManyRecords(101), 100, "Char1"},
        {"less than one record", std::vector<uint8_t>(50, 0x41), 1, "Hero"},
    };
    for (const Case& kCase : akCases)
    {
        WriteFile("FPLIST.pvk", kCase.kFile);
        ResetOptionStateForTest();
        EXPECT_FALSE(LoadCharacterOptionRecord()) << kCase.pcWhat;
        EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 200) << kCase.pcWhat;
        GetCharacterOptionRecord().kChat1.usWidth = 260;
        EXPECT_FALSE(SaveCharacterOptionRecord()) << kCase.pcWhat;
        const std::vector<uint8_t> kAfter = ReadFile("FPLIST.pvk");
        ASSERT_EQ(kAfter.size(), kCase.uiExpectedRecords * 93) << kCase.pcWhat;
        EXPECT_EQ(RecordName(kAfter, 0), kCase.pcFirstName) << kCase.pcWhat;
        EXPECT_EQ(RecordName(kAfter, kCase.uiExpectedRecords - 1), "Hero") << kCase.pcWhat;
        // Repaired: the next load finds the record.
        ResetOptionStateForTest();
        EXPECT_TRUE(LoadCharacterOptionRecord()) << kCase.pcWhat;
        EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 260) << kCase.pcWhat;
    }

    // The own record inside a damaged file is overwritten where it is.
    WriteFile("FPLIST.pvk", OptionBytes()
                                .Append(CharacterRecordBytes("Hero", 0.5f, 100))
                                .Append(CharacterRecordBytes("Other", 0.5f, 100))
                                .U8(7)
                                .Get());
    // Memory still holds the width 260 from the last case. The reset makes the record differ
    // clearly from the 0.5 and 100 in the file, so the overwrite is visible, and the stray byte
    // must disappear while Other stays as it was.
    ResetCharacterOptionRecord(&GetCharacterOptionRecord());
    EXPECT_FALSE(SaveCharacterOptionRecord());
    EXPECT_EQ(ReadFile("FPLIST.pvk"), OptionBytes()
                                          .Append(CharacterRecordBytes("Hero", 0.126f, 200))
                                          .Append(CharacterRecordBytes("Other", 0.5f, 100))
                                          .Get());
}

// A window is replaced as a unit: a bad fraction also discards the valid width 300, and a bad
// width also discards the valid fraction 0.5. The load still returns true, as the file itself is
// whole. The edges 1.0 and 20 are accepted.
TEST_F(OptionFilesTest, CharacterRecordLayoutsAreRangeChecked)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* pcWhat;
        float fLeft;
        uint16_t usWidth;
        bool bReplaced;
    } const akCases[] = {
        {"in range", 0.75f, 300, false}, {"fraction above 1", 2.0f, 300, true}, {"negative fraction", -0.1f, 300, true},
        {"nan", fNan, 300, true},        {"zero width", 0.5f, 0, true},          {"huge width", 0.5f, 60000, true},
        {"edges", 1.0f, 20, false},
    };
    for (const Case& kCase : akCases)
    {
        WriteFile("FPLIST.pvk", CharacterRecordBytes("Hero", kCase.fLeft, kCase.usWidth, 0x5));
        ASSERT_TRUE(LoadCharacterOptionRecord()) << kCase.pcWhat;
        const CharacterOptionRecord& kR = GetCharacterOptionRecord();
        if (kCase.bReplaced)
        {
            EXPECT_FLOAT_EQ(kR.kChat1.fLeftFraction, 0.126f) << kCase.pcWhat;
            EXPECT_EQ(kR.kChat1.usWidth, 200) << kCase.pcWhat;
        }
        else
        {
            EXPECT_FLOAT_EQ(kR.kChat1.fLeftFraction, kCase.fLeft) << kCase.pcWhat;
            EXPECT_EQ(kR.kChat1.usWidth, kCase.usWidth) << kCase.pcWhat;
        }
        EXPECT_FLOAT_EQ(kR.kChat2.fTopFraction, 0.1536f) << kCase.pcWhat;
        // 0x5 is not the default tip word, so it shows that the rest of the record is still taken
        // when a window is replaced.
        EXPECT_EQ(kR.uiTipBits, 0x5u) << kCase.pcWhat;
    }
}

// The name is the record's key, so without one a save must not create a file holding a nameless
// record.
TEST_F(OptionFilesTest, WithoutOwnCharacterNothingIsWritten)
{
    m_kOwnName.clear();
    EXPECT_FALSE(LoadCharacterOptionRecord());
    EXPECT_FALSE(SaveCharacterOptionRecord());
    EXPECT_FALSE(fs::exists(m_kResSystem / "FPLIST.pvk"));
}

TEST_F(OptionFilesTest, LongNamesKeyByTheirFirst64Characters)
{
    const std::string kLong(70, 'n');
    m_kOwnName = kLong;
    SaveCharacterOptionRecord();
    const std::vector<uint8_t> kFile = ReadFile("FPLIST.pvk");
    ASSERT_EQ(kFile.size(), 93u);
    EXPECT_EQ(std::string(kFile.begin(), kFile.begin() + 64), std::string(64, 'n'));
    // The byte right after the name field is the flag, so this shows that the remaining six
    // characters did not spill over it.
    EXPECT_EQ(kFile[64], 1);
    // The names differ only after character 64, so both give the same key. The save finds the
    // existing record and the file stays at 93 bytes.
    m_kOwnName = std::string(64, 'n') + "different tail";
    EXPECT_TRUE(SaveCharacterOptionRecord()); // the same key
    EXPECT_EQ(ReadFile("FPLIST.pvk").size(), 93u);
}

TEST_F(OptionFilesTest, WindowPositionsAreKeptByName)
{
    // On the 1024 by 768 screen this is stored as fractions 0.5 and 0.25. The second window of the
    // same name replaces them with 256/1024 = 0.25 and 384/768 = 0.5.
    TestWindow kChat("Chat", 512, 192);
    TestWindow kChatAgain("Chat", 256, 384);
    TestWindow kNameless(nullptr, 1, 1);
    TestWindow kEmpty("", 1, 1);
    SaveWindowPosition(kChat);
    SaveWindowPosition(kChatAgain);
    SaveWindowPosition(kNameless);
    SaveWindowPosition(kEmpty);
    ASSERT_EQ(GetWindowPositions().size(), 1u);
    EXPECT_FLOAT_EQ(GetWindowPositions()[0].fLeftFraction, 0.25f);
    EXPECT_FLOAT_EQ(GetWindowPositions()[0].fTopFraction, 0.5f);

    // Names are compared with case, so "chat" does not find the entry for "Chat".
    TestWindow kOtherCase("chat", 0, 0);
    EXPECT_FALSE(RestoreWindowPosition(kOtherCase));
    m_iScreenWidth = 1600;
    m_iScreenHeight = 900;
    // Fractions let a position follow the screen size: 0.25 of 1600 is 400 and 0.5 of 900 is 450.
    // kChat receives what kChatAgain saved, because the name identifies the entry and not the
    // object.
    EXPECT_TRUE(RestoreWindowPosition(kChat));
    EXPECT_EQ(kChat.m_iLeft, 400);
    EXPECT_EQ(kChat.m_iTop, 450);

    // A fraction cannot be computed from a width of zero, so the save must leave the list alone.
    m_iScreenWidth = 0; // unknown screen: nothing recorded
    TestWindow kMap("Map", 10, 10);
    SaveWindowPosition(kMap);
    EXPECT_EQ(GetWindowPositions().size(), 1u);

    ClearWindowPositions();
    EXPECT_TRUE(GetWindowPositions().empty());
    EXPECT_FALSE(RestoreWindowPosition(kChat));
}

TEST_F(OptionFilesTest, GammaRampFollowsThePowerCurve)
{
    GammaRamp kReceived;
    int iCalls = 0;
    GetOptionServices().setGammaRamp = [&](const GammaRamp& kRamp) {
        // The ramp is copied, because the reference is not known to be valid once the callback has
        // returned.
        kReceived = kRamp;
        ++iCalls;
    };
    SetGamma(2.0f);
    EXPECT_EQ(iCalls, 1);
    EXPECT_FLOAT_EQ(GetGameOptions().fGamma, 2.0f);
    EXPECT_EQ(kReceived.ausRed[0], 0);
    EXPECT_EQ(kReceived.ausRed[255], 65535);
    // The exponent is 1/gamma, so gamma 2 gives a square root: entry 64 is about 0.50098 times
    // 65535, cut down to 32831. That is brighter than the linear ramp, while the ends stay at 0
    // and 65535.
    EXPECT_EQ(kReceived.ausRed[64], static_cast<uint16_t>(std::sqrt(64.0 / 255.0) * 65535.0));
    EXPECT_EQ(kReceived.ausGreen[64], kReceived.ausRed[64]);
    EXPECT_EQ(kReceived.ausBlue[200], kReceived.ausRed[200]);

    GammaRamp kLinear;
    BuildGammaRamp(1.0f, &kLinear);
    // 51/255 is one fifth, so the linear entry is 13107.
    EXPECT_EQ(kLinear.ausRed[51], static_cast<uint16_t>(51.0 / 255.0 * 65535.0));

    SetGamma(0.0f); // would black the screen out
    EXPECT_FLOAT_EQ(GetGameOptions().fGamma, 1.0f);
    // The replacement gamma of 1.0 must also be sent on, not just stored, or the display would
    // keep the previous curve.
    EXPECT_EQ(kReceived.ausRed[51], kLinear.ausRed[51]);
}

TEST_F(OptionFilesTest, SwitchesReachTheirSubsystems)
{
    std::vector<std::string> kCalls;
    GetOptionServices().setOutlineShading = [&](uint8_t uc) { kCalls.push_back("shading " + std::to_string(uc)); };
    GetOptionServices().reapplyOutlineShading = [&](uint8_t uc) { kCalls.push_back("reapply " + std::to_string(uc)); };
    // The value is stored and passed to both callbacks, with the shading set before it is
    // reapplied; the recorded list checks that order too.
    ApplyCharacterOption(0);
    EXPECT_EQ(GetGameOptions().ucOutline, 0);
    EXPECT_EQ(kCalls, (std::vector<std::string>{"shading 0", "reapply 0"}));

    // Without a callback the result is 0, yet the option is still switched on. The choice is
    // therefore kept and can be saved even when no effect is there to receive it.
    EXPECT_EQ(SetGlowEffectEnabled(1), 0); // no effect manager: missing
    EXPECT_EQ(IsGlowEffectEnabled(), 1);
    GetOptionServices().setScreenEffectBool = [&](const char* pcEffect, const char* pcProperty, bool bValue) {
        kCalls.push_back(std::string(pcEffect) + "." + pcProperty + "=" + (bValue ? "1" : "0"));
        // 5 is an arbitrary result that shows the callback's return value is handed back to the
        // caller unchanged.
        return 5;
    };
    EXPECT_EQ(SetGlowEffectEnabled(!IsGlowEffectEnabled()), 5);
    EXPECT_EQ(IsGlowEffectEnabled(), 0);
    EXPECT_EQ(kCalls.back(), "GlowScreenEffect.Enable=0");
}

TEST_F(OptionFilesTest, InterfaceStateWordsAreStored)
{
    SetInterfaceStateWord(0, 11);
    SetInterfaceStateWord(4, 44);
    // There are six words, at indexes 0 to 5. 6 and -1 are ignored, which keeps the write inside
    // the array, and the untouched word 1 still has its default 8.
    SetInterfaceStateWord(6, 66);
    SetInterfaceStateWord(-1, 99);
    SetLastInterfaceStateWord(55);
    const SystemOptions& kS = GetSystemOptions();
    EXPECT_EQ(kS.aiInterfaceState[0], 11);
    EXPECT_EQ(kS.aiInterfaceState[1], 8);
    EXPECT_EQ(kS.aiInterfaceState[4], 44);
    EXPECT_EQ(kS.aiInterfaceState[5], 55);
    uint8_t aucBytes[kSystemOptionsBytes];
    SystemOptionsToBytes(kS, aucBytes);
    // The words follow 6 stamp bytes and 16 single-byte options, so word 0 starts at offset 22 and
    // word 5 at 22 + 5 * 4 = 42. The low byte comes first, so small values can be read from that
    // one byte.
    EXPECT_EQ(aucBytes[42], 55);
    EXPECT_EQ(aucBytes[22], 11);
}

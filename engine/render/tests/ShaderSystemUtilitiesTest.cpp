// The shader system's small services: path parts, owned strings, length-prefixed values of the
// shader files, the type tables and format names.
#include "engine/core/system/NiBinaryFile.h"
#include "engine/render/shaders/ShaderSystemUtilities.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

TEST(ShaderSystemUtilitiesTest, PathsSplitIntoDirectoryNameAndExtension)
{
    // Backslashes part the directories here, and the split further down does the same with forward
    // slashes. The directory keeps its last separator and the extension keeps its dot, while the
    // name has neither.
    const char* pcPath = "shader\\water\\Ripple.vsh";
    char acDirectory[64], acName[64], acExtension[64];
    EXPECT_TRUE(GetPathDirectory(pcPath, acDirectory, sizeof(acDirectory)));
    EXPECT_STREQ(acDirectory, "shader\\water\\");
    EXPECT_TRUE(GetPathFileName(pcPath, acName, sizeof(acName)));
    EXPECT_STREQ(acName, "Ripple");
    EXPECT_TRUE(GetPathExtension(pcPath, acExtension, sizeof(acExtension)));
    EXPECT_STREQ(acExtension, ".vsh");
    // Three bytes hold two characters and the terminator, so ".vsh" is cut to ".v" and the call
    // still returns true. The directory and name calls below refuse a short buffer instead.
    char acShort[3] = {'x', 'x', 'x'};
    EXPECT_TRUE(GetPathExtension(pcPath, acShort, sizeof(acShort)));
    EXPECT_STREQ(acShort, ".v");
    // Too small: nothing written, false.
    char acTiny[6] = "keep";
    EXPECT_FALSE(GetPathDirectory(pcPath, acTiny, sizeof(acTiny)));
    EXPECT_STREQ(acTiny, "keep");
    // "Ripple" needs 7 bytes with its terminator, one more than acTiny has.
    EXPECT_FALSE(GetPathFileName(pcPath, acTiny, sizeof(acTiny)));
    EXPECT_STREQ(acTiny, "keep");
    char acDrive[kShaderPathDriveSize], acDir[kShaderPathPartSize], acFile[kShaderPathPartSize], acExt[kShaderPathPartSize];
    // The last dot alone starts the extension, so "b.c.d" parts into "b.c" and ".d".
    EXPECT_TRUE(SplitShaderPath("C:/a/b.c.d", acDrive, acDir, acFile, acExt));
    EXPECT_STREQ(acDrive, "C:");
    EXPECT_STREQ(acDir, "/a/");
    EXPECT_STREQ(acFile, "b.c");
    EXPECT_STREQ(acExt, ".d");
}

TEST(ShaderSystemUtilitiesTest, OwnedStringsReuseOnlyAStrictlyLargerBuffer)
{
    // SetOwnedString may free or replace the buffer it is given, so the member must come from
    // new[]. Its result is the capacity to pass next time: 10 after a new buffer, 11 when the old
    // one is kept, 0 when none is left.
    char* pcMember = new char[10];
    char* pcHeld = pcMember;
    // Nine characters need 10: not smaller than 10, so a new buffer.
    EXPECT_EQ(SetOwnedString(pcMember, 10, "123456789"), 10u);
    EXPECT_NE(pcMember, pcHeld);
    EXPECT_STREQ(pcMember, "123456789");
    delete[] pcMember;
    pcMember = new char[11];
    pcHeld = pcMember;
    EXPECT_EQ(SetOwnedString(pcMember, 11, "123456789"), 11u);
    EXPECT_EQ(pcMember, pcHeld);
    // An empty string keeps no buffer at all: the member becomes null, so nothing is left to
    // delete here.
    EXPECT_EQ(SetOwnedString(pcMember, 11, ""), 0u);
    EXPECT_EQ(pcMember, nullptr);
}

TEST(ShaderSystemUtilitiesTest, LengthPrefixedStringsAndBuffersRoundTripAndCutFilesFail)
{
    // One file per process: the same program may run side by side (test shards, other checkouts).
    const std::string strPath = (std::filesystem::temp_directory_path() /
                                 ("marova_shader_stream_" + std::to_string(::getpid()) + ".bin")).string();
    {
        // The inner block closes the writer before the file's size is taken and the file is read
        // again.
        NiBinaryFile kFile(strPath.c_str(), NiBinaryFile::WRITE_ONLY, 0);
        ASSERT_TRUE(kFile.IsGood());
        // A null string is stored as a length of 0 with no characters after it, which takes 4
        // bytes.
        EXPECT_TRUE(ShaderStreamWriteString(&kFile, nullptr));
        EXPECT_TRUE(ShaderStreamWriteString(&kFile, "tex"));
        EXPECT_TRUE(ShaderStreamWriteBuffer(&kFile, "\x01\x02", 2));
        // A size with no bytes after it.
        const uint32_t uiSize = 8;
        kFile.Write(&uiSize, 4);
    }
    EXPECT_EQ(std::filesystem::file_size(strPath), 4u + 4u + 3u + 4u + 2u + 4u);
    NiBinaryFile kFile(strPath.c_str(), NiBinaryFile::READ_ONLY, 0);
    // A junk pointer shows that reading an empty string sets the member to null itself and does
    // not merely leave it alone.
    char* pcText = reinterpret_cast<char*>(1);
    uint32_t uiCapacity = 0;
    EXPECT_TRUE(ShaderStreamReadString(&kFile, pcText, uiCapacity));
    EXPECT_EQ(pcText, nullptr);
    EXPECT_TRUE(ShaderStreamReadString(&kFile, pcText, uiCapacity));
    EXPECT_STREQ(pcText, "tex");
    // The capacity counts the terminator: three characters and one more.
    EXPECT_EQ(uiCapacity, 4u);
    delete[] pcText;
    uint8_t* pucData = nullptr;
    uint32_t uiSize = 0;
    EXPECT_TRUE(ShaderStreamReadBuffer(&kFile, pucData, uiSize));
    EXPECT_EQ(uiSize, 2u);
    EXPECT_EQ(pucData[1], 2);
    delete[] pucData;
    pucData = nullptr;
    // The size promises 8 bytes and the file ends there. The read fails but leaves a buffer
    // behind, which the caller still has to delete.
    EXPECT_FALSE(ShaderStreamReadBuffer(&kFile, pucData, uiSize));
    EXPECT_NE(pucData, nullptr);
    delete[] pucData;
    std::filesystem::remove(strPath);
}

TEST(ShaderSystemUtilitiesTest, TypeTablesAndFormatNames)
{
    // 0x300 is 3 shifted left by eight bits, and the high bits of the word do not change the
    // answer. The other direction gives 0x800 for type 8.
    EXPECT_EQ(ObjectTypeFromFlags(0x60000300u), 3u);
    EXPECT_TRUE(AreObjectTypeTablesReady());
    EXPECT_EQ(ObjectTypeFlags(8), 0x800);
    EXPECT_EQ(StageValueTypeWord(13), 13u);
    EXPECT_TRUE(AreStageIndexTablesReady());
    struct Case
    {
        uint32_t uiFormat;
        const char* pcName;
    };
    // 0x31545844 is the characters D, X, T, 1 with the first in the lowest byte. 118 comes right
    // after the named 117 and must already give "UNKNOWN".
    const Case akCases[] = {{77, "D3DFMT_D24X8"},     {118, "UNKNOWN"},         {0, "UNKNOWN"},
                            {21, "D3DFMT_A8R8G8B8"},  {0x31545844, "D3DFMT_DXT1"}, {117, "D3DFMT_CxV8U8"}};
    for (const Case& kCase : akCases)
        EXPECT_STREQ(D3DFormatName(kCase.uiFormat), kCase.pcName) << kCase.uiFormat;
}

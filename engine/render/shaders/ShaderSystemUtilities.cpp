/*
 * Collects the helpers shared by the shader code: path splitting, owned strings, length-prefixed
 * stream data, type tables and format names. The path functions all go through one splitter and
 * differ in what they do when the caller's buffer is too small. Strings and buffers travel as a
 * 4-byte count followed by that many bytes, so each writer must keep matching its reader. The type
 * tables fill themselves on first lookup, so no call order is needed for them.
 */
#include "engine/render/shaders/ShaderSystemUtilities.h"

#include "engine/core/system/EngineStreamBase.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
uint32_t g_auiValueTypeWords[14];
uint8_t g_aucValueTypeBytes[14];
bool g_bStageTablesReady = false;
uint32_t g_auiObjectTypes[9];
uint16_t g_ausObjectTypeFlags[9];
bool g_bObjectTablesReady = false;

constexpr uint32_t kCountSize = 4;
constexpr uint32_t kByteSize = 1;
constexpr uint32_t kMaxUncheckedBuffer = 16u * 1024u * 1024u;

struct PathParts
{
    std::string strDrive, strDirectory, strName, strExtension;
};

// Cuts a path so that its parts join up to the original again when none is shortened:
// "C:\fx\water.vso" gives "C:", "\fx\", "water" and ".vso". A null path gives four empty parts.
PathParts Split(const char* pcPath)
{
    PathParts kParts;
    std::string str = pcPath ? pcPath : "";
    // Only the second character is tested, so anything before a colon there counts as a drive. It
    // is removed first so that "C:water.vso" yields the name "water".
    if (str.size() >= 2 && str[1] == ':')
    {
        kParts.strDrive = str.substr(0, 2);
        str = str.substr(2);
    }
    const size_t uiSlash = str.find_last_of("\\/");
    if (uiSlash != std::string::npos)
    {
        // The last separator stays with the directory, which lets callers append a file name
        // directly.
        kParts.strDirectory = str.substr(0, uiSlash + 1);
        str = str.substr(uiSlash + 1);
    }
    // Searched after the directory is gone, so "fx.old\water" has no extension. With several dots
    // only the last counts: "water.ps.hlsl" gives "water.ps" and ".hlsl".
    const size_t uiDot = str.rfind('.');
    kParts.strName = uiDot == std::string::npos ? str : str.substr(0, uiDot);
    kParts.strExtension = uiDot == std::string::npos ? std::string() : str.substr(uiDot);
    // Each part as the platform keeps it (255 characters, the drive 2).
    kParts.strDirectory.resize(std::min<size_t>(kParts.strDirectory.size(), kShaderPathPartSize - 1));
    kParts.strName.resize(std::min<size_t>(kParts.strName.size(), kShaderPathPartSize - 1));
    kParts.strExtension.resize(std::min<size_t>(kParts.strExtension.size(), kShaderPathPartSize - 1));
    return kParts;
}

void CopyCut(const std::string& str, char* pcOut, size_t uiSize)
{
    if (pcOut == nullptr || uiSize == 0)
        return;
    // Leaves room for the terminator and cuts longer text without telling the caller. Functions
    // that must not shorten their result check the size before calling.
    const size_t uiCopy = std::min(str.size(), uiSize - 1);
    std::memcpy(pcOut, str.data(), uiCopy);
    pcOut[uiCopy] = '\0';
}
} // namespace

// Discards its message. Arguments at the call are still evaluated, so their side effects remain.
void ShaderDebugMessage(const char*, ...) {}

// Takes no sizes, so the drive buffer must hold kShaderPathDriveSize bytes and each of the others
// kShaderPathPartSize. A null output is skipped, which lets a caller ask for some parts only.
bool SplitShaderPath(const char* pcPath, char* pcDrive, char* pcDirectory, char* pcFileName, char* pcExtension)
{
    const PathParts kParts = Split(pcPath);
    CopyCut(kParts.strDrive, pcDrive, kShaderPathDriveSize);
    CopyCut(kParts.strDirectory, pcDirectory, kShaderPathPartSize);
    CopyCut(kParts.strName, pcFileName, kShaderPathPartSize);
    CopyCut(kParts.strExtension, pcExtension, kShaderPathPartSize);
    return true;
}

bool GetPathDirectory(const char* pcPath, char* pcOut, size_t uiOutSize)
{
    const PathParts kParts = Split(pcPath);
    const std::string str = kParts.strDrive + kParts.strDirectory;
    // Refuses a short buffer and leaves it untouched. "C:\fx\water.vso" gives the 6 characters
    // "C:\fx\" and so needs 7 bytes.
    if (pcOut == nullptr || str.size() + 1 > uiOutSize)
        return false;
    CopyCut(str, pcOut, uiOutSize);
    return true;
}

bool GetPathFileName(const char* pcPath, char* pcOut, size_t uiOutSize)
{
    const PathParts kParts = Split(pcPath);
    if (pcOut == nullptr || kParts.strName.size() + 1 > uiOutSize)
        return false;
    CopyCut(kParts.strName, pcOut, uiOutSize);
    return true;
}

bool GetPathExtension(const char* pcPath, char* pcOut, size_t uiOutSize)
{
    if (pcOut == nullptr || uiOutSize == 0)
        return false;
    // Unlike the directory and the file name, the extension is cut to fit and still reported as a
    // success: ".vso" in a 4-byte buffer becomes ".vs".
    CopyCut(Split(pcPath).strExtension, pcOut, uiOutSize);
    return true;
}

// Replaces the text in a member that must be null or come from new[], and returns the capacity the
// caller has to store for the next call. Null or empty text frees the member and returns 0.
uint32_t SetOwnedString(char*& rpcMember, uint32_t uiCapacity, const char* pcText)
{
    if (pcText == nullptr || *pcText == '\0')
    {
        delete[] rpcMember;
        rpcMember = nullptr;
        return 0;
    }
    const size_t uiNeeded = std::strlen(pcText) + 1;
    // Reuses the block when it has room to spare and keeps its capacity: "abc" needs 4 bytes, so a
    // block of 16 stays and 16 is returned. A wrong uiCapacity would let this copy overrun the
    // block.
    if (rpcMember != nullptr && uiCapacity > uiNeeded)
    {
        std::memcpy(rpcMember, pcText, uiNeeded);
        return uiCapacity;
    }
    delete[] rpcMember;
    rpcMember = new char[uiNeeded];
    std::memcpy(rpcMember, pcText, uiNeeded);
    return static_cast<uint32_t>(uiNeeded);
}

bool ShaderStreamWriteString(EngineStreamBase* pkStream, const char* pcText)
{
    // The count leaves out the terminator, which the reader adds itself. Null and empty text both
    // write a count of 0 and cannot be told apart when read back.
    const uint32_t uiLength = pcText ? static_cast<uint32_t>(std::strlen(pcText)) : 0;
    pkStream->Write(&uiLength, 4, &kCountSize, 1);
    if (uiLength)
        pkStream->Write(pcText, uiLength, &kByteSize, 1);
    return true;
}

bool ShaderStreamWriteBuffer(EngineStreamBase* pkStream, const void* pvData, uint32_t uiSize)
{
    pkStream->Write(&uiSize, 4, &kCountSize, 1);
    if (uiSize == 0)
        return true;
    // The count is already in the stream here. The result is false when there is no data to follow
    // it or fewer bytes were taken than asked.
    return pvData != nullptr && pkStream->Write(pvData, uiSize, &kByteSize, 1) == uiSize;
}

bool ShaderStreamReadString(EngineStreamBase* pkStream, char*& rpcMember, uint32_t& ruiCapacity)
{
    uint32_t uiLength = 0;
    if (pkStream->Read(&uiLength, 4, &kCountSize, 1) != 4)
        return false;
    if (uiLength == 0)
    {
        rpcMember = nullptr;
        return true;
    }
    // A length the stream cannot hold is refused before anything is allocated.
    if (uiLength > pkStream->GetBytesLeft())
        return false;
    delete[] rpcMember;
    // One byte more than the stored length, for the terminator that is not in the stream.
    ruiCapacity = uiLength + 1;
    rpcMember = new char[ruiCapacity];
    const uint32_t uiRead = pkStream->Read(rpcMember, uiLength, &kByteSize, 1);
    // Terminates after the bytes that arrived, so even a short read leaves a usable string
    // although the call returns false. The minimum keeps the index inside the block.
    rpcMember[std::min(uiRead, uiLength)] = '\0';
    return uiRead == uiLength;
}

bool ShaderStreamReadBuffer(EngineStreamBase* pkStream, uint8_t*& rpucData, uint32_t& ruiSize)
{
    ruiSize = 0;
    if (pkStream->Read(&ruiSize, 4, &kCountSize, 1) != 4)
        return false;
    if (ruiSize == 0)
    {
        rpucData = nullptr;
        return true;
    }
    // Only sizes above 16 MiB are compared with what the stream has left before allocating. A
    // smaller size is allocated at once, and a short stream then shows up as a failed read.
    if (ruiSize > kMaxUncheckedBuffer && ruiSize > pkStream->GetBytesLeft())
        return false;
    rpucData = new uint8_t[ruiSize];
    // The block belongs to the caller even when a short read makes this false, and it must be
    // released with delete[].
    return pkStream->Read(rpucData, ruiSize, &kByteSize, 1) == ruiSize;
}

void InitStageIndexTables()
{
    for (uint32_t i = 0; i < 14; ++i)
    {
        // Both tables map each value from 0 to 13 to itself, once as a 32-bit word and once as a
        // byte.
        g_auiValueTypeWords[i] = i;
        g_aucValueTypeBytes[i] = static_cast<uint8_t>(i);
    }
    g_bStageTablesReady = true;
}

bool AreStageIndexTablesReady() { return g_bStageTablesReady; }

uint32_t StageValueTypeWord(uint32_t uiValueType)
{
    if (!g_bStageTablesReady)
        InitStageIndexTables();
    // Values of 14 and above return 0, the same answer as for value type 0, so a caller cannot
    // tell them apart.
    return uiValueType < 14 ? g_auiValueTypeWords[uiValueType] : 0;
}

uint8_t StageValueTypeByte(uint32_t uiValueType)
{
    if (!g_bStageTablesReady)
        InitStageIndexTables();
    return uiValueType < 14 ? g_aucValueTypeBytes[uiValueType] : 0;
}

void InitObjectTypeTables()
{
    for (uint32_t i = 0; i < 9; ++i)
    {
        g_auiObjectTypes[i] = i;
        // Places the type where ObjectTypeFromFlags looks for it: type 3 becomes 0x0300, and
        // reading 0x0300 gives 3 again.
        g_ausObjectTypeFlags[i] = static_cast<uint16_t>(i << 8);
    }
    g_bObjectTablesReady = true;
}

bool AreObjectTypeTablesReady() { return g_bObjectTablesReady; }

uint32_t ObjectTypeFromFlags(uint32_t uiFlags)
{
    if (!g_bObjectTablesReady)
        InitObjectTypeTables();
    // Takes bits 8 to 15, so 0x60000305 gives 3. A nonzero value in bits 12 to 15 pushes the index
    // past 8 and the result becomes 0.
    const uint32_t uiIndex = (uiFlags >> 8) & 0xFF;
    // Only 0 to 8 occur; anything else reads as no object type.
    return uiIndex < 9 ? g_auiObjectTypes[uiIndex] : 0;
}

uint16_t ObjectTypeFlags(uint32_t uiObjectType)
{
    if (!g_bObjectTablesReady)
        InitObjectTypeTables();
    return uiObjectType < 9 ? g_ausObjectTypeFlags[uiObjectType] : 0;
}

const char* D3DFormatName(uint32_t uiFormat)
{
    // Packs the first character into the lowest byte, as Direct3D does for its four-character
    // formats: "DXT1" becomes 0x31545844.
    constexpr auto FourCC = [](char a, char b, char c, char d) {
        return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
    };
    struct Name
    {
        uint32_t uiFormat;
        const char* pcName;
    };
    static const Name kakNames[] = {
        {20, "D3DFMT_R8G8B8"},       {21, "D3DFMT_A8R8G8B8"},      {22, "D3DFMT_X8R8G8B8"},
        {23, "D3DFMT_R5G6B5"},       {24, "D3DFMT_X1R5G5B5"},      {25, "D3DFMT_A1R5G5B5"},
        {26, "D3DFMT_A4R4G4B4"},     {27, "D3DFMT_R3G3B2"},        {28, "D3DFMT_A8"},
        {29, "D3DFMT_A8R3G3B2"},     {30, "D3DFMT_X4R4G4B4"},      {31, "D3DFMT_A2B10G10R10"},
        {32, "D3DFMT_A8B8G8R8"},     {33, "D3DFMT_X8B8G8R8"},      {34, "D3DFMT_G16R16"},
        {35, "D3DFMT_A2R10G10B10"},  {36, "D3DFMT_A16B16G16R16"},  {40, "D3DFMT_A8P8"},
        {41, "D3DFMT_P8"},           {50, "D3DFMT_L8"},            {51, "D3DFMT_A8L8"},
        {52, "D3DFMT_A4L4"},         {60, "D3DFMT_V8U8"},          {61, "D3DFMT_L6V5U5"},
        {62, "D3DFMT_X8L8V8U8"},     {63, "D3DFMT_Q8W8V8U8"},      {64, "D3DFMT_V16U16"},
        {67, "D3DFMT_A2W10V10U10"},  {70, "D3DFMT_D16_LOCKABLE"},  {71, "D3DFMT_D32"},
        {73, "D3DFMT_D15S1"},        {75, "D3DFMT_D24S8"},         {77, "D3DFMT_D24X8"},
        {79, "D3DFMT_D24X4S4"},      {80, "D3DFMT_D16"},           {81, "D3DFMT_L16"},
        {82, "D3DFMT_D32F_LOCKABLE"}, {83, "D3DFMT_D24FS8"},       {100, "D3DFMT_VERTEXDATA"},
        {101, "D3DFMT_INDEX16"},     {102, "D3DFMT_INDEX32"},      {110, "D3DFMT_Q16W16V16U16"},
        {111, "D3DFMT_R16F"},        {112, "D3DFMT_G16R16F"},      {113, "D3DFMT_A16B16G16R16F"},
        {114, "D3DFMT_R32F"},        {115, "D3DFMT_G32R32F"},      {116, "D3DFMT_A32B32G32R32F"},
        {117, "D3DFMT_CxV8U8"},      {FourCC('M', 'E', 'T', '1'), "D3DFMT_MULTI2_ARGB8"},
        {FourCC('D', 'X', 'T', '1'), "D3DFMT_DXT1"}, {FourCC('D', 'X', 'T', '2'), "D3DFMT_DXT2"},
        {FourCC('D', 'X', 'T', '3'), "D3DFMT_DXT3"}, {FourCC('D', 'X', 'T', '4'), "D3DFMT_DXT4"},
        {FourCC('D', 'X', 'T', '5'), "D3DFMT_DXT5"}, {FourCC('Y', 'U', 'Y', '2'), "D3DFMT_YUY2"},
        {FourCC('U', 'Y', 'V', 'Y'), "D3DFMT_UYVY"}, {FourCC('G', 'R', 'G', 'B'), "D3DFMT_G8R8_G8B8"},
        {FourCC('R', 'G', 'B', 'G'), "D3DFMT_R8G8_B8G8"},
    };
    // A linear search, because the format codes are sparse and the four-character ones far too
    // large to index by. The returned text is a literal and must not be freed.
    for (const Name& kName : kakNames)
        if (kName.uiFormat == uiFormat)
            return kName.pcName;
    return "UNKNOWN";
}

#include "client/states/ReceivedSettings.h"

#include "platform/os/ByteReader.h"
#include "platform/zlib/ZStream.h"

#include <algorithm>
#include <cstring>

namespace received_settings_detail
{
ReceivedSettings::ShortcutLoader& Loader()
{
    static ReceivedSettings::ShortcutLoader s_kLoader;
    return s_kLoader;
}

// Writes a six-byte stamp (16-bit, three bytes, a padding byte) at the front of a record.
void WriteStamp(uint8_t* pucRecord, uint16_t usFirst, uint8_t ucA, uint8_t ucB, uint8_t ucC)
{
    pucRecord[0] = static_cast<uint8_t>(usFirst & 0xFF);
    pucRecord[1] = static_cast<uint8_t>(usFirst >> 8);
    pucRecord[2] = ucA;
    pucRecord[3] = ucB;
    pucRecord[4] = ucC;
    pucRecord[5] = 0;
}

// The chat option record's own defaults after its stamp: the 16 display switches of the chat
// windows (offset 6), the message-kind filters of the five chat tabs (22) and of the
// system-message window (42), and three further switches (46).
void WriteChatOptionDefaults(uint8_t* pucRecord)
{
    constexpr uint8_t kSwitches[16] = {1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    constexpr uint32_t kFilters[6] = {0xFFFFFEFBu, 0x8u, 0x10u, 0x20u, 0x1000u, 0x104u};
    std::memcpy(pucRecord + 6, kSwitches, sizeof(kSwitches));
    for (size_t i = 0; i < 6; ++i)
        for (size_t b = 0; b < 4; ++b)
            pucRecord[22 + 4 * i + b] = static_cast<uint8_t>(kFilters[i] >> (8 * b));
    pucRecord[46] = 1;
    pucRecord[47] = 1;
    pucRecord[48] = 1;
}

constexpr uint8_t kShortcutStamp[5] = {0xD6, 0x07, 5, 11, 0};  // 2006, 5, 11, 0

// Inflates a whole zlib stream into at most uiLimit bytes; false on a stream error, a stream that
// does not end inside the input, or output beyond the limit.
bool InflateBounded(const uint8_t* pucInput, uint32_t uiLength, size_t uiLimit, std::vector<uint8_t>& rkOut)
{
    zlib::ZStream kStream;
    if (kStream.BeginInflate() != zlib::kOk)
        return false;
    std::vector<uint8_t> kBuffer(uiLimit + 1);
    kStream.SetInput(pucInput, uiLength);
    kStream.SetOutput(kBuffer.data(), static_cast<uint32_t>(kBuffer.size()));
    const int iResult = kStream.Run(zlib::kFinish);
    if (iResult != zlib::kStreamEnd)
        return false;
    const size_t uiProduced = kBuffer.size() - kStream.GetAvailableOutput();
    if (uiProduced > uiLimit)
        return false;
    kBuffer.resize(uiProduced);
    rkOut = std::move(kBuffer);
    return true;
}
} // namespace received_settings_detail

using namespace received_settings_detail;

ReceivedSettings& ReceivedSettings::Get()
{
    static ReceivedSettings s_kSettings;
    return s_kSettings;
}

ReceivedSettings::ReceivedSettings()
{
    Reset();
}

void ReceivedSettings::Reset()
{
    *this = ReceivedSettings(0);
}

ReceivedSettings::ReceivedSettings(int)
{
    WriteStamp(m_kQuickSlotLayout.data(), 5, 3, 24, 0);
    WriteStamp(m_kChatOptions.data(), 2006, 11, 24, 0);
    WriteChatOptionDefaults(m_kChatOptions.data());
    WriteStamp(m_kWindowLayout.data(), 2007, 1, 24, 0);
    WriteStamp(m_kKeyMapping.data(), 2008, 3, 17, 0);
}

void ReceivedSettings::SetShortcutLoader(ShortcutLoader kLoader)
{
    Loader() = std::move(kLoader);
}

int ReceivedSettings::OnShortcut(ByteReader& rkPayload, uint8_t ucCharacterLevel)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    m_abReceived[kShortcut] = true;
    m_kShortcutRecord.clear();
    m_bNewCharacter = false;
    m_bShortcutDataReceived = false;
    // Every answer starts from empty shortcut entries.
    if (Loader())
        Loader()(nullptr, 0);
    const uint8_t ucPresent = rkPayload.U8();
    if (!rkPayload.Ok())
        return iLength;
    if (ucPresent == 0)
    {
        m_bNewCharacter = ucCharacterLevel <= kNewCharacterMaxLevel;
        return iLength;
    }
    m_bShortcutDataReceived = true;
    std::span<const uint8_t> kBody = rkPayload.Span(kShortcutBodySize);
    bool bLoaded = false;
    if (kBody.size() == kShortcutBodySize)
    {
        const uint32_t uiCompressed = static_cast<uint32_t>(kBody[0]) | (static_cast<uint32_t>(kBody[1]) << 8) |
                                      (static_cast<uint32_t>(kBody[2]) << 16) |
                                      (static_cast<uint32_t>(kBody[3]) << 24);
        std::vector<uint8_t> kRecord;
        if (uiCompressed > 0 && uiCompressed <= kShortcutMaxCompressed &&
            InflateBounded(kBody.data() + 4, uiCompressed, kShortcutMaxRecord, kRecord) && kRecord.size() >= 10 &&
            std::memcmp(kRecord.data(), kShortcutStamp, sizeof(kShortcutStamp)) == 0)
        {
            bLoaded = Loader() ? Loader()(kRecord.data(), kRecord.size()) : true;
            if (bLoaded)
                m_kShortcutRecord = std::move(kRecord);
        }
    }
    if (!bLoaded)
        m_bShortcutDataReceived = false;
    return iLength;
}

bool ReceivedSettings::TakeStamped(ByteReader& rkPayload, uint8_t* pucOwn, size_t uiRecordSize, size_t uiTaken)
{
    const uint8_t ucPresent = rkPayload.U8();
    if (!rkPayload.Ok() || ucPresent == 0)
        return false;
    std::span<const uint8_t> kRecord = rkPayload.Span(uiRecordSize);
    if (kRecord.size() != uiRecordSize || std::memcmp(kRecord.data(), pucOwn, 5) != 0)
        return false;
    std::memcpy(pucOwn, kRecord.data(), uiTaken);
    return true;
}

int ReceivedSettings::OnQuickSlotLayout(ByteReader& rkPayload)
{
    m_abReceived[kQuickSlotLayout] = true;
    // The sender keeps its 24th byte; the 23 bytes before it are the layout.
    m_bQuickSlotLayoutReceived =
        TakeStamped(rkPayload, m_kQuickSlotLayout.data(), kQuickSlotLayoutTaken, kQuickSlotLayoutTaken);
    if (m_bQuickSlotLayoutReceived)
    {
        m_ucShownSubBars = m_kQuickSlotLayout[7];
        // A bar has 18 slot buttons (at most 17 shown before the length handle) and five pages
        // of 18 of the 100 shortcut entries: larger saved values are held to the last.
        for (size_t uiBar = 0; uiBar < 5; ++uiBar)
        {
            uint8_t& rucCount = m_kQuickSlotLayout[8 + 3 * uiBar];
            uint8_t& rucPage = m_kQuickSlotLayout[8 + 3 * uiBar + 1];
            rucCount = std::min<uint8_t>(rucCount, 17);
            rucPage = std::min<uint8_t>(rucPage, 4);
        }
    }
    return static_cast<int>(rkPayload.Size());
}

int ReceivedSettings::OnChatOptions(ByteReader& rkPayload)
{
    m_abReceived[kChatOptions] = true;
    // A refused chat record leaves its accepted flag as it was.
    if (TakeStamped(rkPayload, m_kChatOptions.data(), kChatOptionsSize, kChatOptionsSize))
        m_bChatOptionsReceived = true;
    return static_cast<int>(rkPayload.Size());
}

int ReceivedSettings::OnWindowLayout(ByteReader& rkPayload)
{
    m_abReceived[kWindowLayout] = true;
    m_bWindowLayoutReceived = TakeStamped(rkPayload, m_kWindowLayout.data(), kWindowLayoutSize, kWindowLayoutSize);
    return static_cast<int>(rkPayload.Size());
}

int ReceivedSettings::OnKeyMapping(ByteReader& rkPayload)
{
    m_abReceived[kKeyMapping] = true;
    m_bKeyMappingReceived = TakeStamped(rkPayload, m_kKeyMapping.data(), kKeyMappingSize, kKeyMappingSize);
    return static_cast<int>(rkPayload.Size());
}

int ReceivedSettings::OnPrisonState(ByteReader& rkPayload)
{
    m_abReceived[kPrison] = true;
    const uint16_t usCode = rkPayload.U16();
    const uint16_t usMinutes = rkPayload.U16();
    m_bInPrison = rkPayload.Ok() && usCode == kPrisonCode;
    m_usPrisonMinutes = m_bInPrison ? usMinutes : 0;
    return static_cast<int>(rkPayload.Size());
}

int ReceivedSettings::OnStoreSlots(ByteReader& rkPayload)
{
    const uint8_t ucCount = rkPayload.U8();
    if (rkPayload.Ok() && ucCount <= kMaxStoreSlots)
        m_ucStoreSlots = ucCount;
    return static_cast<int>(rkPayload.Size());
}

bool ReceivedSettings::TakeCompletion()
{
    for (bool bReceived : m_abReceived)
        if (!bReceived)
            return false;
    for (bool& rbReceived : m_abReceived)
        rbReceived = false;
    return true;
}

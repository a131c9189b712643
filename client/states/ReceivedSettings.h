#pragma once
// The player's interface settings as the world manager returns them after a zone login: the
// shortcut record, the quick-slot layout, the chat options, the window layout and the key
// remapping, with the prison state and the private-store slot count that arrive with them.
// Each answer sets its received flag; the zone login state waits for the six flags before the
// selection state may switch to loading. A stamped record is taken only when its first five
// bytes equal the client's own record's; otherwise the stored record stays as it was.
//
// One object for the process (Get); Reset restores the defaults (tests). Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ByteReader;

class ReceivedSettings
{
public:
    static constexpr size_t kShortcutBodySize = 1024;
    // The compressed form must leave room for its 32-bit length in the 1024-byte body.
    static constexpr uint32_t kShortcutMaxCompressed = 1020;
    static constexpr size_t kShortcutMaxRecord = 4096;
    static constexpr size_t kQuickSlotLayoutSize = 24;
    static constexpr size_t kQuickSlotLayoutTaken = 23;
    static constexpr size_t kChatOptionsSize = 49;
    static constexpr size_t kWindowLayoutSize = 226;
    static constexpr size_t kKeyMappingSize = 242;
    static constexpr uint16_t kPrisonCode = 3504;
    static constexpr uint8_t kMaxStoreSlots = 20;
    static constexpr uint8_t kNewCharacterMaxLevel = 5;

    // The received flags the zone login state waits for.
    enum Answer : int
    {
        kShortcut = 0,
        kQuickSlotLayout,
        kWindowLayout,
        kKeyMapping,
        kChatOptions,
        kPrison,
        kAnswerCount,
    };

    static ReceivedSettings& Get();
    ReceivedSettings();
    void Reset();

    // ---- Handlers (each answers the payload length) -------------------------------------------
    // 28/3. The record is inflated and handed to the shortcut loader only when the message holds
    // byte 0 and all 1024 bytes, the compressed length is at most 1020 and the stream inflates
    // whole into at most 4096 bytes carrying the shortcut stamp; anything else counts as a failed
    // load (shortcut-data-received cleared).
    int OnShortcut(ByteReader& rkPayload, uint8_t ucCharacterLevel);
    int OnQuickSlotLayout(ByteReader& rkPayload);   // 28/5
    int OnChatOptions(ByteReader& rkPayload);       // 28/11 and 22/11
    int OnWindowLayout(ByteReader& rkPayload);      // 28/13
    int OnKeyMapping(ByteReader& rkPayload);        // 28/15
    int OnPrisonState(ByteReader& rkPayload);       // 31/7
    int OnStoreSlots(ByteReader& rkPayload);        // 36/16

    // True when all six answers have arrived; then their flags are cleared.
    bool TakeCompletion();
    bool IsReceived(Answer eAnswer) const { return m_abReceived[eAnswer]; }

    // What the shortcut loader gets: the inflated record (a hook the owner of the shortcut
    // entries installs; answers whether the record was read; called with null first to release
    // the entries). Empty: the record is kept here only.
    using ShortcutLoader = std::function<bool(const uint8_t* pucRecord, size_t uiLength)>;
    static void SetShortcutLoader(ShortcutLoader kLoader);

    bool IsShortcutDataReceived() const { return m_bShortcutDataReceived; }
    bool IsNewCharacter() const { return m_bNewCharacter; }
    bool IsQuickSlotLayoutReceived() const { return m_bQuickSlotLayoutReceived; }
    bool IsChatOptionsReceived() const { return m_bChatOptionsReceived; }
    bool IsWindowLayoutReceived() const { return m_bWindowLayoutReceived; }
    bool IsKeyMappingReceived() const { return m_bKeyMappingReceived; }
    bool IsInPrison() const { return m_bInPrison; }
    uint16_t GetPrisonMinutes() const { return m_usPrisonMinutes; }
    uint8_t GetStoreSlotCount() const { return m_ucStoreSlots; }
    uint8_t GetShownSubBars() const { return m_ucShownSubBars; }
    const std::vector<uint8_t>& GetShortcutRecord() const { return m_kShortcutRecord; }
    const std::array<uint8_t, kQuickSlotLayoutSize>& GetQuickSlotLayout() const { return m_kQuickSlotLayout; }
    const std::array<uint8_t, kChatOptionsSize>& GetChatOptions() const { return m_kChatOptions; }
    const std::array<uint8_t, kWindowLayoutSize>& GetWindowLayout() const { return m_kWindowLayout; }
    const std::array<uint8_t, kKeyMappingSize>& GetKeyMapping() const { return m_kKeyMapping; }
    // The records the in-game state keeps current and sends back (the layout record's bar bytes,
    // the window fractions and panel sizes, the count of shown sub-bars).
    std::array<uint8_t, kQuickSlotLayoutSize>& EditQuickSlotLayout() { return m_kQuickSlotLayout; }
    std::array<uint8_t, kWindowLayoutSize>& EditWindowLayout() { return m_kWindowLayout; }
    std::array<uint8_t, kChatOptionsSize>& EditChatOptions() { return m_kChatOptions; }
    void SetShownSubBars(uint8_t ucCount) { m_ucShownSubBars = ucCount; }

private:
    // The defaults: the client's own stamps, everything else zero.
    explicit ReceivedSettings(int);
    // Copies uiTaken bytes after the presence byte when the record is present, whole and stamped
    // like pucOwn; answers whether it was taken.
    static bool TakeStamped(ByteReader& rkPayload, uint8_t* pucOwn, size_t uiRecordSize, size_t uiTaken);

    bool m_abReceived[kAnswerCount] = {};
    bool m_bShortcutDataReceived = false;
    bool m_bNewCharacter = false;
    bool m_bQuickSlotLayoutReceived = false;
    bool m_bChatOptionsReceived = false;
    bool m_bWindowLayoutReceived = false;
    bool m_bKeyMappingReceived = false;
    bool m_bInPrison = false;
    uint16_t m_usPrisonMinutes = 0;
    uint8_t m_ucStoreSlots = 0;
    uint8_t m_ucShownSubBars = 0;
    std::vector<uint8_t> m_kShortcutRecord;
    std::array<uint8_t, kQuickSlotLayoutSize> m_kQuickSlotLayout{};
    std::array<uint8_t, kChatOptionsSize> m_kChatOptions{};
    std::array<uint8_t, kWindowLayoutSize> m_kWindowLayout{};
    std::array<uint8_t, kKeyMappingSize> m_kKeyMapping{};
};

#pragma once
// RoarWin: the shout of a shout item. The player types the text (at most kMaxChars characters, a
// double-byte character counting as one); the window shows the count, refuses a second shout
// within the 5-second cool-down, an over-long, empty or default text and a text the word filter
// changes (the filtered text then stays in the box), and otherwise sends the shout (8/75: the
// item's bag slot, the text's length with its terminating zero, the text) and closes. The shout
// item's inventory cell is dimmed while the window serves it. Texts are held as strings: no
// fixed buffer of the window can be overrun by what the edit box holds. Made by CreateRoarWin
// (hidden, registered) from "Game\Roar.nif". Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class CharacterWindowsOwner;
class EditBoxWin;
class IconSlotBut;
class PgWinText;
struct WindowRequest;

class RoarWin : public PgWinFrame
{
public:
    static constexpr uint32_t kMaxChars = 68;
    static constexpr int32_t kEditChars = 100;
    static constexpr float kCoolDownSeconds = 5.0f;
    static constexpr uint16_t kShoutItemId = 30069;
    static constexpr uintptr_t kSendCommand = 0;
    static constexpr uintptr_t kCancelCommand = 1;
    // First text table.
    static constexpr uint32_t kTitleKey = 3997898528u;
    static constexpr uint32_t kSendLabelKey = 1331644831u;
    static constexpr uint32_t kCancelLabelKey = 2292357089u;
    static constexpr uint32_t kUsageKey = 1497921689u;
    static constexpr uint32_t kDefaultTextKey = 4194639412u;
    static constexpr uint32_t kCoolDownKey = 3696179006u;
    static constexpr uint32_t kTooLongKey = 2310403783u;
    static constexpr uint32_t kNoInputKey = 2181947627u;
    static constexpr uint32_t kFilteredKey = 610680710u;

    bool LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);

    // Remembers the bag slot of the shout item in use and dims its cell.
    void Open(uint32_t uiSlot);
    void Update(float fTime) override;
    // Keyboard focus to the edit box.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    // 0 sends; 1 undims the item's cell and closes.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Send();

    // Characters of a text, a double-byte pair counting as one.
    static uint32_t CountChars(const std::string& kText);
    // Each CR LF pair becomes one blank.
    static std::string JoinLines(const std::string& kText);
    // 8/75 of a slot and a text.
    static WindowRequest MakeShoutRequest(uint32_t uiSlot, const std::string& kText);

    uint32_t GetCount() const { return m_uiCount; }
    bool IsCoolingDown() const { return m_bCoolDown; }
    uint32_t GetSlot() const { return m_uiSlot; }
    // The shout item's slot (its picture and count).
    IconSlotBut* GetItemSlot() const { return m_pkSlot; }
    EditBoxWin* GetEdit() const { return m_pkEdit; }
    PgWinText* GetCountText() const { return m_pkCountText; }

private:
    void Refuse(uint32_t uiKey, const char* pcFallback);
    void RefreshSlot();

    CharacterWindowsOwner* m_pkGame = nullptr;
    EditBoxWin* m_pkEdit = nullptr;
    float m_fCoolDownStart = 0.0f;
    bool m_bCoolDown = false;
    PgWinText* m_pkCountText = nullptr;
    uint32_t m_uiCount = 0;
    std::string m_kLastSeen;
    std::string m_kDefaultText;
    IconSlotBut* m_pkSlot = nullptr;
    uint32_t m_uiSlot = 0;
};

RoarWin* CreateRoarWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);

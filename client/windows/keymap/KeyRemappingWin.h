#pragma once
// KeyRemappingWin: assigns a key, a key with Shift, Ctrl or Alt, or a mouse button to each of the
// 96 remappable commands of the key map. Three tabs of 24 rows a page; clicking a row starts a
// capture (the game's key bindings are emptied meanwhile) and the next finishing key ends it,
// clearing the combination from any other entry; Apply saves, loads and sends the key map,
// Default resets it from the defaults file, Cancel and closing drop unsaved captures and rebuild
// the bindings from the file. Made by CreateKeyRemappingWin (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/keymap/KeyCapture.h"
#include "client/windows/keymap/KeyMapping.h"

#include <cstdint>

class PgWinBut;
class PgWinText;
struct WindowRequest;

// What the key remapping window needs of the in-game state beyond loading the key map.
class KeyRemappingOwner : public KeyMapOwner
{
public:
    // Sends a request on the zone session.
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    // The in-game state's refresh after the key map changed: once the server keeps a key map, the
    // map in use is written to the key map file, loaded from it and redrawn; then the quick-slot
    // bars' key labels follow.
    virtual void RefreshKeyMapping() = 0;
    // Whether the server's copy of the key map has arrived.
    virtual bool HasServerKeyMap() const = 0;
};

class KeyRemappingWin : public PgWinFrame
{
public:
    static constexpr uint32_t kRowsPerPage = 24;
    static constexpr uint32_t kCaptureTextKey = 0xF8554241;

    // Builds from "Game\KeyRemappingWin.nif"; a missing tab, "SlotBox%02d" or "SlotMap%02d" node
    // fails. Without the server's key map the defaults file fills the entries and the record.
    bool LoadFromScene(PgEventSink* pkOwner, KeyRemappingOwner* pkGame);

    // 10-12 tab, 13 previous page, 14 next page, 15 (argument: row) capture, 16 Apply, 17 Default,
    // 18 Cancel.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Idle: rows enabled. Capturing: one frame of capture from the devices.
    void Update(float fTime) override;
    // Closing by any means drops unsaved captures: the bindings and entries come from the file.
    void PlayCloseSound() override;

    void SelectTab(uint32_t uiTab);
    void BeginCapture(uint32_t uiRow);
    // One capture frame from the given input (Update passes the devices' state).
    void CaptureFrame(const KeyCaptureInput& kInput);
    void RestoreDefaults();
    // Clears the rows, then shows the current page of the current tab.
    void RefreshRows();
    void ShowPage(uint32_t uiCount, uint32_t uiFirst);

    KeyMapEntries& GetEntries() { return m_kEntries; }
    uint32_t GetTab() const { return m_uiTab; }
    uint32_t GetPage() const { return m_uiPage; }
    bool IsCapturing() const { return m_bCapturing; }
    uint32_t GetSelectedEntry() const { return m_uiSelectedEntry; }
    PgWinText* GetNameText(uint32_t uiRow) const { return uiRow < kRowsPerPage ? m_apkNames[uiRow] : nullptr; }
    PgWinText* GetKeyText(uint32_t uiRow) const { return uiRow < kRowsPerPage ? m_apkKeys[uiRow] : nullptr; }
    PgWinBut* GetRowButton(uint32_t uiRow) const { return uiRow < kRowsPerPage ? m_apkRows[uiRow] : nullptr; }
    // The label over tab t (0 the window commands, 1 movement and the character's own commands, 2
    // the quick slots).
    PgWinText* GetTabLabel(uint32_t uiTab) const { return uiTab < 3 ? m_apkTabLabels[uiTab] : nullptr; }
    // Rows shown on the current page.
    uint32_t CountShownRows() const;

private:
    void Apply();
    void CopyEntriesAndRedraw();

    KeyRemappingOwner* m_pkGame = nullptr;
    KeyMapEntries m_kEntries{};
    uint32_t m_uiTab = 0;
    uint32_t m_uiPage = 0;
    PgWinText* m_apkNames[kRowsPerPage] = {};
    PgWinText* m_apkKeys[kRowsPerPage] = {};
    PgWinBut* m_apkRows[kRowsPerPage] = {};
    PgWinText* m_apkTabLabels[3] = {};
    bool m_bCapturing = false;
    bool m_bSuspended = false;
    uint32_t m_uiSelectedRow = 0;
    uint32_t m_uiSelectedEntry = 0;
};

KeyRemappingWin* CreateKeyRemappingWin(PgEventSink* pkOwner, KeyRemappingOwner* pkGame);

#pragma once
// WorldSelectWin: the list of world servers after the account login, built from
// "Account\LoginServerList.nif" on interface textures 16 (parts and lamps) and 17 (the world-name
// atlas): one page of eight world buttons with their status lamps and a select button. A world is
// chosen with the mouse (two clicks on one button within 0.5 s, or the select button) or with the
// keys (Up/Down, numeric 8/2, Enter; Escape goes back); the choice goes to the owner, the account
// state. The last chosen row is kept between runs in "WCInfo.hsb" (system folder: the row and the
// page, 32-bit little-endian each; a row outside -1..7 is not taken).
//
// WorldSelectExitWin ("Account\Exit.nif") opens and closes with it and leads back to the login
// panel. Both are made by their factories and owned by the window manager; main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class AccountFrameWork;
class PgWinBut;
class PgWinImage;
class WinStateImage;

class WorldSelectExitWin final : public PgWinFrame
{
public:
    ~WorldSelectExitWin() override;
    bool Build(AccountFrameWork* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

private:
    AccountFrameWork* m_pkOwner = nullptr;
};

class WorldSelectWin final : public PgWinFrame
{
public:
    static constexpr int32_t kRows = 8;
    static constexpr int32_t kLampKinds = 5;
    static constexpr float kDoubleClickSeconds = 0.5f;
    // Device key codes read by the window.
    static constexpr uint32_t kKeyEscape = 1;
    static constexpr uint32_t kKeyEnter = 28;
    static constexpr uint32_t kKeyPad8 = 72;
    static constexpr uint32_t kKeyPad2 = 80;
    // The keyboard's compact codes of the extended keys (not their scan codes 0x9C, 0xC8, 0xD0).
    static constexpr uint32_t kKeyPadEnter = 106;
    static constexpr uint32_t kKeyUp = 121;
    static constexpr uint32_t kKeyDown = 126;
    // The keys a box over the list takes: Escape, Enter, the keypad's Enter.
    static constexpr uint32_t kHeldKeyCount = 3;
    static constexpr uint32_t kHeldKeys[kHeldKeyCount] = {kKeyEscape, kKeyEnter, kKeyPadEnter};
    enum Lamp : int32_t
    {
        LAMP_GOOD = 0,
        LAMP_BUSY,
        LAMP_NORMAL,
        LAMP_CHECK,
        LAMP_CLOSED,
        LAMP_NONE = -1,
    };

    ~WorldSelectWin() override;
    bool Build(AccountFrameWork* pkOwner);

    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Update(float fTime) override;
    // The exit window goes with the list: each entry of the account state makes a new pair.
    void OnDestroy() override;

    void RefreshLamps();
    int32_t GetSelectedWorld() const { return m_iSelectedWorld; }
    int32_t GetSavedRow() const { return m_iSavedRow; }
    int32_t GetFirstEmptyRow() const { return m_iFirstEmptyRow; }
    bool IsClickPending() const { return m_bClickPending; }
    PgWinBut* GetWorldButton(int32_t iRow) const { return iRow >= 0 && iRow < kRows ? m_apkButtons[iRow] : nullptr; }
    PgWinImage* GetLamp(int32_t iRow, int32_t iKind) const;
    WorldSelectExitWin* GetExitWindow() const { return m_pkExit; }

    // The lamp of a world status: 1 check, 5 and 10 busy, 6..8 good, 9 normal, 0 and 2..4 closed,
    // above 10 none.
    static Lamp LampOfStatus(uint8_t ucStatus);
    // The atlas rectangle's top-left pixel of a world number's image for state 0..2 (98 x 37).
    static void AtlasCorner(uint32_t uiWorld, uint32_t uiState, uint32_t& ruiX, uint32_t& ruiY);
    // The saved row and page of "WCInfo.hsb"; false when the file is missing, short or its row is
    // outside -1..7.
    static bool ReadSavedChoice(int32_t& riRow, int32_t& riPage);

private:
    void SelectRow(int32_t iRow);
    void Confirm();
    void LayOutRows();
    void ClearChoice();

    AccountFrameWork* m_pkOwner = nullptr;
    PgWinBut* m_apkButtons[kRows] = {};
    NiRefPtr<WinStateImage> m_aspButtonImages[kRows];
    PgWinImage* m_apkLamps[kRows][kLampKinds] = {};
    uint32_t m_uiAtlasW = 1;
    uint32_t m_uiAtlasH = 1;
    int32_t m_iSavedRow = -1;
    int32_t m_iPendingButton = -1;
    int32_t m_iFirstEmptyRow = -1;
    bool m_bClickPending = false;
    bool m_bSavedRowLoaded = false;
    bool m_bDoubleClick = false;
    float m_fClickTime = 0.0f;
    float m_fNow = 0.0f;
    WorldSelectExitWin* m_pkExit = nullptr;
    int32_t m_iPage = 0;
    int32_t m_iSelectedWorld = -1;
    // Per held key: it was down while a box was shown, so its release is the box's.
    bool m_abKeyTakenByBox[kHeldKeyCount] = {};
};

WorldSelectWin* CreateWorldSelectWin(AccountFrameWork* pkOwner);

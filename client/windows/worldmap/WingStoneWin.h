#pragma once
// WingStoneWin: the goddess wing's teleport window. The wing remembers up to five places; the
// player picks one from the list (framework messages 225-229 come back as SelectEntry), previews
// it on its map (WingStoneMapWin), flies there (6/22, spending a wing stone) or saves the current
// position into it (6/20). While open, the wing's inventory cell is dimmed. The icon shows the
// player's wing stone, or item 30068 with a count of 0 without one. Built from
// "Game\GoddessWing.nif" by CreateWingStoneWin (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class IconSlotBut;
class PgWinText;
class WingStoneOwner;

class WingStoneWin : public PgWinFrame
{
public:
    static constexpr uint16_t kNoStoneIconItem = 30068;
    static constexpr uint32_t kEmptyPlaceKey = 0x4E3E2E25;
    static constexpr uint32_t kEmptyRowKey = 0x9BEBE5D9;
    static constexpr uint32_t kNoPlaceKey = 0x3E4F2E49;
    static constexpr uint32_t kNoSaveHereKey = 0x68A78683;
    static constexpr uint32_t kHaveStoneKey = 0x91A78CD3;
    static constexpr uint32_t kNoStoneKey = 0x37388C78;

    bool LoadFromScene(PgEventSink* pkOwner, WingStoneOwner* pkGame);

    // Shows the wing's first entry unless a destination was chosen from the list.
    void RefreshTitle();
    // Stores the wing's inventory cell and dims it.
    void SetItemSlot(int32_t iCell);
    // Undims the stored cell.
    void ReleaseItemSlot();
    // A row of the place list (0-4): its index, text and map id become the selection; a row of
    // the empty-place text or of map id -1 is an empty place.
    void SelectEntry(int32_t iRow, const char* pcRowText, int32_t iMapId);
    void SetDestinationChosen(bool bChosen) { m_ucDestinationChosen = bChosen ? 1 : 0; }
    // Flies to the selected place (6/22), or refuses an empty one.
    void Teleport();
    // The answers of 6/21 (save) and 6/23 (flight) with result code 4417.
    void OnPlaceSaved();
    void OnFlown();

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Update(float fTime) override;

    const std::string& GetDestinationText() const { return m_kDestination; }
    int32_t GetSelectedMapId() const { return m_sSelectedMap; }
    int32_t GetSelectedIndex() const { return m_iSelectedIndex; }
    int32_t GetItemCell() const { return m_iItemCell; }
    int32_t GetLastFlownIndex() const { return m_iLastFlown; }
    bool IsDestinationChosen() const { return m_ucDestinationChosen != 0; }
    bool IsEmptySelected() const { return m_ucEmptySelected != 0; }
    bool IsPositionSaved() const { return m_ucPositionSaved != 0; }
    bool IsPreviewOpened() const { return m_ucPreviewOpened != 0; }
    IconSlotBut* GetIcon() const { return m_pkIcon; }
    PgWinText* GetExplanation() const { return m_pkExplanation; }
    PgWinText* GetDestinationControl() const { return m_pkDestinationText; }

private:
    void SetDestination(const std::string& kText);
    void SaveHere();
    void Preview();
    void ShowStoneState();

    WingStoneOwner* m_pkGame = nullptr;
    IconSlotBut* m_pkIcon = nullptr;
    uint16_t m_usStoneItem = 0xFFFF;
    PgWinText* m_pkExplanation = nullptr;
    PgWinText* m_pkDestinationText = nullptr;
    std::string m_kDestination;
    int16_t m_sSelectedMap = -1;
    uint8_t m_ucPositionSaved = 0;
    uint8_t m_ucPreviewOpened = 0;
    uint8_t m_ucEmptySelected = 0;
    uint8_t m_ucDestinationChosen = 0;
    float m_fSavedX = 0.0f;
    float m_fSavedY = 0.0f;
    int32_t m_iSelectedIndex = 0;
    int32_t m_iItemCell = -1;
    int32_t m_iLastFlown = -1;
};

WingStoneWin* CreateWingStoneWin(PgEventSink* pkOwner, WingStoneOwner* pkGame);

// The place list's row text of a wing entry (row number from 1): " %d. " and the map's display
// name, or the empty-place text with the row number.
std::string WingPlaceRowText(uint32_t uiRow, int32_t iMapId);

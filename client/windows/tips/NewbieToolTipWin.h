#pragma once
// NewbieToolTipWin: the beginner tips. Tips 1-12 are pending (state 1) until their event fires
// (OnTipEvent): the tip is marked shown (state 0), the states are written to the character's tip
// mask, its page is loaded, and while tips are on (tip 0's state 0) and the character is at most
// level 20 the exclamation mark above the character is shown and the tip-waiting flag set; a click
// on the mark (the in-game state) opens the window. Tips shown before can be paged through; the
// check button switches tips off (tip 0). Built from "Game\BeginnerTip.nif" with the marker scene
// "Game\BegginnerTip01.nif" by CreateNewbieToolTipWin (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <map>

class ListRowBut;
class NiNode;
class PgWinText;
class SlideBarWin;
class SlideListWin;
class TipOwner;

class NewbieToolTipWin : public PgWinFrame
{
public:
    static constexpr int32_t kLastTip = 12;
    static constexpr uint32_t kMarkerLevelLimit = 20;
    static constexpr float kMarkerRise = 4.0f;

    bool LoadFromScene(PgEventSink* pkOwner, TipOwner* pkGame);

    // The marker node with a reference for the caller (null when it did not load).
    NiRefPtr<NiNode> GetMarkerNode() const { return m_spMarker; }
    // The tip's state; 0 for an id that is not a tip.
    uint8_t GetTipState(int32_t iTip) const;
    // Tips 0-12 from the character's mask; a tip already held keeps its state.
    void ReloadTipStates();
    // Fires a tip (callers fire only pending ones; 0 flips tips on and off).
    void OnTipEvent(int32_t iTip);
    // Puts the marker 4 units above the own character's head.
    void FollowCharacter();
    // Appends a text broken into rows of the text column's width.
    void AddWrappedText(const char* pcText);
    // Loads a tip's page and makes it current (an id without a page: nothing).
    void ShowTip(int32_t iTip);
    // Pages to the next (or previous) shown tip other than 0 and the current one.
    void ShowNeighbourTip(bool bForward);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void Update(float fTime) override;

    bool IsTipWaiting() const { return m_ucTipWaiting != 0; }
    void SetTipWaiting(bool bWaiting) { m_ucTipWaiting = bWaiting ? 1 : 0; }
    bool IsShown() const { return m_ucShown != 0; }
    int32_t GetCurrentTip() const { return m_iCurrentTip; }
    SlideListWin* GetTextList() const { return m_pkList; }
    ListRowBut* GetSwitchOffCheck() const { return m_pkCheck; }

private:
    void SaveTipStates();
    void SyncScrollBar();
    void RunPage(int32_t iTip);

    TipOwner* m_pkGame = nullptr;
    SlideBarWin* m_pkBar = nullptr;
    SlideListWin* m_pkList = nullptr;
    ListRowBut* m_pkCheck = nullptr;
    NiRefPtr<NiNode> m_spMarker;
    uint8_t m_ucShown = 0;
    int32_t m_iCurrentTip = 1;
    std::map<int32_t, uint8_t> m_kStates;
    uint8_t m_ucTipWaiting = 0;
};

NewbieToolTipWin* CreateNewbieToolTipWin(PgEventSink* pkOwner, TipOwner* pkGame);
void RegisterTipWindows();

#pragma once
// WingStoneOwner: what the goddess-wing windows and the world map window need of the in-game
// state that owns them: system messages, the two wing requests (6/20 save a place, 6/22 fly to
// it), the list of saved places at the mouse (framework message 224), the dimmed inventory cell of
// the wing in use, the save-confirmed flag its item handler sets, the current map's name, and the
// two wing windows it keeps (the preview opened and closed through it). The in-game state
// implements it; tests give their own. Not owned by the windows. Main thread only.
#include <cstdint>

class WingStoneMapWin;
class WingStoneWin;

class WingStoneOwner
{
public:
    virtual ~WingStoneOwner() = default;

    virtual void PrintSystemMessage(const char* pcText) = 0;
    virtual void SendWingSave(uint8_t ucPlace) = 0;
    virtual void SendWingFly(uint8_t ucPlace) = 0;
    // Fills and shows the list of the wing's places at the mouse.
    virtual void ShowWingPlaceList() = 0;
    virtual void SetInventoryCellDimmed(int32_t iCell, bool bDimmed) = 0;
    // Set by the state when an item lands in the inventory while a saved place is awaited.
    virtual bool IsWingSaveConfirmed() = 0;
    virtual void ClearWingSaveConfirmed() = 0;
    // The current map's 12-byte name; false without a map.
    virtual bool GetCurrentMapName(char (&racName)[12]) = 0;
    virtual WingStoneWin* GetWingStoneWin() = 0;
    virtual WingStoneMapWin* GetWingStoneMapWin() = 0;
    // Opens the preview; true when it is open afterwards.
    virtual bool OpenWingStoneMap() = 0;
    virtual void CloseWingStoneMap() = 0;
};

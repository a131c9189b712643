#pragma once
// TipOwner: what the beginner-tip window needs of the in-game state that owns it: the own
// character's level and head point, the tip mask of the character's stored options (bit n = the
// state of tip n; written after every change, saved with the other character options), and the
// mouse-wheel step of a list. The in-game state implements it; tests give their own. Not owned by
// the window. Main thread only.
#include <cstdint>

class NiPoint3;
class SlideBarWin;
class SlideListWin;

class TipOwner
{
public:
    virtual ~TipOwner() = default;

    virtual uint32_t GetTipCharacterLevel() = 0;
    // The own character's head point; false without a character.
    virtual bool GetTipHeadPoint(NiPoint3& rkPoint) = 0;
    virtual uint32_t GetTipMask() = 0;
    virtual void SetTipMask(uint32_t uiMask) = 0;
    // One wheel step of the list while the pointer is over it in the top window.
    virtual void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) = 0;
};

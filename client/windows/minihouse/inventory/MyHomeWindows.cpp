/*
 * Builds two small house windows from their scene files and runs them. Each load goes through
 * GameWindowBuild, stops when the scene or its frame cannot be made, and otherwise keeps the owner
 * pointer. The button window turns its one command into a framework message. The cursor decoration
 * keeps six images whose visibility is changed through a table of states; opening, activating,
 * blinking and closing all go through that table, so the images must be loaded before a state can
 * show anything.
 */
#include "client/windows/minihouse/inventory/MyHomeWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/minihouse/inventory/HouseInventoryOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "engine/core/system/NiSystem.h"

namespace
{
// Does nothing when no message hook is installed, so a failed load is then silent apart from the
// false result.
void ReportLoadFail(const char* pcText)
{
    if (EngineMessageHook pfnHook = GetEngineMessageHook())
        pfnHook(pcText, "LoadFail");
}

// Which images a state sets: a mask of the six images, and those of them that take the negation.
struct ImageStateRule
{
    // Bit i stands for image i of the Image enum; an image in neither mask keeps its visibility.
    uint8_t ucOn;
    uint8_t ucOff;
};
// Indexed by state. States 0 to 5 swap a pair: state 4 on shows image 4 (0x10) and hides image 5
// (0x20), and off does the reverse. State 6 touches nothing, 7 to 9 set both images of one pair
// alike, and 10 sets all six.
constexpr ImageStateRule kImageStates[11] = {
    {0x01, 0x02}, {0x02, 0x01}, {0x04, 0x08}, {0x08, 0x04}, {0x10, 0x20}, {0x20, 0x10},
    {0x00, 0x00}, {0x03, 0x00}, {0x0C, 0x00}, {0x30, 0x00}, {0x3F, 0x00},
};
}  // namespace

// ---- The minimised panel's button ---------------------------------------------------------------------

bool MyHomeMinButton::LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame)
{
    GameWindowBuild kBuild;
    // The button's own normal look is the window's rectangle.
    if (!kBuild.Begin(*this, "Game\\MyHomeMinButton.nif", "MyHomeMinButton", pkOwner, "MyHomeBtnNor"))
    {
        // Begin can also fail with the scene loaded; only a missing scene is reported.
        if (kBuild.GetScene() == nullptr)
            ReportLoadFail("Game\\MyHomeMinButton.nif load fail");
        return false;
    }
    m_pkGame = pkGame;
    // Command 0 is the value OnEvent5 tests for, so the two must change together.
    m_pkButton = kBuild.ButtonFromNodes(0, {"MyHomeBtnNor", "MyHomeBtnClick", "MyHomeBtnOver"});
    if (m_pkButton == nullptr)
        return false;
    m_pkButton->SetPosition(0, 0);
    if (pkGame != nullptr)
        m_pkButton->SetTooltipWindow(pkGame->GetSharedTooltip());
    m_pkButton->SetTooltipText(GetText2ByHash(kTooltipText2Key));
    kBuild.Place(0.9f, 0.3f);
    return true;
}

void MyHomeMinButton::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0 && m_pkGame != nullptr)
        m_pkGame->PostFrameWorkMessage(kRestoreMessage, 0, 0);
}

// ---- The mouse control --------------------------------------------------------------------------------

float& MyHomeMouseControl::LastBlink()
{
    static float s_fLastBlink = 0.0f;
    return s_fLastBlink;
}

bool MyHomeMouseControl::LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame)
{
    GameWindowBuild kBuild;
    // The turn-left node is the window's corner; the frame itself shows nothing.
    if (!kBuild.Begin(*this, "Game\\MyHomeMouseControl.nif", "MyHomeMouseControl", pkOwner, "TurnL"))
    {
        if (kBuild.GetScene() == nullptr)
            ReportLoadFail("Game\\MyHomeMouseControl.nif load fail");
        return false;
    }
    m_pkGame = pkGame;
    SetState(0xFFFF);
    SetEnabled(false);
    const char* const apcNodes[kImages] = {"TurnL", "TurnLClick", "TurnR", "TurnRClick", "CtrlNor", "CtrlClick"};
    for (uint32_t i = 0; i < kImages; ++i)
    {
        // A missing node leaves a null entry and the load still succeeds; Show and IsImageShown
        // pass over nulls.
        m_apkImages[i] = kBuild.Image(apcNodes[i], kGameWinTexture);
        if (m_apkImages[i] != nullptr)
        {
            m_apkImages[i]->SetEnabled(false);
            m_apkImages[i]->SetVisible(false);
        }
    }
    return true;
}

void MyHomeMouseControl::Show(uint32_t uiImage, bool bOn)
{
    if (PgWinImage* pkImage = GetImage(uiImage))
        pkImage->SetVisible(bOn);
}

bool MyHomeMouseControl::IsImageShown(uint32_t uiImage) const
{
    const PgWinImage* pkImage = GetImage(uiImage);
    return pkImage != nullptr && pkImage->IsVisible();
}

void MyHomeMouseControl::SetImageState(uint32_t uiState, bool bOn)
{
    // Keeps the index inside the 11 rows of kImageStates.
    if (uiState > 10)
        return;
    const ImageStateRule& kRule = kImageStates[uiState];
    for (uint32_t i = 0; i < kImages; ++i)
    {
        if (kRule.ucOn & (1u << i))
            Show(i, bOn);
        else if (kRule.ucOff & (1u << i))
            Show(i, !bOn);
    }
}

void MyHomeMouseControl::PlayOpenSound()
{
    const UiWindowManager& kUi = UiWindowManager::Get();
    // The position is taken once here; Update does not follow the pointer.
    SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
    m_bActive = false;
    SetImageState(7, false);
    SetImageState(8, false);
    SetImageState(4, true);
}

void MyHomeMouseControl::PlayCloseSound()
{
    SilenceChildWindows();
    SetImageState(10, false);
}

void MyHomeMouseControl::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The stamp is shared and compared with the caller's clock, so a flip by one control also
    // holds back the others. With a stamp of 10.0, a call at 10.2 waits, and one at 10.4 flips and
    // stores 10.4.
    if (!m_bActive || fTime - LastBlink() <= kBlinkSeconds)
        return;
    // Passing the opposite of what image 4 shows now swaps it with image 5, so exactly one of the
    // two is visible.
    SetImageState(4, !IsImageShown(kCtrl));
    LastBlink() = fTime;
}

void MyHomeMouseControl::SetActive(bool bOn)
{
    m_bActive = bOn;
    SetImageState(7, bOn);
    SetImageState(8, bOn);
    SetImageState(4, true);
}

int32_t MyHomeMouseControl::GetCenterOffsetX() const
{
    const PgWinImage* pkTurn = GetImage(kTurnL);
    if (pkTurn == nullptr)
        return 1;
    const PgWinImage* pkCtrl = GetImage(kCtrl);
    const int32_t iCtrlWidth = pkCtrl != nullptr ? pkCtrl->GetWidth() : 0;
    // With a Ctrl image 40 wide and a turn image 30 wide this gives 20 + 30 - 5 = 45; without the
    // Ctrl image it gives 25.
    return iCtrlWidth / 2 + pkTurn->GetWidth() - 5;
}

int32_t MyHomeMouseControl::GetHalfHeight() const
{
    const PgWinImage* pkTurn = GetImage(kTurnL);
    const int32_t iHalf = pkTurn != nullptr ? pkTurn->GetHeight() / 2 : 0;
    // A height of 1 halves to 0 in integer division, so it also becomes 1.
    return iHalf != 0 ? iHalf : 1;
}

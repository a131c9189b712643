// The action menu over a clicked furniture piece: up to 15 action buttons (the piece's rows of its
// action group) and five menu buttons (use or join the dice game, move, put back, close, and one
// that does nothing). The menu sends nothing itself: it posts the framework messages that the
// in-game state turns into furniture actions and requests.
#include "client/windows/minihouse/panel/HousePanelParts.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <cstdio>
#include <string>

namespace
{
// Fills a pop-up menu from what the game reports about one piece of furniture and turns a button
// press into one posted message. LoadFromScene binds the buttons once; after that SetFurniture
// stores the handle with the caller's two permissions, and Refresh sets every button from them.
// Refresh has to succeed before the menu is placed and opened, because it also fills m_kInfo,
// which OnEvent5 uses to turn an action button's index into an action code.
constexpr uint32_t kMenuUseKey2 = 3840602817u;
constexpr uint32_t kMenuMoveKey2 = 726287527u;
constexpr uint32_t kMenuPutBackKey2 = 1436153803u;
constexpr uint32_t kMenuCloseKey = 3722963951u;
constexpr uint32_t kMenuDiceKey2 = 2073386884u;
// Menu buttons send 16 and up while action buttons send their index from 0, so kMaxActions must
// not exceed 16 or OnEvent5 would take a menu press for an action.
constexpr uintptr_t kMenuCmdFirst = 16;
constexpr uintptr_t kMsgAction = 209;
constexpr uintptr_t kMsgUse = 208;
constexpr uintptr_t kMsgMove = 210;
constexpr uintptr_t kMsgPutBack = 216;
constexpr uintptr_t kMsgDice = 217;

void CaptionColour(PgWinText* pkCaption, bool bNormal)
{
    if (pkCaption == nullptr)
        return;
    if (bNormal)
        pkCaption->SetColorBytes(255, 255, 255, 255);
    else
        pkCaption->SetColorBytes(128, 128, 128, 255);
}

constexpr uint32_t kIconCellPixels = 32;
constexpr uint32_t kIconLooks = 3;

// The action's icon: cell `uiIndex` of the 32 x 32 cells of its sheet, (sheet width / 32) to a
// row; the button's first three looks show the cell from its top-left over the button's size.
void ShowIconCell(PgWinBut* pkButton, NiTexture* pkTexture, uint32_t uiIndex)
{
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    UiTextureSize(pkTexture, uiW, uiH);
    WinStateImage* pkImage = pkButton != nullptr && pkButton->GetView() != nullptr ? pkButton->GetView()->GetImage() : nullptr;
    // A sheet narrower than one cell would give 0 columns and a division by zero below; a height
    // of 0 would do the same to the fractions.
    if (pkImage == nullptr || uiW < kIconCellPixels || uiH == 0)
        return;
    const uint32_t uiColumns = uiW / kIconCellPixels;
    // The remainder is taken before the multiplication. On a sheet 256 wide there are 8 columns,
    // so index 10 is column 2 of row 1, which gives fX 64 and fY 32.
    const float fX = static_cast<float>(uiIndex % uiColumns * kIconCellPixels);
    const float fY = static_cast<float>(uiIndex / uiColumns * kIconCellPixels);
    const float fW = static_cast<float>(uiW);
    const float fH = static_cast<float>(uiH);
    pkButton->SetTexture(pkTexture);
    for (uint32_t uiLook = 0; uiLook < kIconLooks && uiLook < pkImage->GetStateCount(); ++uiLook)
        if (NiScreenElementsData* pkQuad = pkImage->GetQuad(uiLook))
        {
            // Texture coordinates are fractions of the sheet. The far corner follows the button's
            // size, not the cell's, so a button larger than 32 x 32 would show more than its own
            // cell.
            pkQuad->SetTextureRect(0, 0, fX / fW, fY / fH, (fX + static_cast<float>(pkButton->GetWidth())) / fW,
                                   (fY + static_cast<float>(pkButton->GetHeight())) / fH);
            pkQuad->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
        }
}

// Switches both states together. Refresh uses it to hide unused action slots, whereas menu buttons
// that do not apply are only disabled.
void Offer(PgWinBut* pkButton, bool bOn)
{
    if (pkButton == nullptr)
        return;
    pkButton->SetEnabled(bOn);
    pkButton->SetVisible(bOn);
}
}  // namespace

bool mhEmotionWin::LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!house_panel::Begin(kBuild, *this, "Game\\MyHomeMenu.nif", "mhEmotionWin", pkOwner))
        return false;
    m_pkTitle = house_panel::Label(kBuild, "WinTitle", "-", 5);
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    char acStem[16];
    for (uint32_t i = 0; i < kMaxActions; ++i)
    {
        // Node names count from 1 and commands from 0: Btn01 sends 0 and stands for kActions[0].
        std::snprintf(acStem, sizeof(acStem), "Btn%02u", i + 1);
        m_apkActions[i] = kBuild.Button(i, acStem);
    }
    // The order fixes what each menu index means (0 use, 1 move, 2 put back, 3 close, 4 blank);
    // Refresh and the command numbers in OnEvent5 rely on it.
    const char* apcCaptions[kMenuButtons] = {GetText2ByHash(kMenuUseKey2), GetText2ByHash(kMenuMoveKey2),
                                             GetText2ByHash(kMenuPutBackKey2), GetTextByHash(kMenuCloseKey), ""};
    for (uint32_t i = 0; i < kMenuButtons; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "MenuBtn%02u", i + 1);
        m_apkMenu[i] = kBuild.Button(kMenuCmdFirst + i, acStem);
        m_apkCaptions[i] = CreateButtonCaption(m_apkMenu[i], apcCaptions[i]);
    }
    if (m_apkMenu[4] != nullptr)
        m_apkMenu[4]->SetEnabled(false);
    kBuild.Place(0.5f, 0.2f);
    return true;
}

void mhEmotionWin::SetFurniture(uint16_t usHandle, bool bEditable, bool bUsable)
{
    m_usFurniture = usHandle;
    m_bEditable = bEditable;
    m_bUsable = bUsable;
}

void mhEmotionWin::ShowForFurniture(uint16_t usHandle, bool bEditable, bool bUsable)
{
    SetFurniture(usHandle, bEditable, bUsable);
    if (!Refresh())
        return;
    if (m_pkGame != nullptr)
    {
        int32_t iX = 0, iY = 0;
        m_pkGame->GetMousePosition(iX, iY);
        // Centres the menu on the pointer: with the pointer at x 500 and a width of 200, the left
        // edge goes to 400.
        SetPosition(iX - GetWidth() / 2, iY - GetHeight() / 2);
    }
    UiWindowManager::Get().OpenWindow(this);
}

// Works from the stored handle, so SetFurniture must have run before; the base class sound plays
// only if the piece can still be described.
void mhEmotionWin::PlayOpenSound()
{
    if (Refresh())
        PgWinFrame::PlayOpenSound();
}

bool mhEmotionWin::Refresh()
{
    // Everything is switched off first and only what applies is turned on again, so no state of
    // the piece shown before survives.
    for (uint32_t i = 0; i < kMenuButtons; ++i)
    {
        if (m_apkMenu[i] != nullptr)
            m_apkMenu[i]->SetEnabled(false);
        CaptionColour(m_apkCaptions[i], false);
    }
    // A dice table replaces this caption further down, so the ordinary text has to be restored for
    // the next piece.
    if (m_apkCaptions[0] != nullptr)
        m_apkCaptions[0]->SetText(GetText2ByHash(kMenuUseKey2));
    for (PgWinBut* pkAction : m_apkActions)
        Offer(pkAction, false);
    m_kInfo = FurnitureMenuInfo{};
    if (m_pkGame == nullptr || !m_pkGame->DescribeFurniture(m_usFurniture, m_kInfo))
    {
        if (IsVisible())
            UiWindowManager::Get().CloseWindow(this);
        return false;
    }
    if (m_pkTitle != nullptr)
        m_pkTitle->SetText(m_kInfo.kName.c_str());
    for (uint32_t i = 0; i < kMaxActions; ++i)
    {
        const bool bAction = i < m_kInfo.kActions.size();
        Offer(m_apkActions[i], bAction);
        if (bAction && m_apkActions[i] != nullptr)
        {
            const FurnitureAction& kAction = m_kInfo.kActions[i];
            ShowIconCell(m_apkActions[i], LoadIconTexture(kAction.kIconTexture.c_str()), kAction.ucIconCell);
            m_apkActions[i]->SetTooltipText(kAction.kTooltip.c_str());
        }
    }
    // A dice table takes precedence over m_bUsable: the first entry is enabled even if the caller
    // passed false.
    if (m_kInfo.bDiceTable)
    {
        if (m_apkMenu[0] != nullptr)
            m_apkMenu[0]->SetEnabled(true);
        if (m_apkCaptions[0] != nullptr)
            m_apkCaptions[0]->SetText(GetText2ByHash(kMenuDiceKey2));
        CaptionColour(m_apkCaptions[0], true);
    }
    else if (m_bUsable && m_apkMenu[0] != nullptr)
    {
        m_apkMenu[0]->SetEnabled(true);
        CaptionColour(m_apkCaptions[0], true);
    }
    // Hands the handle to the game here, since the messages posted by OnEvent5 carry only an
    // action code or 0.
    m_pkGame->SelectFurniture(m_usFurniture);
    // Moving and putting back are the owner's.
    if (m_pkGame->IsHouseOwner() && m_bEditable)
        for (uint32_t i = 1; i <= 2; ++i)
        {
            // Without both conditions these two entries keep the disabled state and grey caption
            // set at the top.
            Offer(m_apkMenu[i], true);
            CaptionColour(m_apkCaptions[i], true);
        }
    Offer(m_apkMenu[3], true);
    CaptionColour(m_apkCaptions[3], true);
    return true;
}

void mhEmotionWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkGame == nullptr)
        return;
    if (uiA < kMaxActions)
    {
        // m_kInfo is the list the icons were drawn from, so the index matches the button that was
        // pressed.
        if (uiA < m_kInfo.kActions.size())
            m_pkGame->PostHouseMessage(kMsgAction, m_kInfo.kActions[uiA].ucAction);
    }
    else if (uiA >= kMenuCmdFirst && uiA <= kMenuCmdFirst + 2)
    {
        // The piece is described afresh at the press: if that fails nothing is posted, and the
        // choice between dice and use follows its present state, not the caption.
        FurnitureMenuInfo kNow;
        if (m_pkGame->DescribeFurniture(m_usFurniture, kNow))
        {
            if (uiA == kMenuCmdFirst)
                m_pkGame->PostHouseMessage(kNow.bDiceTable ? kMsgDice : kMsgUse, 0);
            else
                m_pkGame->PostHouseMessage(uiA == kMenuCmdFirst + 1 ? kMsgMove : kMsgPutBack, 0);
        }
    }
    // The close button's command, 19, matches neither branch and comes straight here.
    if (IsVisible())
        UiWindowManager::Get().CloseWindow(this);
}

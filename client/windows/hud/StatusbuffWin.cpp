/*
 * Shows the main character's buffs or debuffs as a grid of icons that the player can resize, move
 * and hide. Each Update clears the slots and fills them again from the owner's list, so no slot
 * content outlives a frame. ProcessMouse turns the resize box's size into columns and rows through
 * LayoutIcons, whose slot total limits what FillStates may use and decides when the red overflow
 * marker appears. OnEvent handles the box's resize steps and the show and hide choices of the
 * right-click menu. m_bShown, set by that menu, stops the refilling while the icons are hidden.
 */
#include "client/windows/hud/StatusbuffWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/hud/StatusbuffOwner.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>
#include <string>

namespace
{
// The overflow marker: a quad over the rectangle through a red material at half alpha, textured
// with UI texture 4 and blended; hidden.
NiRefPtr<NiScreenElements> MakeOverflowQuad(float fX, float fY, float fW, float fH)
{
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, false, 1, 1, 1, 4, 4, 2, 2));
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, fX, fY, fW, fH);
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    // The bound is worked out from the vertices, so it has to follow SetRectangle.
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spQuad(new NiScreenElements(spData.get()));
    NiRefPtr<NiMaterialProperty> spRed(new NiMaterialProperty());
    const NiColorRGB kRed(1.0f, 0.0f, 0.0f);
    spRed->SetAmbientColor(kRed);
    spRed->SetDiffuseColor(kRed);
    spRed->SetEmittance(kRed);
    spRed->SetAlpha(0.5f);
    spRed->IncrementRevisionID();
    spQuad->AttachProperty(spRed.get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    spQuad->AttachProperty(spAlpha.get());
    // A missing texture is not an error here; the quad simply gets no texturing property.
    if (NiTexture* pkTexture = FindUiTexture(kGameWinTexture))
    {
        NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
        spTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
        spTexturing->SetBaseTexture(pkTexture);
        spQuad->AttachProperty(spTexturing.get());
    }
    spQuad->UpdateProperties();
    spQuad->SetAppCulled(true);
    return spQuad;
}

bool PointerOver(const PgWin* pkWin)
{
    if (pkWin == nullptr)
        return false;
    const UiWindowManager& kUi = UiWindowManager::Get();
    int32_t iX = 0;
    int32_t iY = 0;
    pkWin->GetScreenPosition(iX, iY);
    const int32_t iPX = kUi.GetPointerX();
    const int32_t iPY = kUi.GetPointerY();
    // The right and bottom edges are outside: a window at x 100 with width 50 covers 100 to 149.
    return iPX >= iX && iPY >= iY && iPX < iX + pkWin->GetWidth() && iPY < iY + pkWin->GetHeight();
}

// Switches both flags together, so a hidden control is never left enabled; null is accepted for
// controls that were not made.
void ShowControl(PgWin* pkWin, bool bShown)
{
    if (pkWin == nullptr)
        return;
    pkWin->SetVisible(bShown);
    pkWin->SetEnabled(bShown);
}
}  // namespace

StatusbuffWin* CreateStatusbuffWin(PgEventSink* pkOwner, StatusbuffOwner* pkGame, uint32_t uiKind)
{
    return CreateGameWindow<StatusbuffWin>(pkOwner, pkGame, uiKind);
}

StatusbuffWin::~StatusbuffWin() = default;

bool StatusbuffWin::LoadFromScene(PgEventSink* pkOwner, StatusbuffOwner* pkGame, uint32_t uiKind)
{
    m_pkGame = pkGame;
    // Any kind other than 0 is treated as 1, and the owner's store calls receive this reduced
    // value.
    m_uiKind = uiKind != 0 ? 1 : 0;
    // -1 marks a slot that shows no state.
    std::fill(std::begin(m_aiShownState), std::end(m_aiShownState), -1);
    GameWindowBuild kBuild;
    const char* pcFrame = m_uiKind == 0 ? "BuffBox" : "DeBuffBox";
    if (!kBuild.Begin(*this, "Game\\BuffDeBuffWin.nif", "StatusbuffWin", pkOwner, pcFrame))
        return false;
    SetPosition(kBuild.GetOriginX(), kBuild.GetOriginY());
    SetTooltipText(GetText2ByHash(m_uiKind == 0 ? kBuffTooltipKey : kDebuffTooltipKey));
    SetTooltipWindow(GetSharedUiTooltip());

    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), pcFrame, iX, iY, iW, iH))
        return false;
    // The marker leaves a one-pixel border: a box 100 wide gets a quad from 1 with width 98. The
    // maximum keeps tiny boxes from giving a negative size.
    m_spOverflow = MakeOverflowQuad(1.0f, 1.0f, static_cast<float>(std::max(iW - 2, 0)),
                                    static_cast<float>(std::max(iH - 2, 0)));
    AttachChild(m_spOverflow.get());

    // The resize box is optional. Without it the grid keeps the 20 by 1 layout set below, and
    // ProcessMouse neither lays out again nor stores a box size.
    if (GetNodeScreenRect(kBuild.GetScene(), "ReSizeBox", iX, iY, iW, iH))
    {
        // The box listens to the window's own owner: its resize steps reach this window once,
        // as its parent. Listening to this window as well would deliver every step twice and a
        // left or top edge would move the window twice the pointer's way.
        m_pkResizeBox = CreateSizableFrame(FindUiTexture(kGameWinTexture), 7, 7, iX - kBuild.GetOriginX(),
                                           iY - kBuild.GetOriginY(), this, pkOwner);
        if (m_pkResizeBox != nullptr)
        {
            m_pkResizeBox->SetEnabled(false);
            m_pkResizeBox->SetSize(static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)));
            m_pkResizeBox->SetMovable(false);
            m_pkResizeBox->SetWidthLimits(20, 600);
            m_pkResizeBox->SetHeightLimits(20, 400);
            m_pkResizeBox->SetResizable(true);
            m_pkResizeBox->SetVisible(false);
        }
    }

    m_spMenu = CreateStackPanelWin(FindUiTexture(1), 4, 4, this);
    if (m_spMenu)
    {
        for (const auto& kEntry : {std::pair<uint32_t, uint32_t>{0x8A03D3F2, kHideCode}, {0x9515DEF1, kShowCode}})
        {
            PopupMenuItem* pkItem =
                CreatePopupMenuItem(GetText2ByHash(kEntry.first), kEntry.second, 0, nullptr, nullptr, 0, false);
            if (pkItem == nullptr)
                continue;
            // The tag comes back in the choice event, where OnEvent compares it with the show and
            // hide codes.
            pkItem->SetTag(kEntry.second);
            // An item the menu did not accept is destroyed here.
            if (!m_spMenu->AddItem(pkItem))
                UiWindowManager::Get().DestroyWindow(pkItem);
        }
        m_spMenu->Layout(0);
        m_spMenu->SetVisible(false);
    }

    const char* pcSlot = m_uiKind == 0 ? "CharBuffBox00" : "CharDeBuffBox00";
    if (!GetNodeScreenRect(kBuild.GetScene(), pcSlot, iX, iY, iW, iH))
        return false;
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        // These are only starting positions, one node width apart; LayoutIcons places all the
        // slots again after the loop.
        const int32_t iSlotX = static_cast<int32_t>(i + 1) * iW + iX - kBuild.GetOriginX();
        const int32_t iSlotY = iY - kBuild.GetOriginY();
        m_apkBackgrounds[i] = kBuild.Image(pcSlot, kGameWinTexture);
        if (m_apkBackgrounds[i] == nullptr)
            return false;
        m_apkBackgrounds[i]->SetPosition(iSlotX, iSlotY);
        ShowControl(m_apkBackgrounds[i], false);
        // The icon sits two pixels inside its background on every side, so a 24-pixel box holds a
        // 20-pixel icon.
        m_apkIcons[i] = CreateAbStateIconBut(iSlotX + 2, iSlotY + 2, static_cast<uint32_t>(std::max(iW - 4, 0)),
                                             static_cast<uint32_t>(std::max(iH - 4, 0)), this, m_uiKind == 0);
        if (m_apkIcons[i] == nullptr)
            return false;
        ShowControl(m_apkIcons[i], false);
    }
    LayoutIcons(20, 1);
    kBuild.Place(0.1f, m_uiKind == 0 ? 0.22f : 0.26f);
    SetMovable(true);
    return true;
}

// Changes only the box; the grid follows at the next ProcessMouse, which reads the box's size.
void StatusbuffWin::SetBoxSize(uint32_t uiWidth, uint32_t uiHeight)
{
    if (m_pkResizeBox != nullptr)
        m_pkResizeBox->SetSize(uiWidth, uiHeight);
}

// Fills the grid row by row. The result is columns times rows and may exceed the slots that exist:
// 30 columns and 2 rows return 60, though no more than kSlotCount are placed. Zero columns or rows
// place nothing and leave 0 visible slots, so each state then counts as overflow.
uint32_t StatusbuffWin::LayoutIcons(uint32_t uiColumns, uint32_t uiRows)
{
    uint32_t n = 0;
    for (uint32_t r = 0; r < uiRows && n < kSlotCount; ++r)
        for (uint32_t k = 0; k < uiColumns && n < kSlotCount; ++k, ++n)
        {
            const auto iX = static_cast<int32_t>(22 + kCellSize * k);
            const auto iY = static_cast<int32_t>(kCellSize * r);
            // The background starts two pixels left of and above its icon, the same inset as in
            // LoadFromScene.
            if (m_apkBackgrounds[n] != nullptr)
                m_apkBackgrounds[n]->SetPosition(iX - 2, iY);
            if (m_apkIcons[n] != nullptr)
                m_apkIcons[n]->SetPosition(iX, iY + 2);
        }
    m_uiVisibleSlots = uiColumns * uiRows;
    return m_uiVisibleSlots;
}

// Rounds a side to the nearest whole number of cells, with an exact half going down. If a cell
// were 24 pixels, 36 would leave a rest of 12 and give 24, while 37 would leave 13 and give 48.
int32_t StatusbuffWin::SnapToCells(int32_t iSide)
{
    const int32_t iCell = static_cast<int32_t>(kCellSize);
    const int32_t iRest = iSide % iCell;
    return iRest > iCell / 2 ? iSide - iRest + iCell : iSide - iRest;
}

std::string StatusbuffWin::TooltipOf(const StatusbuffState& kState)
{
    const float t = kState.fSecondsLeft;
    // A negative time means no limit, and times above 600000 seconds are treated the same way: the
    // tooltip is the name alone.
    if (t < 0.0f || t > 600000.0f)
        return kState.kName;
    std::string kTime;
    // Started seconds count as whole ones, so 12.3 shows 13 and the last moment shows 1 instead of
    // 0. The cap keeps 59.5 at 59, so this branch never shows 60.
    if (t < 60.0f)
        kTime = FormatGameText(GetTextByHash(kSecondsKey), {std::min<int64_t>(static_cast<int64_t>(t) + 1, 59)});
    else
        kTime = FormatGameText(GetTextByHash(kMinutesKey), {static_cast<int64_t>(t) / 60});
    return FormatGameText(GetTextByHash(kTimedTooltipKey), {std::string_view(kState.kName), "\n\n", kTime});
}

bool StatusbuffWin::IsOverflowShown() const
{
    // The marker's cull flag is the only record of the overflow, so there is no second flag to
    // keep in step.
    return m_spOverflow && !m_spOverflow->GetAppCulled();
}

void StatusbuffWin::StorePlace()
{
    const UiWindowManager& kUi = UiWindowManager::Get();
    // A screen size of 0 would make the divisions below meaningless.
    if (m_pkGame == nullptr || kUi.GetScreenWidth() == 0 || kUi.GetScreenHeight() == 0)
        return;
    // At x 256 on a screen 1024 wide the stored fraction is 0.25.
    m_pkGame->StoreBuffWindowPosition(m_uiKind, static_cast<float>(GetX()) / static_cast<float>(kUi.GetScreenWidth()),
                                      static_cast<float>(GetY()) / static_cast<float>(kUi.GetScreenHeight()));
}

// Resets every slot, visible or not. The stack count has to go too, because a slot that held a
// level number in the last frame may hold a state's icon in this one.
void StatusbuffWin::ClearSlots()
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        ShowControl(m_apkBackgrounds[i], false);
        if (m_apkIcons[i] != nullptr)
        {
            m_apkIcons[i]->ClearStackCount();
            m_apkIcons[i]->SetAbState(-1);
            ShowControl(m_apkIcons[i], false);
        }
        m_aiShownState[i] = -1;
    }
}

// Places the states of one group from slot ruiCounter onwards. The counter is shared by successive
// calls, so the next group continues where this one stopped. A state with a displayed level takes
// two slots, the icon and then the number. With 3 usable slots and two such states, the first
// takes slots 0 and 1, the second's icon takes slot 2, and its number is only counted, so the
// counter ends at 4.
void StatusbuffWin::FillStates(const std::vector<StatusbuffState>& kStates, uint32_t uiGroup, uint32_t& ruiCounter)
{
    // Slots past the visible ones (or past the 20 that exist) are only counted, so that the
    // overflow marker tells the player that states are missing from the grid.
    const uint32_t uiUsable = std::min(m_uiVisibleSlots, kSlotCount);
    for (const StatusbuffState& kState : kStates)
    {
        if (!kState.bHasView || !kState.bShown || kState.uiGroup != uiGroup)
            continue;
        if (ruiCounter >= uiUsable)
        {
            // One is added here even for a state with a level; the total is already past the
            // limit, which is all the marker needs.
            ++ruiCounter;
            continue;
        }
        AbStateIconBut* pkIcon = m_apkIcons[ruiCounter];
        pkIcon->SetAbState(kState.iStateIndex);
        pkIcon->SetTooltipText(TooltipOf(kState).c_str());
        pkIcon->SetTooltipWindow(GetSharedUiTooltip());
        pkIcon->SetVisible(true);
        pkIcon->SetEnabled(true);
        pkIcon->SetChildrenEnabled(true);
        ShowControl(m_apkBackgrounds[ruiCounter], true);
        // Recorded for the number's slot as well, so both slots of a state name the same index.
        m_aiShownState[ruiCounter] = kState.iStateIndex;
        ++ruiCounter;
        if (kState.uiLevel == 0 || !kState.bLevelShown)
            continue;
        // The next slot may already be outside the grid even though the icon fitted.
        if (ruiCounter < uiUsable)
        {
            AbStateIconBut* pkLevel = m_apkIcons[ruiCounter];
            pkLevel->SetStackCount(static_cast<int32_t>(kState.uiLevel));
            if (pkLevel->GetStackText() != nullptr)
                pkLevel->GetStackText()->SetText(std::to_string(kState.uiLevel).c_str());
            pkLevel->SetVisible(true);
            ShowControl(m_apkBackgrounds[ruiCounter], true);
            m_aiShownState[ruiCounter] = kState.iStateIndex;
        }
        // Counted whether or not the number was shown, so a cut-off level also raises the marker.
        ++ruiCounter;
    }
}

void StatusbuffWin::Update(float)
{
    // Runs before the hidden check, so the position is stored even while the icons are hidden.
    StorePlace();
    // Leaving here keeps FillStates from showing the slots again. The marker is culled separately
    // because SetIconsShown does not touch it.
    if (!m_bShown)
    {
        if (m_spOverflow)
            m_spOverflow->SetAppCulled(true);
        return;
    }
    if (m_pkResizeBox != nullptr)
    {
        const float fStep = GetWindowClock().fStep;
        const bool bBoxShown = m_kBoxFade.Step(PointerOver(m_pkResizeBox), m_pkResizeBox->IsResizing(), fStep, 10.0f);
        m_pkResizeBox->SetVisible(bBoxShown);
        m_pkResizeBox->SetAlpha(m_kBoxFade.MaterialAlpha());
    }
    // Clearing must come before the fill, or slots of states that have ended would stay visible.
    ClearSlots();
    std::vector<StatusbuffState> kStates;
    if (m_pkGame != nullptr)
        m_pkGame->GetMainCharAbStates(kStates);
    uint32_t uiCounter = 0;
    // The group order sets the slot order: group 0 comes last, so its states are the first to drop
    // out of a full grid.
    if (m_uiKind == 0)
        for (uint32_t uiGroup : {1u, 2u, 3u, 0u})
            FillStates(kStates, uiGroup, uiCounter);
    else
        FillStates(kStates, 4, uiCounter);
    // A grid that is exactly full is not an overflow: with 20 usable slots, a count of 20 keeps
    // the marker hidden and 21 shows it.
    if (m_spOverflow)
        m_spOverflow->SetAppCulled(uiCounter <= std::min(m_uiVisibleSlots, kSlotCount));
}

void StatusbuffWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The window manager may have destroyed the menu already, so it is asked before the menu is
    // destroyed here. The reference is dropped before the base class runs its own teardown.
    if (m_spMenu && kUi.IsAlive(m_spMenu.get()))
        kUi.DestroyWindow(m_spMenu.get());
    m_spMenu = nullptr;
    PgWinFrame::OnDestroy();
}

void StatusbuffWin::ProcessMouse(bool& rbHovered)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    const bool bReleased = kUi.Released(UI_BUTTON_LEFT).IsSet();
    // A right press over the window arms the menu; the release over it opens the menu at the
    // pointer.
    const bool bInside = IsPointInside(kUi.GetPointerX(), kUi.GetPointerY());
    // A press outside disarms, so dragging onto the window and releasing there opens nothing.
    if (kUi.Pressed(UI_BUTTON_RIGHT).IsSet())
        m_bRightArmed = bInside;
    if (kUi.Released(UI_BUTTON_RIGHT).IsSet())
    {
        if (bInside && m_bRightArmed && m_spMenu)
        {
            m_spMenu->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
            kUi.OpenPopup(nullptr, m_spMenu.get());
        }
        // Each release ends the gesture, whether or not the menu opened.
        m_bRightArmed = false;
    }
    PgWinFrame::ProcessMouse(rbHovered);
    if (m_pkResizeBox == nullptr)
        return;
    // Snapping waits for the button's release, so the box follows the pointer freely during a
    // drag. m_bResized is set by the resize event and keeps ordinary clicks from snapping the box.
    if (bReleased && m_bResized)
    {
        m_pkResizeBox->SetSize(static_cast<uint32_t>(SnapToCells(m_pkResizeBox->GetWidth())),
                               static_cast<uint32_t>(SnapToCells(m_pkResizeBox->GetHeight())));
        m_bResized = false;
    }
    // Read after the snap, so the layout and the stored size use the final values.
    const int32_t iW = m_pkResizeBox->GetWidth();
    const int32_t iH = m_pkResizeBox->GetHeight();
    // The division drops partial cells, so a column or row counts only when it fits completely.
    // This runs on each call that has a box, which is how a size set through SetBoxSize reaches
    // the grid.
    LayoutIcons(static_cast<uint32_t>(std::max(iW, 0)) / kCellSize, static_cast<uint32_t>(std::max(iH, 0)) / kCellSize);
    // The owner takes 16-bit sizes; clamping stops a larger or negative value from wrapping
    // around.
    if (m_pkGame != nullptr)
        m_pkGame->StoreBuffBoxSize(m_uiKind, static_cast<uint16_t>(std::clamp(iW, 0, 0xFFFF)),
                                   static_cast<uint16_t>(std::clamp(iH, 0, 0xFFFF)));
}

// Showing turns on all the slots at once, including empty ones; the next Update clears them and
// fills only those in use. Hiding lasts because Update returns early while m_bShown is false.
void StatusbuffWin::SetIconsShown(bool bShown)
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        ShowControl(m_apkBackgrounds[i], bShown);
        ShowControl(m_apkIcons[i], bShown);
    }
    if (m_pkResizeBox != nullptr)
        m_pkResizeBox->SetVisible(bShown);
    m_bShown = bShown;
}

void StatusbuffWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    switch (iKind)
    {
        case PgWinSizableFrame::kResizeEvent:
            // Only steps from this window's own box count, and the sender is compared before the
            // data is read as a resize record.
            if (uiData != 0 && pkSender == m_pkResizeBox && m_pkResizeBox != nullptr)
            {
                const auto* pkChange = reinterpret_cast<const SizableFrameResize*>(uiData);
                m_bResized = true;
                // Dragging the left or top edge has to move the whole window, because the box is
                // placed relative to it: a step of -5 on the left edge takes the window from x 100
                // to 95. The right and bottom edges need no move.
                if (m_pkResizeBox->IsOnLeftEdge() && pkChange->m_iDeltaX != 0)
                    SetPosition(GetX() + pkChange->m_iDeltaX, GetY());
                if (m_pkResizeBox->IsOnTopEdge() && pkChange->m_iDeltaY != 0)
                    SetPosition(GetX(), GetY() + pkChange->m_iDeltaY);
            }
            break;
        case PopupMenuEntry::kChoiceKind:
            if (uiData != 0)
            {
                const uint32_t uiCode = reinterpret_cast<const PopupChoice*>(uiData)->m_uiTag;
                // Testing m_bShown makes choosing the current state again do nothing.
                if (uiCode == kShowCode && !m_bShown)
                    SetIconsShown(true);
                else if (uiCode == kHideCode && m_bShown)
                    SetIconsShown(false);
            }
            break;
        default:
            break;
    }
}

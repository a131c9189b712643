/*
 * Builds and runs the two pages of the action window: emotes with actions, and the premium slots.
 * ActionWin fills its buttons from the action view table, while the premium page shows the items
 * it is given through SetSlot or fetches in RefreshIcons. Clicks reach OnEvent5 as a command and
 * an index, and end as a chat line, a request to the server, a furniture call or the start of a
 * drag. Everything about the character goes through ActionWinOwner. ActionWin creates the premium
 * page and destroys it, and the pages swap by closing one and opening the other at the same
 * position.
 */
#include "client/windows/action/ActionWin.h"

#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <cstdio>

namespace
{
constexpr uint32_t kActionTitleKey = 0x90A89DE5;
constexpr uint32_t kEmoteTabTooltipKey = 0x27538081;
constexpr uint32_t kPremiumTabTooltipKey = 0x275F7897;
constexpr uint8_t kActDepartment = 8;
constexpr uint8_t kActionCommand = 32;
constexpr uint8_t kPremiumActionCommand = 103;
constexpr uint8_t kItemDepartment = 12;
constexpr uint8_t kSlotPairCommand = 11;
constexpr uint32_t kSeatedMotionMode = 4;
// A position among the emote buttons, not a row id: 8 is the ninth button made from the table's
// unlinked group 0 rows, so reordering those rows moves the stone overlay and cool time to another
// emote.
constexpr uint32_t kHPStoneEmote = 8;
constexpr uint32_t kSPStoneEmote = 9;
constexpr uint32_t kIconSize = 32;
constexpr float kGreyTint = 0.45f;

std::string FieldText(ByteReader& rkRow, size_t uiSize)
{
    return rkRow.FieldText(uiSize);
}

// The action view rows in table order.
std::vector<ActionViewEntry> ActionRows()
{
    std::vector<ActionViewEntry> kRows;
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    if (pkTable == nullptr)
        return kRows;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ActionViewEntry kEntry;
        // Rows that cannot be read are left out, so an index into the result need not be the
        // table's row number.
        if (ActionViewEntry::Read(pkTable->GetRowReader(i), kEntry))
            kRows.push_back(std::move(kEntry));
    }
    return kRows;
}

// Reads the whole table again on each call and takes the first row whose name matches exactly. On
// false rkOut is left as it was. An empty name is turned away first, so an item without a name
// cannot match a row without one.
bool FindActionRowByName(const std::string& kName, ActionViewEntry& rkOut)
{
    if (kName.empty())
        return false;
    for (ActionViewEntry& kEntry : ActionRows())
        if (kEntry.kName == kName)
        {
            rkOut = std::move(kEntry);
            return true;
        }
    return false;
}

// A title image with a text control of its rectangle over it.
void TitleWithText(GameWindowBuild& kBuild, const char* pcNode, uint32_t uiTextKey, int32_t iAlign)
{
    PgWinImage* pkImage = kBuild.Image(pcNode, kGameWinTexture);
    if (pkImage == nullptr)
        return;
    // The text is a child of the image, so 0, 0 with the image's width and height covers it
    // exactly.
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkImage->GetWidth()),
                                          static_cast<uint32_t>(pkImage->GetHeight()), FindUiFont(0), pkImage, nullptr, 0);
    if (pkText == nullptr)
        return;
    pkText->SetAlign(iAlign);
    pkText->SetColorBytes(255, 255, 0, 255);
    pkText->SetText(GetTextByHash(uiTextKey));
    pkText->SetEnabled(false);
}

// The tab pair of a page: a command button on "TabNNOff" (texture 19, tooltip in the shared
// tooltip) and the image "TabNNOn", shown (with the same tooltip) when the tab is the page's own.
void PageTab(GameWindowBuild& kBuild, const char* pcOff, const char* pcOn, uintptr_t uiCommand, bool bCurrent,
             uint32_t uiTooltipKey)
{
    UiNodeImage kOff;
    // Node positions are in scene coordinates; taking off the build's origin makes them relative
    // to the window.
    if (BuildUiNodeImage(kBuild.GetScene(), pcOff, FindUiTexture(kGameWinTabTexture), kOff))
        if (PgWinBut* pkButton = CreateButtonControl(kOff.m_iX - kBuild.GetOriginX(), kOff.m_iY - kBuild.GetOriginY(),
                                                     kOff.m_spImage.get(), kBuild.GetWindow(), uiCommand, nullptr, 0))
        {
            pkButton->SetTooltipText(GetText2ByHash(uiTooltipKey));
            pkButton->SetTooltipWindow(GetSharedUiTooltip());
        }
    if (PgWinImage* pkOn = kBuild.Image(pcOn, kGameWinTabTexture))
    {
        pkOn->SetEnabled(bCurrent);
        pkOn->SetVisible(bCurrent);
        // The shown page's tab picture lies over its button and takes the pointer: it names the page.
        if (bCurrent)
        {
            pkOn->SetTooltipText(GetText2ByHash(uiTooltipKey));
            pkOn->SetTooltipWindow(GetSharedUiTooltip());
        }
    }
}

// The nodes both pages share: skin, icon slot, panels (input off), number image and the title
// text (a missing "WinTitle" fails); the close button closes the window itself or, with a
// command, asks the owner.
bool PageCommonNodes(GameWindowBuild& kBuild, uintptr_t uiCloseCommand, bool bCommandClose)
{
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    kBuild.Image("Num01", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kActionTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    // ActionWin takes the command way, so that its game owner does the closing; the premium page
    // takes the other, where uiCloseCommand is not used.
    if (bCommandClose)
    {
        kBuild.Button(uiCloseCommand, "Cls");
        return true;
    }
    UiNodeImage kClose;
    // Without the "ClsNor" node the page simply has no close button; that does not fail the load.
    if (BuildUiNodeImage(kBuild.GetScene(), "ClsNor", FindUiTexture(kGameWinTexture), kClose))
    {
        AddUiNodeState(kClose.m_spImage.get(), kBuild.GetScene(), "ClsClick");
        AddUiNodeState(kClose.m_spImage.get(), kBuild.GetScene(), "ClsOver");
        CreateSimpleButtonControl(kClose.m_iX - kBuild.GetOriginX(), kClose.m_iY - kBuild.GetOriginY(),
                                  kClose.m_spImage.get(), kBuild.GetWindow());
    }
    return true;
}

// True when the game knows no furniture emotion for the action. Only the found flag counts here,
// the motion is dropped. Without a game nothing is greyed.
bool RowIsGreyedBy(const ActionWinOwner* pkGame, uint8_t ucActionId)
{
    uint8_t ucMotion = 0;
    return pkGame != nullptr && !pkGame->FindFurnitureEmotion(ucActionId, ucMotion);
}

void GreyButton(ItemSlotButton* pkButton, bool bOn)
{
    // 0.45 * 255 + 0.5 is about 115.25, cut to 115 for each colour; switching off puts back the
    // full 255.
    const uint8_t ucTint = bOn ? static_cast<uint8_t>(kGreyTint * 255.0f + 0.5f) : 255;
    pkButton->SetTint(ucTint, ucTint, ucTint);
    // Disabling matters beyond the look: UseAction tests IsEnabled while the character is seated.
    pkButton->SetEnabled(!bOn);
}

WindowRequest OneByteRequest(uint8_t ucDepartment, uint8_t ucCommand, uint8_t ucValue)
{
    return WindowRequest{ucDepartment, ucCommand, {ucValue}};
}
}  // namespace

// The reader comes by value, so the caller's own position does not move. The reads must stay in
// column order: 1 + 32 + 32 + 2 + 32 + 2 + 4 = 105 bytes. A row that is too short is refused
// before rkOut is touched.
bool ActionViewEntry::Read(ByteReader kRow, ActionViewEntry& rkOut)
{
    if (kRow.Remaining() < kRowBytes)
        return false;
    rkOut.ucId = kRow.U8();
    rkOut.kName = FieldText(kRow, 32);
    rkOut.kDisplayText = FieldText(kRow, 32);
    rkOut.sLinkedId = static_cast<int16_t>(kRow.U16());
    rkOut.kIconFile = FieldText(kRow, 32);
    rkOut.usIconIndex = kRow.U16();
    rkOut.uiGroup = kRow.U32();
    return kRow.Ok();
}

// ---- ActionWin ----------------------------------------------------------------------------------

ActionWin::~ActionWin() = default;

// Fails without the scene, the title node or the tab texture; missing slot images or single
// buttons are tolerated. The premium page is created after the last failing return, so a failed
// load leaves none behind.
bool ActionWin::LoadFromScene(PgEventSink* pkOwner, ActionWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ActionWin.nif", "ActionWin", pkOwner) || !PageCommonNodes(kBuild, 1, true))
        return false;
    if (FindUiTexture(kGameWinTabTexture) == nullptr)
        return false;
    PageTab(kBuild, "Tab00Off", "Tab00On", 0, true, kEmoteTabTooltipKey);
    PageTab(kBuild, "Tab01Off", "Tab01On", 6, false, kPremiumTabTooltipKey);
    TitleWithText(kBuild, "Title01", 0xD9392C3D, 5);
    TitleWithText(kBuild, "Title02", 0x8EB3E6F0, 5);

    NiTexture* pkSheet = LookupIconSheet("Action000");
    // The first kGroupSize places belong to the emotes, the rest to the actions. Node numbers
    // start at one, so place 0 is "IconSlot001".
    std::array<PgWinImage*, 2 * kGroupSize> apkPlaces{};
    char acNode[16];
    for (uint32_t i = 0; i < 2 * kGroupSize; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", i + 1);
        apkPlaces[i] = kBuild.Image(acNode, kGameWinTexture);
    }
    for (const ActionViewEntry& kRow : ActionRows())
    {
        // A linked row gets no button of its own. Only action buttons made so far are searched, so
        // it must stand after its base row in the table; otherwise it is dropped. If several rows
        // link to one button, the last one stays.
        if (kRow.sLinkedId != ActionViewEntry::kNoLink)
        {
            // Linked rows ride on the first action button whose row has the linked id.
            for (uint32_t i = 0; i < m_uiActionCount; ++i)
                if (static_cast<int16_t>(m_apkActions[i]->m_kRow.ucId) == kRow.sLinkedId)
                {
                    m_apkActions[i]->m_bHasLinked = true;
                    m_apkActions[i]->m_kLinked = kRow;
                    break;
                }
            continue;
        }
        // Only group 0 (emotes) and group 1 (actions) have places on this page.
        if (kRow.uiGroup > 1)
            continue;
        const bool bEmote = kRow.uiGroup == 0;
        uint32_t& ruiCount = bEmote ? m_uiEmoteCount : m_uiActionCount;
        // A full group skips its further rows, which also keeps the index inside the button
        // arrays.
        if (ruiCount >= kGroupSize)
            continue;
        // The third action row, with a count of 2, takes place kGroupSize + 2. The icon sits one
        // pixel inside its slot image; without that image it falls back to 1, 1.
        PgWinImage* pkPlace = apkPlaces[(bEmote ? 0 : kGroupSize) + ruiCount];
        const int32_t iX = (pkPlace != nullptr ? pkPlace->GetX() : 0) + 1;
        const int32_t iY = (pkPlace != nullptr ? pkPlace->GetY() : 0) + 1;
        const uint32_t uiIndex = ruiCount;
        actionwin::ActionIconBut* pkButton = CreateWindowOf<actionwin::ActionIconBut>([&](actionwin::ActionIconBut& kBut) {
            // The first command picks the button up for a drag, the second uses it: 2 and 3 for
            // emotes, 4 and 5 for actions, as OnEvent5 reads them.
            if (!kBut.Create(iX, iY, kIconSize, kIconSize, this, bEmote ? 2 : 4, bEmote ? 3 : 5))
                return false;
            kBut.InitIcon(kIconSize, kIconSize);
            kBut.AttachIconMaterial();
            return true;
        });
        if (pkButton == nullptr)
            continue;
        // Both commands carry the same index within the group, which comes back as uiB in
        // OnEvent5.
        pkButton->SetCommandArg(uiIndex);
        pkButton->SetSecondArg(uiIndex);
        pkButton->SetClickOnRelease(true);
        pkButton->m_uiIndex = uiIndex;
        pkButton->m_ucGroup = bEmote ? 0 : 1;
        pkButton->m_bHasRow = true;
        pkButton->m_kRow = kRow;
        if (pkSheet != nullptr)
            pkButton->SetIcon(pkSheet, kRow.usIconIndex, kIconSize, kIconSize);
        pkButton->SetTooltipText(kRow.kDisplayText.c_str());
        pkButton->SetTooltipWindow(GetSharedUiTooltip());
        (bEmote ? m_apkEmotes : m_apkActions)[uiIndex] = pkButton;
        // Raised only once the button stands, so a failed creation leaves no gap and the next row
        // takes the same place.
        ++ruiCount;
    }

    // The page may be null; the code that uses it tests for that, and the action page works
    // without it.
    m_pkPremium = CreatePremiumActionWin(pkOwner, pkGame);
    kBuild.Place(0.0f, 0.5f);
    return true;
}

// The overlay quad has to be hidden and shown along with the button. AttachIconMaterial gives a
// new quad the button's present state.
void actionwin::ActionIconBut::SetVisible(bool bVisible)
{
    ItemSlotButton::SetVisible(bVisible);
    if (m_spOverlayQuad)
        m_spOverlayQuad->SetAppCulled(!bVisible);
}

// Gives the icon an alpha property and lays a coloured quad over the button. It returns false only
// when the scene does not load; then there is no quad, and SetOverlayColor merely remembers its
// colour.
bool actionwin::ActionIconBut::AttachIconMaterial()
{
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\IconMaterial.nif");
    if (!spScene)
        return false;
    if (NiScreenElements* pkIcon = GetIcon())
    {
        NiRefPtr<NiAlphaProperty> spAlpha;
        // The material scene serves only as the source of the alpha property. The smart pointer,
        // and then the icon, hold references, so the property outlives the scene.
        if (NiAVObject* pkPlane = spScene->FindObjectByName("Plane01"))
            spAlpha = static_cast<NiAlphaProperty*>(pkPlane->GetProperty(NiProperty::ALPHA));
        if (!spAlpha)
        {
            spAlpha = new NiAlphaProperty();
            spAlpha->SetAlphaBlending(true);
        }
        // The old property goes first, so that the icon does not carry two of the same type.
        pkIcon->RemoveProperty(NiProperty::ALPHA);
        pkIcon->AttachProperty(spAlpha.get());
        pkIcon->UpdateProperties();
    }
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, true, 1, 1, 1, 4, 4, 2, 2));
    // SetOverlayColor addresses polygon 0, so this has to stay the first polygon of the quad.
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, 0.0f, 0.0f, static_cast<float>(kIconSize), static_cast<float>(kIconSize));
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    spData->UpdateBound();
    m_spOverlayQuad = new NiScreenElements(spData.get());
    NiRefPtr<NiAlphaProperty> spBlend(new NiAlphaProperty());
    spBlend->SetAlphaBlending(true);
    m_spOverlayQuad->AttachProperty(spBlend.get());
    // Its own vertex-colour property: a tint the button sets on itself (furniture mode) must not
    // replace the overlay's colour.
    NiRefPtr<NiVertexColorProperty> spColors(new NiVertexColorProperty());
    spColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    m_spOverlayQuad->AttachProperty(spColors.get());
    m_spOverlayQuad->UpdateProperties();
    m_spOverlayQuad->SetAppCulled(!IsVisible());
    AttachChild(m_spOverlayQuad.get());
    // Applies the colour remembered so far, including one set before the quad existed.
    SetOverlayColor(m_aucOverlay);
    return true;
}

void actionwin::ActionIconBut::SetOverlayColor(const std::array<uint8_t, 4>& aucColor)
{
    m_aucOverlay = aucColor;
    if (m_spOverlayQuad)
        static_cast<NiScreenElementsData*>(m_spOverlayQuad->GetModelData())
            ->SetColors(0, NiColorRGBA(aucColor[0] / 255.0f, aucColor[1] / 255.0f, aucColor[2] / 255.0f,
                                       aucColor[3] / 255.0f));
}

void ActionWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The premium page is a window of its own and may already be gone, so the manager is asked
    // before the pointer is used.
    if (m_pkPremium != nullptr && kUi.IsAlive(m_pkPremium))
        kUi.DestroyWindow(m_pkPremium);
    m_pkPremium = nullptr;
    PgWinFrame::OnDestroy();
}

// The gate shared by UseEmote and UseAction. PickUp does not ask it, so icons can be dragged while
// the character is busy.
bool ActionWin::GuardsPass() const
{
    return m_pkGame != nullptr && !m_pkGame->IsMainCharBusy();
}

// Turns the emote into a slash command and hands it to the chat parser as if it were typed. With a
// target named Slime, the row "attack" gives "/attack Slime"; without a target the line ends in a
// space.
void ActionWin::UseEmote(uint32_t uiIndex)
{
    actionwin::ActionIconBut* pkButton = GetEmote(uiIndex);
    if (!GuardsPass() || pkButton == nullptr || !pkButton->m_bHasRow)
        return;
    std::string kArgument;
    if (const char* pcTarget = m_pkGame->GetSelectedTargetName())
    {
        kArgument = pcTarget;
        // Following and auto-run stop only for an attack with a target selected.
        if (pkButton->m_kRow.kName == "attack")
            m_pkGame->StopFollowAndAutoRun();
    }
    // The row's name and the target are data, never a format.
    const std::string kLine = "/" + pkButton->m_kRow.kName + " " + kArgument;
    m_pkGame->ParseChatInput(kLine.c_str());
}

// Standing, it sends the action as a request; seated, it plays the action on the furniture or
// leaves it. Action states 4 and 5 block both ways.
void ActionWin::UseAction(uint32_t uiIndex)
{
    actionwin::ActionIconBut* pkButton = GetAction(uiIndex);
    if (!GuardsPass() || pkButton == nullptr || !pkButton->m_bHasRow)
        return;
    const uint32_t uiState = m_pkGame->GetMainCharActionState();
    if (uiState == 4 || uiState == 5)
        return;
    uint8_t ucId = pkButton->m_kRow.ucId;
    if (m_pkGame->GetMainCharMotionMode() != kSeatedMotionMode)
    {
        // The linked row replaces the button's own only while not seated: a button of row 7 with
        // row 12 linked sends 12. Seated, the furniture is asked about 7.
        if (pkButton->m_bHasLinked)
            ucId = pkButton->m_kLinked.ucId;
        m_pkGame->SendRequest(OneByteRequest(kActDepartment, kActionCommand, ucId));
        return;
    }
    // Buttons greyed by SetFurnitureMode do nothing here. The test comes after the standing
    // branch, which does not look at it.
    if (!pkButton->IsEnabled())
        return;
    uint8_t ucMotion = 0;
    // With no furniture selected, or no motion for this action, the click makes the character
    // leave the furniture.
    if (m_pkGame->HasSelectedFurniture() && m_pkGame->FindFurnitureEmotion(ucId, ucMotion))
        m_pkGame->UseFurnitureAtCursor(ucMotion);
    else
        m_pkGame->LeaveFurniture();
}

// The record is a member because the drag is started with its address. It is reset first, so that
// no values of an earlier drag remain. The id is the button's own row, not the linked one.
void ActionWin::PickUp(actionwin::ActionIconBut* pkButton)
{
    if (pkButton == nullptr || !pkButton->m_bHasRow)
        return;
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = DRAG_SLOT_ACTION;
    m_kDragIcon.m_auiValues[0] = pkButton->m_ucGroup;
    m_kDragIcon.m_auiValues[1] = 3;
    m_kDragIcon.m_auiValues[2] = pkButton->m_uiIndex;
    m_kDragIcon.m_ucId = pkButton->m_kRow.ucId;
    m_kDrag.Start(&m_kDragIcon, this);
}

void ActionWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    const uint32_t uiIndex = static_cast<uint32_t>(uiB);
    // Command 0, sent by this page's own tab button, has no case and so does nothing.
    switch (uiA)
    {
        case 1:
            if (m_pkGame != nullptr)
                m_pkGame->CloseActionWin();
            break;
        case 2:
            PickUp(GetEmote(uiIndex));
            break;
        case 3:
            UseEmote(uiIndex);
            break;
        case 4:
            PickUp(GetAction(uiIndex));
            break;
        case 5:
            UseAction(uiIndex);
            break;
        case 6:
            ShowPremiumPage();
            break;
        default:
            break;
    }
}

// Hands over in place: this page closes, the premium page takes its position, and the icons are
// fetched before it shows. Without a premium page the window just closes.
void ActionWin::ShowPremiumPage()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.CloseWindow(this);
    if (m_pkPremium == nullptr)
        return;
    m_pkPremium->SetPosition(GetX(), GetY());
    m_pkPremium->RefreshIcons();
    kUi.OpenWindow(m_pkPremium);
}

void ActionWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    if (m_pkGame == nullptr)
        return;
    // Darkens the stone emotes with half-transparent black while the matching stone count is zero.
    // It is written on each update, so another overlay colour on these two buttons would not last.
    if (actionwin::ActionIconBut* pkHP = GetEmote(kHPStoneEmote))
        pkHP->SetOverlayColor({0, 0, 0, static_cast<uint8_t>(m_pkGame->GetHPStoneCount() == 0 ? 128 : 0)});
    if (actionwin::ActionIconBut* pkSP = GetEmote(kSPStoneEmote))
        pkSP->SetOverlayColor({0, 0, 0, static_cast<uint8_t>(m_pkGame->GetSPStoneCount() == 0 ? 128 : 0)});
}

void ActionWin::StartHPStoneCoolTime()
{
    // Does nothing when the table gave too few emotes to reach this position. The start time comes
    // from the shared window clock.
    if (actionwin::ActionIconBut* pkButton = GetEmote(kHPStoneEmote); pkButton != nullptr && pkButton->m_bHasRow)
        pkButton->StartCoolTime(GetWindowClock().fNow, kStoneCoolSeconds, 0.0f);
}

void ActionWin::StartSPStoneCoolTime()
{
    if (actionwin::ActionIconBut* pkButton = GetEmote(kSPStoneEmote); pkButton != nullptr && pkButton->m_bHasRow)
        pkButton->StartCoolTime(GetWindowClock().fNow, kStoneCoolSeconds, 0.0f);
}

// Touches only actions, not emotes, and passes the mode on to the premium page. The same test
// picks the buttons for on and off, so the game's answers must not change between the two calls,
// or a button could stay grey.
void ActionWin::SetFurnitureMode(bool bOn)
{
    for (uint32_t i = 0; i < m_uiActionCount; ++i)
    {
        actionwin::ActionIconBut* pkButton = m_apkActions[i];
        if (pkButton != nullptr && pkButton->m_bHasRow && RowIsGreyedBy(m_pkGame, pkButton->m_kRow.ucId))
            GreyButton(pkButton, bOn);
    }
    if (m_pkPremium != nullptr)
        m_pkPremium->SetFurnitureMode(bOn);
}

// Drops other inventories and slots outside the page before forwarding.
void ActionWin::SetPremiumSlot(uint32_t uiKind, const PremiumActionItem& kItem, uint32_t uiSlot)
{
    if (uiKind == PremiumActionWin::kPremiumInventory && uiSlot < PremiumActionWin::kSlotCount && m_pkPremium != nullptr)
        m_pkPremium->SetSlot(uiKind, kItem, uiSlot);
}

ActionWin* CreateActionWin(PgEventSink* pkOwner, ActionWinOwner* pkGame)
{
    return CreateGameWindow<ActionWin>(pkOwner, pkGame);
}

// ---- Premium page -------------------------------------------------------------------------------

void SendPremiumActionRequest(ActionWinOwner* pkGame, uint8_t ucSlot)
{
    // Keeps the same busy and state checks as UseAction. A seated character may send only while a
    // furniture use is set.
    if (pkGame == nullptr || pkGame->IsMainCharBusy())
        return;
    const uint32_t uiState = pkGame->GetMainCharActionState();
    if (uiState == 4 || uiState == 5)
        return;
    if (pkGame->GetMainCharMotionMode() == kSeatedMotionMode && !pkGame->IsFurnitureUseSet())
        return;
    pkGame->SendRequest(OneByteRequest(kActDepartment, kPremiumActionCommand, ucSlot));
}

// Handles the drop itself: it sends the move as a request and returns false in every case. The
// slots shown here do not change; new contents arrive through SetSlot.
bool ActionSlotBut::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkIcon == nullptr || pkIcon->m_iKind != DRAG_SLOT_PREMIUM_ACTION || m_pkGame == nullptr)
        return false;
    // Value 0 is the source slot and value 2 the item's object, as PremiumActionWin::OnEvent5
    // fills them when the drag starts.
    const uintptr_t uiSource = pkIcon->m_auiValues[0];
    // A dragged item without a sub-kind sounds like itself.
    if (pkIcon->m_auiValues[2] != 0 && pkIcon->m_auiValues[1] == 0 && uiSource < PremiumActionWin::kSlotCount)
        m_pkGame->PlayItemSound(m_pkGame->GetPremiumSlotItem(static_cast<uint32_t>(uiSource)).usItemId);
    // Dropping an item on its own slot sends nothing, nor does a source outside the page.
    if (uiSource != m_uiSlot && uiSource < PremiumActionWin::kSlotCount)
    {
        WindowRequest kRequest{kItemDepartment, kSlotPairCommand, {}};
        // A place is packed as inventory * 1024 + slot, so slot 5 is kPremiumInventory * 1024 + 5,
        // with the slot in the low ten bits. Source, then target, go out low byte first.
        const uint16_t usFrom = static_cast<uint16_t>(PremiumActionWin::kPremiumInventory * 1024 + uiSource);
        const uint16_t usTo = static_cast<uint16_t>(PremiumActionWin::kPremiumInventory * 1024 + m_uiSlot);
        kRequest.kBody = {static_cast<uint8_t>(usFrom), static_cast<uint8_t>(usFrom >> 8), static_cast<uint8_t>(usTo),
                          static_cast<uint8_t>(usTo >> 8)};
        m_pkGame->SendRequest(kRequest);
    }
    return false;
}

PremiumActionWin::~PremiumActionWin() = default;

bool PremiumActionWin::LoadFromScene(PgEventSink* pkOwner, ActionWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ActionWin_Premium.nif", "PremiumActionWin", pkOwner) ||
        !PageCommonNodes(kBuild, 0, false))
        return false;
    if (FindUiTexture(kGameWinTabTexture) == nullptr)
        return false;
    // Command 3 leads back to the action page. Command 2, this page's own tab, is not handled in
    // OnEvent5.
    PageTab(kBuild, "Tab00Off", "Tab00On", 3, false, kEmoteTabTooltipKey);
    PageTab(kBuild, "Tab01Off", "Tab01On", 2, true, kPremiumTabTooltipKey);
    TitleWithText(kBuild, "Title01", 0x7B12D0DC, 4);
    char acNode[16];
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", s + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        const int32_t iX = (pkPlace != nullptr ? pkPlace->GetX() : 0) + 1;
        const int32_t iY = (pkPlace != nullptr ? pkPlace->GetY() : 0) + 1;
        ActionSlotBut* pkSlot =
            CreateWindowOf<ActionSlotBut>([&](ActionSlotBut& kBut) { return kBut.Create(iX, iY, this); });
        // A slot that fails stays null in the array, which the loops and SetSlot allow for.
        if (pkSlot == nullptr)
            continue;
        pkSlot->ClearView();
        // Command 6 picks the slot up and 5 uses it, both with the slot number as argument.
        pkSlot->SetCommandId(6);
        pkSlot->SetSecondId(5);
        pkSlot->SetCommandArg(s);
        pkSlot->SetSecondArg(s);
        pkSlot->SetHoverFrames(true);
        pkSlot->SetAcceptsDrops(true);
        // CanDrop needs both: the slot number as the target of the move, the game to send it.
        pkSlot->m_uiSlot = s;
        pkSlot->m_pkGame = pkGame;
        m_apkSlots[s] = pkSlot;
    }
    return true;
}

void PremiumActionWin::SetSlot(uint32_t uiKind, const PremiumActionItem& kItem, uint32_t uiSlot)
{
    ActionSlotBut* pkSlot = uiKind == kPremiumInventory ? GetSlot(uiSlot) : nullptr;
    if (pkSlot == nullptr)
        return;
    // Stored before the empty test, so an emptied slot also forgets its old item; dragging and
    // greying both look at this record.
    pkSlot->m_kItem = kItem;
    if (kItem.uiObject == 0)
    {
        pkSlot->ClearView();
        return;
    }
    // The item's own view comes first, then the action row's icon replaces its picture. If the row
    // or its sheet is not found, the item's icon stays.
    pkSlot->ShowItem(kItem.usItemId, static_cast<int32_t>(kItem.uiItemClass), 0, 1);
    ActionViewEntry kRow;
    if (FindActionRowByName(kItem.kInternalName, kRow))
        if (NiTexture* pkSheet = LookupIconSheet(kRow.kIconFile.c_str()))
            pkSlot->SetIcon(pkSheet, kRow.usIconIndex, kIconSize, kIconSize);
}

void PremiumActionWin::RefreshIcons()
{
    if (m_pkGame == nullptr)
        return;
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        const PremiumActionItem kItem = m_pkGame->GetPremiumSlotItem(s);
        // Only slots that hold an object are redrawn here; clearing a slot is done through SetSlot
        // with a zero object.
        if (kItem.uiObject != 0)
            SetSlot(kPremiumInventory, kItem, s);
    }
}

void PremiumActionWin::ShowActionPage()
{
    UiWindowManager::Get().CloseWindow(this);
    if (m_pkGame != nullptr)
        m_pkGame->ShowActionWinAt(GetX(), GetY());
}

void PremiumActionWin::SetFurnitureMode(bool bOn)
{
    // Slots have no action id of their own: the item's internal name leads to the table row, and
    // that row's id decides. An item without a row keeps its look in both modes.
    for (ActionSlotBut* pkSlot : m_apkSlots)
    {
        if (pkSlot == nullptr || pkSlot->m_kItem.uiObject == 0)
            continue;
        ActionViewEntry kRow;
        if (FindActionRowByName(pkSlot->m_kItem.kInternalName, kRow) && RowIsGreyedBy(m_pkGame, kRow.ucId))
            GreyButton(pkSlot, bOn);
    }
}

void PremiumActionWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    const uint32_t uiSlot = static_cast<uint32_t>(uiB);
    // The slot is checked against kSlotCount before it is cut to one byte, so a larger index
    // cannot wrap round to a valid slot.
    if (uiA == 3)
        ShowActionPage();
    else if (uiA == 5 && uiSlot < kSlotCount)
        SendPremiumActionRequest(m_pkGame, static_cast<uint8_t>(uiSlot));
    else if (uiA == 6)
    {
        ActionSlotBut* pkSlot = GetSlot(uiSlot);
        // An empty slot cannot be dragged.
        if (pkSlot == nullptr || pkSlot->m_kItem.uiObject == 0)
            return;
        ActionViewEntry kRow;
        const bool bRow = FindActionRowByName(pkSlot->m_kItem.kInternalName, kRow);
        m_kDragIcon = DragSlotIcon();
        m_kDragIcon.m_iKind = DRAG_SLOT_PREMIUM_ACTION;
        m_kDragIcon.m_auiValues[0] = uiSlot;
        m_kDragIcon.m_auiValues[1] = 0;
        m_kDragIcon.m_auiValues[2] = pkSlot->m_kItem.uiObject;
        m_kDragIcon.m_auiValues[3] = 0;
        m_kDragIcon.m_auiValues[4] = uiSlot;
        // An item without a table row is still dragged, with id 0.
        m_kDragIcon.m_ucId = bRow ? kRow.ucId : 0;
        m_kDragIcon.m_uiIconValue = pkSlot->m_kItem.uiIconValue;
        m_kDrag.Start(&m_kDragIcon, this);
        if (m_pkGame != nullptr)
            m_pkGame->PlayItemSound(pkSlot->m_kItem.usItemId);
    }
}

PremiumActionWin* CreatePremiumActionWin(PgEventSink* pkOwner, ActionWinOwner* pkGame)
{
    return CreateGameWindow<PremiumActionWin>(pkOwner, pkGame);
}

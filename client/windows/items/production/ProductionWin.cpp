/*
 * Builds the production window from its scene and runs it from events. RefreshList fills the list
 * and stores in each row either a recipe id or the heading mark; SelectCurrentRecipe and
 * StartProduction read that row data back to learn which recipe is meant. SelectRecipe turns a
 * recipe into the product view, the material slots and the largest possible count. OnEvent5
 * receives the button, list and slide bar commands, and production itself is left to the owner,
 * which is told by events and answers through ProductionStep or StopProduction. LoadFromScene has
 * to run first, and since it may leave controls null when their nodes are absent, the other
 * methods test the pointers before use.
 */
#include "client/windows/items/production/ProductionWin.h"

#include "client/characters/character/MainChar.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/production/ProductionRecipes.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kPrdTitleKey = 3924160583u;
constexpr uint32_t kPrdMakeKey = 3640324598u;
constexpr uint32_t kPrdStopKey = 2763192570u;
constexpr uint32_t kPrdMaterialCaptionKey = 3875945537u;
constexpr uint32_t kPrdCancelKey = 2661591279u;
constexpr uint32_t kPrdGradeKey = 2733370604u;
constexpr uint32_t kPrdCountZeroKey = 691091320u;
constexpr uint32_t kPrdBusyKey = 187771224u;
constexpr uint32_t kPrdNotLearnedKey = 624198028u;
// The description field takes 256 bytes from byte 278 of the row, that is bytes 278 to 533.
constexpr size_t kPrdDescriptionOffset = 278;
constexpr size_t kPrdDescriptionBytes = 256;
constexpr int32_t kPrdSlideBarShift = 22;

// A text control filling the control's rectangle, taking no input.
PgWinText* PrdTextOn(PgWin* pkOn, const char* pcText, int32_t iAlign, uint8_t ucR, uint8_t ucG, uint8_t ucB,
                     int32_t iMargin = 0)
{
    if (pkOn == nullptr)
        return nullptr;
    // The margin comes off both sides, so a control 100 wide with a margin of 3 gets a text 94
    // wide. The clamp to 0 matters because the result is cast to unsigned, where a negative size
    // would become a huge one.
    const int32_t iWidth = std::max(pkOn->GetWidth() - 2 * iMargin, 0);
    const int32_t iHeight = std::max(pkOn->GetHeight() - 2 * iMargin, 0);
    // Alignment 5 also moves the text down by one pixel; the height is not reduced for it.
    PgWinText* pkText = CreateTextControl(iMargin, iMargin + (iAlign == 5 ? 1 : 0), static_cast<uint32_t>(iWidth),
                                          static_cast<uint32_t>(iHeight), FindUiFont(0), pkOn, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetColorBytes(ucR, ucG, ucB, 255);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

// Makes the image and puts a text on it, answering the text. A missing image needs no test of its
// own here, because PrdTextOn answers null for a null control.
PgWinText* PrdImageText(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign,
                        int32_t iMargin = 0, bool bYellow = false)
{
    PgWinImage* pkImage = kBuild.Image(pcNode, kGameWinTexture);
    if (pkImage != nullptr)
        pkImage->SetEnabled(false);
    return PrdTextOn(pkImage, pcText, iAlign, 255, 255, bYellow ? 0 : 255, iMargin);
}

// The product description of the item's ItemViewInfo row; false without the row.
bool PrdDescription(uint16_t usItemId, std::string& rkOut)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    // A missing table and a missing row both end as an empty reader, so one size test covers the
    // two cases.
    ByteReader kRow = pkTable != nullptr ? pkTable->GetReaderById(usItemId) : ByteReader();
    if (kRow.Size() == 0)
        return false;
    kRow.Seek(kPrdDescriptionOffset);
    std::string kText = kRow.FieldText(kPrdDescriptionBytes);
    // A row too short for the field still counts as found and gives an empty description, so
    // SelectRecipe goes on and shows the product without its text.
    rkOut = kRow.Ok() ? kText : std::string();
    return true;
}

// The item's icon on the slot (its count text left empty).
void PrdShowItem(IconSlotBut& rkSlot, uint16_t usItemId)
{
    ItemInfoColumns kInfo;
    // An item without an info row is shown with class 0.
    const int32_t iClass = ItemInfoColumns::Find(usItemId, kInfo) ? static_cast<int32_t>(kInfo.uiItemClass) : 0;
    rkSlot.ShowItem(usItemId, iClass, 0, 1);
}

// Accepts null so that LoadFromScene can pass the result of an image lookup straight in, and
// SetControlsEnabled can pass controls that were never built.
void PrdEnable(PgWin* pkWin, bool bEnabled)
{
    if (pkWin != nullptr)
        pkWin->SetEnabled(bEnabled);
}
}  // namespace

// ---- MaterialSlotBut ---------------------------------------------------------------------------------------

MaterialSlotBut::~MaterialSlotBut() = default;

// The count text shows what is held, not what is needed, and its colour carries the comparison:
// with 5 needed, 3 held reads "3" in red and 5 held reads "5" in white. The item is shown first
// because PrdShowItem leaves the count text empty.
void MaterialSlotBut::SetMaterial(uint32_t uiNeeded, uint16_t usItemId, uint32_t uiHeld)
{
    PrdShowItem(*this, usItemId);
    if (UiLabel* pkCount = GetCountText())
    {
        char acHeld[16];
        std::snprintf(acHeld, sizeof(acHeld), "%u", uiHeld);
        pkCount->SetText(acHeld);
        if (uiHeld >= uiNeeded)
            pkCount->SetColor(255, 255, 255, 255);
        else
            pkCount->SetColor(255, 0, 0, 255);
    }
    SetCountVisible(true);
}

// ---- Build ---------------------------------------------------------------------------------------------

ProductionWin::~ProductionWin() = default;

ProductionWin* CreateProductionWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<ProductionWin>(pkOwner);
}

void RegisterProductionWindows()
{
    // The registry's integer argument is not used; the window depends on the owner alone.
    RegisterGameWindow("ProductionWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateProductionWin(pkOwner); });
}

bool ProductionWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ProductWin.nif", "ProductionWin", pkOwner))
        return false;
    // The listener of the frame is the owner; events go to it through the sink as well.
    SetOwner(pkOwner);
    NiNode* pkScene = kBuild.GetScene();
    // These images are decoration. They are disabled so that they take no input, and no pointer to
    // them is kept.
    for (const char* pcNode : {"Panel01", "IconSlot"})
        PrdEnable(kBuild.Image(pcNode, kGameWinTexture), false);
    PrdEnable(kBuild.Image("Theme", kGameWinSkinTexture), false);
    // The texts whose content changes with the skill or recipe start empty and are kept in
    // members; fixed captions are made and forgotten.
    m_pkSkillName = PrdImageText(kBuild, "ProductSkill", "", 5);
    PrdImageText(kBuild, "Product", GetTextByHash(kPrdMakeKey), 5);
    PrdImageText(kBuild, "Material", GetTextByHash(kPrdMaterialCaptionKey), 5);
    m_pkProductName = PrdImageText(kBuild, "ProductName", "", 5);
    m_pkProductIntro = PrdImageText(kBuild, "ProductItemIntro", "", 0, 3);
    // Two buttons, "Cls" and "Cancel", share the close command and so end in the same branch of
    // OnEvent5.
    kBuild.Button(kCmdClose, "Cls");
    PrdTextOn(kBuild.Button(kCmdClose, "Cancel"), GetTextByHash(kPrdCancelKey), 5, 255, 255, 255);
    m_pkMake = kBuild.Button(kCmdMake, "Product");
    m_pkMakeText = PrdTextOn(m_pkMake, GetTextByHash(kPrdMakeKey), 5, 255, 255, 255);
    m_pkMore = kBuild.Button(kCmdMore, "NextNum");
    m_pkLess = kBuild.Button(kCmdLess, "PreNum");
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kPrdTitleKey), 5))
    {
        pkTitle->SetColorBytes(255, 255, 0, 255);
        pkTitle->SetEnabled(false);
    }
    for (const char* pcNode : {"Fill_Skill_Panel", "Fill_Skill_Back"})
        PrdEnable(kBuild.Image(pcNode, kGameWinTexture), false);
    m_pkGauge = kBuild.Image("Fill_Skill", kGameWinTexture);
    if (m_pkGauge != nullptr)
    {
        m_pkGauge->SetEnabled(false);
        // RefreshList multiplies this width by the share of mastery reached, so it is the bar's
        // length at 100 %. It is read before the visible width is set to 0 below.
        m_iGaugeFullWidth = m_pkGauge->GetWidth();
        // The text sits on the gauge's full rectangle, over the bar that grows under it.
        m_pkGaugeText = PrdTextOn(m_pkGauge, "", 5, 255, 255, 0);
        m_pkGauge->SetVisibleWidth(0);
    }
    if (PgWinImage* pkTarget = kBuild.Image("TargetSlot", kGameWinTexture))
    {
        pkTarget->SetEnabled(false);
        // The slot sits 3 pixels inside its frame image and stays hidden until SelectRecipe has a
        // product to show.
        m_pkTarget = CreateIconSlotBut(3, 3, pkTarget);
        if (m_pkTarget != nullptr)
            m_pkTarget->SetVisible(false);
    }
    char acNode[24];
    for (uint32_t k = 0; k < kMaterialSlotCount; ++k)
    {
        // The nodes are numbered from 1 while the array counts from 0: index 0 is "MaterialSlot01"
        // and index 7 is "MaterialSlot08". A node without an image leaves a null entry, which
        // SelectRecipe skips.
        std::snprintf(acNode, sizeof(acNode), "MaterialSlot%02u", k + 1);
        PgWinImage* pkImage = kBuild.Image(acNode, kGameWinTexture);
        if (pkImage == nullptr)
            continue;
        m_apkMaterials[k] = CreateWindowOf<MaterialSlotBut>([&](MaterialSlotBut& kSlot) { return kSlot.Create(1, 1, pkImage); });
        if (m_apkMaterials[k] != nullptr)
            m_apkMaterials[k]->SetVisible(false);
    }
    m_pkMaterialText = PrdImageText(kBuild, "MaterialIntro", "", 0, 3);
    m_pkCountText = PrdImageText(kBuild, "Num", "", 5);

    // The recipe list: rows of "ColumnBar" with the two cells, under "ColumnBox".
    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = pkScene;
    spRow->m_kNodeNames = {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"};
    // The order of the two cells sets their column numbers: AddRecipeRow writes the required
    // mastery into column 1, the second one.
    for (const char* pcCell : {"Column", "ProductSkillTab"})
    {
        auto spCell = kInfo.AddItem();
        spCell->m_uiKind = 2;
        spCell->m_spScene = pkScene;
        spCell->m_kNodeNames = {pcCell};
    }
    UiNodeImage kArea;
    if (kInfo.Build(FindUiTexture(kGameWinTexture)) &&
        BuildUiNodeImage(pkScene, "ColumnBox", FindUiTexture(kGameWinTexture), kArea))
        m_pkList = CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(), kArea.m_spImage.get(), this,
                                 kInfo, 1, false);
    if (m_pkList != nullptr)
        m_pkList->m_uiRowCommandId = kCmdRecipe;
    UiNodeImage kThumb;
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkSlideBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0, this);
    if (m_pkSlideBar != nullptr)
    {
        m_pkSlideBar->m_uiOrientation = 1;
        m_pkSlideBar->m_uiCommandId = kCmdScroll;
        m_pkSlideBar->SetPosition(m_pkSlideBar->GetX() - kPrdSlideBarShift, m_pkSlideBar->GetY());
    }
    kBuild.Place(0.0f, 0.5f);
    return true;
}

// ---- Operations ---------------------------------------------------------------------------------------

void ProductionWin::RaiseText(uint32_t uiKey)
{
    SendEvent(kEventShowText, reinterpret_cast<uintptr_t>(GetTextByHash(uiKey)), this);
}

// Row 0 is the skill's name and row 1 the first grade heading kept, so selecting row 1 makes
// SelectCurrentRecipe step down to row 2, the first recipe. That step is left out while producing,
// because it would put the count back to its maximum in the middle of a series.
void ProductionWin::OpenFor(uint16_t usSkillId)
{
    m_usSkillId = usSkillId;
    RefreshList();
    if (m_pkList != nullptr)
    {
        m_pkList->m_uiTopRow = 0;
        m_pkList->SelectRow(1);
        m_pkList->RefreshRows();
    }
    if (!m_bProducing)
        SelectCurrentRecipe();
    UiWindowManager::Get().OpenWindow(this);
}

// Appends one recipe to the list, which RefreshList has already checked for null. A recipe whose
// product name matches no item adds no row, and RefreshList relies on this when it looks for
// grades left empty.
void ProductionWin::AddRecipeRow(const ProductionRecipe& kRecipe, uint32_t uiMastery)
{
    uint16_t usItemId = 0xFFFF;
    std::string kDisplay;
    if (!FindItemByIndexName(kRecipe.kProductName, usItemId, kDisplay))
        return;
    const uint32_t uiRow = m_pkList->AddRow((" " + kDisplay).c_str());
    char acMastery[24];
    // The number is padded to six places after a leading space, so that 150 becomes four spaces
    // and "150".
    std::snprintf(acMastery, sizeof(acMastery), " %6u", kRecipe.uiMastery);
    m_pkList->SetCellText(uiRow, 1, acMastery);
    // The row keeps the recipe id, and the same id is looked up among the learned skills here and
    // in StartProduction.
    m_pkList->SetRowData(uiRow, kRecipe.usId);
    // Blue marks a learned recipe, yellow one not learned whose mastery is reached, and red one
    // whose mastery is still too low. Learned is tested first, so it wins whatever the mastery.
    if (LearnedSkillList::Get().FindSkillEntry(kRecipe.usId) != nullptr)
        m_pkList->SetRowColor(uiRow, 128, 128, 255);
    else if (uiMastery >= kRecipe.uiMastery)
        m_pkList->SetRowColor(uiRow, 255, 255, 128);
    else
        m_pkList->SetRowColor(uiRow, 255, 128, 128);
}

void ProductionWin::RefreshList()
{
    if (m_pkList == nullptr)
        return;
    // The recipe selected before, shown again after the rebuild.
    const int32_t iSelected = m_pkList->GetSelectedRow();
    ProductionRecipe kRemembered;
    bool bRemembered = false;
    uint32_t uiValue = kHeaderRow;
    // The selection and its recipe must be read before Clear empties the rows. With no selection
    // or a heading selected, nothing is remembered.
    if (iSelected >= 0 && m_pkList->GetRowData(static_cast<uint32_t>(iSelected), uiValue) && uiValue != kHeaderRow)
        bRemembered = FindProduceRow(static_cast<uint16_t>(uiValue), kRemembered);
    m_pkList->Clear();
    ProductionSkillView kView;
    // Leaving here keeps the list empty; the name, gauge and recipe texts stay as they were.
    if (!FindProduceViewRow(m_usSkillId, kView) || kView.uiKind >= kProductionKindCount)
        return;
    if (m_pkSkillName != nullptr)
        m_pkSkillName->SetText(kView.kName.c_str());
    const uint32_t uiMastery = SumProductionMastery(kView.uiKind);
    const uint32_t uiGrade = GetProductionGrade(uiMastery);
    // The gauge is measured against the cap of the grade after the current one.
    const uint32_t uiCap = GetProductionGradeCap(uiGrade + 1);
    // The skill's name is row 0 and carries the heading mark, so it can never be taken for a
    // recipe.
    m_pkList->SetRowData(m_pkList->AddRow(kView.kName.c_str()), kHeaderRow);
    if (m_pkGaugeText != nullptr)
    {
        char acGauge[48];
        std::snprintf(acGauge, sizeof(acGauge), "( %u/%u )", uiMastery, uiCap);
        m_pkGaugeText->SetText(acGauge);
    }
    if (m_pkGauge != nullptr)
    {
        // A cap of 0 counts as a full bar, which also avoids dividing by zero, and mastery above
        // the cap is held at full. With mastery 150, cap 600 and a full width of 200, the share is
        // 0.25 and the bar is 50 wide.
        const double dFill = uiCap == 0 ? 1.0 : std::min(1.0, static_cast<double>(uiMastery) / uiCap);
        m_pkGauge->SetVisibleWidth(static_cast<uint32_t>(dFill * m_iGaugeFullWidth));
    }
    for (uint32_t uiG = 0; uiG < kProductionGradeCount; ++uiG)
    {
        char acHeader[96];
        std::snprintf(acHeader, sizeof(acHeader), "  %u%s", uiG + 1, GetTextByHash(kPrdGradeKey));
        const uint32_t uiHeader = m_pkList->AddRow(acHeader);
        m_pkList->SetRowData(uiHeader, kHeaderRow);
        // Counted after the heading was added, so an equal count later means that no recipe
        // followed it.
        const uint32_t uiBefore = m_pkList->GetRowCount();
        if (uiG <= uiGrade)
        {
            m_pkList->SetRowColor(uiHeader, 128, 128, 255);
            for (const ProductionRecipe& kRecipe : RecipesOfGrade(kView.uiKind, uiG))
                AddRecipeRow(kRecipe, uiMastery);
        }
        // The heading is removed again when its grade is above the character's or has no recipe
        // rows. In both cases it is the last row, so the rows before it keep their numbers. With
        // uiGrade 1, only the headings numbered 1 and 2 can stay.
        if (uiG > uiGrade || m_pkList->GetRowCount() == uiBefore)
            m_pkList->RemoveRow(uiHeader);
    }
    // The count is kept because it may be the remainder of a running series; the materials held
    // and the maximum are read afresh.
    if (bRemembered)
        SelectRecipe(&kRemembered, false);
    // The row is selected again by its number, and only if the rebuilt list is still long enough.
    if (iSelected >= 0 && static_cast<uint32_t>(iSelected) < m_pkList->GetRowCount())
        m_pkList->SelectRow(static_cast<uint32_t>(iSelected));
    m_pkList->SetAllAlign(4);
    m_pkList->RefreshRows();
    // The range depends on the final number of rows, so it is set after all adding and removing.
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkList->GetScrollRange());
}

void ProductionWin::RefreshMaterials()
{
    // During a series the count is what remains to be made, and selecting the recipe again would
    // reset it to the maximum.
    if (!m_bProducing)
        SelectCurrentRecipe();
}

void ProductionWin::SelectCurrentRecipe()
{
    if (m_pkList == nullptr)
        return;
    const int32_t iSelected = m_pkList->GetSelectedRow();
    if (iSelected < 0)
        return;
    uint32_t uiRow = static_cast<uint32_t>(iSelected);
    uint32_t uiValue = kHeaderRow;
    if (!m_pkList->GetRowData(uiRow, uiValue))
        return;
    if (uiValue == kHeaderRow)
    {
        // A header selects the recipe below it.
        ++uiRow;
        if (!m_pkList->SelectRow(uiRow))
            return;
        m_pkList->RefreshRows();
        // A kept grade heading has a recipe right below it, but the skill's name in row 0 is
        // followed by a grade heading. Selecting row 0 therefore moves the selection to row 1 and
        // stops there, with the shown recipe unchanged.
        if (!m_pkList->GetRowData(uiRow, uiValue) || uiValue == kHeaderRow)
            return;
    }
    ProductionRecipe kRecipe;
    if (FindProduceRow(static_cast<uint16_t>(uiValue), kRecipe))
        SelectRecipe(&kRecipe, true);
}

// Shows a recipe's product and materials and works out how many can be made. Both lookups come
// before any control is changed, so a recipe whose item or description row is not found leaves the
// former view whole.
void ProductionWin::SelectRecipe(const ProductionRecipe* pkRecipe, bool bResetCount)
{
    if (pkRecipe == nullptr)
        return;
    uint16_t usItemId = 0xFFFF;
    std::string kDisplay;
    std::string kDescription;
    if (!FindItemByIndexName(pkRecipe->kProductName, usItemId, kDisplay) || !PrdDescription(usItemId, kDescription))
        return;
    if (m_pkProductName != nullptr)
        m_pkProductName->SetText(kDisplay.c_str());
    if (m_pkProductIntro != nullptr)
        m_pkProductIntro->SetText(kDescription.c_str());
    if (m_pkTarget != nullptr)
    {
        PrdShowItem(*m_pkTarget, usItemId);
        m_pkTarget->SetVisible(true);
    }
    const std::vector<ProductionMaterial> kMaterials = ReadProductionMaterials(*pkRecipe);
    if (m_pkMaterialText != nullptr)
        m_pkMaterialText->SetText(ProductionMaterialText(kMaterials, kMaterialTextBytes).c_str());
    // All slots are emptied first because the next recipe may need fewer: going from five
    // materials to three must not leave the fourth and fifth icons behind.
    for (MaterialSlotBut* pkSlot : m_apkMaterials)
        if (pkSlot != nullptr)
        {
            pkSlot->ClearView();
            pkSlot->SetVisible(false);
        }
    // Materials past the eighth get no slot, but they still count towards the maximum below, which
    // is worked out from the full list.
    for (size_t k = 0; k < kMaterials.size() && k < kMaterialSlotCount; ++k)
        if (MaterialSlotBut* pkSlot = m_apkMaterials[k])
        {
            pkSlot->SetMaterial(kMaterials[k].uiNeeded, kMaterials[k].usItemId, kMaterials[k].uiHeld);
            pkSlot->SetVisible(true);
        }
    m_uiMaximum = ProductionMaximum(kMaterials);
    // With a reset the count starts at the most that can be made, so the player lowers it rather
    // than building it up.
    if (bResetCount)
        m_uiCount = m_uiMaximum;
}

// The list's visible row buttons are switched one by one in addition to the list itself. The make
// button is left out on purpose of the lock: it has to stay usable to stop the series.
void ProductionWin::SetControlsEnabled(bool bEnabled)
{
    if (m_pkList != nullptr)
    {
        m_pkList->SetEnabled(bEnabled);
        for (uint32_t i = 0; i < m_pkList->GetVisibleRowCount(); ++i)
            PrdEnable(m_pkList->GetRowButton(i), bEnabled);
    }
    PrdEnable(m_pkSlideBar, bEnabled);
    PrdEnable(m_pkMore, bEnabled);
    PrdEnable(m_pkLess, bEnabled);
}

// Starts one item of the selected recipe, for the make button and for each further step of a
// series. It reads the selection anew each time, which is one reason the list is locked while
// producing.
void ProductionWin::StartProduction()
{
    if (m_pkList == nullptr)
        return;
    const int32_t iSelected = m_pkList->GetSelectedRow();
    uint32_t uiValue = kHeaderRow;
    if (iSelected < 0 || !m_pkList->GetRowData(static_cast<uint32_t>(iSelected), uiValue) || uiValue == kHeaderRow)
        return;
    if (LearnedSkillList::Get().FindSkillEntry(static_cast<uint16_t>(uiValue)) == nullptr)
    {
        RaiseText(kPrdNotLearnedKey);
        return;
    }
    // The event carries the address of this id, so it is kept in a member, which outlives the
    // call, and not in a local.
    m_usProducing = static_cast<uint16_t>(uiValue);
    // Set before the event is sent: if the owner calls StopProduction while handling it, that
    // result stands and ProductionStep answers false.
    m_bProducing = true;
    if (m_pkMakeText != nullptr)
        m_pkMakeText->SetText(GetTextByHash(kPrdStopKey));
    SetControlsEnabled(false);
    SendEvent(kEventProduce, reinterpret_cast<uintptr_t>(&m_usProducing), this);
}

// Only puts the window back to its idle state. It sends no event, so the owner can call it in
// answer to event 34 without causing another, and the count is left as it is.
void ProductionWin::StopProduction()
{
    m_bProducing = false;
    if (m_pkMakeText != nullptr)
        m_pkMakeText->SetText(GetTextByHash(kPrdMakeKey));
    SetControlsEnabled(true);
}

bool ProductionWin::ProductionStep()
{
    // The test keeps the unsigned count from wrapping below 0. A series begun at 3 goes to 2 and
    // starts the second item, goes to 1 and starts the third, then reaches 0 and stops, which
    // makes three items.
    if (m_uiCount > 0)
        --m_uiCount;
    if (m_uiCount == 0)
    {
        StopProduction();
        return false;
    }
    StartProduction();
    return m_bProducing;
}

void ProductionWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kCmdMake:
    {
        if (m_bProducing)
        {
            // A press during a series only asks the owner to stop; the window stays in its
            // producing state until StopProduction is called.
            SendEvent(kEventStop, 0, this);
            return;
        }
        if (m_uiCount == 0)
        {
            RaiseText(kPrdCountZeroKey);
            return;
        }
        // Without a main character both checks are passed over. Collecting refuses silently, while
        // act modes 4 and 5 show a text.
        const MainChar* pkMain = g_PKMAINCHAR;
        if (pkMain != nullptr && pkMain->IsCollecting())
            return;
        if (pkMain != nullptr && (pkMain->GetActMode() == 4 || pkMain->GetActMode() == 5))
        {
            RaiseText(kPrdBusyKey);
            return;
        }
        StartProduction();
        return;
    }
    // The count may go down to 0, and the make button then refuses with its own text.
    case kCmdLess:
        if (m_uiCount > 0)
            --m_uiCount;
        return;
    case kCmdMore:
        // The upper bound is the maximum from the last SelectRecipe, so it follows the materials
        // held at that moment.
        if (m_uiCount < m_uiMaximum)
            ++m_uiCount;
        return;
    case kCmdScroll:
        if (m_pkList != nullptr && m_pkSlideBar != nullptr)
        {
            // The top row is unsigned, so a negative bar position is raised to 0 before the cast;
            // -1 would otherwise become a huge row number.
            m_pkList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkSlideBar->m_iPosition, 0));
            m_pkList->RefreshRows();
        }
        return;
    case kCmdRecipe:
        SelectCurrentRecipe();
        return;
    case kCmdClose:
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
        return;
    default:
        return;
    }
}

void ProductionWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // An empty std::function throws when called, so it is tested along with the two controls.
    if (m_kWheelScroll && m_pkList != nullptr && m_pkSlideBar != nullptr)
        m_kWheelScroll(m_pkList, m_pkSlideBar);
    // The count is written out on each update, which is why the code that changes m_uiCount never
    // touches the text.
    if (m_pkCountText != nullptr)
    {
        char acCount[16];
        std::snprintf(acCount, sizeof(acCount), "%u", m_uiCount);
        m_pkCountText->SetText(acCount);
    }
}

// Opening resets the list in the same way as OpenFor, but for the skill already set, so the window
// starts at its first recipe however it was opened.
void ProductionWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    if (m_pkList != nullptr)
        m_pkList->m_uiTopRow = 0;
    RefreshList();
    if (m_pkList != nullptr)
    {
        m_pkList->SelectRow(1);
        m_pkList->RefreshRows();
    }
    if (!m_bProducing)
        SelectCurrentRecipe();
}

void ProductionWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    // The producing state is not cleared here; that happens when the owner answers with
    // StopProduction.
    if (m_bProducing)
        SendEvent(kEventStop, 0, this);
}

#pragma once
// The production window of one production skill: the recipes of the skill's product kind grouped
// by grade (only grades up to the character's own), the mastery gauge of the kind, and for the
// selected recipe the product, up to eight materials with the counts held (red below the need) and
// the count of items to make, bounded by the materials held.
//
// The make button starts a series: event 33 {pointer to the 16-bit recipe id} to the owner (the
// production controller), which sends the request; the controller answers each success with
// RefreshList and ProductionStep (the next item, or the end of the series) and a failure or a stop
// with StopProduction. While producing, the list, its slide bar and the count buttons are disabled
// and the make button stops the series (event 34); closing the window stops it too. Refusals are
// raised as event 24 {text}.
//
// Made once per game entry by the production controller (CreateProductionWin, registered as
// "ProductionWin"); main thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class PgWinBut;
class PgWinImage;
class PgWinText;
class SlideBarWin;
class SlideListWin;
struct ProductionRecipe;

// A material's slot: its icon and, in its count text, the number held, white when it reaches the
// need and red below it.
class MaterialSlotBut : public IconSlotBut
{
public:
    ~MaterialSlotBut() override;
    void SetMaterial(uint32_t uiNeeded, uint16_t usItemId, uint32_t uiHeld);
};

class ProductionWin : public PgWinFrame
{
public:
    static constexpr uint32_t kMaterialSlotCount = 8;
    static constexpr uint32_t kHeaderRow = 0xFFFFFFFFu;
    static constexpr size_t kMaterialTextBytes = 259;  // the text buffer holds 260 with its end
    enum : uintptr_t
    {
        kCmdMake = 1,
        kCmdLess = 2,
        kCmdMore = 3,
        kCmdScroll = 4,
        kCmdRecipe = 5,
        kCmdClose = 6,
    };
    static constexpr int kEventShowText = 24;
    static constexpr int kEventProduce = 33;
    static constexpr int kEventStop = 34;

    ~ProductionWin() override;

    // Builds from "Game\ProductWin.nif" (frame "Frame", name "ProductionWin"), placed at the left
    // edge of the screen, vertically centred. False without the scene or the frame.
    bool LoadFromScene(PgEventSink* pkOwner);

    // The skill's recipes refreshed, the list at its top with row 1 selected and, when not
    // producing, that recipe shown; the window opened.
    void OpenFor(uint16_t usSkillId);
    // Rebuilds the recipe list for the production skill (empty without its ProduceView row or for
    // a kind outside 0-5) and shows the recipe selected before again, keeping the count.
    void RefreshList();
    // When not producing: the selected recipe shown again with the count at its maximum.
    void RefreshMaterials();
    // Producing ends: the controls enabled, the make button's caption back.
    void StopProduction();
    // One item made: the count falls by one; at the last one the series stops (false), else the
    // next item starts (true).
    bool ProductionStep();
    // The selected row's recipe (a header moves the selection to the row below it), count reset.
    void SelectCurrentRecipe();

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The in-game state's wheel scroll of a list under the cursor (none: the wheel does nothing).
    using WheelScroll = std::function<void(SlideListWin* pkList, SlideBarWin* pkBar)>;
    void SetWheelScroll(WheelScroll kScroll) { m_kWheelScroll = std::move(kScroll); }
    // The wheel scrolls the recipe list under the cursor; the count text follows the count.
    void Update(float fTime) override;
    // Opening refreshes the list; closing while producing stops the series.
    void PlayOpenSound() override;
    void PlayCloseSound() override;

    uint16_t GetSkillId() const { return m_usSkillId; }
    uint32_t GetCount() const { return m_uiCount; }
    uint32_t GetMaximum() const { return m_uiMaximum; }
    bool IsProducing() const { return m_bProducing; }
    SlideListWin* GetList() const { return m_pkList; }
    SlideBarWin* GetSlideBar() const { return m_pkSlideBar; }
    PgWinText* GetGaugeText() const { return m_pkGaugeText; }
    PgWinImage* GetGauge() const { return m_pkGauge; }
    int32_t GetGaugeFullWidth() const { return m_iGaugeFullWidth; }
    PgWinText* GetMakeText() const { return m_pkMakeText; }
    PgWinText* GetMaterialText() const { return m_pkMaterialText; }
    PgWinText* GetProductNameText() const { return m_pkProductName; }
    PgWinText* GetCountText() const { return m_pkCountText; }
    MaterialSlotBut* GetMaterialSlot(uint32_t uiSlot) const { return uiSlot < kMaterialSlotCount ? m_apkMaterials[uiSlot] : nullptr; }
    IconSlotBut* GetTargetSlot() const { return m_pkTarget; }
    PgWinBut* GetMoreButton() const { return m_pkMore; }
    PgWinBut* GetLessButton() const { return m_pkLess; }

private:
    void SelectRecipe(const ProductionRecipe* pkRecipe, bool bResetCount);
    void StartProduction();
    void AddRecipeRow(const ProductionRecipe& kRecipe, uint32_t uiMastery);
    void SetControlsEnabled(bool bEnabled);
    void RaiseText(uint32_t uiKey);

    PgWinText* m_pkSkillName = nullptr;
    PgWinText* m_pkProductName = nullptr;
    PgWinText* m_pkProductIntro = nullptr;
    PgWinText* m_pkMaterialText = nullptr;
    PgWinText* m_pkCountText = nullptr;
    PgWinText* m_pkMakeText = nullptr;
    PgWinBut* m_pkMake = nullptr;
    PgWinBut* m_pkMore = nullptr;
    PgWinBut* m_pkLess = nullptr;
    IconSlotBut* m_pkTarget = nullptr;
    std::array<MaterialSlotBut*, kMaterialSlotCount> m_apkMaterials{};
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    PgWinText* m_pkGaugeText = nullptr;
    PgWinImage* m_pkGauge = nullptr;
    int32_t m_iGaugeFullWidth = 0;
    uint32_t m_uiMaximum = 0;
    uint32_t m_uiCount = 0;
    bool m_bProducing = false;
    uint16_t m_usSkillId = 0xFFFF;
    uint16_t m_usProducing = 0xFFFF;  // the recipe id event 33 points at
    WheelScroll m_kWheelScroll;
};

ProductionWin* CreateProductionWin(PgEventSink* pkOwner);
// Registers "ProductionWin" in the game window registry.
void RegisterProductionWindows();

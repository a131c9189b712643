#pragma once
// NPCSkillWin: the skill trainer of an NPC. It shows the skill books the trainer sells, 36 a page,
// under three kind tabs (active, passive, production) and, for active and passive books, four
// class tabs (class lines 1, 8, 15, 22), from the book lists the in-game state fills from 15/10
// (ShopItemLists). A book's slot shows its skill's icon, greyed when the own character knows the
// skill; a right click buys the book (12/3 with count 1) when the money reaches its price. The
// production tab raises event 53 to the owner when no production skill is known yet. Main thread
// only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <string>

class NpcShopOwner;
class PgWinImage;
class PgWinText;
struct ShopEntry;

// What a book's slot shows of its skill: the view row found by the book's name (active or
// passive view table by the slot kind): skill id, icon cell and sheet, colour.
struct TrainerSkillView
{
    uint16_t usSkillId = 0xFFFF;
    int32_t iIcon = -1;
    std::string kIconFile;
    uint32_t auiColour[3] = {0, 0, 0};

    // The view row whose name (the 32 bytes after the row's 2-byte id) equals the book's ItemInfo
    // name (byte 2); false without book row or view row.
    static bool FindForBook(uint16_t usBookId, bool bPassive, TrainerSkillView& rkOut);
};

// The colours of a known skill's slot: (175, 175, 175, 160) for an active book, alpha 155 for a
// passive one.
constexpr uint8_t kKnownSkillGrey = 175;
constexpr uint8_t kKnownActiveAlpha = 160;
constexpr uint8_t kKnownPassiveAlpha = 155;

class NPCSkillSlotBut : public IconMaterialBut
{
public:
    bool CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot, NpcShopOwner* pkGame);
    // Shows the entry's book as slot kind 0 (active) or 1 (passive): null or the gap id clears the
    // slot (hidden, disabled, skill 0xFFFF); a book without ItemInfo or view row leaves it as it is.
    void SetEntry(const ShopEntry* pkEntry, uint32_t uiKind);
    // The shared skill tooltip with the skill and the price.
    void ShowTooltip() override;

    uint32_t GetKind() const { return m_uiKind; }
    const ShopEntry* GetEntry() const { return m_pkEntry; }
    uint16_t GetSkillId() const { return m_usSkillId; }
    uint32_t GetPrice() const { return m_uiPrice; }
    // The colours last given to the icon and the overlay (0-255 each).
    const std::array<float, 4>& GetIconColour() const { return m_afColour; }
    const std::array<float, 4>& GetOverlayColour() const { return m_afOverlay; }
    bool HasMaterial() const { return m_bMaterial; }

private:
    void Clear();

    NpcShopOwner* m_pkGame = nullptr;
    uint32_t m_uiKind = 0;
    int32_t m_iSlot = -1;
    const ShopEntry* m_pkEntry = nullptr;
    uint16_t m_usSkillId = 0xFFFF;
    uint32_t m_uiPrice = 0;
    std::array<float, 4> m_afColour{};
    std::array<float, 4> m_afOverlay{};
    bool m_bMaterial = false;
};

class NPCSkillWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlotsPerPage = 36;
    static constexpr uint32_t kTitleKey = 0x484d3c43;
    static constexpr uint32_t kKindTooltipKeys[3] = {0xd6f6f1fb, 0xe5f8fb3f, 0xe7e5f043};
    static constexpr uint32_t kNoMoneyKey = 0x5b531f00;
    static constexpr int kProductionTabEvent = 53;
    static constexpr uint8_t kClassLines[4] = {1, 8, 15, 22};

    enum Command : uintptr_t
    {
        kSlotClick = 0,
        kSlotBuy = 1,
        kActiveTab = 2,
        kPassiveTab = 3,
        kProductionTab = 5,
        kPreviousPage = 6,
        kNextPage = 7,
        kFirstClassTab = 8,  // 8-11
        kCloseOther = 12,
        kClose = 13,
    };

    // From "Game\NPCSkill.nif" (window name "NPCSkillWin"); centred. False without the scene, the
    // frame or "WinTitle".
    bool LoadFromScene(PgEventSink* pkOwner, NpcShopOwner* pkGame);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The class tab of the class's line (1, 8, 15, 22 give tabs 0-3); any other class leaves the
    // window as it is.
    void SelectOwnClassTab(uint8_t ucClassId);
    // Markers and caption colours follow tab t; page 0; refresh. The kind tab is kept.
    void SelectClassTab(uint32_t uiTab);
    void SelectKindTab(uint32_t uiKind);
    void Refresh();
    void Buy(uint32_t uiSlot);

    uint32_t GetKindTab() const { return m_uiKind; }
    uint32_t GetClassTab() const { return m_uiClassTab; }
    uint32_t GetPage() const { return m_uiPage; }
    NPCSkillSlotBut* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotsPerPage ? m_apkSlots[uiSlot] : nullptr; }
    PgWinImage* GetClassMarker(uint32_t uiTab) const { return uiTab < 4 ? m_apkMarkers[uiTab] : nullptr; }
    PgWinText* GetClassCaption(uint32_t uiTab) const { return uiTab < 4 ? m_apkCaptions[uiTab] : nullptr; }

private:
    uint32_t ListCount() const;
    const ShopEntry* ListEntry(uint32_t uiIndex) const;

    NpcShopOwner* m_pkGame = nullptr;
    uint32_t m_uiKind = 0;
    uint32_t m_uiClassTab = 0;
    uint32_t m_uiPage = 0;
    std::array<NPCSkillSlotBut*, kSlotsPerPage> m_apkSlots{};
    std::array<PgWinImage*, 4> m_apkMarkers{};
    std::array<PgWinText*, 4> m_apkCaptions{};
};

NPCSkillWin* CreateNPCSkillWin(PgEventSink* pkOwner, NpcShopOwner* pkGame);

#pragma once
// The quest reward window: up to five fixed rewards and up to five rewards of which the player
// picks one, read from the ten reward entries of a quest record (12 bytes each from byte 448:
// place 0 none, 1 fixed, 2 selectable; type 0 experience, 1 money, 2 item, 4 labelled value;
// the 32-bit value at byte 4, for an item its 16-bit id). Never free-standing: the quest journal
// embeds one, the NPC dialog its own. Built from "Game\RewardWin.nif". Main thread only.
#include "client/characters/items/ItemObject.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <memory>

class PgWinImage;
class PgWinText;
class QuestRecord;

// One reward of a quest.
struct RewardItem
{
    enum Kind : uint32_t
    {
        kExperience = 0,
        kMoney = 1,
        kItem = 2,
        kLabeledValue = 4,
    };
    uint32_t uiKind = kExperience;
    ItemObjectPtr spItem;
    int64_t iMoney = 0;
    int64_t iExperience = 0;
    int32_t iValue = 0;
};

// A slot of the reward window: its click posts {command, slot index} to the parent, its right
// click {second command, slot index}; hovering shows the reward in the item tooltip.
class RewardSlotBut : public ItemSlotButton
{
public:
    // The icon sheet of the rewards that are not items and its cells (32 x 32, in rows across the
    // sheet): experience, money and a labelled value.
    static constexpr const char* kRewardSheet = "VarItem000";
    static constexpr int32_t kExperienceCell = 9;
    static constexpr int32_t kMoneyCell = 10;
    static constexpr int32_t kLabeledValueCell = 22;

    bool Create(int32_t iX, int32_t iY, uint32_t uiIndex, PgWin* pkParent);
    // Null empties the slot (no icon, hidden, disabled); a reward shows its icon, enabled.
    void SetReward(std::shared_ptr<const RewardItem> spReward);
    const RewardItem* GetReward() const { return m_spReward.get(); }
    int32_t GetIndex() const { return m_iIndex; }
    void ShowTooltip() override;

private:
    std::shared_ptr<const RewardItem> m_spReward;
    int32_t m_iIndex = -1;
};

RewardSlotBut* CreateRewardSlotBut(int32_t iX, int32_t iY, uint32_t uiIndex, PgWin* pkParent);

class RewardWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlotCount = 5;
    static constexpr uintptr_t kPickCommand = 10;
    static constexpr uintptr_t kSecondCommand = 11;
    static constexpr uint32_t kFixedCaptionKey = 0x3D403A6E;
    static constexpr uint32_t kSelectCaptionKey = 0x1F483544;

    bool BuildWindow(PgEventSink* pkOwner);
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Empties all slots and the pick, then fills the slots from the quest's reward entries
    // (nothing more without quest tables).
    void SetQuest(uint16_t usQuestId);
    // The index (0-9) in the quest's reward list of the picked selectable reward; -1 when
    // nothing is picked, the tables are missing or no such entry exists.
    int32_t GetSelectedRewardIndex() const;
    void SetSelectable(bool bSelectable);
    void ShowSelectionRow(bool bShow);

    int32_t GetSelectedIndex() const { return m_iSelected; }
    bool HasSelectable() const { return m_bHasSelectable; }
    int32_t GetQuestId() const { return m_iQuestId; }
    RewardSlotBut* GetFixedSlot(uint32_t i) const { return i < kSlotCount ? m_apkFixed[i] : nullptr; }
    RewardSlotBut* GetSelectSlot(uint32_t i) const { return i < kSlotCount ? m_apkSelect[i] : nullptr; }
    PgWinImage* GetSelectBack(uint32_t i) const { return i < kSlotCount ? m_apkSelectBack[i] : nullptr; }
    PgWinText* GetSelectCaption() const { return m_pkSelectCaption; }

private:
    std::array<RewardSlotBut*, kSlotCount> m_apkFixed{};
    std::array<RewardSlotBut*, kSlotCount> m_apkSelect{};
    int32_t m_iQuestId = -1;
    bool m_bHasSelectable = false;
    bool m_bPickAllowed = false;
    int32_t m_iSelected = -1;
    PgWinText* m_pkSelectCaption = nullptr;
    std::array<PgWinImage*, kSlotCount> m_apkSelectBack{};
};

RewardWin* CreateRewardWin(PgEventSink* pkOwner);
// Whether one of the quest's ten reward entries is selectable (place 2); false without tables.
bool QuestHasSelectableReward(uint16_t usQuestId);

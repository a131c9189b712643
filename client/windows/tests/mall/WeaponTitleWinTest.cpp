// The weapon title windows: the rows a weapon's titles enable, the drops each slot takes, the
// register and delete request bytes, the refused title item taken out of its row, the maker's
// name held to 75 characters and the NPC conversation ended on closing.
#include "client/app/framework/PgFrameWork.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/mall/MallTestSupport.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"

#include <optional>
#include <string>
#include <vector>

namespace weapontitletest
{
// Exercises the register and the delete window against small tables written for each test. A
// weapon's record carries up to three monster ids as titles, and a monster's title item is found
// by the name WTL_ plus the monster's name. Items are placed in the Inventory and dropped at
// screen points, after which the row buttons, slots and texts are read back, while TitleOwner
// collects requests, sounds and printed lines. The weapon has to be dropped before a title item,
// because it decides which rows are enabled.
constexpr uint16_t kTitleSword = 700;
constexpr uint16_t kTitleWolfItem = 701;
constexpr uint16_t kTitleLicense = 702;
constexpr uint16_t kTitleApple = 703;
constexpr uint16_t kTitleWolf = 300;
constexpr uint16_t kTitleBear = 301;

class TitleOwner : public PgFrameWork, public WeaponTitleOwner
{
public:
    // Kind 24 is the event that prints a line, its data a pointer to a C string. The text is
    // copied at once, so the sender's buffer need not last.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == 24 && uiData != 0)
            m_kPrinted.emplace_back(reinterpret_cast<const char*>(uiData));
    }
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void PlayUiSound(int32_t iIndex) override { m_kSounds.push_back(iIndex); }

    std::vector<std::string> m_kPrinted;
    std::vector<WindowRequest> m_kSent;
    std::vector<int32_t> m_kSounds;
};

class WeaponTitleWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMallScenes(m_kDir));
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{0x8DF3F602u, "not a weapon"},
                                               {0xD4FCEAF7u, "not a title"},
                                               {0xA896FCE2u, "put both"},
                                               {0xEBFFD741u, "drop a weapon"},
                                               {0x2E472839u, "drop a title"}});
        WriteTables();
    }
    // The Inventory and the tables are shared beyond one test, so they are emptied after each; the
    // items go before the table that describes them. WeaponTitleData is released here every time,
    // though only one test loads it.
    void TearDown() override
    {
        Inventory::Reset();
        ItemInfoTable::Release();
        MobInfoTable::Release();
        WeaponTitleData.Release();
        hudtest::ReleaseTexts();
        Ui().Release();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    void WriteTables()
    {
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        struct Item
        {
            uint16_t usId;
            const char* pcName;
            uint32_t uiClass;
        };
        for (const Item& kItem : {Item{kTitleSword, "Sword", 5}, Item{kTitleWolfItem, "WTL_Wolf", 16},
                                  Item{kTitleLicense, "LicenseClear", 10}, Item{kTitleApple, "Apple", 10}})
        {
            TableRowBuilder kRow;
            // The class lands at byte 102, after 2 bytes of id, 32 and 64 of names and 4 of zero.
            // With it and the next four bytes the row has 110, and the zeros fill it to 400.
            kRow.PutU16(kItem.usId).PutText(kItem.pcName, 32).PutText(kItem.pcName, 64).PutU32(0).PutU32(kItem.uiClass);
            kRow.PutU32(1).PutZeros(400 - 110);
            kInfo.AddRow(kRow);
        }
        DataTableWriter kMobs(MobInfoTable::kLayoutId);
        kMobs.AddRow(TableRowBuilder().PutU16(kTitleWolf).PutTerminatedText("Wolf"));
        kMobs.AddRow(TableRowBuilder().PutU16(kTitleBear).PutTerminatedText("Bear"));
        const std::string kInfoPath = (m_kFolder->Root() / "ItemInfo.qzt").string();
        const std::string kMobPath = (m_kFolder->Root() / "MobInfo.qzt").string();
        ASSERT_TRUE(kInfo.WriteFile(kInfoPath.c_str()) && kMobs.WriteFile(kMobPath.c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(kInfoPath.c_str()));
        ASSERT_TRUE(MobInfoTable::Load(kMobPath.c_str()));
    }
    // Builds an item from a bare record, where 0xFFFF marks an empty title slot. Each slot's
    // progress is 12 plus its index with the top four bits set, so slot 1 stores 0xF000000D and is
    // read back as 13 once those bits are dropped. The maker's name is written even when there is
    // no title.
    static ItemObjectPtr MakeItem(uint16_t usId, uint16_t usTitle0 = 0xFFFF, uint16_t usTitle1 = 0xFFFF,
                                  uint16_t usTitle2 = 0xFFFF)
    {
        ItemRecord kRecord{};
        SetRecordU16(kRecord, 0, usId);
        const uint16_t ausTitles[3] = {usTitle0, usTitle1, usTitle2};
        for (uint32_t i = 0; i < 3; ++i)
        {
            SetRecordU16(kRecord, kWeaponTitleSlotOffsets[i], ausTitles[i]);
            SetRecordU32(kRecord, kWeaponTitleSlotOffsets[i] + 2, 0xF0000000u | (12 + i));
        }
        const char acMaker[] = "Smith";
        for (size_t i = 0; i < sizeof(acMaker); ++i)
            kRecord[WeaponTitles::kMakerNameAt + i] = static_cast<uint8_t>(acMaker[i]);
        return CreateItemFromRecord(kRecord);
    }
    // Returns a raw pointer that relies on the inventory holding the item, since the smart pointer
    // ends with this call. EXPECT is used because ASSERT can stand only in a function returning
    // void.
    ItemObject* Place(uint32_t uiType, uint32_t uiSlot, ItemObjectPtr spItem)
    {
        EXPECT_TRUE(spItem);
        EXPECT_TRUE(Inventory::Get().PlaceItem(uiType, spItem.get(), uiSlot));
        return spItem.get();
    }
    static std::string TextOf(const PgWinText* pkText)
    {
        const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
        return pcText != nullptr ? pcText : "";
    }
    // The screen point inside a slot.
    static void Inside(PgWin* pkSlot, int32_t& riX, int32_t& riY)
    {
        // LocalToScreen rewrites both values in place, turning the slot's own (4, 4) into the
        // screen point that DropItem and OnDrop expect.
        riX = 4;
        riY = 4;
        pkSlot->LocalToScreen(riX, riY);
    }
    // Calls DropItem directly, without a drag record. iKind says where the item came from and
    // uiSlot its slot there; both must match where Place put the item, because the request's
    // location bytes follow from them.
    bool Drop(WeaponTitleWin* pkWin, PgWin* pkSlot, ItemObject* pkItem, int32_t iKind, uint32_t uiSlot)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        Inside(pkSlot, iX, iY);
        return pkWin->DropItem(pkItem, iKind, uiSlot, iX, iY);
    }
    static std::vector<bool> Enabled(const WeaponTitleWin* pkWin)
    {
        std::vector<bool> kEnabled;
        for (uint32_t r = 0; r < WeaponTitleWin::kRows; ++r)
            kEnabled.push_back(pkWin->GetRowButton(r)->IsEnabled());
        return kEnabled;
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    TitleOwner m_kOwner;
};

// Row 0 is the place for a first title, so it alone can be registered. The record does hold the
// maker's name Smith, yet the window keeps it back while the weapon has no title.
TEST_F(WeaponTitleWinTest, AWeaponWithoutTitlesEnablesOnlyTheFirstRegisterButton)
{
    WeaponTitleWin* pkWin = CreateWeaponTitleWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    ItemObject* pkSword = Place(kInvBag, 5, MakeItem(kTitleSword));
    EXPECT_TRUE(Drop(pkWin, pkWin->GetTargetSlot(), pkSword, WeaponTitleWin::kDragFromBag, 5));
    EXPECT_TRUE(pkWin->HasWeapon());
    EXPECT_EQ(Enabled(pkWin), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(TextOf(pkWin->GetMakerText()), "") << "no title, no maker";
}

// The target slot and the row slots show their tooltip texts in the shared tooltip window when
// the pointer rests on them.
TEST_F(WeaponTitleWinTest, TheSlotsShowTheirTooltipTextsInTheSharedTooltip)
{
    windowtest::SharedTooltipScope kTip;
    PgWin* pkTip = kTip.Get();
    ASSERT_NE(pkTip, nullptr);
    WeaponTitleWin* pkWin = CreateWeaponTitleWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    auto TipOf = [](const PgWin* pkSlot) {
        return std::string(pkSlot->GetTooltipText() != nullptr ? pkSlot->GetTooltipText() : "");
    };
    EXPECT_EQ(pkWin->GetTargetSlot()->GetTooltipWindow(), pkTip);
    EXPECT_EQ(TipOf(pkWin->GetTargetSlot()), "drop a weapon");
    for (uint32_t r = 0; r < WeaponTitleWin::kRows; ++r)
    {
        EXPECT_EQ(pkWin->GetRowSlot(r)->GetTooltipWindow(), pkTip) << r;
        EXPECT_EQ(TipOf(pkWin->GetRowSlot(r)), "drop a title") << r;
    }
    // The empty target slot: the pointer meets its frame, which shows the same text.
    UiRect kRect;
    pkWin->GetTargetSlot()->GetScreenRect(kRect);
    // One frame with the pointer at the slot's centre lets the manager work out the hovered window
    // and show the tooltip.
    Frame((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2, false);
    PgWin* pkHovered = Ui().GetHoveredWindow();
    ASSERT_NE(pkHovered, nullptr);
    EXPECT_TRUE(pkHovered == pkWin->GetTargetSlot() || pkHovered == pkWin->GetTargetSlot()->GetParentWin());
    EXPECT_EQ(TipOf(pkHovered), "drop a weapon");
    EXPECT_TRUE(pkTip->IsVisible()) << "resting on the empty target slot shows its text";
}

TEST_F(WeaponTitleWinTest, WrongItemsAreRefusedWithTheirTexts)
{
    WeaponTitleWin* pkWin = CreateWeaponTitleWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    ItemObject* pkApple = Place(kInvBag, 1, MakeItem(kTitleApple));
    // The same apple meets two checks: the target slot asks for a weapon and the row slot for a
    // title item, so each refusal prints its own text.
    EXPECT_FALSE(Drop(pkWin, pkWin->GetTargetSlot(), pkApple, WeaponTitleWin::kDragFromBag, 1));
    EXPECT_FALSE(pkWin->HasWeapon()) << "the target slot stays empty";
    EXPECT_FALSE(Drop(pkWin, pkWin->GetRowSlot(0), pkApple, WeaponTitleWin::kDragFromBag, 1));
    EXPECT_FALSE(pkWin->IsRowSlotFilled(0));
    EXPECT_EQ(m_kOwner.m_kPrinted, (std::vector<std::string>{"not a weapon", "not a title"}));
    // Off every slot a bag item that is no title item is refused the same way; an equipped one is
    // not the rows' and says nothing.
    const int32_t iOffX = pkWin->GetX() + 2;
    const int32_t iOffY = pkWin->GetY() + pkWin->GetHeight() - 2;
    // These checks guard the point itself, 2 pixels in from the lower left corner. Were it outside
    // the window or over a slot, the two drops below would take another path and prove nothing
    // about the space between the slots.
    ASSERT_TRUE(pkWin->IsPointInside(iOffX, iOffY));
    ASSERT_FALSE(pkWin->GetTargetSlot()->IsPointInside(iOffX, iOffY));
    for (uint32_t r = 0; r < WeaponTitleWin::kRows; ++r)
        ASSERT_FALSE(pkWin->GetRowSlot(r)->IsPointInside(iOffX, iOffY)) << r;
    EXPECT_FALSE(pkWin->DropItem(pkApple, WeaponTitleWin::kDragFromBag, 1, iOffX, iOffY));
    EXPECT_FALSE(pkWin->DropItem(pkApple, WeaponTitleWin::kDragFromEquipment, 1, iOffX, iOffY));
    EXPECT_EQ(m_kOwner.m_kPrinted, (std::vector<std::string>{"not a weapon", "not a title", "not a title"}));
    // A row takes no equipped item; a busy drag record changes nothing.
    ItemObject* pkTitle = Place(kInvBag, 2, MakeItem(kTitleWolfItem));
    EXPECT_FALSE(Drop(pkWin, pkWin->GetRowSlot(0), pkTitle, WeaponTitleWin::kDragFromEquipment, 2));
    DragSlotRecord kRecord;
    DragSlotIcon kIcon;
    kIcon.m_iKind = WeaponTitleWin::kDragFromBag;
    kIcon.m_auiValues[0] = 2;
    kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkTitle);
    // A nonzero lock is the busy state: DropOn in the next test fills the same values without it
    // and has its drops taken. Value 0 is the bag slot and value 2 the item's pointer.
    kIcon.m_iLocked = 1;
    kRecord.Start(&kIcon, nullptr);
    int32_t iX = 0;
    int32_t iY = 0;
    Inside(pkWin->GetRowSlot(0), iX, iY);
    EXPECT_FALSE(pkWin->CanDrop(&kRecord, iX, iY));
    EXPECT_FALSE(pkWin->IsRowSlotFilled(0));
    // kRecord is a local, so the manager's drag is cleared before the record goes out of scope.
    Ui().SetDrag(nullptr);
}

// The window manager hands a drop to the window under the pointer (OnDrop): the sword dropped on
// the target slot and the title item on the first row's slot land there, though the slots
// themselves take no drops.
TEST_F(WeaponTitleWinTest, DropsThroughTheWindowManagersPathReachTheSlots)
{
    WeaponTitleWin* pkWin = CreateWeaponTitleWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    ItemObject* pkSword = Place(kInvBag, 5, MakeItem(kTitleSword));
    ItemObject* pkTitle = Place(kInvBag, 7, MakeItem(kTitleWolfItem));
    // Makes a whole drag for one drop and ends it again, so the second drop does not meet the
    // first one's record. OnDrop is given only a screen point and has to find the slot itself.
    auto DropOn = [pkWin](PgWin* pkSlot, ItemObject* pkItem, uint32_t uiBagSlot) {
        DragSlotRecord kRecord;
        DragSlotIcon kIcon;
        kIcon.m_iKind = WeaponTitleWin::kDragFromBag;
        kIcon.m_auiValues[0] = uiBagSlot;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        kRecord.Start(&kIcon, nullptr);
        int32_t iX = 0;
        int32_t iY = 0;
        Inside(pkSlot, iX, iY);
        const bool bTaken = pkWin->OnDrop(&kRecord, iX, iY);
        Ui().SetDrag(nullptr);
        return bTaken;
    };
    // The order matters: the first row is enabled only once the sword is in, and a title item is
    // taken only on an enabled row.
    EXPECT_TRUE(DropOn(pkWin->GetTargetSlot(), pkSword, 5));
    EXPECT_TRUE(pkWin->HasWeapon());
    EXPECT_TRUE(DropOn(pkWin->GetRowSlot(0), pkTitle, 7));
    EXPECT_TRUE(pkWin->IsRowSlotFilled(0));
    // Outside the window the drop is not the window's.
    DragSlotRecord kOutside;
    EXPECT_FALSE(pkWin->OnDrop(&kOutside, pkWin->GetX() - 5, pkWin->GetY() - 5));
}

TEST_F(WeaponTitleWinTest, TheRegisterRequestNamesTheTitleItemAndTheWeaponWithZerosBetween)
{
    WeaponTitleWin* pkWin = CreateWeaponTitleWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->ApplyRow(0);
    EXPECT_EQ(m_kOwner.m_kPrinted, (std::vector<std::string>{"put both"}));
    EXPECT_TRUE(m_kOwner.m_kSent.empty()) << "nothing sent without weapon and title item";
    struct Case
    {
        int32_t iKind;
        uint32_t uiWeaponSlot;
        uint8_t ucLocationHigh;
    };
    for (const Case& kCase : {Case{WeaponTitleWin::kDragFromBag, 5, 0x24}, Case{WeaponTitleWin::kDragFromEquipment, 3, 0x20}})
    {
        // One window serves both passes, so the second request must name the equipped weapon and
        // not the bag weapon dropped in the first. Emptying the list keeps the count at one
        // request per pass.
        m_kOwner.m_kSent.clear();
        ItemObject* pkSword = Place(kCase.iKind == 0 ? kInvBag : kInvEquipment, kCase.uiWeaponSlot, MakeItem(kTitleSword));
        ItemObject* pkTitle = Place(kInvBag, 7, MakeItem(kTitleWolfItem));
        ASSERT_TRUE(Drop(pkWin, pkWin->GetTargetSlot(), pkSword, kCase.iKind, kCase.uiWeaponSlot));
        ASSERT_TRUE(Drop(pkWin, pkWin->GetRowSlot(0), pkTitle, WeaponTitleWin::kDragFromBag, 7));
        pkWin->OnEvent5(1, 0);
        ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
        // A location is two bytes, the slot and then 0x24 for the bag or 0x20 for the equipment.
        // The title item in bag slot 7 gives 07 24, and the weapon in equipment slot 3 gives 03
        // 20. Two zeros and a closing 1 follow; in the delete request the title's id stands in
        // place of the zeros and the last byte is 0.
        EXPECT_EQ(m_kOwner.m_kSent[0],
                  (WindowRequest{23, 1, {0x07, 0x24, static_cast<uint8_t>(kCase.uiWeaponSlot), kCase.ucLocationHigh, 0, 0, 1}}));
    }
    // A refused answer takes the title item out of its row.
    pkWin->ClearRowSlotOfItem(MakeLocation(kInvBag, 8));
    // Sending leaves the title item in its row. It goes only when its own location, bag slot 7, is
    // named, so an answer about another item changes nothing.
    EXPECT_TRUE(pkWin->IsRowSlotFilled(0)) << "another bag slot";
    pkWin->ClearRowSlotOfItem(MakeLocation(kInvBag, 7));
    EXPECT_FALSE(pkWin->IsRowSlotFilled(0));
    // Closing empties the window and ends the NPC conversation.
    m_kOwner.m_kSent.clear();
    Ui().CloseWindow(pkWin);
    EXPECT_FALSE(pkWin->HasWeapon());
    EXPECT_EQ(m_kOwner.m_kSent, (std::vector<WindowRequest>{WindowRequest{8, 11, {}}}));
}

TEST_F(WeaponTitleWinTest, TheDeleteWindowNeedsALicenseAndSendsTheRowsTitle)
{
    WeaponTitleDeleteWin* pkWin = CreateWeaponTitleDeleteWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // With titles in all three slots the licence is the only thing missing, so the disabled
    // buttons cannot come from an empty row.
    ItemObject* pkSword = Place(kInvBag, 4, MakeItem(kTitleSword, kTitleWolf, kTitleBear, kTitleWolf));
    ASSERT_TRUE(Drop(pkWin, pkWin->GetTargetSlot(), pkSword, WeaponTitleWin::kDragFromBag, 4));
    EXPECT_EQ(Enabled(pkWin), (std::vector<bool>{false, false, false})) << "no LicenseClear in the bag";
    EXPECT_EQ(TextOf(pkWin->GetMakerText()), "Smith");
    EXPECT_EQ(FindWeaponTitleItem(kTitleWolf), kTitleWolfItem) << "the wolf's title item, WTL_Wolf";
    EXPECT_EQ(FindWeaponTitleItem(kTitleBear), kNoItemId) << "no WTL_Bear item";
    // A direct call skips the disabled button, so this checks that the method itself sends nothing
    // without a licence.
    pkWin->ApplyRow(1);
    EXPECT_TRUE(m_kOwner.m_kSent.empty());
    Place(kInvBag, 11, MakeItem(kTitleLicense));
    // The buttons are worked out when the weapon is set, so it is set again now that the licence
    // is in the bag.
    pkWin->SetWeapon(pkSword->GetRecord());
    EXPECT_EQ(Enabled(pkWin), (std::vector<bool>{true, true, true}));
    pkWin->OnEvent5(2, 0);
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    // The licence in bag slot 11 gives 0B 24 and the weapon in slot 4 gives 04 24. Command 2
    // stands for row 1, whose title 301 is 0x012D, sent low byte first as 2D 01.
    EXPECT_EQ(m_kOwner.m_kSent[0], (WindowRequest{23, 1, {0x0B, 0x24, 0x04, 0x24, 0x2D, 0x01, 0}}));
    // A granted answer shows the weapon again with sound 3.
    pkWin->RefreshWeapon(pkSword);
    EXPECT_EQ(m_kOwner.m_kSounds, (std::vector<int32_t>{3}));
}

// Both windows take a title item on a row whose button is enabled; on a row without one it is
// not taken and nothing is said (it is no wrong item).
TEST_F(WeaponTitleWinTest, ATitleItemGoesOnlyToARowWhoseButtonIsEnabledInEitherWindow)
{
    Place(kInvBag, 11, MakeItem(kTitleLicense));
    struct Case
    {
        const char* pcName;
        bool bDelete;
        uint16_t usFirstTitle;
        std::vector<bool> kEnabled;
    };
    // Both cases enable the first row alone, for opposite reasons: the register window offers it
    // as the place for a first title, the delete window because it is the one slot that holds a
    // title. The drops below can therefore be the same for both.
    const Case akCases[] = {
        {"register window, a weapon without titles", false, 0xFFFF, {true, false, false}},
        {"delete window, a weapon with one title and a LicenseClear", true, kTitleWolf, {true, false, false}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        m_kOwner.m_kPrinted.clear();
        WeaponTitleWin* pkWin = kCase.bDelete ? static_cast<WeaponTitleWin*>(CreateWeaponTitleDeleteWin(&m_kOwner))
                                              : CreateWeaponTitleWin(&m_kOwner);
        ASSERT_NE(pkWin, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        ItemObject* pkSword = Place(kInvBag, 4, MakeItem(kTitleSword, kCase.usFirstTitle));
        ItemObject* pkTitle = Place(kInvBag, 7, MakeItem(kTitleWolfItem));
        ASSERT_TRUE(Drop(pkWin, pkWin->GetTargetSlot(), pkSword, WeaponTitleWin::kDragFromBag, 4));
        ASSERT_EQ(Enabled(pkWin), kCase.kEnabled);
        EXPECT_FALSE(Drop(pkWin, pkWin->GetRowSlot(1), pkTitle, WeaponTitleWin::kDragFromBag, 7));
        EXPECT_FALSE(pkWin->IsRowSlotFilled(1));
        EXPECT_TRUE(Drop(pkWin, pkWin->GetRowSlot(0), pkTitle, WeaponTitleWin::kDragFromBag, 7));
        EXPECT_TRUE(pkWin->IsRowSlotFilled(0));
        EXPECT_TRUE(m_kOwner.m_kPrinted.empty()) << "no refusal text for a title item";
        Ui().CloseWindow(pkWin);
    }
}

// A title's row text comes from its monster's row; a monster without a "WTL_" title item still
// has its title's text (its slot stays empty).
TEST_F(WeaponTitleWinTest, ATitleWithoutATitleItemStillShowsItsText)
{
    DataTableWriter kLevels(1728);
    // A row is 2 + 1 + 16 + 16 + 4 + 2 + 23 = 64 bytes, the size handed to Load below, while the
    // length set in the header is 2 more. The two rows differ only in the monster's id.
    kLevels.SetHeaderRowLength(66);
    for (uint16_t usMob : {kTitleWolf, kTitleBear})
    {
        TableRowBuilder kRow;
        kRow.PutU16(usMob).PutU8(0).PutText("Brave", 16).PutText("Slayer", 16).PutU32(100).PutU16(0).PutZeros(23);
        kLevels.AddRow(kRow);
    }
    const std::string kPath = (m_kFolder->Root() / "WeaponTitleData.qzt").string();
    ASSERT_TRUE(kLevels.WriteFile(kPath.c_str()));
    ASSERT_TRUE(WeaponTitleData.Load(kPath.c_str(), 1728, 64));
    WeaponTitleWin* pkWin = CreateWeaponTitleWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    ItemObject* pkSword = Place(kInvBag, 4, MakeItem(kTitleSword, kTitleWolf, kTitleBear));
    ASSERT_TRUE(Drop(pkWin, pkWin->GetTargetSlot(), pkSword, WeaponTitleWin::kDragFromBag, 4));
    // 13 is the progress MakeItem stores for slot 1, and 12 the one for slot 0, so the expected
    // texts are made from the values held in the sword's record.
    const std::string kBear = FormatWeaponTitleText(kTitleBear, 13, kTitleSword);
    // Without this check two empty strings would compare equal, and the test would pass with no
    // text shown at all.
    ASSERT_NE(kBear, "") << "the fixture gives the bear's title a text";
    EXPECT_EQ(TextOf(pkWin->GetTitleText(0)), FormatWeaponTitleText(kTitleWolf, 12, kTitleSword));
    EXPECT_EQ(TextOf(pkWin->GetTitleText(1)), kBear) << "no WTL_Bear item";
    EXPECT_EQ(TextOf(pkWin->GetTitleText(2)), "");
}

TEST(WeaponTitleRecord, TheMakersNameStopsAtItsTerminatorOr75Characters)
{
    ItemRecord kRecord{};
    // Filling to the record's end leaves no terminator in the name, so the limit of 75 is the only
    // thing that ends it. The zero put at index 3 afterwards cuts it to three letters.
    for (size_t i = WeaponTitles::kMakerNameAt; i < kRecord.size(); ++i)
        kRecord[i] = 'a';
    EXPECT_EQ(WeaponTitles::Read(kRecord).kMaker, std::string(75, 'a'));
    kRecord[WeaponTitles::kMakerNameAt + 3] = 0;
    EXPECT_EQ(WeaponTitles::Read(kRecord).kMaker, "aaa");
    // Title 1 has its id at byte 11 and its progress at byte 13; 0xF0000009 without its top four
    // bits is 9.
    SetRecordU16(kRecord, 11, 77);
    SetRecordU32(kRecord, 13, 0xF0000009u);
    const WeaponTitles kTitles = WeaponTitles::Read(kRecord);
    EXPECT_EQ(kTitles.ausTitle[1], 77);
    EXPECT_EQ(kTitles.auiProgress[1], 9u) << "the low 28 bits";
}
}  // namespace weapontitletest

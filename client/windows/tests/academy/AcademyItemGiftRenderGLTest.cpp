// The academy's item compensation window drawn from its sample scene over the offscreen OpenGL
// device (the yellow title and a filled count box's digits), and what it reads and sends: the
// 38/54 fill with its level range and count clamp, the storage marks, the 38/61 table with its
// 16-byte entries and the stack-limit refusal, the drops, the give answer bound to its box, and
// the close hiding the item tooltip its own slots show.
#include "client/characters/CharRequests.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/sample/academy/SampleAcademyItemScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/TooltipTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace acgift
{
constexpr uint32_t kScreenW = 600;
constexpr uint32_t kScreenH = 540;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

constexpr uint16_t kTonic = 5001;   // class 0, stack of 10
constexpr uint16_t kRing = 5002;    // class 4 with its own value
constexpr uint16_t kCloak = 5003;   // class 4
constexpr uint16_t kCharge = 5004;  // class 24, 100 at most

uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }

struct Entry
{
    uint8_t ucLevel;
    uint16_t usItem;
    uint8_t ucFlag;
    uint32_t uiKind;
    int64_t iValue;
};

std::vector<uint8_t> Table(uint8_t ucCount, std::initializer_list<Entry> kEntries)
{
    std::vector<uint8_t> k = {uint8_t(6280 & 0xFF), uint8_t(6280 >> 8), ucCount};
    for (const Entry& e : kEntries)
        AcademyCompensationEntry{e.ucLevel, e.usItem, e.ucFlag, e.uiKind, e.iValue}.Write(k);
    return k;
}

// A cell's count box (x0, y0, x1, y1 in the window) of the sample grid.
std::array<int32_t, 4> CountBox(uint32_t uiSlot)
{
    const float fX = kSampleItemGiftGridX + float(uiSlot % kSampleItemGiftColumns) * kSampleItemGiftCellW + 38;
    const float fY = kSampleItemGiftGridY + float(uiSlot / kSampleItemGiftColumns) * kSampleItemGiftCellH + 20;
    return {int32_t(fX), int32_t(fY), int32_t(fX) + 44, int32_t(fY) + 16};
}
}  // namespace acgift

class AcademyItemGiftTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleAcademyItemScenes(m_kDir));
        ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
        hudtest::LoadTexts(m_kDir, {{3322281765u, "Item compensation"}, {409888371u, "not master"},
                                    {3312325678u, "give refused"}, {2425656516u, "give now?"},
                                    {3118942252u, "%s stacks to %s"}, {493639808u, "wrong source"},
                                    {1620139252u, "partial charge"}, {1922102688u, "no guild"},
                                    {3478202674u, "%s of %s online, B %s, A %s"}});
        using tooltiptest::ItemRow;
        ASSERT_TRUE(tooltiptest::LoadItemTables(
            m_kDir,
            {ItemRow(acgift::kTonic, "Tonic").U32(102, 0).U32(106, 10),
             ItemRow(acgift::kRing, "Ring").U32(102, 4).U32(106, 1).U16(227, 1),
             ItemRow(acgift::kCloak, "Cloak").U32(102, 4).U32(106, 1),
             ItemRow(acgift::kCharge, "Charge").U32(102, 24).U32(106, 100)},
            {{acgift::kTonic, "A tonic."}, {acgift::kRing, "A ring."}, {acgift::kCloak, "A cloak."},
             {acgift::kCharge, "A charge."}}));
        StartRenderer(acgift::kScreenW, acgift::kScreenH);
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            m_kSent.push_back({bWorld, iDepartment, iCommand, kBody});
        });
        GetAcademyWindowHooks().kPrint = [this](const char* pcText) { m_kPrinted.emplace_back(pcText); };
        CharBaseRecord kBase{};
        std::memcpy(kBase.data() + 4, "Myself", 6);
        PlayerCharData::Get().SetCharBase(kBase);
        SetGuildAcademyData(&m_kData);
        m_pkWin = CreateGuildAcademyItemCompensation(nullptr);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        SetGuildAcademyData(nullptr);
        AcademyStorageSlots::Get().Clear();
        GetAcademyWindowHooks() = {};
        SetCharRequestSender({});
        tooltiptest::ReleaseItemTables();
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    void BecomeMaster() { m_kData.GetInfo().kMaster = CharNameKey::FromText("Myself"); }
    int Sent(int iDepartment, int iCommand) const
    {
        int iCount = 0;
        for (const auto& k : m_kSent)
            iCount += k.iDepartment == iDepartment && k.iCommand == iCommand;
        return iCount;
    }
    const std::vector<uint8_t>& LastBody() const { return m_kSent.back().kBody; }
    // A drag record as the academy storage window makes it.
    DragSlotIcon StorageDrag(ItemObject* pkItem) const
    {
        DragSlotIcon kIcon;
        kIcon.m_iKind = GuildAcademyItemCompensation::kDragFromStorage;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        kIcon.m_auiValues[3] = pkItem != nullptr ? pkItem->GetCount() : 0;
        return kIcon;
    }

    struct SentRequest
    {
        bool bWorld;
        int iDepartment;
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    academy::GuildAcademyData m_kData;
    GuildAcademyItemCompensation* m_pkWin = nullptr;
    std::vector<SentRequest> m_kSent;
    std::vector<std::string> m_kPrinted;
};

TEST_F(AcademyItemGiftTest, DrawsTheTitleAndAFilledCountFromTheSampleScene)
{
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->SetPosition(acgift::kLeft, acgift::kTop);
    const auto kBox = acgift::CountBox(10);
    std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    const uint32_t uiEmpty = CountFrom(kPixels, acgift::kLeft, acgift::kTop, kBox[0], kBox[1], kBox[2], kBox[3], acgift::Bright);
    m_pkWin->Fill(acgift::Table(1, {{20, acgift::kTonic, 1, 3, 7}}));
    kPixels = DrawFrame(0, 0);
    EXPECT_GT(CountFrom(kPixels, acgift::kLeft, acgift::kTop, 20, 2, 520, 18, acgift::Yellow), 20u) << "the title";
    EXPECT_GT(CountFrom(kPixels, acgift::kLeft, acgift::kTop, kBox[0], kBox[1], kBox[2], kBox[3], acgift::Bright),
              uiEmpty + 5)
        << "the level 20 cell's count";
    // The first cell's label ("10Lv") stands inside the cell, beside its slot.
    EXPECT_GT(CountFrom(kPixels, acgift::kLeft, acgift::kTop, 44, 84, 92, 100, acgift::Bright), 5u) << "the level label";
}

TEST_F(AcademyItemGiftTest, FillSkipsLevelsOutsideTenToSixtyUnknownItemsAndEntriesPastTheBody)
{
    BecomeMaster();
    // Five entries claimed, four held: levels 9 and 61 name no slot, 7777 is no item.
    std::vector<uint8_t> kBody = acgift::Table(5, {{9, acgift::kTonic, 1, 3, 4},
                                                  {61, acgift::kTonic, 1, 3, 4},
                                                  {10, 7777, 1, 3, 4},
                                                  {60, acgift::kRing, 1, 4, 0x1FE}});
    m_pkWin->Fill(kBody);
    for (uint32_t n = 0; n < 50; ++n)
        EXPECT_EQ(m_pkWin->GetSlotItem(n), nullptr) << n;
    ASSERT_NE(m_pkWin->GetSlotItem(50), nullptr);
    EXPECT_EQ(GuildAcademyItemCompensation::OwnValue(*m_pkWin->GetSlotItem(50)), 0xFE) << "the value's low byte";
    EXPECT_STREQ(m_pkWin->GetCountBox(50)->GetText(), "1");
    EXPECT_EQ(Sent(38, 109), 1);
    EXPECT_FALSE(m_kSent.back().bWorld);
    EXPECT_TRUE(m_pkWin->IsStorageRequested());

    // A counted entry shows its count; the master may edit it, another player may not.
    m_pkWin->Fill(acgift::Table(1, {{25, acgift::kTonic, 1, 3, 8}}));
    EXPECT_STREQ(m_pkWin->GetCountBox(15)->GetText(), "8");
    EXPECT_TRUE(m_pkWin->GetCountBox(15)->IsFocusable());
    m_kData.GetInfo().kMaster = CharNameKey::FromText("Other");
    m_pkWin->Fill(acgift::Table(1, {{26, acgift::kTonic, 1, 3, 2}}));
    EXPECT_FALSE(m_pkWin->GetCountBox(16)->IsFocusable());
    // A short body fills nothing and asks for nothing.
    m_pkWin->Fill(std::vector<uint8_t>{0x88, 0x18});
    EXPECT_EQ(Sent(38, 109), 3);
}

// While shown the window keeps its summary line (dovera members, members, value B, value A) and
// the four parts of the academy storage money up to date every frame.
TEST_F(AcademyItemGiftTest, TheSummaryLineAndTheStorageMoneyFollowTheAcademyEveryFrame)
{
    m_kData.GetInfo().uiValueA = 11;
    m_kData.GetInfo().uiValueB = 22;
    const uint64_t ulMoney = static_cast<uint64_t>(JoinMoney(4, 3, 2, 1));
    AcademyStorageSlots::Get().SetMoney(uint32_t(ulMoney), uint32_t(ulMoney >> 32));
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->Update(1.0f);
    ASSERT_NE(m_pkWin->GetInfoLine(), nullptr);
    EXPECT_STREQ(m_pkWin->GetInfoLine()->GetText(), "0 of 0 online, B 22, A 11");
    EXPECT_TRUE(m_pkWin->GetInfoLine()->IsVisible());
    const char* const apcParts[4] = {"1", "2", "3", "4"};
    for (uint32_t c = 0; c < 4; ++c)
    {
        ASSERT_NE(m_pkWin->GetMoneyText(c), nullptr) << c;
        EXPECT_STREQ(m_pkWin->GetMoneyText(c)->GetText(), apcParts[c]) << c;
    }
    // The next frame shows the next values.
    m_kData.GetInfo().uiValueA = 12;
    AcademyStorageSlots::Get().SetMoney(uint32_t(JoinMoney(0, 0, 7, 0)), 0);
    m_pkWin->Update(2.0f);
    EXPECT_STREQ(m_pkWin->GetInfoLine()->GetText(), "0 of 0 online, B 22, A 12");
    EXPECT_STREQ(m_pkWin->GetMoneyText(1)->GetText(), "7");
    EXPECT_STREQ(m_pkWin->GetMoneyText(3)->GetText(), "0");
}

// The master changes a count the table gave: a click on the editable count box gives it the
// keyboard focus (nothing else focuses it after a fill); a read-only count refuses the click.
TEST_F(AcademyItemGiftTest, AClickOnAnEditableCountGivesItTheFocus)
{
    BecomeMaster();
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->SetPosition(acgift::kLeft, acgift::kTop);
    m_pkWin->Fill(acgift::Table(2, {{25, acgift::kTonic, 1, 3, 8}, {26, acgift::kTonic, 1, 2, 0}}));
    auto ClickOn = [this](EditBoxWin* pkBox) {
        UiRect kRect;
        pkBox->GetScreenRect(kRect);
        Click((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2);
        for (int i = 0; i < 4; ++i)
            Ui().ProcessEvents();
    };
    ASSERT_NE(m_pkWin->GetCountBox(16), nullptr);
    ClickOn(m_pkWin->GetCountBox(16));
    EXPECT_FALSE(m_pkWin->GetCountBox(16)->IsFocused()) << "a single item's count is read-only";
    ClickOn(m_pkWin->GetCountBox(15));
    EXPECT_TRUE(m_pkWin->GetCountBox(15)->IsFocused());
    m_pkWin->GetCountBox(15)->KillFocus(true);
}

TEST_F(AcademyItemGiftTest, StoredItemsStayLitOthersAreDimmedAndReadOnly)
{
    BecomeMaster();
    m_pkWin->Fill(acgift::Table(2, {{10, acgift::kTonic, 1, 3, 5}, {11, acgift::kCloak, 1, 2, 0}}));
    AcademyStorageSlots::Get().SetSlot(CreateItemById(acgift::kTonic).get(), 40);
    m_pkWin->MarkStoredItems();
    EXPECT_FALSE(m_pkWin->GetSlot(0)->IsDimmed());
    EXPECT_TRUE(m_pkWin->GetSlot(1)->IsDimmed());
    EXPECT_FALSE(m_pkWin->GetCountBox(1)->IsFocusable());
    // A dimmed slot posts no click; a lit one lifts its item for the master.
    size_t uiMark = m_kSent.size();
    m_pkWin->GetSlot(1)->OnClick();
    Ui().ProcessEvents();
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    m_pkWin->GetSlot(0)->OnClick();
    Ui().ProcessEvents();
    ASSERT_NE(Ui().GetDrag(), nullptr) << "the master lifts a lit slot's item";
    EXPECT_EQ(m_pkWin->GetDragIcon().m_iKind, GuildAcademyItemCompensation::kDragFromSlot);
    Ui().SetDrag(nullptr);
    EXPECT_EQ(m_kSent.size(), uiMark);
    // 38/70's success empties every slot.
    m_pkWin->ClearSlots();
    EXPECT_EQ(m_pkWin->GetSlotItem(0), nullptr);
    EXPECT_STREQ(m_pkWin->GetCountBox(0)->GetText(), "");
}

TEST_F(AcademyItemGiftTest, TheTableGoesOutAsSixteenByteEntriesUnlessACountPassesTheStack)
{
    // A player who is not the master is refused.
    m_pkWin->OnEvent5(13, 0);
    EXPECT_EQ(Sent(38, 61), 0);
    EXPECT_EQ(m_kPrinted.back(), "not master");
    BecomeMaster();
    // Nothing in the slots: a count of 0.
    m_pkWin->OnEvent5(13, 0);
    ASSERT_EQ(Sent(38, 61), 1);
    EXPECT_EQ(LastBody(), std::vector<uint8_t>{0});
    m_pkWin->Fill(acgift::Table(3, {{12, acgift::kTonic, 1, 3, 10}, {30, acgift::kRing, 1, 4, 9}, {60, acgift::kCloak, 1, 2, 0}}));
    m_pkWin->OnEvent5(13, 0);
    ASSERT_EQ(Sent(38, 61), 2);
    const std::vector<uint8_t> kExpected = [] {
        std::vector<uint8_t> k = {3};
        AcademyCompensationEntry{12, acgift::kTonic, 1, 3, 10}.Write(k);
        AcademyCompensationEntry{30, acgift::kRing, 1, 4, 9}.Write(k);
        AcademyCompensationEntry{60, acgift::kCloak, 1, 2, 0}.Write(k);
        return k;
    }();
    EXPECT_EQ(LastBody(), kExpected);
    EXPECT_EQ(kExpected.size(), 1u + 3 * 16);
    EXPECT_FALSE(m_kSent.back().bWorld) << "the current session";
    // Eleven tonics pass the stack of ten: nothing at all is sent.
    m_pkWin->GetCountBox(2)->SetText("11");
    m_pkWin->OnEvent5(13, 0);
    EXPECT_EQ(Sent(38, 61), 2);
    EXPECT_EQ(m_kPrinted.back(), "Tonic stacks to 10");
}

TEST_F(AcademyItemGiftTest, DropsComeFromTheStorageOrASlotAndOnlyForTheMaster)
{
    ItemObjectPtr spTonic = CreateItemById(acgift::kTonic);
    spTonic->SetCount(6);
    const DragSlotIcon kTonicDrag = StorageDrag(spTonic.get());
    EXPECT_FALSE(m_pkWin->DropOnSlot(kTonicDrag, 3));
    EXPECT_EQ(m_kPrinted.back(), "not master");
    BecomeMaster();
    DragSlotIcon kOther = kTonicDrag;
    kOther.m_iKind = 7;
    EXPECT_FALSE(m_pkWin->DropOnSlot(kOther, 3));
    EXPECT_EQ(m_kPrinted.back(), "wrong source");
    EXPECT_FALSE(m_pkWin->DropOnSlot(StorageDrag(nullptr), 3));
    EXPECT_FALSE(m_pkWin->DropOnSlot(kTonicDrag, GuildAcademyItemCompensation::kSlots));

    // A counted item: a new item of count 0, the box editable with "1".
    ASSERT_TRUE(m_pkWin->DropOnSlot(kTonicDrag, 3));
    ASSERT_NE(m_pkWin->GetSlotItem(3), nullptr);
    EXPECT_NE(m_pkWin->GetSlotItem(3), spTonic.get());
    EXPECT_EQ(m_pkWin->GetSlotItem(3)->GetCount(), 0u);
    EXPECT_STREQ(m_pkWin->GetCountBox(3)->GetText(), "1");
    EXPECT_TRUE(m_pkWin->GetCountBox(3)->IsFocusable());
    // An item with its own value keeps it and its box stays read-only.
    ItemObjectPtr spRing = CreateItemById(acgift::kRing);
    GuildAcademyItemCompensation::SetOwnValue(*spRing, 42);
    ASSERT_TRUE(m_pkWin->DropOnSlot(StorageDrag(spRing.get()), 4));
    EXPECT_EQ(GuildAcademyItemCompensation::OwnValue(*m_pkWin->GetSlotItem(4)), 42);
    EXPECT_FALSE(m_pkWin->GetCountBox(4)->IsFocusable());
    // A charge item whose charge is not full is refused.
    ItemObjectPtr spCharge = CreateItemById(acgift::kCharge);
    EXPECT_FALSE(m_pkWin->DropOnSlot(StorageDrag(spCharge.get()), 5));
    EXPECT_EQ(m_kPrinted.back(), "partial charge");
    // From one slot to another the item is copied.
    DragSlotIcon kFromSlot = StorageDrag(m_pkWin->GetSlotItem(3));
    kFromSlot.m_iKind = GuildAcademyItemCompensation::kDragFromSlot;
    ASSERT_TRUE(m_pkWin->DropOnSlot(kFromSlot, 6));
    EXPECT_NE(m_pkWin->GetSlotItem(3), nullptr);
    EXPECT_EQ(m_pkWin->GetSlotItem(6)->GetItemId(), acgift::kTonic);
    // A slot's item let go over the world empties that slot only.
    m_pkWin->ClearSlot(3);
    EXPECT_EQ(m_pkWin->GetSlotItem(3), nullptr);
    EXPECT_NE(m_pkWin->GetSlotItem(6), nullptr);
}

TEST_F(AcademyItemGiftTest, GiveAsksTheMasterAndOnlyItsOwnBoxAnswers)
{
    m_pkWin->OnEvent5(14, 0);
    EXPECT_EQ(m_kPrinted.back(), "give refused");
    EXPECT_EQ(m_pkWin->GetGiveBox(), nullptr);
    BecomeMaster();
    m_pkWin->OnEvent5(14, 0);
    PgWin* pkBox = m_pkWin->GetGiveBox();
    ASSERT_NE(pkBox, nullptr);
    uint32_t uiFirst = 0;
    // Another box's first button sends nothing.
    MessageWin* pkOther = ShowMessageWin(2, "%s", "other");
    ASSERT_NE(pkOther, nullptr);
    m_pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiFirst), pkOther);
    EXPECT_EQ(Sent(38, 69), 0);
    uint32_t uiSecond = 1;
    m_pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiSecond), pkBox);
    EXPECT_EQ(Sent(38, 69), 0);
    m_pkWin->OnEvent5(14, 0);
    m_pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiFirst), m_pkWin->GetGiveBox());
    ASSERT_EQ(Sent(38, 69), 1);
    EXPECT_TRUE(m_kSent.back().bWorld);
    EXPECT_TRUE(m_kSent.back().kBody.empty());
    // The storage button outside a guild prints; inside asks the current session.
    m_pkWin->OnEvent5(15, 0);
    EXPECT_EQ(m_kPrinted.back(), "no guild");
    GetAcademyWindowHooks().kInGuild = [] { return true; };
    m_pkWin->OnEvent5(15, 0);
    EXPECT_EQ(Sent(38, 109), 1);
    EXPECT_FALSE(m_pkWin->IsStorageRequested()) << "the storage window opens with these contents";
}

TEST_F(AcademyItemGiftTest, TheCloseButtonHidesTheItemTooltipOnlyWhenASlotOfItsOwnShowsIt)
{
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    Ui().OpenWindow(pkTip);
    BecomeMaster();
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->Fill(acgift::Table(1, {{20, acgift::kTonic, 1, 3, 5}}));
    AcademyStorageSlots::Get().SetSlot(CreateItemById(acgift::kTonic).get(), 0);
    m_pkWin->MarkStoredItems();
    // Another window's control shows the tooltip: the close leaves it.
    GuildAcademyItemCompensation* pkOther = CreateGuildAcademyItemCompensation(nullptr);
    ASSERT_NE(pkOther, nullptr);
    pkOther->Fill(acgift::Table(1, {{20, acgift::kTonic, 1, 3, 5}}));
    pkOther->GetSlot(10)->ShowTooltip();
    ASSERT_TRUE(pkTip->IsVisible());
    m_pkWin->OnEvent5(10, 0);
    EXPECT_TRUE(pkTip->IsVisible()) << "not this window's tooltip";
    EXPECT_FALSE(Ui().IsOpen(m_pkWin));
    // Its own slot shows it: the close hides it with the window.
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->GetSlot(10)->ShowTooltip();
    ASSERT_TRUE(pkTip->IsVisible());
    ASSERT_EQ(pkTip->GetShownFor(), m_pkWin->GetSlot(10));
    m_pkWin->OnEvent5(10, 0);
    EXPECT_FALSE(pkTip->IsVisible());
    EXPECT_EQ(Ui().GetTooltipShown(), nullptr);
    EXPECT_FALSE(Ui().IsOpen(m_pkWin));
    Ui().DestroyWindow(pkTip);
}

TEST_F(AcademyItemGiftTest, TheSampleTablesLetTheSampleServersTonicTableGoOut)
{
    // The sample character tables as sampledata writes them: the Red Tonic stacks to 50, so the
    // sample server's table (five tonics for level 20) goes out as it came, and 51 is refused.
    const std::string kDir = os::CreateTempDirectory("giftsample");
    ASSERT_FALSE(kDir.empty());
    ASSERT_TRUE(WriteSampleCharacterTables(kDir));
    ASSERT_TRUE(ItemInfoTable::Load((os::WithTrailingSeparator(kDir) + ItemInfoTable::kFileName).c_str()));
    BecomeMaster();
    m_pkWin->Fill(acgift::Table(1, {{20, 1003, 1, 3, 5}}));
    ASSERT_NE(m_pkWin->GetSlotItem(10), nullptr);
    EXPECT_EQ(m_pkWin->GetSlotItem(10)->GetMaxStack(), 50u);
    m_pkWin->OnEvent5(13, 0);
    ASSERT_EQ(Sent(38, 61), 1);
    std::vector<uint8_t> kExpected = {1};
    AcademyCompensationEntry{20, 1003, 1, 3, 5}.Write(kExpected);
    EXPECT_EQ(LastBody(), kExpected);
    m_pkWin->GetCountBox(10)->SetText("51");
    m_pkWin->OnEvent5(13, 0);
    EXPECT_EQ(Sent(38, 61), 1);
    EXPECT_EQ(m_kPrinted.back(), "Red Tonic stacks to 50");
    os::RemoveDirectoryTree(kDir.c_str());
}

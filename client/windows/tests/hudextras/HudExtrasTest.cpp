// The mount window (face by hunger and after a feed, the numbers, folding, feeding by drop), the
// prison countdown (its texts, colours, the warning and the stop at 0), the stance button and the
// mystery vault's digits, notice, effect and button.
#include "client/app/framework/PgFrameWork.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/mount/RidePetWin.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/images/TgaImageWriter.h"
#include "engine/core/system/NiSystem.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace hudextrastest
{
// The two mounts differ in the feeding byte of their rows: kPony is written with 0 and kStubborn
// with 1, and both name "Carrot" as their feed.
constexpr uint16_t kPony = 7;
constexpr uint16_t kStubborn = 8;
constexpr uint16_t kCarrot = 500;
constexpr uint16_t kApple = 501;
// Its row carries the name "Carrot" but item class 1, while the carrot and the apple have class
// 22. It shows that a matching name alone does not make an item a feed.
constexpr uint16_t kSword = 502;

// The in-game state as the three small windows see it.
class RecordingGame : public PgFrameWork, public PrisonWindowsOwner
{
public:
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t, uintptr_t) override
    {
        // Notes are plain strings, so one list keeps the order in which different kinds of calls
        // arrived. A test can then expect "inventory" before "close vault" in a single comparison.
        m_kCalls.push_back("message " + std::to_string(uiArg0));
    }
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        // Only kind 24 with a text is noted. Other events leave no trace, so an empty list says
        // nothing about them.
        if (iKind == 24 && uiData != 0)
            m_kCalls.push_back(std::string("print ") + reinterpret_cast<const char*>(uiData));
    }
    void PlayUiSound(int32_t iIndex) override { m_kCalls.push_back("sound " + std::to_string(iIndex)); }
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    uint8_t GetOwnLevel() const override { return m_ucLevel; }
    void ToggleInventoryWin() override { m_kCalls.push_back("inventory"); }
    void CloseVaultWindow() override { m_kCalls.push_back("close vault"); }
    void ShowVaultReachedNotice() override { m_kCalls.push_back("notice"); }

    // Hands over the notes since the last call and leaves the list empty, so each check sees only
    // what its own step caused. m_kSent is not touched: its size keeps growing through a test.
    std::vector<std::string> Take()
    {
        std::vector<std::string> kCalls;
        kCalls.swap(m_kCalls);
        return kCalls;
    }
    std::vector<std::string> m_kCalls;
    std::vector<WindowRequest> m_kSent;
    // Read by the windows through GetOwnLevel. It is separate from the levels a test passes to
    // SetLevels, so a test that needs both to agree must set both.
    uint8_t m_ucLevel = 10;
};

// Builds a small data folder for each test: sample scenes, texts, a riding table, an item table
// and four portraits. Tests create a window over m_kGame, drive it by calls or mouse frames, and
// then read the window's controls and the calls noted by the game. Tables, texts and the prison
// seconds are shared by the whole program, so SetUp fills them and TearDown empties them again.
class HudExtrasTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the scenes are then written into its folder, m_kDir.
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMenuScenes(m_kDir));
        m_kFolder.emplace();
        // The two feeding refusals. They come back through the game's OnEvent and are noted as
        // "print no feed" and "print wrong feed".
        hudtest::LoadTexts(m_kFolder->Root(), {{0x71A9AB9Au, "no feed"}, {0xBBEEADEDu, "wrong feed"}});
        hudtest::LoadTexts(m_kFolder->Root(), {{0xE4F43647u, "Speed %d"}}, true);
        WriteTables();
        const std::filesystem::path kPortraits = m_kFolder->Root() / "ResMenu" / "game" / "MobPortrait";
        std::filesystem::create_directories(kPortraits);
        // The pictures are one plain colour because the tests compare the file name of the shown
        // portrait and not its pixels.
        const std::vector<uint32_t> kPixels(4 * 4, 0xFF808080u);
        // The first three names are the ones WriteTables puts in both riding rows; "coll01" is the
        // portrait expected before a mount is set. A renamed picture must be changed in both
        // places.
        for (const char* pcName : {"PonyFed", "PonyHungry", "PonyJoy", "coll01"})
            ASSERT_TRUE(WriteTga32((kPortraits / (std::string(pcName) + ".tga")).string().c_str(), 4, 4, kPixels));
        // The seconds left live outside the window, so a value from an earlier test would still be
        // there.
        PrisonSecondsLeft() = 0;
    }
    // Undoes SetUp from the users of the data back to the data: tables, texts and windows are
    // released before the folder they came from is removed, and the base ends last.
    void TearDown() override
    {
        // The feeding tests store a lambda here that refers to local variables of the test body.
        // Those are gone by now, so the service must not keep it.
        GetShortCutServices().kRunActionCommand = nullptr;
        Inventory::Reset();
        RidingTable::Release();
        ItemInfoTable::Release();
        hudtest::ReleaseTexts();
        Ui().Release();
        m_kFolder.reset();
        PrisonSecondsLeft() = 0;
        WindowTest::TearDown();
    }
    // Writes both tables as files and loads them through the normal loaders, so the tests depend
    // on the real row layout. The PutZeros arguments are written as "next offset minus current
    // offset": a changed field width means the offsets after it must be worked out again.
    void WriteTables()
    {
        DataFileChecksums::GetInstance().Reset();
        struct Mount
        {
            uint16_t usId;
            const char* pcName;
            uint8_t ucNoFeed;
            const char* pcFeed;
        };
        DataTableWriter kRiding(RidingTable::kLayoutId);
        for (const Mount& kMount : {Mount{kPony, "Pony", 0, "Carrot"}, Mount{kStubborn, "Mule", 1, "Carrot"}})
        {
            TableRowBuilder kRow;
            // The id takes 2 bytes and the two texts 32 each, which ends at 66; the zeros fill up
            // to 130, where the feeding byte stands.
            kRow.PutU16(kMount.usId).PutText("mount", 32).PutText(kMount.pcName, 32).PutZeros(130 - 66);
            // Two bytes from 130 and a 32-byte feed name end at 164. The zeros lead to 198, where
            // the hunger maximum of 100 stands.
            kRow.PutU8(kMount.ucNoFeed).PutU8(0).PutText(kMount.pcFeed, 32).PutZeros(198 - 164).PutU16(100);
            // The maximum ends at 200, the zeros lead to 234, and three names of 16 bytes end the
            // row at 282. Their order is fed, hungry, just fed.
            kRow.PutZeros(234 - 200).PutText("PonyFed", 16).PutText("PonyHungry", 16).PutText("PonyJoy", 16);
            kRiding.AddRow(kRow);
        }
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        struct Item
        {
            uint16_t usId;
            const char* pcName;
            uint32_t uiClass;
        };
        for (const Item& kItem : {Item{kCarrot, "Carrot", 22}, Item{kApple, "Apple", 22}, Item{kSword, "Carrot", 1}})
        {
            TableRowBuilder kRow;
            // 2 + 32 + 64 + 4 + 4 gives 106 bytes, with the item class in the last four of them.
            kRow.PutU16(kItem.usId).PutText(kItem.pcName, 32).PutText(kItem.pcName, 64).PutU32(0).PutU32(kItem.uiClass);
            // The number 1 brings the row to 110 bytes and the zeros fill it to 400.
            kRow.PutU32(1).PutZeros(400 - 110);
            kInfo.AddRow(kRow);
        }
        const std::string kRidingPath = (m_kFolder->Root() / "Riding.qzt").string();
        const std::string kInfoPath = (m_kFolder->Root() / "ItemInfo.qzt").string();
        ASSERT_TRUE(kRiding.WriteFile(kRidingPath.c_str()) && kInfo.WriteFile(kInfoPath.c_str()));
        ASSERT_TRUE(RidingTable::Load(kRidingPath.c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(kInfoPath.c_str()));
    }
    static std::string FaceName(const RidePetWin* pkWin)
    {
        const auto* pkTexture = dynamic_cast<const NiSourceTexture*>(pkWin->GetShownFace());
        if (pkTexture == nullptr || pkTexture->GetFileName() == nullptr)
            return "<none>";
        const std::string kPath = pkTexture->GetFileName();
        // Accepts both kinds of slash, as the path may mix them. A path without a slash is
        // returned whole.
        const size_t uiSlash = kPath.find_last_of("/\\");
        return kPath.substr(uiSlash == std::string::npos ? 0 : uiSlash + 1);
    }
    static std::string TextOf(const PgWinText* pkText) { return pkText != nullptr ? pkText->GetText() : "<none>"; }
    // A bag drag of the item (source 0, content 0, value 3 the item) at bag slot 5.
    bool DropOn(RidePetWin* pkWin, ItemObject* pkItem, int32_t iSource = 0, uintptr_t uiContent = 0)
    {
        DragSlotIcon kIcon;
        // The kind of the icon tells where the drag began: 0 is the bag, and the feeding test
        // passes 1 for the equipment.
        kIcon.m_iKind = iSource;
        kIcon.m_auiValues[0] = 5;
        kIcon.m_auiValues[1] = uiContent;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        DragSlotRecord kRecord;
        kRecord.Start(&kIcon, nullptr);
        // CanDrop is more than a question: when it accepts the feed it also runs the action
        // command, as the recorded runs in the feeding test show. One call therefore means one
        // feeding.
        const bool bTaken = pkWin->CanDrop(&kRecord, 0, 0);
        // The record is a local variable, so the manager's drag is cleared before the record goes
        // out of scope.
        Ui().SetDrag(nullptr);
        return bTaken;
    }

    // Optional so that the folder can be made in SetUp and removed at a chosen point of TearDown,
    // after the tables and windows are released.
    std::optional<hudtest::ProgramFolder> m_kFolder;
    // The windows get a pointer to this member. It lives until the fixture is destroyed, which is
    // after TearDown.
    RecordingGame m_kGame;
};

// The mount's face node of the sample scene shows its whole portrait (texture coordinates from 0
// to 1), not the part of it under a skin cell.
TEST_F(HudExtrasTest, TheSampleMountFaceShowsItsWholePortrait)
{
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\PetFace.nif");
    ASSERT_TRUE(spScene);
    // The node is found by name, so its type is checked before the cast to NiGeometry below.
    NiAVObject* pkNode = spScene->FindObjectByName("FaceCut_Mon");
    ASSERT_TRUE(pkNode != nullptr && IsKindOf(&NiGeometry::ms_kTypeRecord, pkNode));
    const NiGeometryData* pkData = static_cast<NiGeometry*>(pkNode)->GetModelData();
    ASSERT_TRUE(pkData != nullptr && pkData->GetTextures() != nullptr);
    // Each minimum starts at the high end and each maximum at the low end. A mesh without vertices
    // would leave them at 1 and 0 and fail, and a coordinate outside 0 to 1 would move a bound
    // past the expected value.
    float fMinU = 1.0f, fMaxU = 0.0f, fMinV = 1.0f, fMaxV = 0.0f;
    for (uint16_t i = 0; i < pkData->GetVertexCount(); ++i)
    {
        const NiFloatPair& kUv = pkData->GetTextures()[i];
        fMinU = std::min(fMinU, kUv.x);
        fMaxU = std::max(fMaxU, kUv.x);
        fMinV = std::min(fMinV, kUv.y);
        fMaxV = std::max(fMaxV, kUv.y);
    }
    EXPECT_FLOAT_EQ(fMinU, 0.0f);
    EXPECT_FLOAT_EQ(fMaxU, 1.0f);
    EXPECT_FLOAT_EQ(fMinV, 0.0f);
    EXPECT_FLOAT_EQ(fMaxV, 1.0f);
}

// Follows one mount through the limits of its hunger. 0 shows the hungry face and no start cap, 1
// is enough for the fed face and the start cap, and the end cap appears at the maximum, 100. So
// the value counts how well fed the mount is, not how hungry.
TEST_F(HudExtrasTest, TheMountShowsItsNameHungerAndFaces)
{
    RidePetWin* pkWin = CreateRidePetWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene";
    EXPECT_EQ(FaceName(pkWin), "coll01.tga") << "the default portrait";
    pkWin->SetMount(kPony);
    EXPECT_EQ(TextOf(pkWin->GetNameText()), "Pony");
    // The maximum comes from the riding row, so it is known before any hunger has been set.
    EXPECT_EQ(pkWin->GetHungerMax(), 100);
    EXPECT_EQ(FaceName(pkWin), "PonyHungry.tga") << "a new mount starts hungry";
    pkWin->SetHunger(0);
    EXPECT_EQ(TextOf(pkWin->GetHungerText()), "0/100");
    EXPECT_EQ(FaceName(pkWin), "PonyHungry.tga");
    EXPECT_TRUE(pkWin->GetStartCap()->IsVisible() == false);
    pkWin->SetHunger(1);
    EXPECT_EQ(FaceName(pkWin), "PonyFed.tga");
    EXPECT_TRUE(pkWin->GetStartCap()->IsVisible());
    EXPECT_FALSE(pkWin->GetEndCap()->IsVisible());
    pkWin->SetHunger(100);
    EXPECT_TRUE(pkWin->GetEndCap()->IsVisible());
    EXPECT_FLOAT_EQ(pkWin->GetBar()->GetValue(), 100.0f);
    EXPECT_FLOAT_EQ(pkWin->GetBar()->GetMaximum(), 100.0f);
    pkWin->SetVelocity(12);
    // The number is put into the "Speed %d" text loaded in SetUp.
    EXPECT_EQ(TextOf(pkWin->GetVelocityText()), "Speed 12");
    // An unknown mount changes only the id.
    pkWin->SetMount(999);
    EXPECT_EQ(pkWin->GetMountId(), 999u);
    EXPECT_EQ(TextOf(pkWin->GetNameText()), "Pony");
}

TEST_F(HudExtrasTest, TheFedFaceLastsTwoSecondsWhateverTheHunger)
{
    RidePetWin* pkWin = CreateRidePetWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetMount(kPony);
    pkWin->SetHunger(40);
    // Fixes the clock at 10, so the fed face should end at 12. The updates at 11.9 and 12.1 lie
    // just before and just after that.
    SetTestWindowClock(10.0f, 0.0f);
    pkWin->ShowFedFace();
    EXPECT_EQ(FaceName(pkWin), "PonyJoy.tga");
    pkWin->Update(10.5f);
    // Hunger changes while the fed face is held. The new value must be remembered, since no
    // further SetHunger call comes before the hungry face is expected.
    pkWin->SetHunger(0);
    EXPECT_EQ(TextOf(pkWin->GetHungerText()), "0/100") << "the numbers follow at once";
    EXPECT_EQ(FaceName(pkWin), "PonyJoy.tga") << "the face waits";
    pkWin->Update(11.9f);
    EXPECT_EQ(FaceName(pkWin), "PonyJoy.tga");
    pkWin->Update(12.1f);
    EXPECT_EQ(FaceName(pkWin), "PonyHungry.tga") << "after two seconds the face follows the hunger";
}

TEST_F(HudExtrasTest, FoldingHidesTheDetailsAndUnfoldingShowsTheCurrentHunger)
{
    RidePetWin* pkWin = CreateRidePetWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetMount(kPony);
    pkWin->SetHunger(30);
    pkWin->SetExpanded(false);
    EXPECT_FALSE(pkWin->GetHungerText()->IsVisible());
    EXPECT_FALSE(pkWin->GetBar()->IsVisible());
    // A change while folded must update the stored value without showing a control. Unfolding then
    // has to give "55/100" and not the 30 from before.
    pkWin->SetHunger(55);
    EXPECT_FALSE(pkWin->GetStartCap()->IsVisible()) << "the caps stay hidden while folded";
    pkWin->SetExpanded(true);
    EXPECT_TRUE(pkWin->GetHungerText()->IsVisible());
    EXPECT_TRUE(pkWin->GetStartCap()->IsVisible());
    EXPECT_EQ(TextOf(pkWin->GetHungerText()), "55/100");
}

TEST_F(HudExtrasTest, ARightClickOnThePortraitFoldsTheDetails)
{
    RidePetWin* pkWin = CreateRidePetWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    // The window must be open, because the click comes in through mouse frames and not as a direct
    // call.
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    int32_t iX = 0;
    int32_t iY = 0;
    pkWin->GetFace()->GetScreenPosition(iX, iY);
    // A click takes two frames at the same place, one with the button down and one with it up. The
    // 10 pixels move the pointer from the portrait's corner to its inside.
    Frame(iX + 10, iY + 10, false, true);
    Frame(iX + 10, iY + 10, false, false);
    EXPECT_FALSE(pkWin->IsExpanded());
    // The same click again unfolds, so the click switches the state and does not just fold.
    Frame(iX + 10, iY + 10, false, true);
    Frame(iX + 10, iY + 10, false, false);
    EXPECT_TRUE(pkWin->IsExpanded());
}

TEST_F(HudExtrasTest, OnlyTheMountsFeedFromTheBagIsTaken)
{
    std::vector<uint32_t> kRuns;
    // Replaces the real use of an item with a recorder. It gets the bag slot of the dragged item,
    // 5 in DropOn, and must get the game as the receiver.
    GetShortCutServices().kRunActionCommand = [&](uint32_t uiSource, PgEventSink* pkReceiver) {
        EXPECT_EQ(pkReceiver, static_cast<PgEventSink*>(&m_kGame));
        kRuns.push_back(uiSource);
        return true;
    };
    RidePetWin* pkWin = CreateRidePetWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetMount(kPony);
    ItemObjectPtr spCarrot = CreateItemById(kCarrot);
    ItemObjectPtr spApple = CreateItemById(kApple);
    ItemObjectPtr spSword = CreateItemById(kSword);
    ASSERT_TRUE(spCarrot && spApple && spSword);

    EXPECT_TRUE(DropOn(pkWin, spCarrot.get()));
    EXPECT_EQ(kRuns, (std::vector<uint32_t>{5}));
    // The apple has the right class but not the name in the mount's row, so the player is told.
    // The sword below has the right name and the wrong class and gives no message, so the message
    // is kept for real feed items.
    EXPECT_FALSE(DropOn(pkWin, spApple.get()));
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"print wrong feed"}));
    EXPECT_FALSE(DropOn(pkWin, spSword.get())) << "not a feed item: refused silently";
    EXPECT_FALSE(DropOn(pkWin, spCarrot.get(), 1)) << "from the equipment";
    EXPECT_FALSE(DropOn(pkWin, spCarrot.get(), 0, 1)) << "not an item";
    EXPECT_FALSE(DropOn(pkWin, nullptr));
    // Covers the four refusals since the last Take: wrong class, wrong source, wrong content and
    // no item.
    EXPECT_TRUE(m_kGame.Take().empty());
    // Same carrot, but this mount's feeding byte is 1. Its row names the carrot too, so the
    // refusal comes from the byte and not from the name.
    pkWin->SetMount(kStubborn);
    EXPECT_FALSE(DropOn(pkWin, spCarrot.get()));
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"print no feed"}));
    // Still the single run from the first drop: no refused item reached the command.
    EXPECT_EQ(kRuns.size(), 1u);
}

// The window manager hands a drop to the window under the pointer (OnDrop): the feed dropped on
// the portrait or on the hunger numbers reaches the window's drop test and is used; a refused item
// is still the window's (it does not fall through to the ground).
TEST_F(HudExtrasTest, TheFeedDroppedOnTheWindowThroughTheManagersPathIsUsed)
{
    std::vector<uint32_t> kRuns;
    GetShortCutServices().kRunActionCommand = [&](uint32_t uiSource, PgEventSink*) {
        kRuns.push_back(uiSource);
        return true;
    };
    RidePetWin* pkWin = CreateRidePetWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetMount(kPony);
    ItemObjectPtr spCarrot = CreateItemById(kCarrot);
    ItemObjectPtr spApple = CreateItemById(kApple);
    ASSERT_TRUE(spCarrot && spApple);
    // Drops an item at the middle of a control, but hands the drop to the outermost window, so
    // that the window itself must find what lies under the point.
    auto DropAt = [](PgWin* pkOver, ItemObject* pkItem) {
        DragSlotIcon kIcon;
        kIcon.m_iKind = 0;
        kIcon.m_auiValues[0] = 5;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        DragSlotRecord kRecord;
        kRecord.Start(&kIcon, nullptr);
        UiRect kRect;
        pkOver->GetScreenRect(kRect);
        PgWin* pkWin = pkOver;
        // Climbs from the control to the window without a parent; a control that has none is used
        // itself.
        while (pkWin->GetParentWin() != nullptr)
            pkWin = pkWin->GetParentWin();
        const bool bTaken =
            pkWin->OnDrop(&kRecord, (kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2);
        Ui().SetDrag(nullptr);
        return bTaken;
    };
    EXPECT_TRUE(DropAt(pkWin->GetFace(), spCarrot.get()));
    EXPECT_TRUE(DropAt(pkWin->GetHungerText(), spCarrot.get()));
    EXPECT_EQ(kRuns, (std::vector<uint32_t>{5, 5}));
    // OnDrop answers whether the window takes the drop, CanDrop whether the item was accepted. The
    // apple gets true here and false from DropOn, and the message is printed in both cases.
    EXPECT_TRUE(DropAt(pkWin->GetFace(), spApple.get())) << "refused, yet the window's";
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"print wrong feed"}));
    EXPECT_EQ(kRuns.size(), 2u);
}

TEST_F(HudExtrasTest, PrisonTimeTextsAndColours)
{
    struct Case
    {
        uint32_t uiSeconds;
        const char* pcTime;
        bool bRed;
    };
    // The time is red from 299 seconds down to 60. In the last minute it changes each second: 59
    // and 1 are red, 58 and 0 are not, so odd seconds are red. 3725 is 1 hour, 2 minutes and 5
    // seconds.
    const Case akCases[] = {{3725, "01:02:05", false}, {300, "00:05:00", false}, {299, "00:04:59", true},
                            {60, "00:01:00", true},    {59, "00:00:59", true},   {58, "00:00:58", false},
                            {1, "00:00:01", true},     {0, "00:00:00", false},   {90061, "25:01:01", false}};
    for (const Case& kCase : akCases)
    {
        const PrisonTimeView kView = MakePrisonTimeView(kCase.uiSeconds);
        EXPECT_STREQ(kView.acTime, kCase.pcTime) << kCase.uiSeconds;
        EXPECT_EQ(kView.bRed, kCase.bRed) << kCase.uiSeconds;
    }
    // 90061 seconds are one day of 86400 plus 3661. The day text says 01, while the hours in the
    // time text still count that day and show 25.
    EXPECT_STREQ(MakePrisonTimeView(90061).acDays, "01");
}

TEST_F(HudExtrasTest, ThePrisonCountdownTicksWarnsAndStopsAtZero)
{
    PrisonTimeWin* pkWin = CreatePrisonTimeWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene";
    EXPECT_FALSE(pkWin->IsVisible()) << "hidden until its first tick";
    // The time text stands over the "Time" image (the sample's node at (4, 4)), two pixels lower,
    // the day text over "Day" (88, 4): not at the window's corner where the image leaves its node.
    ASSERT_NE(pkWin->GetTimeText(), nullptr);
    EXPECT_EQ(pkWin->GetTimeText()->GetX(), 4);
    EXPECT_EQ(pkWin->GetTimeText()->GetY(), 6);
    EXPECT_EQ(pkWin->GetDayText()->GetX(), 88);
    EXPECT_EQ(pkWin->GetDayText()->GetY(), 6);
    // Starts the countdown at 100. The updates at 101.01, 102.02 and 103.03 are each a little over
    // a second apart, so each brings one tick and rounding of the floats cannot lose one.
    SetTestWindowClock(100.0f, 0.0f);
    pkWin->SetTime(62);
    pkWin->Update(100.5f);
    EXPECT_FALSE(pkWin->IsVisible());
    // The shared count already holds the new time, while the window waits for its first tick to
    // appear.
    EXPECT_EQ(PrisonSecondsLeft(), 62u);
    pkWin->Update(101.01f);
    EXPECT_TRUE(pkWin->IsVisible());
    EXPECT_EQ(PrisonSecondsLeft(), 61u);
    EXPECT_EQ(TextOf(pkWin->GetTimeText()), "00:01:01");
    EXPECT_TRUE(m_kGame.Take().empty());
    // The whole second in which 60 are left asks for the warning in every frame.
    pkWin->Update(102.02f);
    pkWin->Update(102.5f);
    pkWin->Update(102.9f);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"sound 25", "sound 25", "sound 25"}));
    pkWin->Update(103.03f);
    EXPECT_EQ(PrisonSecondsLeft(), 59u);
    EXPECT_TRUE(m_kGame.Take().empty());
    // Past the end it shows 0 and never wraps.
    pkWin->SetTime(1);
    // The three updates span 3.5 seconds with only one second left, so ticks arrive at 0. The
    // count is unsigned, and one more step down would give a huge number.
    pkWin->Update(110.0f);
    pkWin->Update(111.5f);
    pkWin->Update(113.5f);
    EXPECT_EQ(PrisonSecondsLeft(), 0u);
    EXPECT_EQ(TextOf(pkWin->GetTimeText()), "00:00:00");
}

// Saves a scene without the "Day" node over the sample file. The builder must then return null and
// not a window that lacks its day text.
TEST_F(HudExtrasTest, PrisonWithoutDayNodeFailsToBuild)
{
    UiSceneWriter kCut;
    AddPrisonTimeSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("Day"));
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/PrisonTime.nif"));
    EXPECT_EQ(CreatePrisonTimeWin(&m_kGame), nullptr);
}

namespace
{
// The hook is a plain function pointer and cannot carry a test's variables, so the messages go to
// this static list. It outlives a test, so a user must clear it first.
std::vector<std::string>& ShownMessages()
{
    static std::vector<std::string> s_kShown;
    return s_kShown;
}
int RecordMessage(const char* pcText, const char* pcCaption)
{
    ShownMessages().push_back(std::string(pcCaption) + ": " + pcText);
    return 0;
}
}  // namespace

TEST_F(HudExtrasTest, TheStanceButtonAsksTheStateAtOnce)
{
    MoveModeWin* pkWin = CreateMoveModeWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetButton(), nullptr);
    // Command 1 is not the button's and must be ignored; command 0 sends message 101 to the game
    // in the same call, without an Update.
    pkWin->OnEvent5(1, 0);
    EXPECT_TRUE(m_kGame.Take().empty());
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"message 101"}));

    // Without its scene the player is told.
    os::DeleteFileA((windowtest::MenuFolder() + "Game/RunButton.nif").c_str());
    ShownMessages().clear();
    // The old hook is kept and put back right after the call, since the hook belongs to the whole
    // program.
    const EngineMessageHook pfnOld = SetEngineMessageHook(&RecordMessage);
    EXPECT_EQ(CreateMoveModeWin(&m_kGame), nullptr);
    SetEngineMessageHook(pfnOld);
    EXPECT_EQ(ShownMessages(), (std::vector<std::string>{"LoadFail: Game\\RunButton.nif load fail"}));
}

TEST_F(HudExtrasTest, TheVaultShowsTheMissingLevelsAsTwoDigits)
{
    MysteryVaultWin* pkWin = CreateMysteryVaultWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene";
    struct Case
    {
        uint32_t uiOwn;
        uint32_t uiVault;
        bool bTens;
        int32_t iTensState;
        bool bOnes;
        int32_t iOnesState;
    };
    // Missing levels are vault minus own. From 10 to 35 it is 25: the ones picture has state 5,
    // and the tens picture state 1, because the tens begin at digit 1 with state 0. A tens digit
    // of 0 hides the picture, so 7 shows alone, and a gap of 100 shows just a 0. A level above the
    // vault's hides both. The -1 entries mark states that are not checked.
    const Case akCases[] = {{10, 35, true, 1, true, 5},  {10, 17, false, -1, true, 7}, {10, 110, false, -1, true, 0},
                            {10, 20, true, 0, true, 0},  {1, 100, true, 8, true, 9},   {30, 20, false, -1, false, -1}};
    for (const Case& kCase : akCases)
    {
        pkWin->SetLevels(kCase.uiOwn, kCase.uiVault);
        EXPECT_EQ(pkWin->GetTens()->IsVisible(), kCase.bTens) << kCase.uiVault - kCase.uiOwn;
        EXPECT_EQ(pkWin->GetOnes()->IsVisible(), kCase.bOnes) << kCase.uiVault - kCase.uiOwn;
        // The plane is shown and hidden together with the ones digit.
        EXPECT_EQ(pkWin->GetPlane02()->IsVisible(), kCase.bOnes);
        if (kCase.bTens)
            EXPECT_EQ(pkWin->GetTens()->GetState(), kCase.iTensState);
        if (kCase.bOnes)
            EXPECT_EQ(pkWin->GetOnes()->GetState(), kCase.iOnesState);
        EXPECT_EQ(pkWin->GetVaultLevel(), kCase.uiVault);
    }
    EXPECT_TRUE(m_kGame.Take().empty()) << "no notice above or below the level";
    EXPECT_FALSE(pkWin->IsEffectPending());
}

TEST_F(HudExtrasTest, ReachingTheVaultLevelNotifiesThenPlaysTheEffectOnce)
{
    MysteryVaultWin* pkWin = CreateMysteryVaultWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    m_kGame.m_ucLevel = 25;
    // Equal levels are a case of their own: no digits, the notice at once, and the effect left
    // waiting for the next Update.
    pkWin->SetLevels(25, 25);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"notice"}));
    EXPECT_TRUE(pkWin->IsEffectPending());
    EXPECT_FALSE(pkWin->GetOnes()->IsVisible());
    pkWin->Update(5.0f);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"sound 46"}));
    EXPECT_FALSE(pkWin->IsEffectPending());
    // The first Update cleared the waiting flag, so a second one must stay silent.
    pkWin->Update(5.1f);
    EXPECT_TRUE(m_kGame.Take().empty()) << "once";
}

TEST_F(HudExtrasTest, TheVaultButtonOpensTheInventoryOnlyAtTheLevel)
{
    MysteryVaultWin* pkWin = CreateMysteryVaultWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    m_kGame.m_ucLevel = 10;
    pkWin->SetLevels(10, 25);
    // Below the level the button still sends its request and closes the vault, but leaves the
    // inventory alone.
    pkWin->OnEvent5(MysteryVaultWin::kOpenCommand, 0);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"close vault"}));
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{16, 37, {0}}));
    // Only the game's level is raised and SetLevels is not called again. The button must therefore
    // ask the game at the click and not rely on the level it was given before.
    m_kGame.m_ucLevel = 25;
    pkWin->OnEvent5(MysteryVaultWin::kOpenCommand, 0);
    EXPECT_EQ(m_kGame.Take(), (std::vector<std::string>{"inventory", "close vault"}));
    // Two in total, one for each click, because Take does not empty the sent requests.
    EXPECT_EQ(m_kGame.m_kSent.size(), 2u);
    pkWin->OnEvent5(0, 0);
    EXPECT_TRUE(m_kGame.Take().empty());
    EXPECT_EQ(m_kGame.m_kSent.size(), 2u);
}
}  // namespace hudextrastest

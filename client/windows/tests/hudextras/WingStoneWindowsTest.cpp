// The goddess wing: its places read within the record (five at most), the preview's marker
// formula and its guards, and the wing window's flight, save and preview choices.
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/windows/map/MapIcon.h"
#include "client/windows/map/MapPictureWin.h"
#include "client/windows/sample/SampleHudExtrasScenes.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/worldmap/WingPlaces.h"
#include "client/windows/worldmap/WingStoneMapWin.h"
#include "client/windows/worldmap/WingStoneOwner.h"
#include "client/windows/worldmap/WingStoneWin.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace wingtest
{
// 2001 is 0x07D1, so the record starts with the bytes 0xD1 and 0x07.
constexpr uint16_t kWingItem = 2001;

// A record with the count byte and the places (map id, x, y) written from byte 2.
ItemRecord WingRecord(uint8_t ucCount, const std::vector<WingPlace>& kPlaces)
{
    // Starts from zeros, so a place that is not listed reads as map id 0 and not as the -1 that
    // marks an empty place.
    ItemRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(kWingItem);
    kRecord[1] = static_cast<uint8_t>(kWingItem >> 8);
    // The count is passed separately from the places, which lets a test write a count that does
    // not match them, such as 200 with five places.
    kRecord[2] = ucCount;
    // Each place takes 10 bytes: the map id at +0, x at +2 and y at +6. The places start at 3, 13,
    // 23, 33 and 43, so five of them end at byte 53.
    size_t uiAt = 3;
    for (const WingPlace& kPlace : kPlaces)
    {
        // The signed map id is stored through its 16-bit pattern: -1 goes in as 0xFFFF and has to
        // come back as -1.
        SetRecordU16(kRecord, static_cast<uint32_t>(uiAt), static_cast<uint16_t>(kPlace.sMapId));
        SetRecordU32(kRecord, static_cast<uint32_t>(uiAt + 2), kPlace.uiX);
        SetRecordU32(kRecord, static_cast<uint32_t>(uiAt + 6), kPlace.uiY);
        uiAt += 10;
    }
    return kRecord;
}

// Stands in for the game and writes each message, request, dimming and map call into one list as
// text. The tests compare the whole list, so a missing, extra or misplaced call fails them.
class RecordingWingOwner : public WingStoneOwner
{
public:
    void PrintSystemMessage(const char* pcText) override { m_kCalls.push_back(std::string("print ") + pcText); }
    void SendWingSave(uint8_t ucPlace) override { m_kCalls.push_back("6/20 " + std::to_string(ucPlace)); }
    void SendWingFly(uint8_t ucPlace) override { m_kCalls.push_back("6/22 " + std::to_string(ucPlace)); }
    void ShowWingPlaceList() override { m_kCalls.push_back("list"); }
    void SetInventoryCellDimmed(int32_t iCell, bool bDimmed) override
    {
        m_kCalls.push_back((bDimmed ? "dim " : "undim ") + std::to_string(iCell));
    }
    // The save answer is a flag that the window asks for and then clears itself. A test sets
    // m_bConfirmed to play the server's part.
    bool IsWingSaveConfirmed() override { return m_bConfirmed; }
    void ClearWingSaveConfirmed() override { m_bConfirmed = false; }
    // Fills a field of 12 bytes, padded with zeros. A name of 12 characters leaves no terminator,
    // so the field must be read by its size.
    bool GetCurrentMapName(char (&racName)[12]) override
    {
        std::memset(racName, 0, sizeof(racName));
        std::memcpy(racName, m_kMap.data(), std::min<size_t>(m_kMap.size(), 12));
        return true;
    }
    WingStoneWin* GetWingStoneWin() override { return m_pkWing; }
    WingStoneMapWin* GetWingStoneMapWin() override { return m_pkMap; }
    // Reports success without creating a window. The preview window a test wants to be found has
    // to be put into m_pkMap by the test.
    bool OpenWingStoneMap() override
    {
        m_kCalls.push_back("open map");
        return true;
    }
    void CloseWingStoneMap() override { m_kCalls.push_back("close map"); }

    std::vector<std::string> m_kCalls;
    bool m_bConfirmed = false;
    std::string m_kMap = "Hollowmere";
    WingStoneWin* m_pkWing = nullptr;
    WingStoneMapWin* m_pkMap = nullptr;
};
}  // namespace wingtest

TEST(WingPlacesTest, TheCountIsHeldToTheFivePlacesOfTheRecord)
{
    using namespace wingtest;
    const std::vector<WingPlace> kFive = {{1, 10, 20}, {-1, 0, 0}, {2, 30, 40}, {1, 50, 60}, {2, 70, 80}};
    struct Case
    {
        uint8_t ucCount;
        uint32_t uiRead;
    };
    // All five places are written in each case, so the count byte alone decides the result. A
    // count of 200 must be cut to 5 so that reading stays within the places the record has.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{200, 5}})
    {
        const ItemRecord kRecord = WingRecord(c.ucCount, kFive);
        WingPlaces kPlaces;
        ASSERT_TRUE(ReadWingPlaces(kRecord, kPlaces));
        EXPECT_EQ(kPlaces.uiCount, c.uiRead) << int(c.ucCount);
    }
    const ItemRecord kRecord = WingRecord(5, kFive);
    WingPlaces kPlaces;
    ASSERT_TRUE(ReadWingPlaces(kRecord, kPlaces));
    EXPECT_EQ(kPlaces.akPlaces[1].sMapId, -1);
    EXPECT_EQ(kPlaces.akPlaces[4].uiX, 70u);
    EXPECT_EQ(kPlaces.akPlaces[4].uiY, 80u);
    // A record cut after two places holds two, whatever its count says.
    WingPlaces kCut;
    // The span is 27 bytes: the 3-byte head, two whole places and 4 of the 10 bytes of a third,
    // which must not be counted.
    ASSERT_TRUE(ReadWingPlaces(std::span<const uint8_t>(kRecord.data(), 3 + 2 * 10 + 4), kCut));
    EXPECT_EQ(kCut.uiCount, 2u);
    // Two bytes hold the item id but not the count, so there is nothing to read and the call
    // fails.
    EXPECT_FALSE(ReadWingPlaces(std::span<const uint8_t>(kRecord.data(), 2), kCut));
}

TEST(WingStoneMapMarkerTest, MarkerFormulaAndItsGuards)
{
    struct Case
    {
        // The view is left, top, right, bottom and scale, with both edges included: 0 to 511 is
        // 512 blocks wide, and 10 to 9 is a width of 0.
        WingMapView kView;
        float fX, fY;
        bool bPlaced;
        float fPixelX, fPixelY;
    };
    const Case kCases[] = {
        // A 512-block map at scale 1: world x 2000 is block 40; y runs downwards from 512.
        {{0, 0, 511, 511, 1.0f}, 2000.0f, 0.0f, true, 40.0f, 512.0f},
        {{0, 0, 511, 511, 1.0f}, 0.0f, 25600.0f, true, 0.0f, 0.0f},
        // A quarter-size window onto blocks 100-227 at scale 2: four pixels a block.
        {{100, 100, 227, 227, 2.0f}, 12000.0f, 5000.0f, true, 80.0f, (512.0f - 50.0f - 100.0f) * 4.0f},
        {{0, 0, 511, 511, 0.0f}, 1.0f, 1.0f, false, 0.0f, 0.0f},   // no scale
        {{10, 0, 9, 511, 1.0f}, 1.0f, 1.0f, false, 0.0f, 0.0f},    // no width
        {{0, 300, 511, 200, 1.0f}, 1.0f, 1.0f, false, 0.0f, 0.0f}, // no height
    };
    for (const Case& c : kCases)
    {
        // No case expects -1, so an output that a placed case failed to write would be noticed.
        float fX = -1.0f;
        float fY = -1.0f;
        EXPECT_EQ(WingStoneMapWin::MarkerPosition(c.kView, c.fX, c.fY, fX, fY), c.bPlaced);
        if (c.bPlaced)
        {
            EXPECT_FLOAT_EQ(fX, c.fPixelX);
            EXPECT_FLOAT_EQ(fY, c.fPixelY);
        }
    }
}

// Sets up what the wing window reads: scenes, an item table, two maps and the texts. The item
// table and the text folder are held as optionals, so they can be built after the base set-up and
// dropped before the base tear-down.
class WingStoneWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleHudExtrasScenes(windowtest::MenuFolder() + "Game"));
        // The preview's scene is the full map's.
        UiSceneWriter kFullMap;
        AddFullMapSceneNodes(kFullMap);
        ASSERT_TRUE(kFullMap.Save(windowtest::MenuFolder() + "Game/MinimapFull.nif"));
        m_kItems.emplace(std::vector<TestItemRow>{{wingtest::kWingItem, 0, 1, "GoddessWing"}, {2002, 0, 10, "WingStone01_1"}});
        ASSERT_TRUE(m_kItems->Ready());
        BuildItemNameIndex();
        // Map 1 allows saving, map 2 does not (byte 54).
        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        kMaps.SetScrambled(true);
        for (uint16_t usMap : {1, 2})
        {
            TableRowBuilder kRow;
            // The id and the two names take 2 + 12 + 32 = 46 bytes, which is why the padding below
            // is 54 - 46. The short name is what the owner reports as the current map, the long
            // one is what the destination shows.
            kRow.PutU16(usMap).PutText(usMap == 1 ? "Hollowmere" : "Ashgate", 12).PutText(usMap == 1 ? "Hollow Mere" : "Ash Gate", 32);
            kRow.PutZeros(54 - 46).PutU8(usMap == 2 ? 1 : 0).PutZeros(20);
            ASSERT_TRUE(kMaps.AddRow(kRow));
        }
        m_kMapPath = m_kDir + "/MapInfo.qzt";
        ASSERT_TRUE(kMaps.WriteFile(m_kMapPath.c_str()));
        // Drops a table that may still be loaded, so the lookups below see just these two maps.
        MapInfoTable::Release();
        ASSERT_TRUE(MapInfoTable::Load(m_kMapPath.c_str()));
        m_kTexts.emplace();
        hudtest::LoadTexts(m_kTexts->Root(), {{WingStoneWin::kEmptyPlaceKey, " %d. Empty"},
                                              {WingStoneWin::kEmptyRowKey, "EMPTY"},
                                              {WingStoneWin::kNoPlaceKey, "No place"},
                                              {WingStoneWin::kNoSaveHereKey, "Not here"}});
        m_pkWin = CreateWingStoneWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        // The window is created with the owner's address, so the owner can be told about the
        // window only after that.
        m_kGame.m_pkWing = m_pkWin;
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        m_kTexts.reset();
        MapInfoTable::Release();
        ReleaseItemNameMap();
        m_kItems.reset();
        WindowTest::TearDown();
    }
    // Puts a wing with the given places into slot 4, the slot the tests pass to SetItemSlot. The
    // count byte is the list's size, so an empty place with map id -1 is counted too.
    void GiveWing(const std::vector<WingPlace>& kPlaces)
    {
        ItemObjectPtr spWing = CreateItemById(wingtest::kWingItem);
        ASSERT_NE(spWing, nullptr);
        spWing->GetRecordForChange() = wingtest::WingRecord(static_cast<uint8_t>(kPlaces.size()), kPlaces);
        ASSERT_TRUE(Inventory::Get().PlaceItem(9, spWing.get(), 4));
    }

    std::optional<ItemTableScope> m_kItems;
    std::optional<hudtest::ProgramFolder> m_kTexts;
    std::string m_kMapPath;
    wingtest::RecordingWingOwner m_kGame;
    WingStoneWin* m_pkWin = nullptr;
};

TEST_F(WingStoneWinTest, OpeningShowsTheFirstPlaceAndDimsTheWingsCell)
{
    GiveWing({{1, 100, 200}, {-1, 0, 0}});
    m_pkWin->RefreshTitle();
    EXPECT_EQ(m_pkWin->GetDestinationText(), " 1. Hollow Mere");
    EXPECT_EQ(m_pkWin->GetSelectedMapId(), 1);
    m_pkWin->SetItemSlot(4);
    // Closing undoes what opening did: the cell that was dimmed is released, and the preview map
    // is closed with the window.
    m_pkWin->OnEvent5(5, 0);  // close
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"dim 4", "undim 4", "close map"}));
}

TEST_F(WingStoneWinTest, AWingWithoutPlacesShowsNoDestination)
{
    GiveWing({});
    m_pkWin->RefreshTitle();
    EXPECT_EQ(m_pkWin->GetDestinationText(), "");
}

TEST_F(WingStoneWinTest, FlyingToAnEmptyRowOnlyPrintsTheRefusal)
{
    GiveWing({{1, 100, 200}, {-1, 0, 0}});
    // The arguments are the row's index, its text and its map id. The refusal must send nothing
    // and leave the cells undimmed, so the printed message is the one call expected.
    m_pkWin->SelectEntry(1, "EMPTY", -1);
    EXPECT_TRUE(m_pkWin->IsEmptySelected());
    m_pkWin->OnEvent5(2, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"print No place"}));
    m_kGame.m_kCalls.clear();
    // A numbered empty row is empty by its map id.
    m_pkWin->SelectEntry(1, " 2. Empty", -1);
    m_pkWin->OnEvent5(2, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"print No place"}));
    m_kGame.m_kCalls.clear();
    // A filled row sends its index counted from 0, although its text counts from 1. The cell is
    // released after the request has gone out.
    m_pkWin->SelectEntry(0, " 1. Hollow Mere", 1);
    m_pkWin->SetItemSlot(4);
    m_pkWin->OnEvent5(2, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"dim 4", "6/22 0", "undim 4"}));
    // The flight's answer arrives separately from the request. It is what stores the flown index
    // and marks the destination as chosen.
    m_pkWin->OnFlown();
    EXPECT_EQ(m_pkWin->GetLastFlownIndex(), 0);
    EXPECT_TRUE(m_pkWin->IsDestinationChosen());
}

TEST_F(WingStoneWinTest, SavingSendsThePlaceUnlessTheMapForbidsIt)
{
    GiveWing({{1, 100, 200}, {-1, 0, 0}, {2, 0, 0}});
    m_pkWin->SelectEntry(2, " 3. Ash Gate", 2);
    // The save is judged by the map the character stands on, not by the place's old map. Place 3
    // belongs to map 2 throughout, yet it is refused in Ashgate and accepted in Hollowmere.
    m_kGame.m_kMap = "Ashgate";
    m_pkWin->OnEvent5(3, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"print Not here"}));
    m_kGame.m_kCalls.clear();
    m_kGame.m_kMap = "Hollowmere";
    m_pkWin->OnEvent5(3, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"6/20 2"}));
    // The answer, then the wing's new record: the destination names the current map.
    m_pkWin->OnPlaceSaved();
    m_kGame.m_bConfirmed = true;
    // Update needs both the saved answer and the confirmed flag set above, and uses them up. The
    // wing's record still names map 2 here, so "Hollow Mere" comes from the owner's current map,
    // with index 2 shown as number 3.
    m_pkWin->Update(0.0f);
    EXPECT_EQ(m_pkWin->GetDestinationText(), " 3. Hollow Mere");
    EXPECT_FALSE(m_pkWin->IsPositionSaved());
    EXPECT_FALSE(m_kGame.m_bConfirmed);
}

TEST_F(WingStoneWinTest, PreviewOfAnEmptyPlaceRefusesAndAMissingPictureIsBlack)
{
    GiveWing({{1, 100, 200}});
    WingStoneMapWin* pkMap = CreateWingStoneMapWin(nullptr, &m_kGame);
    ASSERT_NE(pkMap, nullptr);
    m_kGame.m_pkMap = pkMap;
    // The text "x" is neither of the empty texts, so the refusal can come from the map id of -1
    // alone.
    m_pkWin->SelectEntry(0, "x", -1);
    m_pkWin->OnEvent5(4, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"print No place"}));
    m_kGame.m_kCalls.clear();
    m_pkWin->SelectEntry(0, " 1. Hollow Mere", 1);
    m_pkWin->OnEvent5(4, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"open map"})) << "opened even without a picture";
    EXPECT_TRUE(m_pkWin->IsPreviewOpened());
    // Asks the preview window directly, since the owner's open call above just records. Without a
    // picture file ShowMap fails, but it must leave a texture in place and hide the marker, which
    // would point at nothing.
    EXPECT_FALSE(pkMap->ShowMap(1, 100.0f, 200.0f)) << "no minimap file";
    ASSERT_NE(pkMap->GetPicture(), nullptr);
    EXPECT_NE(pkMap->GetPicture()->GetTexture(), nullptr) << "the black picture";
    ASSERT_NE(pkMap->GetMarker(), nullptr);
    EXPECT_FALSE(pkMap->GetMarker()->IsVisible());
}

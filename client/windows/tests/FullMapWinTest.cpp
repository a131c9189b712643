#include "client/ui/controls/SlideListWin.h"
// The full map built from the sample scene through the mini map's factory: the picture projection
// (px, py), refused map sizes, the blink, markers by view kind and their replacement, the kingdom
// quest boss, markers while another map is shown, the map list's order and highlight; the quest
// guide's text truncation, balls and their numbers, area sizes, ball spreading, list blocks and
// line selection.
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/map/FullMapWin.h"
#include "client/windows/map/MapIcon.h"
#include "client/windows/map/MapPictureWin.h"
#include "client/windows/map/MapWindowHooks.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleMapIcons.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace
{
void Name12(char (&racOut)[12], const char* pcName)
{
    std::memset(racOut, 0, 12);
    std::strncpy(racOut, pcName, 12);
}

class FullMapGame : public MiniMapOwner, public FullMapOwner
{
public:
    // ---- MiniMapOwner
    bool FindCharacter(uint16_t usHandle, MapCharacter& rkOut) override
    {
        auto it = m_kChars.find(usHandle);
        if (it == m_kChars.end())
            return false;
        rkOut = it->second;
        return true;
    }
    bool FindCharacterByName16(const char*, MapCharacter&) override { return false; }
    bool GetMainCharacter(MapCharacter& rkOut) override
    {
        rkOut = m_kMain;
        return true;
    }
    bool ReadPartyMember(const void* pkRecord, MapPartyMember& rkOut) override
    {
        rkOut = *static_cast<const MapPartyMember*>(pkRecord);
        return true;
    }
    uint32_t GetMainCharGuildId() override { return 100; }
    bool GetGuildTournamentSides(uint32_t& ruiFirst, uint32_t& ruiSecond) override
    {
        ruiFirst = 100;
        ruiSecond = 200;
        return true;
    }
    bool GetGuildTournamentEntryValue(uint8_t&) override { return false; }
    std::string GetCurrentMapTitle() override { return "Roumen"; }
    bool GetCurrentMapView(bool& rbFull, bool& rbWorld) override
    {
        rbFull = rbWorld = true;
        return true;
    }
    void OpenKingdomQuestWin() override {}
    void TogglePartyMatchingWin() override {}
    void SendRequest(const WindowRequest&) override {}

    // ---- FullMapOwner
    std::vector<FullMapViewRow> GetMapViewRows() override { return m_kRows; }
    bool GetCurrentMapName(char (&racName)[12]) override
    {
        Name12(racName, m_kCurrent.c_str());
        return true;
    }
    bool LoadOtherMapTexture(const char* pcName12) override
    {
        m_kLoaded.emplace_back(pcName12, strnlen(pcName12, 12));
        return std::strncmp(pcName12, m_kCurrent.c_str(), 12) != 0;
    }
    NiTexture* GetOtherMapTexture() override { return windowtest::TextureOf(5); }
    bool GetViewName(uint16_t usHandle, std::string& rkName) override
    {
        auto it = m_kViewNames.find(usHandle);
        if (it == m_kViewNames.end())
            return false;
        rkName = it->second;
        return true;
    }
    std::vector<QuestTargetPlace> GetQuestTargetPlaces() override { return m_kPlaces; }
    bool HasQuestTexts() override { return true; }
    uint32_t GetQuestState(uint16_t usQuestId) override { return m_kStates.count(usQuestId) ? m_kStates[usQuestId] : 1; }
    bool IsQuestOpen(uint16_t) override { return false; }
    std::string GetQuestName(uint16_t usQuestId) override { return "Quest " + std::to_string(usQuestId); }
    bool GetMobName(uint16_t, std::string&) override { return false; }
    std::string BuildMobLine(const QuestTargetPlace& kPlace, size_t uiTarget) override
    {
        return "- mob " + std::to_string(kPlace.akTargets[uiTarget].usId);
    }
    std::string BuildItemLine(const QuestTargetPlace&, size_t) override { return ""; }
    std::string BuildLevelLine(const QuestTargetPlace&) override { return ""; }
    std::string BuildExtraLine(const QuestTargetPlace&) override { return ""; }
    std::string BuildTargetText(uint16_t, uint16_t) override { return "target"; }
    bool IsTargetPending(uint16_t usQuestId, uint16_t usTargetId) override
    {
        return m_kDone.count({usQuestId, usTargetId}) == 0;
    }
    // A plain window stands for the world map when m_bWithWorldMap is set.
    PgWin* CreateWorldMapWin() override
    {
        return m_bWithWorldMap ? CreateWindowOf<PgWin>([](PgWin&) { return true; }) : nullptr;
    }
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}

    static FullMapViewRow Row(uint16_t usId, const char* pcName, uint8_t ucOrder, const char* pcTitle)
    {
        FullMapViewRow kRow;
        kRow.usId = usId;
        Name12(kRow.acName, pcName);
        kRow.fScale = 1.0f;
        kRow.iMaxX = 255;
        kRow.iMaxY = 255;
        kRow.ucListOrder = ucOrder;
        kRow.bHasMapInfo = true;
        kRow.usMapId = usId;
        kRow.kTitle = pcTitle;
        return kRow;
    }
    static QuestTargetPlace Place(uint16_t usQuest, uint16_t usTarget, const char* pcMap, uint32_t uiX, uint32_t uiY)
    {
        QuestTargetPlace kPlace;
        kPlace.usQuestId = usQuest;
        kPlace.akTargets[0] = {usTarget, 1};
        kPlace.usMobId = usTarget;
        Name12(kPlace.acMap, pcMap);
        kPlace.uiX = uiX;
        kPlace.uiY = uiY;
        return kPlace;
    }
    static MapCharacter Npc(float fX, float fY, uint32_t uiKind)
    {
        MapCharacter kChar;
        kChar.bShown = true;
        kChar.fX = fX;
        kChar.fY = fY;
        kChar.bIsNpc = true;
        kChar.bHasViewRow = true;
        kChar.uiViewKind = uiKind;
        kChar.kTooltip = "Npc";
        return kChar;
    }

    std::map<uint16_t, MapCharacter> m_kChars;
    std::map<uint16_t, std::string> m_kViewNames;
    std::map<uint16_t, uint32_t> m_kStates;
    MapCharacter m_kMain;
    std::string m_kCurrent = "Rou";
    std::vector<FullMapViewRow> m_kRows;
    std::vector<QuestTargetPlace> m_kPlaces;
    // (quest, target) pairs no longer pending; the maps whose pictures were asked for.
    std::set<std::pair<uint16_t, uint16_t>> m_kDone;
    std::vector<std::string> m_kLoaded;
    bool m_bWithWorldMap = false;
};

class FullMapWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
        InstallMapWindowHooks();
        m_kGame.m_kRows = {FullMapGame::Row(1, "Rou", 1, "Roumen")};
    }
    void TearDown() override
    {
        SetFullMapFactory(nullptr);
        SetNpcQuestMarkHooks(NpcQuestMarkHooks{});
        WindowTest::TearDown();
    }
    // The mini map and its full map on the current map "Rou": bounds 0..255, scale 1 (2 pixels a
    // map unit on the full map).
    FullMapWin* Make()
    {
        m_pkMini = CreateMiniMapWin(nullptr, &m_kGame);
        if (m_pkMini == nullptr)
            return nullptr;
        m_pkMini->SetMapScale(1.0f);
        m_pkMini->SetMapBounds(0, 0, 255, 255);
        m_pkMini->SetMapTexture(windowtest::TextureOf(6));
        return static_cast<FullMapWin*>(m_pkMini->GetFullMap());
    }
    static std::vector<uint8_t> SpawnList(std::initializer_list<uint16_t> kHandles)
    {
        std::vector<uint8_t> kList = {static_cast<uint8_t>(kHandles.size())};
        for (uint16_t usHandle : kHandles)
        {
            std::vector<uint8_t> kEntry(MiniMapWin::kSpawnEntryBytes, 0);
            kEntry[0] = static_cast<uint8_t>(usHandle);
            kEntry[1] = static_cast<uint8_t>(usHandle >> 8);
            kList.insert(kList.end(), kEntry.begin(), kEntry.end());
        }
        return kList;
    }
    static WinStateImage* PictureOf(PgWin* pkIcon)
    {
        auto* pkMap = static_cast<MapIcon*>(pkIcon);
        return pkMap->GetImage() != nullptr && pkMap->GetImage()->GetView() != nullptr
                   ? pkMap->GetImage()->GetView()->GetImage()
                   : nullptr;
    }

    FullMapGame m_kGame;
    MiniMapWin* m_pkMini = nullptr;
};
}  // namespace

TEST_F(FullMapWinTest, TheInstalledFactoryGivesEveryMiniMapItsFullMapAndTheMiniMapDestroysIt)
{
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    EXPECT_FALSE(pkFull->IsVisible());
    EXPECT_STREQ(pkFull->GetShownMapName(), "Rou");
    EXPECT_EQ(pkFull->GetShownMapId(), 1);
    Ui().DestroyWindow(m_pkMini);
    EXPECT_FALSE(Ui().IsAlive(pkFull));
}

TEST_F(FullMapWinTest, WorldPointsArePlacedByTheMapsScaleAndBounds)
{
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    const struct
    {
        float fScale;
        int32_t iMax;
        float fX, fY;
        float fPx, fPy;
    } kCases[] = {
        {2.0f, 255, 6400.0f, 6400.0f, 128.0f, 896.0f},   // the worked example: outside the picture, still placed
        {1.0f, 255, 6400.0f, 6400.0f, 256.0f, 768.0f},
        {1.0f, 511, 12800.0f, 12800.0f, 256.0f, 256.0f},
        {1.0f, 511, 0.0f, 25600.0f, 0.0f, 0.0f},
    };
    for (const auto& kCase : kCases)
    {
        m_kGame.m_kRows[0].fScale = kCase.fScale;
        m_kGame.m_kRows[0].iMaxX = m_kGame.m_kRows[0].iMaxY = kCase.iMax;
        pkFull->ShowMap(false);
        float fX = -1.0f;
        float fY = -1.0f;
        ASSERT_TRUE(pkFull->WorldToPicture(kCase.fX, kCase.fY, fX, fY));
        EXPECT_FLOAT_EQ(fX, kCase.fPx) << kCase.fScale << " " << kCase.iMax;
        EXPECT_FLOAT_EQ(fY, kCase.fPy) << kCase.fScale << " " << kCase.iMax;
    }
    // The player's markers follow the projection.
    m_kGame.m_kMain.fX = 12800.0f;
    m_kGame.m_kMain.fY = 12800.0f;
    pkFull->Update(100.0f);
    EXPECT_EQ(pkFull->GetSelfMarker(0)->GetX(), 256);
    EXPECT_EQ(pkFull->GetSelfMarker(0)->GetY(), 256);

    // Sizes that would divide by zero are refused: the old values stay.
    pkFull->SetMapScale(0.0f);
    pkFull->SetMapBounds(10, 0, 9, 511);
    float fX = 0.0f;
    float fY = 0.0f;
    ASSERT_TRUE(pkFull->WorldToPicture(12800.0f, 12800.0f, fX, fY));
    EXPECT_FLOAT_EQ(fX, 256.0f);
}

TEST_F(FullMapWinTest, OpeningRestartsTheBlinkWhichSwapsTheSelfMarkersEveryHalfSecond)
{
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    SetTestWindowClock(50.0f, 0.0f);
    Ui().OpenWindow(pkFull);
    MapIcon* pkA = pkFull->GetSelfMarker(0);
    MapIcon* pkB = pkFull->GetSelfMarker(1);
    ASSERT_TRUE(pkA->IsVisible());
    ASSERT_FALSE(pkB->IsVisible());
    pkFull->Update(50.4f);
    EXPECT_TRUE(pkA->IsVisible());
    pkFull->Update(50.5f);
    EXPECT_FALSE(pkA->IsVisible());
    EXPECT_TRUE(pkB->IsVisible());
    pkFull->Update(51.0f);
    EXPECT_TRUE(pkA->IsVisible());
    EXPECT_FALSE(pkB->IsVisible());
}

// The sample scene's marker pictures are pictograms of their own: every view kind's picture has
// the node's own texture, one per kind; each pictogram is a shape inside a dark outline on a clear
// ground, no two alike; and the quest marks are the painter's glyphs in their colours.
TEST_F(FullMapWinTest, TheSampleSceneGivesEveryKindItsOwnPictogram)
{
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    std::set<NiTexture*> kTextures;
    for (uint32_t uiKind = 0; uiKind <= 23; ++uiKind)
    {
        if (uiKind == 22)
            continue;
        WinStateImage* pkImage = pkFull->ImageOfViewKind(uiKind);
        ASSERT_NE(pkImage, nullptr) << uiKind;
        EXPECT_NE(pkImage->GetTexture(), nullptr) << uiKind;
        kTextures.insert(pkImage->GetTexture());
    }
    EXPECT_EQ(kTextures.size(), 23u);

    std::vector<std::vector<uint32_t>> kPictures;
    for (uint32_t i = 0; i < kFullMapPictogramCount; ++i)
    {
        const char* pcName = kFullMapPictogramNames[i];
        uint32_t uiW = 0, uiH = 0;
        std::vector<uint32_t> kArgb;
        ASSERT_TRUE(PaintMapPictogram(pcName, uiW, uiH, kArgb)) << pcName;
        ASSERT_EQ(kArgb.size(), size_t{uiW} * uiH) << pcName;
        EXPECT_GE(uiW, 10u) << pcName;
        EXPECT_LE(uiW, 14u) << pcName;
        // Clear corners, a dark outline, and a fill that is neither.
        EXPECT_EQ(kArgb[0] >> 24, 0u) << pcName;
        EXPECT_EQ(kArgb.back() >> 24, 0u) << pcName;
        const auto Has = [&](auto kTest) { return std::any_of(kArgb.begin(), kArgb.end(), kTest); };
        EXPECT_TRUE(Has([](uint32_t p) { return p == 0xFF1E140Au; })) << pcName;
        EXPECT_TRUE(Has([](uint32_t p) { return (p >> 24) == 0xFF && (p & 0xFFFFFF) != 0x1E140A; })) << pcName;
        for (size_t j = 0; j < kPictures.size(); ++j)
            EXPECT_NE(kPictures[j], kArgb) << pcName << " looks like " << kFullMapPictogramNames[j];
        kPictures.push_back(kArgb);
    }
    uint32_t uiNoW = 0;
    uint32_t uiNoH = 0;
    std::vector<uint32_t> kNone;
    EXPECT_FALSE(PaintMapPictogram("NoSuchMarker", uiNoW, uiNoH, kNone));

    // The marks: grey "?", yellow "!", yellow "?" (the brightest fill pixel's colour, shading aside).
    const auto MarkColour = [](const char* pcName) {
        uint32_t uiW = 0, uiH = 0;
        std::vector<uint32_t> kArgb;
        PaintMapPictogram(pcName, uiW, uiH, kArgb);
        uint32_t uiBest = 0;
        for (uint32_t p : kArgb)
            if ((p >> 24) != 0 && (p & 0xFF00) > (uiBest & 0xFF00))
                uiBest = p & 0xFFFFFF;
        return uiBest;
    };
    const uint32_t uiUnderWay = MarkColour("NPCQuestING");
    const uint32_t uiToTake = MarkColour("NPCQuest");
    EXPECT_LT(std::max({uiUnderWay >> 16, (uiUnderWay >> 8) & 0xFF, uiUnderWay & 0xFF}) -
                  std::min({uiUnderWay >> 16, (uiUnderWay >> 8) & 0xFF, uiUnderWay & 0xFF}),
              12u)
        << std::hex << uiUnderWay;
    EXPECT_GT(uiToTake >> 16, 200u);
    EXPECT_GT((uiToTake >> 8) & 0xFF, 200u);
    EXPECT_LT(uiToTake & 0xFF, 60u);
    EXPECT_EQ(MarkColour("NPCQuestEND"), uiToTake);
}

TEST_F(FullMapWinTest, NpcMarkersTakeTheirKindsPictureAndOnlyFlagsAndWarpsAreReplaced)
{
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    // The kind table: 22 has no marker, kinds past the table use the normal NPC's picture.
    EXPECT_EQ(pkFull->ImageOfViewKind(22), nullptr);
    EXPECT_EQ(pkFull->ImageOfViewKind(99), pkFull->ImageOfViewKind(13));
    for (uint32_t uiKind : {0u, 5u, 15u, 16u, 17u, 21u, 23u})
        EXPECT_NE(pkFull->ImageOfViewKind(uiKind), nullptr) << uiKind;
    EXPECT_NE(pkFull->ImageOfViewKind(16), pkFull->ImageOfViewKind(17));

    m_kGame.m_kChars[1] = FullMapGame::Npc(100.0f, 100.0f, 16);  // red flag
    m_kGame.m_kChars[2] = FullMapGame::Npc(100.0f, 100.0f, 11);  // store
    m_kGame.m_kChars[3] = FullMapGame::Npc(100.0f, 100.0f, 22);  // no marker
    m_kGame.m_kChars[4] = FullMapGame::Npc(100.0f, 100.0f, 11);
    m_kGame.m_kChars[4].bIsNpc = false;
    m_kGame.m_kChars[5] = FullMapGame::Npc(100.0f, 100.0f, 11);
    m_kGame.m_kChars[5].bHasViewRow = false;
    m_pkMini->AddNpcIcons(SpawnList({1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(pkFull->GetNpcMarkers().size(), 2u);
    NpcMapIcon* pkFlag = pkFull->GetNpcMarkers()[0];
    NpcMapIcon* pkStore = pkFull->GetNpcMarkers()[1];
    EXPECT_EQ(PictureOf(pkFlag), pkFull->ImageOfViewKind(16));
    EXPECT_EQ(PictureOf(pkStore), pkFull->ImageOfViewKind(11));

    m_kGame.m_kChars[1].uiViewKind = 17;  // now blue
    m_kGame.m_kChars[2].uiViewKind = 9;
    m_pkMini->AddNpcIcons(SpawnList({1, 2}));
    ASSERT_EQ(pkFull->GetNpcMarkers().size(), 2u);
    EXPECT_EQ(pkFull->GetNpcMarkers()[0], pkStore);
    EXPECT_EQ(PictureOf(pkFull->GetNpcMarkers()[1]), pkFull->ImageOfViewKind(17));
    EXPECT_FALSE(Ui().IsAlive(pkFlag));
    EXPECT_EQ(PictureOf(pkStore), pkFull->ImageOfViewKind(11));

    // The self markers stay the marker layer's last children (drawn above the others).
    PgWin* pkLayer = pkFull->GetMarkerLayer();
    const uint32_t n = pkLayer->GetArrayCount();
    EXPECT_EQ(pkLayer->GetAt(n - 1), pkFull->GetSelfMarker(1));
    EXPECT_EQ(pkLayer->GetAt(n - 2), pkFull->GetSelfMarker(0));

    m_pkMini->ClearNpcIcons();
    EXPECT_TRUE(pkFull->GetNpcMarkers().empty());
    EXPECT_FALSE(Ui().IsAlive(pkStore));
}

TEST_F(FullMapWinTest, AKingdomQuestBossSpawnedTwiceGetsOneMarker)
{
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    MapCharacter kBoss = FullMapGame::Npc(100.0f, 100.0f, 13);
    kBoss.bIsNpc = false;
    kBoss.bIsMob = true;
    kBoss.usMobId = 700;
    m_kGame.m_kChars[9] = kBoss;
    m_kGame.m_kChars[10] = kBoss;
    m_kGame.m_kViewNames[9] = m_kGame.m_kViewNames[10] = "KQ_G_Boss";
    m_kGame.m_kChars[11] = kBoss;
    m_kGame.m_kViewNames[11] = "KQ_G_Bos";
    const auto Record = [](uint16_t usHandle, uint16_t usMob) {
        return std::vector<uint8_t>{static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8), 0,
                                    static_cast<uint8_t>(usMob), static_cast<uint8_t>(usMob >> 8)};
    };
    m_pkMini->AddKingdomQuestBoss(Record(9, 700));
    m_pkMini->AddKingdomQuestBoss(Record(10, 700));
    m_pkMini->AddKingdomQuestBoss(Record(11, 701));
    m_pkMini->AddKingdomQuestBoss(std::vector<uint8_t>{9, 0});  // short: dropped
    ASSERT_EQ(pkFull->GetNpcMarkers().size(), 1u);
    EXPECT_EQ(PictureOf(pkFull->GetNpcMarkers()[0]), pkFull->ImageOfViewKind(4));
    m_pkMini->HideKingdomQuestMarkers(true);
    EXPECT_FALSE(pkFull->GetNpcMarkers()[0]->IsVisible());
}

TEST_F(FullMapWinTest, WhileAnotherMapIsShownOnlyTournamentMarkersArePlaced)
{
    m_kGame.m_kRows.push_back(FullMapGame::Row(2, "Eld", 2, "Elderine"));
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    m_kGame.m_kChars[1] = FullMapGame::Npc(1000.0f, 1000.0f, 11);
    m_pkMini->AddNpcIcons(SpawnList({1}));
    static MapPartyMember s_kMember;
    s_kMember.bPresent = true;
    s_kMember.fX = 2000.0f;
    s_kMember.fY = 2000.0f;
    m_pkMini->AddPartyIcon(&s_kMember);
    m_pkMini->AddMarker(5000, 5000);
    ASSERT_EQ(pkFull->GetWorldMarkers().size(), 1u);
    pkFull->Update(100.0f);
    EXPECT_TRUE(pkFull->GetNpcMarkers()[0]->IsVisible());
    EXPECT_TRUE(pkFull->GetPartyMarkers()[0]->IsVisible());
    EXPECT_EQ(pkFull->GetWorldMarkers()[0]->GetX(), 200);

    pkFull->FillMapList();
    pkFull->SelectMapRow(1);  // Elderine
    EXPECT_STREQ(pkFull->GetShownMapName(), "Eld");
    EXPECT_FALSE(pkFull->IsShowingCurrentMap());
    pkFull->Update(100.1f);
    EXPECT_FALSE(pkFull->GetNpcMarkers()[0]->IsVisible());
    EXPECT_FALSE(pkFull->GetPartyMarkers()[0]->IsVisible());
    EXPECT_FALSE(pkFull->GetSelfMarker(0)->IsVisible());
    EXPECT_FALSE(pkFull->GetSelfMarker(1)->IsVisible());
    EXPECT_TRUE(pkFull->GetWorldMarkers()[0]->IsVisible());

    m_pkMini->RemovePartyIcon(&s_kMember);
    EXPECT_TRUE(pkFull->GetPartyMarkers().empty());
}

TEST_F(FullMapWinTest, TheMapListFollowsListOrderAndMarksTheShownMapYellow)
{
    m_kGame.m_kRows = {FullMapGame::Row(1, "Rou", 2, "Roumen"), FullMapGame::Row(2, "Eld", 1, "Elderine"),
                       FullMapGame::Row(3, "Hid", 0, "Hidden"), FullMapGame::Row(4, "Urg", 1, "Urg"),
                       FullMapGame::Row(5, "Far", 9, "Far"), FullMapGame::Row(6, "Nom", 3, "NoMapRow")};
    m_kGame.m_kRows[5].bHasMapInfo = false;
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->FillMapList();
    pkFull->HighlightShownMap();
    const std::vector<FullMapListLine>& kList = pkFull->GetMapList();
    ASSERT_EQ(kList.size(), 3u);
    EXPECT_EQ(kList[0].kText, "Elderine");
    EXPECT_EQ(kList[1].kText, "Urg");
    EXPECT_EQ(kList[2].kText, "Roumen");
    EXPECT_EQ(kList[2].aucColor[2], 0);  // the shown map
    EXPECT_EQ(kList[0].aucColor[2], 255);

    pkFull->OnEvent5(FullMapWin::CMD_MAP_LIST, 0);
    EXPECT_TRUE(pkFull->IsMapListOpen());
    pkFull->OnEvent5(FullMapWin::CMD_MAP_ROW, 1);  // Urg: the list closes
    EXPECT_FALSE(pkFull->IsMapListOpen());
    EXPECT_STREQ(pkFull->GetShownMapName(), "Urg");
    EXPECT_EQ(pkFull->GetMapList()[1].aucColor[2], 0);
    EXPECT_EQ(pkFull->GetMapList()[2].aucColor[2], 255);
    pkFull->OnEvent5(FullMapWin::CMD_MAP_ROW, 7);  // past the list: ignored
    EXPECT_STREQ(pkFull->GetShownMapName(), "Urg");
}

// The grid button shows and hides all 22 grid images; the legend button opens both legend panels
// and the 17 legend texts (entries 18 to 20 have none) and swaps itself for the close button, and
// back; the world-map button opens the world map only on a map whose view row allows it.
TEST_F(FullMapWinTest, GridLegendAndWorldMapButtonsToggleTheirParts)
{
    ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
    m_kGame.m_bWithWorldMap = true;
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    for (uint32_t i = 0; i < FullMapWin::kLegendCount; ++i)
        EXPECT_EQ(pkFull->GetLegendText(i) != nullptr, i < 17) << "legend entry " << i + 1;
    ASSERT_NE(pkFull->GetLegendText(0), nullptr);
    EXPECT_STREQ(pkFull->GetLegendText(0)->GetText(), "You");

    for (bool bShown : {true, false})
    {
        pkFull->OnEvent5(FullMapWin::CMD_GRID, 0);
        for (uint32_t i = 0; i < FullMapWin::kGridCount; ++i)
        {
            ASSERT_NE(pkFull->GetGridImage(i), nullptr) << "grid " << i + 1;
            EXPECT_EQ(pkFull->GetGridImage(i)->IsVisible(), bShown) << "grid " << i + 1;
        }
    }

    for (bool bOpen : {true, false})
    {
        pkFull->OnEvent5(FullMapWin::CMD_LEGEND, 0);
        for (uint32_t i = 0; i < 2; ++i)
        {
            ASSERT_NE(pkFull->GetLegendPanel(i), nullptr);
            EXPECT_EQ(pkFull->GetLegendPanel(i)->IsVisible(), bOpen) << "panel " << i;
        }
        for (uint32_t i = 0; i < 17; ++i)
            EXPECT_EQ(pkFull->GetLegendText(i)->IsVisible(), bOpen) << "legend text " << i + 1;
        PgWinBut* pkOpen = pkFull->GetLegendButton(0);
        PgWinBut* pkClose = pkFull->GetLegendButton(1);
        ASSERT_NE(pkOpen, nullptr);
        ASSERT_NE(pkClose, nullptr);
        EXPECT_EQ(pkOpen->IsVisible(), !bOpen);
        EXPECT_EQ(pkOpen->IsEnabled(), !bOpen);
        EXPECT_EQ(pkClose->IsVisible(), bOpen);
        EXPECT_EQ(pkClose->IsEnabled(), bOpen);
    }

    PgWin* pkWorld = pkFull->GetWorldMapWin();
    ASSERT_NE(pkWorld, nullptr);
    pkFull->OnEvent5(FullMapWin::CMD_WORLD_MAP, 0);  // "Rou" does not allow the world map
    EXPECT_FALSE(Ui().IsOpen(pkWorld));
    m_kGame.m_kCurrent = "Eld";  // a map without a view row
    pkFull->OnEvent5(FullMapWin::CMD_WORLD_MAP, 0);
    EXPECT_FALSE(Ui().IsOpen(pkWorld));
    m_kGame.m_kCurrent = "Rou";
    m_kGame.m_kRows[0].bWorldMap = true;
    pkFull->OnEvent5(FullMapWin::CMD_WORLD_MAP, 0);
    EXPECT_TRUE(Ui().IsOpen(pkWorld));
    windowtest::ReleaseSampleTexts();
}

TEST_F(FullMapWinTest, TheMapListIsAnOnScreenListThatScrollsWithItsSlideBar)
{
    // Twelve listed maps, more than the nine rows the list shows; the shown map is the last.
    m_kGame.m_kRows.clear();
    for (uint16_t i = 1; i <= 12; ++i)
        m_kGame.m_kRows.push_back(FullMapGame::Row(i, i == 1 ? "Rou" : ("M" + std::to_string(i)).c_str(),
                                                   static_cast<uint8_t>(13 - i), ("Map " + std::to_string(i)).c_str()));
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    SlideListWin* pkList = pkFull->GetMapListBox();
    SlideBarWin* pkBar = pkFull->GetMapListBar();
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkBar, nullptr);
    EXPECT_FALSE(pkList->IsVisible());
    EXPECT_FALSE(pkBar->IsVisible());
    ASSERT_EQ(pkList->GetRowCount(), 12u);
    EXPECT_STREQ(pkList->GetCellText(0, 0), "Map 12") << "list order";
    EXPECT_STREQ(pkList->GetCellText(11, 0), "Map 1");

    pkFull->OnEvent5(FullMapWin::CMD_MAP_LIST, 0);
    EXPECT_TRUE(pkList->IsVisible());
    EXPECT_TRUE(pkBar->IsVisible());
    EXPECT_EQ(pkList->GetRow(11)->m_kCells[0].m_uiBlue, 0u) << "the shown map's row is yellow";
    EXPECT_EQ(pkList->GetRow(10)->m_kCells[0].m_uiBlue, 255u);
    EXPECT_EQ(pkBar->m_uiCount, 12u);
    // The shown line about the middle: 11 - 9 / 2 = 7, within the bar's range.
    EXPECT_EQ(pkBar->m_iPosition, 7);
    EXPECT_EQ(pkList->m_uiTopRow, 7u);

    // Moving the bar (command 8) scrolls the list.
    pkBar->SetPos(2);
    pkFull->OnEvent5(FullMapWin::CMD_MAP_SCROLL, 0);
    EXPECT_EQ(pkList->m_uiTopRow, 2u);
    // A row click shows that map and closes the list with its bar.
    pkFull->OnEvent5(FullMapWin::CMD_MAP_ROW, 1);
    EXPECT_STREQ(pkFull->GetShownMapName(), "M11");
    EXPECT_FALSE(pkList->IsVisible());
    EXPECT_FALSE(pkBar->IsVisible());
}

TEST(FullMapTruncateText, CutsAtTheByteCountKeepingDoubleByteCharactersWhole)
{
    const struct
    {
        std::string kIn;
        size_t n;
        std::string kOut;
        bool bCut;
    } kCases[] = {
        {std::string(23, 'a'), 24, std::string(23, 'a'), false},
        {std::string(24, 'a'), 24, std::string(24, 'a') + "...", true},
        {std::string(30, 'a'), 24, std::string(24, 'a') + "...", true},
        {std::string(23, 'a') + "\xB0\xA1" + "bb", 24, std::string(23, 'a') + "\xB0\xA1" + "...", true},
        {"", 24, "", false},
    };
    for (const auto& kCase : kCases)
    {
        std::string kOut;
        EXPECT_EQ(TruncateText(kOut, kCase.kIn.c_str(), kCase.n), kCase.bCut) << kCase.kIn;
        EXPECT_EQ(kOut, kCase.kOut);
    }
}

TEST_F(FullMapWinTest, QuestBallsShareTheirQuestsNumberAndAreasHaveAFortyPixelMinimum)
{
    // Quest 7: targets 70 and 71 on this map (two balls, one number), target 71 twice (one ball,
    // two areas); quest 8 in state 8, closed, not always listed: neither listed nor marked; quest 9
    // on another map.
    QuestTargetPlace kA = FullMapGame::Place(7, 70, "Rou", 5000, 5000);
    kA.uiSide = 100;  // 100 x 0.02 x 2 = 4 pixels: drawn 40 x 40
    QuestTargetPlace kB = FullMapGame::Place(7, 71, "Rou", 10000, 5000);
    kB.uiWidth = 2000;  // 80 pixels wide, height below the minimum
    kB.uiHeight = 100;
    QuestTargetPlace kC = FullMapGame::Place(7, 71, "Rou", 10000, 6000);
    QuestTargetPlace kD = FullMapGame::Place(8, 80, "Rou", 3000, 3000);
    m_kGame.m_kStates[8] = 8;
    QuestTargetPlace kE = FullMapGame::Place(9, 90, "Eld", 3000, 3000);
    QuestTargetPlace kF = FullMapGame::Place(10, 100, "Rou", 2000, 2000);
    m_kGame.m_kPlaces = {kA, kB, kC, kD, kE, kF};
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->RebuildQuestMarks();

    const auto& kBalls = pkFull->GetQuestBalls();
    const auto& kNumbers = pkFull->GetQuestBallNumbers();
    ASSERT_EQ(kBalls.size(), 3u);
    ASSERT_EQ(kNumbers.size(), 3u);
    ASSERT_EQ(pkFull->GetQuestAreas().size(), 4u);
    EXPECT_EQ(kNumbers[0]->GetView()->GetImage(), pkFull->GetNumberImage(0));
    EXPECT_EQ(kNumbers[1]->GetView()->GetImage(), pkFull->GetNumberImage(0));
    EXPECT_EQ(kNumbers[2]->GetView()->GetImage(), pkFull->GetNumberImage(1));
    EXPECT_EQ(pkFull->GetQuestAreas()[0]->GetWidth(), 40);
    EXPECT_EQ(pkFull->GetQuestAreas()[0]->GetHeight(), 40);
    EXPECT_EQ(pkFull->GetQuestAreas()[1]->GetWidth(), 80);
    EXPECT_EQ(pkFull->GetQuestAreas()[1]->GetHeight(), 40);
    // Each area's picture has its top-left corner at (px - w / 2, py - h / 2): centred on the place.
    for (QuestAreaIcon* pkArea : pkFull->GetQuestAreas())
    {
        ASSERT_NE(pkArea->GetImage(), nullptr);
        EXPECT_EQ(pkArea->GetImage()->GetX(), -(pkArea->GetWidth() / 2));
        EXPECT_EQ(pkArea->GetImage()->GetY(), -(pkArea->GetHeight() / 2));
    }
    EXPECT_EQ(pkFull->GetQuestAreas()[1]->GetImage()->GetX(), -40);
    EXPECT_TRUE(pkFull->IsQuestListOpen());

    // Placement: ball centres at (px, py), numbers 5 left and 7 above.
    EXPECT_EQ(kBalls[0]->GetX(), 200);
    EXPECT_EQ(kBalls[0]->GetY(), 824);  // (512 - 100) x 2
    EXPECT_EQ(kNumbers[0]->GetX(), 195);
    EXPECT_EQ(kNumbers[0]->GetY(), 817);

    // The list: one block per quest, the title's value 0xFFFF + n.
    const auto& kList = pkFull->GetQuestList();
    ASSERT_EQ(kList.size(), 6u);
    EXPECT_EQ(kList[0].kText, "Quest 7");
    EXPECT_EQ(kList[0].uiValue, 0xFFFFu);
    EXPECT_EQ(kList[1].uiValue, 70u);
    EXPECT_EQ(kList[3].kText, "Quest 10");
    EXPECT_EQ(kList[3].uiValue, 0x10000u);
    EXPECT_EQ(kList[4].uiValue, 100u);
    // The same lines in the on-screen list, shown with the quest panel.
    SlideListWin* pkQuestList = pkFull->GetQuestListBox();
    ASSERT_NE(pkQuestList, nullptr);
    ASSERT_EQ(pkQuestList->GetRowCount(), kList.size());
    // The texts in the second column (the first holds the titles' balls), left-aligned.
    EXPECT_STREQ(pkQuestList->GetCellText(3, 1), "Quest 10");
    EXPECT_STREQ(pkQuestList->GetCellText(3, 0), "") << "the ball's column";
    EXPECT_EQ(pkQuestList->GetRow(0)->m_kCells[1].m_uiBlue, 0u) << "titles are yellow";
    EXPECT_EQ(pkQuestList->GetRow(3)->m_kCells[1].m_uiAlign, 4u);
    EXPECT_TRUE(pkQuestList->IsVisible());
    ASSERT_NE(pkFull->GetQuestListBar(), nullptr);
    EXPECT_EQ(pkFull->GetQuestListBar()->m_uiCount, kList.size());
    pkFull->OnEvent5(FullMapWin::CMD_QUEST_LIST, 0);
    EXPECT_FALSE(pkQuestList->IsVisible());
    EXPECT_FALSE(pkFull->GetQuestListBar()->IsVisible());
    pkFull->OnEvent5(FullMapWin::CMD_QUEST_LIST, 0);

    // Selecting: a target line shows that quest's marks of the target; the first title changes
    // nothing; another title hides everything.
    pkFull->SelectQuestRow(4);
    EXPECT_TRUE(kBalls[2]->IsVisible());
    EXPECT_FALSE(kBalls[0]->IsVisible());
    EXPECT_TRUE(pkFull->GetQuestAreas()[3]->IsVisible());
    pkFull->SelectQuestRow(0);
    EXPECT_TRUE(kBalls[2]->IsVisible());
    pkFull->SelectQuestRow(3);
    for (QuestBallIcon* pkBall : kBalls)
        EXPECT_FALSE(pkBall->IsVisible());
    for (QuestAreaIcon* pkArea : pkFull->GetQuestAreas())
        EXPECT_FALSE(pkArea->IsVisible());

    // Rebuilding unregisters the old marks.
    QuestBallIcon* pkOld = kBalls[0];
    pkFull->RebuildQuestMarks();
    EXPECT_FALSE(Ui().IsAlive(pkOld));
}

TEST_F(FullMapWinTest, ABallNearAnEarlierOneMovesJustRightOfIt)
{

    // pixels a map unit: 250 world units).
    m_kGame.m_kPlaces = {FullMapGame::Place(1, 10, "Rou", 5250, 5000), FullMapGame::Place(2, 20, "Rou", 5000, 5000),
                         FullMapGame::Place(3, 30, "Rou", 8000, 5000)};
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->RebuildQuestMarks();
    const auto& kBalls = pkFull->GetQuestBalls();
    ASSERT_EQ(kBalls.size(), 3u);
    EXPECT_EQ(kBalls[0]->GetX(), 210);
    EXPECT_EQ(kBalls[1]->GetX(), 210 + kBalls[1]->GetWidth());
    EXPECT_EQ(kBalls[1]->GetY(), kBalls[0]->GetY());
    EXPECT_EQ(kBalls[2]->GetX(), 320);
}

TEST_F(FullMapWinTest, ListBallsStandBesideTheVisibleTitlesAndFollowTheScroll)
{
    // Eight quests on this map, one target each: three lines per quest (title, target, blank).
    for (uint16_t q = 1; q <= 8; ++q)
        m_kGame.m_kPlaces.push_back(FullMapGame::Place(q, static_cast<uint16_t>(q * 10), "Rou", 1000u * q, 5000));
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->RebuildQuestMarks();
    SlideListWin* pkList = pkFull->GetQuestListBox();
    ASSERT_NE(pkList, nullptr);
    ASSERT_EQ(pkList->GetRowCount(), 24u);
    const uint32_t uiRows = pkList->GetVisibleRowCount();
    ASSERT_GE(uiRows, 4u);
    ASSERT_LT(uiRows + 4, 24u) << "the fixture needs a list longer than its rows";

    // Ball n stands 5 above the title's first cell, its number 6 right of it, for every title in
    // view; the others are hidden.
    const auto ExpectBalls = [&](uint32_t uiTop) {
        for (uint32_t n = 0; n < 8; ++n)
        {
            PgWinImage* pkBall = pkFull->GetListBall(n);
            PgWinImage* pkNumber = pkFull->GetListNumber(n);
            ASSERT_NE(pkBall, nullptr);
            ASSERT_NE(pkNumber, nullptr);
            EXPECT_EQ(pkNumber->GetView()->GetImage(), pkFull->GetNumberImage(n));
            const uint32_t uiLine = 3 * n;
            const bool bInView = uiLine >= uiTop && uiLine < uiTop + uiRows;
            EXPECT_EQ(pkBall->IsVisible(), bInView) << "top " << uiTop << " ball " << n;
            EXPECT_EQ(pkNumber->IsVisible(), bInView) << "top " << uiTop << " number " << n;
            if (!bInView)
                continue;
            const uint32_t uiSlot = uiLine - uiTop;
            EXPECT_EQ(pkBall->GetX(), pkList->GetCellX(uiSlot, 0));
            EXPECT_EQ(pkBall->GetY(), pkList->GetCellY(uiSlot, 0) - 5);
            EXPECT_EQ(pkNumber->GetX(), pkList->GetCellX(uiSlot, 0) + 6);
            EXPECT_EQ(pkNumber->GetY(), pkList->GetCellY(uiSlot, 0));
        }
    };
    ExpectBalls(0);
    EXPECT_GT(pkList->GetCellY(3, 0), pkList->GetCellY(0, 0)) << "the second title sits lower";

    // The slide bar moved by four lines (command 10): the second quest's target line on top.
    pkFull->GetQuestListBar()->SetPos(4);
    pkFull->OnEvent5(FullMapWin::CMD_QUEST_SCROLL, 0);
    ASSERT_EQ(pkList->m_uiTopRow, 4u);
    ExpectBalls(4);

    // Closing the list hides every ball; opening places them again.
    pkFull->OnEvent5(FullMapWin::CMD_QUEST_LIST, 0);
    for (uint32_t n = 0; n < FullMapWin::kNumberCount; ++n)
    {
        EXPECT_FALSE(pkFull->GetListBall(n)->IsVisible());
        EXPECT_FALSE(pkFull->GetListNumber(n)->IsVisible());
    }
    pkFull->OnEvent5(FullMapWin::CMD_QUEST_LIST, 0);
    ExpectBalls(4);
}

TEST_F(FullMapWinTest, WithoutBallsOnTheMapTheListShowsNone)
{
    // The only quest lies on another map: no ball, no list ball, the list closed.
    m_kGame.m_kPlaces = {FullMapGame::Place(3, 30, "Eld", 1000, 1000)};
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->RebuildQuestMarks();
    EXPECT_TRUE(pkFull->GetQuestBalls().empty());
    pkFull->PlaceListBalls();
    for (uint32_t n = 0; n < FullMapWin::kNumberCount; ++n)
        EXPECT_FALSE(pkFull->GetListBall(n)->IsVisible());
}

namespace
{
// The (first) ball and area of a quest's target on the map, and whether every mark of other
// targets is hidden.
struct TargetMarks
{
    QuestBallIcon* pkBall = nullptr;
    QuestAreaIcon* pkArea = nullptr;
    bool bOthersHidden = true;
};

TargetMarks MarksOf(const FullMapWin& kFull, int32_t iQuest, int32_t iTarget)
{
    TargetMarks kOut;
    for (QuestBallIcon* pkBall : kFull.GetQuestBalls())
    {
        if (pkBall->GetQuestId() == iQuest && pkBall->GetTargetId() == iTarget)
            kOut.pkBall = kOut.pkBall != nullptr ? kOut.pkBall : pkBall;
        else if (pkBall->IsVisible())
            kOut.bOthersHidden = false;
    }
    for (QuestAreaIcon* pkArea : kFull.GetQuestAreas())
    {
        if (pkArea->GetQuestId() == iQuest && pkArea->GetTargetId() == iTarget)
            kOut.pkArea = kOut.pkArea != nullptr ? kOut.pkArea : pkArea;
        else if (pkArea->IsVisible())
            kOut.bOthersHidden = false;
    }
    return kOut;
}
}  // namespace

// A player's click on a target line of the open quest list (press and release over its text)
// shows that target's ball and area and hides the others.
TEST_F(FullMapWinTest, ClickingATargetLineOfTheQuestListShowsItsMarks)
{
    m_kGame.m_kPlaces = {FullMapGame::Place(1, 10, "Rou", 3000, 5000), FullMapGame::Place(2, 20, "Rou", 9000, 5000)};
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->RebuildQuestMarks();
    ASSERT_TRUE(Ui().OpenWindow(pkFull));
    SlideListWin* pkList = pkFull->GetQuestListBox();
    ASSERT_NE(pkList, nullptr);
    ASSERT_TRUE(pkList->IsVisible());
    ASSERT_EQ(pkFull->GetQuestList().at(4).uiValue, 20u) << "the second quest's target line";
    UiLabel* pkCell = pkList->GetCell(4, 1);
    ASSERT_NE(pkCell, nullptr);
    const int32_t iX = pkFull->GetX() + pkList->GetCellX(4, 1) + pkCell->GetWidth() / 2;
    const int32_t iY = pkFull->GetY() + pkList->GetCellY(4, 1) + pkCell->GetHeight() / 2;
    Click(iX, iY);

    const TargetMarks kMarks = MarksOf(*pkFull, 2, 20);
    ASSERT_NE(kMarks.pkBall, nullptr);
    ASSERT_NE(kMarks.pkArea, nullptr);
    EXPECT_TRUE(kMarks.pkBall->IsVisible());
    EXPECT_TRUE(kMarks.pkArea->IsVisible());
    EXPECT_TRUE(kMarks.bOthersHidden);

    // The first quest's title line changes nothing; another title line hides every mark.
    ASSERT_EQ(pkFull->GetQuestList().at(0).uiValue, 0xFFFFu);
    pkFull->SelectQuestRow(0);
    EXPECT_TRUE(kMarks.pkBall->IsVisible());
    EXPECT_TRUE(kMarks.pkArea->IsVisible());
    ASSERT_EQ(pkFull->GetQuestList().at(3).uiValue, 0xFFFFu + 1) << "the second quest's title line";
    pkFull->SelectQuestRow(3);
    EXPECT_FALSE(kMarks.pkBall->IsVisible());
    EXPECT_FALSE(kMarks.pkArea->IsVisible());
    EXPECT_TRUE(MarksOf(*pkFull, 2, 20).bOthersHidden);
}

// The journal's locate button for a quest whose pending target lies on the current map: the full
// map opens on this map with that target's ball and area shown at the place's (px, py) (2 pixels a
// map unit: (5000, 20000) is at (200, (512 - 400) x 2)), every other mark hidden; a target no
// longer pending is not chosen.
TEST_F(FullMapWinTest, ShowingAQuestTargetOnThisMapOpensTheMapWithItsMarkAtThePlace)
{
    m_kGame.m_kPlaces = {FullMapGame::Place(7, 71, "Rou", 9000, 9000), FullMapGame::Place(7, 70, "Rou", 5000, 20000),
                         FullMapGame::Place(8, 80, "Rou", 3000, 20000)};
    m_kGame.m_kDone = {{7, 71}};
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    ASSERT_FALSE(Ui().IsOpen(pkFull));
    pkFull->ShowQuestTarget(7);

    EXPECT_TRUE(Ui().IsOpen(pkFull));
    EXPECT_STREQ(pkFull->GetShownMapName(), "Rou");
    EXPECT_TRUE(pkFull->IsShowingCurrentMap());
    EXPECT_EQ(pkFull->GetMapPicture()->GetTexture(), windowtest::TextureOf(6)) << "the current map's picture";
    const TargetMarks kMarks = MarksOf(*pkFull, 7, 70);
    ASSERT_NE(kMarks.pkBall, nullptr);
    ASSERT_NE(kMarks.pkArea, nullptr);
    EXPECT_TRUE(kMarks.pkBall->IsVisible());
    EXPECT_TRUE(kMarks.pkArea->IsVisible());
    EXPECT_TRUE(kMarks.bOthersHidden);
    EXPECT_EQ(kMarks.pkBall->GetX(), 200);
    EXPECT_EQ(kMarks.pkBall->GetY(), 224);
    EXPECT_EQ(kMarks.pkArea->GetX(), 200);
    EXPECT_EQ(kMarks.pkArea->GetY(), 224);
    EXPECT_TRUE(pkFull->IsQuestListOpen());
}

// A quest whose only pending target lies on another map: the full map shows that map's picture
// (loaded for its name) with the target's mark, and the player's own markers hide.
TEST_F(FullMapWinTest, ShowingAQuestTargetOnAnotherMapShowsThatMapsPictureWithTheMark)
{
    m_kGame.m_kRows.push_back(FullMapGame::Row(2, "Ash", 2, "Ashen"));
    m_kGame.m_kPlaces = {FullMapGame::Place(9, 91, "Rou", 5000, 20000), FullMapGame::Place(9, 90, "Ash", 7500, 15000)};
    m_kGame.m_kDone = {{9, 91}};
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->ShowMap(false);
    m_kGame.m_kLoaded.clear();
    pkFull->ShowQuestTarget(9);

    EXPECT_TRUE(Ui().IsOpen(pkFull));
    EXPECT_EQ(m_kGame.m_kLoaded, std::vector<std::string>{"Ash"});
    EXPECT_STREQ(pkFull->GetShownMapName(), "Ash");
    EXPECT_FALSE(pkFull->IsShowingCurrentMap());
    EXPECT_EQ(pkFull->GetShownMapId(), 2);
    EXPECT_EQ(pkFull->GetMapPicture()->GetTexture(), windowtest::TextureOf(5)) << "the other map's picture";
    const TargetMarks kMarks = MarksOf(*pkFull, 9, 90);
    ASSERT_NE(kMarks.pkBall, nullptr);
    EXPECT_TRUE(kMarks.pkBall->IsVisible());
    EXPECT_TRUE(kMarks.bOthersHidden);
    EXPECT_EQ(kMarks.pkBall->GetX(), 300);
    EXPECT_EQ(kMarks.pkBall->GetY(), 424);
    pkFull->Update(1.0f);
    EXPECT_FALSE(pkFull->GetSelfMarker(0)->IsVisible());
    EXPECT_FALSE(pkFull->GetSelfMarker(1)->IsVisible());
}

// Repeated presses for one quest step through its pending targets (a target and its map) in list
// order and come back to the first; the first press prefers the shown map, and marks the target
// that lies there even when an earlier pending target lies elsewhere. Another quest starts over.
TEST_F(FullMapWinTest, RepeatedShowsOfOneQuestCycleThroughItsPendingTargets)
{
    m_kGame.m_kRows.push_back(FullMapGame::Row(2, "Ash", 2, "Ashen"));
    m_kGame.m_kPlaces = {FullMapGame::Place(7, 92, "Ash", 5000, 20000), FullMapGame::Place(7, 70, "Rou", 5000, 20000),
                         FullMapGame::Place(7, 70, "Rou", 6000, 20000), FullMapGame::Place(7, 94, "Rou", 7000, 20000),
                         FullMapGame::Place(7, 93, "Ash", 8000, 20000), FullMapGame::Place(8, 80, "Ash", 9000, 20000)};
    m_kGame.m_kDone = {{7, 94}};
    FullMapWin* pkFull = Make();
    ASSERT_NE(pkFull, nullptr);
    pkFull->ShowMap(false);
    const std::pair<const char*, int32_t> akSteps[] = {{"Rou", 70}, {"Ash", 93}, {"Ash", 92}, {"Rou", 70}, {"Ash", 93}};
    for (const auto& [pcMap, iTarget] : akSteps)
    {
        pkFull->ShowQuestTarget(7);
        EXPECT_STREQ(pkFull->GetShownMapName(), pcMap) << "target " << iTarget;
        const TargetMarks kMarks = MarksOf(*pkFull, 7, iTarget);
        ASSERT_NE(kMarks.pkBall, nullptr) << "target " << iTarget;
        EXPECT_TRUE(kMarks.pkBall->IsVisible()) << "target " << iTarget;
        EXPECT_TRUE(kMarks.bOthersHidden) << "target " << iTarget;
    }
    // Both places of target 70 on this map show together.
    pkFull->ShowQuestTarget(7);
    pkFull->ShowQuestTarget(7);
    EXPECT_STREQ(pkFull->GetShownMapName(), "Rou");
    int iShownAreas = 0;
    for (QuestAreaIcon* pkArea : pkFull->GetQuestAreas())
        iShownAreas += pkArea->IsVisible() ? 1 : 0;
    EXPECT_EQ(iShownAreas, 2);
    // Another quest: its first pending target, on the shown map when it has one there, else the last
    // one elsewhere.
    pkFull->ShowQuestTarget(8);
    EXPECT_STREQ(pkFull->GetShownMapName(), "Ash");
    EXPECT_TRUE(MarksOf(*pkFull, 8, 80).pkBall->IsVisible());
}

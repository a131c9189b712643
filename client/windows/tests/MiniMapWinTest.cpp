// The map icons and the mini map built from the sample scene: icon placement and hit rectangles,
// the quest marks' once-a-second update, detaching and unregistering; the mini map's projection
// and view circle, north up, the texture window, refused map sizes, the zoom buttons, the NPC,
// party and tournament icons, the commands and the guild-quit request 29/219.
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextLookup.h"
#include "client/data/format/DataTableBytes.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/map/MapIcon.h"
#include "client/world/mask/TextureWin.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/map/FullMapLink.h"
#include "client/windows/sample/map/SampleScanEffect.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "client/world/zone/SampleMaps.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace
{
class RecordingMapOwner : public MiniMapOwner
{
public:
    bool FindCharacter(uint16_t usHandle, MapCharacter& rkOut) override
    {
        auto it = m_kChars.find(usHandle);
        if (it == m_kChars.end())
            return false;
        rkOut = it->second;
        return true;
    }
    bool FindCharacterByName16(const char* pcName16, MapCharacter& rkOut) override
    {
        auto it = m_kByName.find(std::string(pcName16, strnlen(pcName16, 16)));
        if (it == m_kByName.end())
            return false;
        rkOut = it->second;
        return true;
    }
    bool GetMainCharacter(MapCharacter& rkOut) override
    {
        rkOut = m_kMain;
        return m_bHasMain;
    }
    bool ReadPartyMember(const void* pkRecord, MapPartyMember& rkOut) override
    {
        rkOut = *static_cast<const MapPartyMember*>(pkRecord);
        return true;
    }
    uint32_t GetMainCharGuildId() override { return m_uiGuild; }
    bool GetGuildTournamentSides(uint32_t& ruiFirst, uint32_t& ruiSecond) override
    {
        ruiFirst = 100;
        ruiSecond = 200;
        return m_bTournament;
    }
    bool GetGuildTournamentEntryValue(uint8_t& rucValue) override
    {
        rucValue = 0x5A;
        return m_bTournament;
    }
    std::string GetCurrentMapTitle() override { return m_kTitle; }
    bool GetCurrentMapView(bool& rbFull, bool& rbWorld) override
    {
        rbFull = m_bFullMapAllowed;
        rbWorld = true;
        return true;
    }
    void OpenKingdomQuestWin() override { m_kCalls.push_back("kingdom quest"); }
    void TogglePartyMatchingWin() override { m_kCalls.push_back("party matching"); }
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }

    static MapCharacter Npc(float fX, float fY, uint32_t uiKind, bool bKind5 = false)
    {
        MapCharacter kChar;
        kChar.bShown = true;
        kChar.fX = fX;
        kChar.fY = fY;
        kChar.bIsNpc = true;
        kChar.bHasViewRow = true;
        kChar.uiViewKind = uiKind;
        kChar.bViewKind5 = bKind5;
        kChar.kTooltip = "Npc";
        return kChar;
    }

    std::map<uint16_t, MapCharacter> m_kChars;
    std::map<std::string, MapCharacter> m_kByName;
    MapCharacter m_kMain;
    bool m_bHasMain = true;
    uint32_t m_uiGuild = 0;
    bool m_bTournament = true;
    std::string m_kTitle = "Roumen";
    bool m_bFullMapAllowed = true;
    std::vector<std::string> m_kCalls;
    std::vector<WindowRequest> m_kSent;
};

// A full map that records what the mini map passes on, with plain windows for itself and its
// world map (made by the installed factory at the mini map's build).
class RecordingFullMap final : public FullMapLink
{
public:
    PgWin* GetWindow() override { return m_pkWindow; }
    void SetMapScale(float fScale) override { Note("scale " + std::to_string(fScale)); }
    void SetMapBounds(int32_t iMinX, int32_t iMinY, int32_t iMaxX, int32_t iMaxY) override
    {
        Note("bounds " + std::to_string(iMinX) + " " + std::to_string(iMinY) + " " + std::to_string(iMaxX) + " " +
             std::to_string(iMaxY));
    }
    void ShowMap(bool bOtherMap) override { Note(bOtherMap ? "show other" : "show current"); }
    void RebuildQuestMarks() override { Note("quest marks"); }
    void AddNpcMarkers(std::span<const uint8_t> kSpawnList) override
    {
        Note("npc markers " + std::to_string(kSpawnList.size()));
    }
    void ClearNpcMarkers() override { Note("clear npc"); }
    void AddPartyMarker(const void*) override { Note("party"); }
    void RemovePartyMarker(const void*) override { Note("remove party"); }
    void ClearPartyMarkers() override { Note("clear party"); }
    void AddWorldMarker(uint32_t uiX, uint32_t uiY) override
    {
        Note("marker " + std::to_string(uiX) + " " + std::to_string(uiY));
    }
    void ClearWorldMarkers() override { Note("clear markers"); }
    void AddKingdomQuestBoss(std::span<const uint8_t> kSpawnRecord) override
    {
        Note("boss " + std::to_string(kSpawnRecord.size()));
    }
    void HideKingdomQuestMarkers(bool bHide) override { Note(bHide ? "hide boss" : "show boss"); }
    void OpenWorldMap() override
    {
        Note("open world");
        UiWindowManager::Get().OpenWindow(m_pkWorld);
    }
    void CloseWorldMap() override
    {
        Note("close world");
        UiWindowManager::Get().CloseWindow(m_pkWorld);
    }
    PgWin* GetWorldMapWin() override { return m_pkWorld; }

    // What was passed on since the last call.
    std::vector<std::string> Take() { return std::exchange(m_kLog, {}); }
    void Note(std::string kLine) { m_kLog.push_back(std::move(kLine)); }

    PgWin* m_pkWindow = nullptr;
    PgWin* m_pkWorld = nullptr;
    std::vector<std::string> m_kLog;
};

RecordingFullMap* g_pkRecordingFullMap = nullptr;
FullMapLink* MakeRecordingFullMap(MiniMapWin*)
{
    g_pkRecordingFullMap->m_pkWindow = CreateWindowOf<PgWin>([](PgWin&) { return true; });
    g_pkRecordingFullMap->m_pkWorld = CreateWindowOf<PgWin>([](PgWin&) { return true; });
    return g_pkRecordingFullMap;
}

// World coordinates of a map point (map units x 50).
constexpr float kUnit = 50.0f;

NiRefPtr<WinStateImage> SquareImage(uint32_t uiSide)
{
    UiSceneWriter kScene;
    kScene.AddRect("Pic", 0, 0, static_cast<float>(uiSide), static_cast<float>(uiSide));
    int32_t iX = 0;
    int32_t iY = 0;
    return CreateWinStateImage(kScene.GetRoot(), "Pic", iX, iY, windowtest::TextureOf(4));
}

uint32_t g_uiBestState = 0;
bool g_bNpcExists = true;
bool FindNpc(uint16_t, uint16_t& rusMobId)
{
    rusMobId = 77;
    return g_bNpcExists;
}
bool BestState(uint16_t usMobId, uint32_t& ruiState)
{
    ruiState = g_uiBestState;
    return usMobId == 77 && g_uiBestState != 0;
}

class MiniMapWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
        m_kGame.m_kMain.fX = 256.0f * kUnit;
        m_kGame.m_kMain.fY = 256.0f * kUnit;
    }
    void TearDown() override
    {
        SetNpcQuestMarkHooks(NpcQuestMarkHooks{});
        SetFullMapFactory(nullptr);
        g_pkRecordingFullMap = nullptr;
        WindowTest::TearDown();
    }
    // The message-box scene the guild-quit question is built from.
    bool WriteMessageBoxScene()
    {
        UiSceneWriter kBox;
        kBox.AddRect("Panel01", 0, 0, 400, 120);
        static const char* const kStates[] = {"Nor0", "Click0", "Over0"};
        for (const char* pcStem : {"Btn1", "Btn2", "Btn3", "Btn4", "Btn5"})
            kBox.AddStates(pcStem, kStates, 3, 10, 90, 40, 110);
        return kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif");
    }
    // The mini map on bounds 0..511, scale 1, its player placed.
    MiniMapWin* Make()
    {
        MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &m_kGame);
        if (pkWin == nullptr)
            return nullptr;
        pkWin->SetMapScale(1.0f);
        pkWin->SetMapBounds(0, 0, 511, 511);
        pkWin->SetZoomAllowed(true);
        pkWin->SetMapTexture(nullptr);
        Ui().OpenWindow(pkWin);
        pkWin->Update(1.0f);
        return pkWin;
    }
    static std::vector<uint8_t> SpawnList(std::initializer_list<uint16_t> kHandles, int iCountByte = -1)
    {
        std::vector<uint8_t> kList = {static_cast<uint8_t>(iCountByte < 0 ? kHandles.size() : iCountByte)};
        for (uint16_t usHandle : kHandles)
        {
            std::vector<uint8_t> kEntry(MiniMapWin::kSpawnEntryBytes, 0xEE);
            kEntry[0] = static_cast<uint8_t>(usHandle);
            kEntry[1] = static_cast<uint8_t>(usHandle >> 8);
            kList.insert(kList.end(), kEntry.begin(), kEntry.end());
        }
        return kList;
    }

    RecordingMapOwner m_kGame;
    // The full map of the mini maps made while its factory is installed (it outlives them).
    RecordingFullMap m_kFull;
};
}  // namespace

TEST_F(MiniMapWinTest, IconPictureIsCentredAndItsHitRectangleFollows)
{
    NiRefPtr<WinStateImage> spPicture = SquareImage(16);
    MapIcon* pkIcon = CreateMapIcon(100, 100, spPicture.get(), nullptr);
    ASSERT_NE(pkIcon, nullptr);
    ASSERT_NE(pkIcon->GetImage(), nullptr);
    EXPECT_EQ(pkIcon->GetImage()->GetX(), -9);
    EXPECT_EQ(pkIcon->GetImage()->GetY(), -9);
    const struct
    {
        int32_t iX, iY;
        bool bInside;
    } kCases[] = {{92, 92, true}, {91, 92, false}, {92, 91, false}, {107, 107, true}, {108, 100, false},
                  {100, 108, false}, {100, 100, true}};
    for (const auto& kCase : kCases)
        EXPECT_EQ(pkIcon->IsPointInside(kCase.iX, kCase.iY), kCase.bInside) << kCase.iX << "," << kCase.iY;

    const size_t uiLive = Ui().GetLiveCount();
    EXPECT_EQ(CreateMapIcon(0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreatePositionMapIcon(0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(Ui().GetLiveCount(), uiLive);
}

TEST_F(MiniMapWinTest, NpcMarksSitTwoThirdsOfTheIconAboveItAndChangeOnceASecond)
{
    NiRefPtr<WinStateImage> spPicture = SquareImage(30);
    NiRefPtr<WinStateImage> aspMarks[3] = {SquareImage(10), SquareImage(10), SquareImage(10)};
    WinStateImage* apkMarks[3] = {aspMarks[0].get(), aspMarks[1].get(), aspMarks[2].get()};
    NpcMapIcon* pkIcon = CreateNpcMapIcon(0, 0, spPicture.get(), apkMarks, nullptr);
    ASSERT_NE(pkIcon, nullptr);
    pkIcon->SetHandle(9);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(pkIcon->GetQuestMark(i), nullptr);
        // Centred 20 pixels above the centre: a 10-pixel mark at (-6, -26).
        EXPECT_EQ(pkIcon->GetQuestMark(i)->GetX(), -6);
        EXPECT_EQ(pkIcon->GetQuestMark(i)->GetY(), -26);
        EXPECT_FALSE(pkIcon->GetQuestMark(i)->IsVisible());
        EXPECT_FALSE(pkIcon->GetQuestMark(i)->IsEnabled());
    }
    NpcQuestMarkHooks kHooks;
    kHooks.m_pfnFindNpc = &FindNpc;
    kHooks.m_pfnBestQuestState = &BestState;
    SetNpcQuestMarkHooks(kHooks);
    g_bNpcExists = true;

    const auto Marks = [&] {
        std::string kShown;
        for (uint32_t i = 0; i < 3; ++i)
            kShown += pkIcon->GetQuestMark(i)->IsVisible() ? '1' : '0';
        return kShown;
    };
    const struct
    {
        uint32_t uiState;
        const char* pcMarks;
    } kStates[] = {{4, "010"}, {5, "010"}, {6, "100"}, {8, "001"}, {7, "000"}, {0, "000"}};
    float fNow = 10.0f;
    for (const auto& kCase : kStates)
    {
        g_uiBestState = kCase.uiState;
        pkIcon->Update(fNow += 1.5f);
        EXPECT_EQ(Marks(), kCase.pcMarks) << kCase.uiState;
    }
    // Half a second later nothing changes, nor exactly one second after the last update.
    g_uiBestState = 6;
    pkIcon->Update(fNow += 1.5f);
    EXPECT_EQ(Marks(), "100");
    g_uiBestState = 8;
    pkIcon->Update(fNow + 0.5f);
    EXPECT_EQ(Marks(), "100");
    pkIcon->Update(fNow + 1.0f);
    EXPECT_EQ(Marks(), "100");
    pkIcon->Update(fNow + 1.01f);
    EXPECT_EQ(Marks(), "001");
    // The NPC gone: all marks hidden.
    g_bNpcExists = false;
    pkIcon->Update(fNow + 2.5f);
    EXPECT_EQ(Marks(), "000");
}

TEST_F(MiniMapWinTest, DetachingAnswersWindowsOnlyAndRemovedIconsAreUnregistered)
{
    NiRefPtr<NiNode> spLayer(new NiNode());
    NiRefPtr<NiNode> spPlain(new NiNode());
    spLayer->AttachChild(spPlain.get());
    EXPECT_EQ(DetachChildWindow(spLayer.get(), spPlain.get()), nullptr);
    EXPECT_EQ(spLayer->GetChildCount(), 0u);

    NiRefPtr<WinStateImage> spPicture = SquareImage(8);
    MapIcon* pkLayer = CreateMapIcon(0, 0, spPicture.get(), nullptr);
    ASSERT_NE(pkLayer, nullptr);
    const size_t uiLive = Ui().GetLiveCount();
    MapIcon* pkIcon = CreateMapIcon(0, 0, spPicture.get(), pkLayer);
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_GT(Ui().GetLiveCount(), uiLive);
    RemoveMapIcon(pkLayer, pkIcon);
    EXPECT_EQ(Ui().GetLiveCount(), uiLive);
    // Only the layer's own picture is left among its child windows.
    uint32_t uiChild = 0;
    EXPECT_EQ(pkLayer->NextChildWin(uiChild), pkLayer->GetImage());
    EXPECT_EQ(pkLayer->NextChildWin(uiChild), nullptr);
}

TEST_F(MiniMapWinTest, BuildPlacesTheViewTheZoomButtonsAndTheTopRightCorner)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_FLOAT_EQ(pkWin->GetViewWidth(), 100.0f);
    EXPECT_FLOAT_EQ(pkWin->GetViewHeight(), 100.0f);
    EXPECT_EQ(pkWin->GetX() + pkWin->GetWidth(), static_cast<int32_t>(Ui().GetScreenWidth()));
    EXPECT_EQ(pkWin->GetY(), 0);
    ASSERT_NE(pkWin->GetPlayerIcon(), nullptr);
    EXPECT_EQ(pkWin->GetPlayerIcon()->GetX(), 67);
    EXPECT_EQ(pkWin->GetPlayerIcon()->GetY(), 84);
    EXPECT_TRUE(pkWin->IsZoomedIn());
    EXPECT_FALSE(pkWin->GetZoomInButton()->IsVisible());
    EXPECT_TRUE(pkWin->GetZoomOutButton()->IsVisible());
    EXPECT_FALSE(pkWin->GetGuildQuitPanel()->IsVisible());
    EXPECT_STREQ(pkWin->GetTitle()->GetText(), "Roumen");
    ASSERT_NE(pkWin->GetPartyMatchingButton(), nullptr);
    EXPECT_FALSE(pkWin->GetPartyMatchingButton()->IsSelected());
    pkWin->SetPartyMatchingState(true);
    EXPECT_TRUE(pkWin->GetPartyMatchingButton()->IsSelected());

    const size_t uiLive = Ui().GetLiveCount();
    UiSceneWriter kCut;
    AddMiniMapSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("Plane01"));
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/Minimap.nif"));
    EXPECT_EQ(CreateMiniMapWin(nullptr, &m_kGame), nullptr);
    EXPECT_EQ(Ui().GetLiveCount(), uiLive);
}

TEST_F(MiniMapWinTest, ProjectionScalesByZoomKeepsNorthUpAndClipsToTheCircle)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    const float fCX = 50.5f + 17.0f;
    const float fCY = 50.0f + 34.0f + 0.5f;
    const float fPX = m_kGame.m_kMain.fX;
    const float fPY = m_kGame.m_kMain.fY;
    float fX = 0.0f;
    float fY = 0.0f;
    // 10 map units east: 25 pixels right zoomed in, 10 x 512 / (0.7 x 512) zoomed out.
    ASSERT_TRUE(pkWin->WorldToMiniMap(fPX + 10 * kUnit, fPY, fX, fY));
    EXPECT_NEAR(fX - fCX, 25.0f, 1e-3f);
    EXPECT_NEAR(fY, fCY, 1e-3f);
    pkWin->OnEvent5(MiniMapWin::CMD_ZOOM_OUT, 0);
    ASSERT_TRUE(pkWin->WorldToMiniMap(fPX + 10 * kUnit, fPY, fX, fY));
    EXPECT_NEAR(fX - fCX, 10.0f / 0.7f, 1e-3f);
    pkWin->OnEvent5(MiniMapWin::CMD_ZOOM_IN, 0);
    // North up: 4 map units north is 10 pixels higher.
    ASSERT_TRUE(pkWin->WorldToMiniMap(fPX, fPY + 4 * kUnit, fX, fY));
    EXPECT_NEAR(fY, fCY - 10.0f, 1e-3f);

    // With r = 50, 39 pixels right is inside the circle, 40 (40^2 = 50^2 - 900) is not; the
    // square's edge at 50 passes the square test but not the circle; 51 is outside the square
    // and leaves the outputs as they were.
    const struct
    {
        float fPixels;
        bool bInside;
        bool bWritten;
    } kCases[] = {{39.0f, true, true}, {40.0f, false, true}, {-39.0f, true, true}, {50.0f, false, true},
                  {51.0f, false, false}};
    for (const auto& kCase : kCases)
    {
        fX = fY = -7.0f;
        EXPECT_EQ(pkWin->WorldToMiniMap(fPX + kCase.fPixels / 2.5f * kUnit, fPY, fX, fY), kCase.bInside)
            << kCase.fPixels;
        EXPECT_EQ(fX != -7.0f, kCase.bWritten) << kCase.fPixels;
    }
}

TEST_F(MiniMapWinTest, TextureWindowFollowsThePlayerAndTheZoom)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_FLOAT_EQ(pkWin->GetScaledTextureWidth(), 512.0f);
    EXPECT_FLOAT_EQ(pkWin->GetScaledTextureHeight(), 512.0f);
    float afWindow[4] = {};
    pkWin->GetMapImage()->GetTextureRect(afWindow[0], afWindow[1], afWindow[2], afWindow[3]);
    // Zoomed in the view spans 0.4 x 100 = 40 of 512 units, centred on (256, 512 - 256).
    EXPECT_NEAR(afWindow[0], 236.0f / 512.0f, 1e-5f);
    EXPECT_NEAR(afWindow[1], 236.0f / 512.0f, 1e-5f);
    EXPECT_NEAR(afWindow[2], 40.0f / 512.0f, 1e-5f);
    EXPECT_NEAR(afWindow[3], 40.0f / 512.0f, 1e-5f);
    // 100 units east and 50 north; zoomed out the view spans 70 units.
    m_kGame.m_kMain.fX += 100 * kUnit;
    m_kGame.m_kMain.fY += 50 * kUnit;
    pkWin->OnEvent5(MiniMapWin::CMD_ZOOM_OUT, 0);
    pkWin->Update(2.0f);
    pkWin->GetMapImage()->GetTextureRect(afWindow[0], afWindow[1], afWindow[2], afWindow[3]);
    EXPECT_NEAR(afWindow[0], (356.0f - 35.0f) / 512.0f, 1e-5f);
    EXPECT_NEAR(afWindow[1], (206.0f - 35.0f) / 512.0f, 1e-5f);
    EXPECT_NEAR(afWindow[2], 70.0f / 512.0f, 1e-5f);

    // A 256 x 128 picture at scale 2 is 512 x 256 scaled units.
    NiRefPtr<NiSourceTexture> spPicture = MakeTexture(256, 128, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{0, 0, 0, 255};
    });
    pkWin->SetMapScale(2.0f);
    pkWin->SetMapTexture(spPicture.get());
    EXPECT_FLOAT_EQ(pkWin->GetScaledTextureWidth(), 512.0f);
    EXPECT_FLOAT_EQ(pkWin->GetScaledTextureHeight(), 256.0f);
    EXPECT_EQ(pkWin->GetMapImage()->GetTexture(), spPicture.get());
    pkWin->SetMapTexture(nullptr);
    EXPECT_FLOAT_EQ(pkWin->GetScaledTextureHeight(), 512.0f);
}

TEST_F(MiniMapWinTest, MapSizesOfZeroAreRefusedNotDividedBy)
{
    MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    float fX = -7.0f;
    float fY = -7.0f;
    // No scale yet: nothing projects and the texture window is left alone.
    pkWin->Update(1.0f);
    EXPECT_FALSE(pkWin->WorldToMiniMap(0.0f, 0.0f, fX, fY));
    EXPECT_EQ(fX, -7.0f);
    pkWin->SetMapScale(0.0f);
    pkWin->SetMapScale(-1.0f);
    pkWin->SetMapScale(NAN);
    EXPECT_FALSE(pkWin->WorldToMiniMap(0.0f, 0.0f, fX, fY));
    pkWin->SetMapScale(1.0f);
    pkWin->SetMapBounds(0, 0, 511, 511);
    pkWin->SetMapBounds(10, 10, 9, 600);  // W would be 0
    pkWin->Update(2.0f);
    ASSERT_TRUE(pkWin->WorldToMiniMap(m_kGame.m_kMain.fX + 10 * kUnit, m_kGame.m_kMain.fY, fX, fY));
    EXPECT_NEAR(fX, 67.5f + 25.0f, 1e-3f) << "the 0..511 bounds stayed";
    float afWindow[4] = {};
    pkWin->GetMapImage()->GetTextureRect(afWindow[0], afWindow[1], afWindow[2], afWindow[3]);
    EXPECT_TRUE(std::isfinite(afWindow[0]) && std::isfinite(afWindow[2]));
}

TEST_F(MiniMapWinTest, ZoomButtonsShowOneAtATimeAndAForbiddenZoomLocksThemZoomedIn)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(MiniMapWin::CMD_ZOOM_OUT, 0);
    EXPECT_FALSE(pkWin->IsZoomedIn());
    EXPECT_TRUE(pkWin->GetZoomInButton()->IsVisible());
    EXPECT_TRUE(pkWin->GetZoomInButton()->IsEnabled());
    EXPECT_FALSE(pkWin->GetZoomOutButton()->IsVisible());
    pkWin->SetZoomAllowed(false);
    EXPECT_TRUE(pkWin->IsZoomedIn());
    EXPECT_FALSE(pkWin->GetZoomInButton()->IsEnabled());
    EXPECT_FALSE(pkWin->GetZoomInButton()->IsVisible());
    EXPECT_FALSE(pkWin->GetZoomOutButton()->IsEnabled());
    EXPECT_TRUE(pkWin->GetZoomOutButton()->IsVisible());
    pkWin->SetZoomAllowed(true);
    EXPECT_TRUE(pkWin->GetZoomOutButton()->IsEnabled());
    EXPECT_FALSE(pkWin->GetZoomInButton()->IsVisible());
}

TEST_F(MiniMapWinTest, SpawnListsAddOneIconPerNpcAndSkipWhatCannotBeShown)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    const float fPX = m_kGame.m_kMain.fX;
    const float fPY = m_kGame.m_kMain.fY;
    m_kGame.m_kChars[1] = RecordingMapOwner::Npc(fPX + 4 * kUnit, fPY, 0);
    m_kGame.m_kChars[2] = RecordingMapOwner::Npc(fPX, fPY + 4 * kUnit, 5, true);
    m_kGame.m_kChars[3] = RecordingMapOwner::Npc(fPX, fPY, 22);
    m_kGame.m_kChars[4] = RecordingMapOwner::Npc(fPX, fPY, 0);
    m_kGame.m_kChars[4].bIsNpc = false;
    m_kGame.m_kChars[5] = RecordingMapOwner::Npc(fPX, fPY, 0);
    m_kGame.m_kChars[5].bHasViewRow = false;
    m_kGame.m_kChars[6] = RecordingMapOwner::Npc(fPX + 300 * kUnit, fPY, 0);
    pkWin->AddNpcIcons(SpawnList({1, 2, 3, 4, 5, 99, 6}));
    ASSERT_EQ(pkWin->GetNpcIcons().size(), 3u);
    EXPECT_EQ(pkWin->GetNpcIcons()[0]->GetHandle(), 1);
    EXPECT_EQ(pkWin->GetNpcIcons()[1]->GetHandle(), 2);
    EXPECT_EQ(pkWin->GetNpcIcons()[2]->GetHandle(), 6);
    // The gate's picture is the 12-pixel one, the NPC's the 8-pixel one.
    EXPECT_EQ(pkWin->GetNpcIcons()[0]->GetWidth(), 8);
    EXPECT_EQ(pkWin->GetNpcIcons()[1]->GetWidth(), 12);
    EXPECT_STREQ(pkWin->GetNpcIcons()[0]->GetImage()->GetTooltipText(), "Npc");
    // Again with the same handles: nothing more.
    pkWin->AddNpcIcons(SpawnList({1, 2, 6}));
    EXPECT_EQ(pkWin->GetNpcIcons().size(), 3u);
    // A count byte larger than the message holds reads only the entries present; a message
    // without its count byte adds nothing.
    m_kGame.m_kChars[7] = RecordingMapOwner::Npc(fPX, fPY, 1);
    m_kGame.m_kChars[8] = RecordingMapOwner::Npc(fPX, fPY, 1);
    pkWin->AddNpcIcons(SpawnList({7}, 200));
    std::vector<uint8_t> kShort = SpawnList({8});
    kShort.pop_back();
    pkWin->AddNpcIcons(kShort);
    pkWin->AddNpcIcons({});
    EXPECT_EQ(pkWin->GetNpcIcons().size(), 4u);

    // The update moves them: 4 units east is 10 pixels right; far away they are hidden.
    pkWin->Update(2.0f);
    EXPECT_TRUE(pkWin->GetNpcIcons()[0]->IsVisible());
    EXPECT_EQ(pkWin->GetNpcIcons()[0]->GetX(), 77);
    EXPECT_EQ(pkWin->GetNpcIcons()[1]->GetY(), 74);
    EXPECT_FALSE(pkWin->GetNpcIcons()[2]->IsVisible());
    // A character that went away leaves its icon as it was.
    m_kGame.m_kChars.erase(1);
    pkWin->Update(3.0f);
    EXPECT_TRUE(pkWin->GetNpcIcons()[0]->IsVisible());

    const size_t uiLive = Ui().GetLiveCount();
    pkWin->ClearNpcIcons();
    EXPECT_TRUE(pkWin->GetNpcIcons().empty());
    EXPECT_EQ(Ui().GetLiveCount(), uiLive - 8) << "four icons with their pictures";
}

TEST_F(MiniMapWinTest, PartyIconsFollowPresentMembersAndAreRemovedByRecord)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    MapPartyMember kNear;
    std::memcpy(kNear.acName, "Ann", 3);
    kNear.fX = m_kGame.m_kMain.fX - 8 * kUnit;
    kNear.fY = m_kGame.m_kMain.fY;
    kNear.bPresent = true;
    MapPartyMember kAway = kNear;
    kAway.bPresent = false;
    MapPartyMember kShownChar = kNear;
    std::memcpy(kShownChar.acName, "Bob", 3);
    MapCharacter kBob;
    kBob.bShown = true;
    kBob.fX = m_kGame.m_kMain.fX;
    kBob.fY = m_kGame.m_kMain.fY - 8 * kUnit;
    m_kGame.m_kByName["Bob"] = kBob;
    pkWin->AddPartyIcon(&kNear);
    pkWin->AddPartyIcon(&kAway);
    pkWin->AddPartyIcon(&kShownChar);
    ASSERT_EQ(pkWin->GetPartyIcons().size(), 3u);
    pkWin->Update(2.0f);
    EXPECT_TRUE(pkWin->GetPartyIcons()[0]->IsVisible());
    EXPECT_EQ(pkWin->GetPartyIcons()[0]->GetX(), 67 - 20);
    EXPECT_FALSE(pkWin->GetPartyIcons()[1]->IsVisible());
    // A shown character of the member's name gives the place, not the record.
    EXPECT_EQ(pkWin->GetPartyIcons()[2]->GetX(), 67);
    EXPECT_EQ(pkWin->GetPartyIcons()[2]->GetY(), 84 + 20);

    const size_t uiLive = Ui().GetLiveCount();
    pkWin->RemovePartyIcon(&kAway);
    ASSERT_EQ(pkWin->GetPartyIcons().size(), 2u);
    EXPECT_EQ(pkWin->GetPartyIcons()[1]->GetRecord(), &kShownChar);
    EXPECT_LT(Ui().GetLiveCount(), uiLive);
    pkWin->RemovePartyIcon(&kAway);
    EXPECT_EQ(pkWin->GetPartyIcons().size(), 2u);
    pkWin->ClearPartyIcons();
    EXPECT_TRUE(pkWin->GetPartyIcons().empty());
}

TEST_F(MiniMapWinTest, TournamentMarkersTakeTheColourOfTheOwnSide)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    const auto X = static_cast<uint32_t>(m_kGame.m_kMain.fX);
    const auto Y = static_cast<uint32_t>(m_kGame.m_kMain.fY);
    m_kGame.m_uiGuild = 300;
    pkWin->AddMarker(X, Y);
    EXPECT_TRUE(pkWin->GetMarkers().empty());
    m_kGame.m_uiGuild = 200;  // the second side: red
    pkWin->AddMarker(X, Y);
    m_kGame.m_uiGuild = 100;  // the first side: blue
    pkWin->AddMarker(X + 500, Y);
    ASSERT_EQ(pkWin->GetMarkers().size(), 2u);
    pkWin->Update(2.0f);
    EXPECT_TRUE(pkWin->GetMarkers()[0]->IsVisible());
    EXPECT_EQ(pkWin->GetMarkers()[1]->GetX(), 67 + 25);
    m_kGame.m_bTournament = false;
    pkWin->AddMarker(X, Y);
    EXPECT_EQ(pkWin->GetMarkers().size(), 2u);
    pkWin->ClearMarkers();
    EXPECT_TRUE(pkWin->GetMarkers().empty());
}

TEST_F(MiniMapWinTest, CommandsOpenTheOwnersWindowsAndTheGuildQuitBoxSendsOnlyOnItsFirstButton)
{
    ASSERT_TRUE(WriteMessageBoxScene());
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(MiniMapWin::CMD_SCHEDULE, 0);
    pkWin->OnEvent5(MiniMapWin::CMD_PARTY_MATCHING, 0);
    pkWin->OnEvent5(99, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"kingdom quest", "party matching"}));

    pkWin->ShowGuildQuitPanel(true);
    EXPECT_TRUE(pkWin->GetGuildQuitPanel()->IsVisible());
    EXPECT_TRUE(pkWin->GetGuildQuitText()->IsVisible());
    EXPECT_TRUE(pkWin->GetGuildQuitCloseButton()->IsVisible());

    // The second button sends nothing.
    pkWin->OnEvent5(MiniMapWin::CMD_GUILD_QUIT, 0);
    ASSERT_NE(pkWin->GetGuildQuitBox(), nullptr);
    pkWin->GetGuildQuitBox()->TakeResult(MessageWin::RESULT_SECOND);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    // An answer of 0 from another sender is not this window's box.
    uint32_t uiFirst = 0;
    pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiFirst), pkWin);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    // The first button sends 29/219 with the entry answer's value.
    pkWin->OnEvent5(MiniMapWin::CMD_GUILD_QUIT, 0);
    ASSERT_NE(pkWin->GetGuildQuitBox(), nullptr);
    pkWin->GetGuildQuitBox()->TakeResult(MessageWin::RESULT_FIRST);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{29, 219, {0x5A}}));
    // Without tournament information the first button sends nothing.
    m_kGame.m_bTournament = false;
    pkWin->OnEvent5(MiniMapWin::CMD_GUILD_QUIT, 0);
    pkWin->GetGuildQuitBox()->TakeResult(MessageWin::RESULT_FIRST);
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);
}

// Built with the sample text tables: each button's tooltip is its key's text of the first table;
// the guild-quit panel's text (second table) lies over the panel one pixel lower, centred both
// ways; its close button asks the second table's question in a modeless box of kind 2.
TEST_F(MiniMapWinTest, TheButtonsAndTheGuildQuitPanelShowTheirKeysTexts)
{
    ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
    ASSERT_TRUE(WriteMessageBoxScene());
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    const struct
    {
        const char* pcButton;
        PgWin* pkButton;
        uint32_t uiKey;
    } kButtons[] = {{"zoom in", pkWin->GetZoomInButton(), 0xF9FE2744},
                    {"zoom out", pkWin->GetZoomOutButton(), 0xF9522E4A},
                    {"full map", pkWin->GetFullMapButton(), 0xF9FB2623},
                    {"schedule", pkWin->GetScheduleButton(), 0xF5FB2F3F},
                    {"party matching", pkWin->GetPartyMatchingButton(), 0x5D9FE8F1}};
    for (const auto& kButton : kButtons)
    {
        ASSERT_NE(kButton.pkButton, nullptr) << kButton.pcButton;
        ASSERT_NE(kButton.pkButton->GetTooltipText(), nullptr) << kButton.pcButton;
        EXPECT_STRNE(GetTextByHash(kButton.uiKey), "") << kButton.pcButton;
        EXPECT_STREQ(kButton.pkButton->GetTooltipText(), GetTextByHash(kButton.uiKey)) << kButton.pcButton;
    }

    PgWinImage* pkPanel = pkWin->GetGuildQuitPanel();
    PgWinText* pkText = pkWin->GetGuildQuitText();
    ASSERT_NE(pkPanel, nullptr);
    ASSERT_NE(pkText, nullptr);
    const std::string kPanelText = GetText2ByHash(MiniMapWin::kGuildQuitTextKey);
    EXPECT_EQ(pkText->GetText(), kPanelText);
    EXPECT_NE(kPanelText.find("tournament"), std::string::npos) << "the panel leaves the tournament: " << kPanelText;
    EXPECT_EQ(pkText->GetAlignFlags(), 5);
    EXPECT_EQ(pkText->GetX(), pkPanel->GetX());
    EXPECT_EQ(pkText->GetY(), pkPanel->GetY() + 1);
    EXPECT_EQ(pkText->GetWidth(), pkPanel->GetWidth());
    EXPECT_EQ(pkText->GetHeight(), pkPanel->GetHeight());

    pkWin->ShowGuildQuitPanel(true);
    pkWin->OnEvent5(MiniMapWin::CMD_GUILD_QUIT, 0);
    MessageWin* pkBox = pkWin->GetGuildQuitBox();
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(pkBox->GetKind(), 2u);
    EXPECT_NE(Ui().GetCurrentModal(), pkBox) << "modeless";
    ASSERT_NE(pkBox->GetLine(0), nullptr);
    const std::string kQuestion = GetText2ByHash(MiniMapWin::kGuildQuitAskKey);
    EXPECT_NE(kQuestion.find("tournament"), std::string::npos) << kQuestion;
    EXPECT_EQ(pkBox->GetLine(0)->GetText(), kQuestion);
    pkBox->TakeResult(MessageWin::RESULT_SECOND);
    windowtest::ReleaseSampleTexts();
}

// Every map value and icon change reaches the full map the mini map owns (a refused scale or
// bounds does not); the full-map command opens it only where the map's view row allows, but
// shows the current map and rebuilds its quest marks in every case; the keys' toggles open and
// close the full map and the world map.
TEST_F(MiniMapWinTest, EveryChangeIsPassedToTheFullMapItOwns)
{
    RecordingFullMap& kFull = m_kFull;
    g_pkRecordingFullMap = &kFull;
    SetFullMapFactory(&MakeRecordingFullMap);
    MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_EQ(pkWin->GetFullMap(), &kFull);
    kFull.m_pkWindow->SetVisible(false);
    kFull.m_pkWorld->SetVisible(false);
    Ui().OpenWindow(pkWin);
    kFull.Take();

    MapPartyMember kMember;
    const std::vector<uint8_t> kBoss(64, 0);
    const struct
    {
        const char* pcCall;
        std::function<void()> fnCall;
        std::vector<std::string> kPassed;
    } kCases[] = {
        {"scale", [&] { pkWin->SetMapScale(2.0f); }, {"scale 2.000000"}},
        {"refused scale", [&] { pkWin->SetMapScale(0.0f); }, {}},
        {"bounds", [&] { pkWin->SetMapBounds(1, 2, 300, 400); }, {"bounds 1 2 300 400"}},
        {"refused bounds", [&] { pkWin->SetMapBounds(5, 5, 4, 4); }, {}},
        {"zoom", [&] { pkWin->SetZoomAllowed(false); }, {}},
        {"texture", [&] { pkWin->SetMapTexture(nullptr); }, {"show current"}},
        {"spawn list", [&] { pkWin->AddNpcIcons(SpawnList({1})); }, {"npc markers 65"}},
        {"npc clear", [&] { pkWin->ClearNpcIcons(); }, {"clear npc"}},
        {"party", [&] { pkWin->AddPartyIcon(&kMember); }, {"party"}},
        {"party removed", [&] { pkWin->RemovePartyIcon(&kMember); }, {"remove party"}},
        {"party clear", [&] { pkWin->ClearPartyIcons(); }, {"clear party"}},
        {"marker", [&] { pkWin->AddMarker(7, 8); }, {"marker 7 8"}},
        {"marker clear", [&] { pkWin->ClearMarkers(); }, {"clear markers"}},
        {"boss", [&] { pkWin->AddKingdomQuestBoss(kBoss); }, {"boss 64"}},
        {"boss gone", [&] { pkWin->HideKingdomQuestMarkers(true); }, {"hide boss"}},
    };
    for (const auto& kCase : kCases)
    {
        kCase.fnCall();
        EXPECT_EQ(kFull.Take(), kCase.kPassed) << kCase.pcCall;
    }

    // The full-map button: a map whose row forbids the full map leaves it closed.
    m_kGame.m_bFullMapAllowed = false;
    pkWin->OnEvent5(MiniMapWin::CMD_FULL_MAP, 0);
    EXPECT_FALSE(kFull.m_pkWindow->IsVisible());
    EXPECT_EQ(kFull.Take(), (std::vector<std::string>{"show current", "quest marks"}));
    m_kGame.m_bFullMapAllowed = true;
    pkWin->OnEvent5(MiniMapWin::CMD_FULL_MAP, 0);
    EXPECT_TRUE(kFull.m_pkWindow->IsVisible());
    EXPECT_EQ(kFull.Take(), (std::vector<std::string>{"show current", "quest marks"}));
    // The toggles: an open full map closes; a closed one opens as the button does.
    pkWin->ToggleFullMap();
    EXPECT_FALSE(kFull.m_pkWindow->IsVisible());
    EXPECT_TRUE(kFull.Take().empty());
    pkWin->ToggleFullMap();
    EXPECT_TRUE(kFull.m_pkWindow->IsVisible());
    EXPECT_EQ(kFull.Take(), (std::vector<std::string>{"show current", "quest marks"}));
    EXPECT_EQ(pkWin->GetWorldMapWin(), kFull.m_pkWorld);
    pkWin->ToggleWorldMap();
    EXPECT_TRUE(kFull.m_pkWorld->IsVisible());
    pkWin->ToggleWorldMap();
    EXPECT_FALSE(kFull.m_pkWorld->IsVisible());
    EXPECT_EQ(kFull.Take(), (std::vector<std::string>{"open world", "close world"}));
    PgWin* pkFullWindow = kFull.m_pkWindow;
    Ui().DestroyWindow(pkWin);
    EXPECT_FALSE(Ui().IsAlive(pkFullWindow));
}

TEST_F(MiniMapWinTest, ThePlayerArrowTurnsWithTheCharacterAndKeepsItsTurnWithoutADirection)
{
    MiniMapWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    MapIcon* pkArrow = pkWin->GetPlayerIcon();
    ASSERT_NE(pkArrow, nullptr);
    m_kGame.m_kMain.kDirection = NiPoint3(1.0f, 0.0f, 0.0f);
    pkWin->Update(2.0f);
    const NiMatrix3x3 kEast = pkArrow->GetRotate();
    m_kGame.m_kMain.kDirection = NiPoint3(0.0f, 1.0f, 0.0f);
    pkWin->Update(3.0f);
    const NiMatrix3x3 kNorth = pkArrow->GetRotate();
    float fDifference = 0.0f;
    float fNorthSize = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            fDifference += std::fabs(kEast.m_afEntry[r][c] - kNorth.m_afEntry[r][c]);
            fNorthSize += std::fabs(kNorth.m_afEntry[r][c]);
        }
    EXPECT_GT(fDifference, 0.5f);
    // No horizontal direction (none yet, or straight up): the arrow keeps the last turn instead
    // of collapsing to a zero matrix.
    for (const NiPoint3& kDirection : {NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)})
    {
        m_kGame.m_kMain.kDirection = kDirection;
        pkWin->Update(4.0f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(pkArrow->GetRotate().m_afEntry[r][c], kNorth.m_afEntry[r][c]);
    }
    EXPECT_GT(fNorthSize, 2.0f);
}

// The sample data set's map view rows with the sample maps' pictures: the mini map's view is
// centred on the texel of the picture over the player's place, it spans a part of the map that
// shows its ground (not one texel magnified), and an NPC a few dozen units away is in it.
TEST_F(MiniMapWinTest, SampleMapViewRowsCentreTheViewOnThePlayersPlaceInTheSamplePicture)
{
    const std::string kData = os::CreateTempDirectory("minimaprows");
    ASSERT_TRUE(WriteSampleDataSet(kData));
    ASSERT_TRUE(MapViewInfoTable::Load((os::WithTrailingSeparator(kData) + "MapViewInfo.qzt").c_str()));
    // The row's scale (a float at byte 112) and bounds (four 16-bit values at byte 169).
    constexpr size_t kScaleAt = 112;
    constexpr size_t kBoundsAt = 169;
    // Map ids 1 to 3 are the sample maps in their order; each with a place on it: the start
    // places of the first two, a corner of the house's room by its walls.
    const struct
    {
        uint16_t usMapId;
        float fX;
        float fY;
    } kCases[] = {{1, 380.0f, 200.0f}, {2, 300.0f, 300.0f}, {3, 80.0f, 330.0f}};
    const std::vector<SampleMapSpec> kSpecs = GetSampleMapSpecs();
    ASSERT_EQ(kSpecs.size(), std::size(kCases));
    constexpr uint32_t kSide = 512;
    for (const auto& kCase : kCases)
    {
        const SampleMapSpec& kSpec = kSpecs[kCase.usMapId - 1];
        const float fSize = kSpec.kGround.MapSize();
        const uint8_t* pucRow = GetMapViewInfoRow(kCase.usMapId);
        ASSERT_NE(pucRow, nullptr) << kSpec.kFileName;
        float fScale = 0.0f;
        std::memcpy(&fScale, pucRow + kScaleAt, sizeof(fScale));
        int32_t aiBounds[4] = {};
        for (int i = 0; i < 4; ++i)
            aiBounds[i] = ReadTableU16(pucRow + kBoundsAt + 2 * i);
        // The bounds cover the map: its width in map units from x = 0, its top edge at 512 less
        // its height.
        const int32_t iUnits = static_cast<int32_t>(std::lround(fSize * 0.02f / fScale));
        EXPECT_EQ(aiBounds[0], 0) << kSpec.kFileName;
        EXPECT_EQ(aiBounds[2], iUnits - 1) << kSpec.kFileName;
        EXPECT_EQ(aiBounds[1], 512 - iUnits) << kSpec.kFileName;
        EXPECT_EQ(aiBounds[3], 511) << kSpec.kFileName;

        MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &m_kGame);
        ASSERT_NE(pkWin, nullptr);
        const std::vector<uint32_t> kPicture = PaintSampleMiniMap(kSpec, kSide);
        NiRefPtr<NiSourceTexture> spPicture = MakeTexture(kSide, kSide, [](uint32_t, uint32_t) {
            return std::array<uint8_t, 4>{0, 0, 0, 255};
        });
        pkWin->SetMapScale(fScale);
        pkWin->SetMapBounds(aiBounds[0], aiBounds[1], aiBounds[2], aiBounds[3]);
        pkWin->SetZoomAllowed(true);
        pkWin->SetMapTexture(spPicture.get());
        Ui().OpenWindow(pkWin);
        m_kGame.m_kMain.fX = kCase.fX;
        m_kGame.m_kMain.fY = kCase.fY;
        pkWin->Update(1.0f);
        float fOffU = 0.0f, fOffV = 0.0f, fExtU = 0.0f, fExtV = 0.0f;
        pkWin->GetMapImage()->GetTextureRect(fOffU, fOffV, fExtU, fExtV);
        // The view's centre is the picture's point over the player (the top row is high y).
        EXPECT_NEAR(fOffU + fExtU * 0.5f, kCase.fX / fSize, 1e-4f) << kSpec.kFileName;
        EXPECT_NEAR(fOffV + fExtV * 0.5f, 1.0f - kCase.fY / fSize, 1e-4f) << kSpec.kFileName;
        // Zoomed in, the 100-pixel view spans 0.4 x 100 / 512 of the map over the scale: 500
        // world units of Hollowmere (320 texels), 250 of the 400-unit house map, in the ground's
        // shades.
        EXPECT_NEAR(fExtU * fSize, 0.4f * 100.0f / 512.0f * fSize / fScale, 1e-2f) << kSpec.kFileName;
        EXPECT_GE(fExtU * fSize, 250.0f - 1e-2f) << kSpec.kFileName;
        EXPECT_LT(fExtU, 0.7f) << kSpec.kFileName;
        std::set<uint32_t> kShades;
        // The texels the view covers (a view reaching past the map's edge covers its edge).
        auto Texel = [&](float fAt) { return static_cast<uint32_t>(std::clamp(fAt * kSide, 0.0f, float(kSide))); };
        for (uint32_t uiRow = Texel(fOffV); uiRow < Texel(fOffV + fExtV); ++uiRow)
            for (uint32_t uiCol = Texel(fOffU); uiCol < Texel(fOffU + fExtU); ++uiCol)
                kShades.insert(kPicture[uiRow * kSide + uiCol]);
        EXPECT_GE(kShades.size(), 3u) << kSpec.kFileName << ": the view shows one flat colour";
        // A point 35 units west and 30 south of the place is in the view; on Hollowmere the NPC
        // 300 units north of the start is beyond it zoomed in and 34 pixels above the centre
        // zoomed out (0.2 and 0.114 pixels a unit).
        float fIconX = 0.0f, fIconY = 0.0f;
        EXPECT_TRUE(pkWin->WorldToMiniMap(kCase.fX - 35.0f, kCase.fY - 30.0f, fIconX, fIconY)) << kSpec.kFileName;
        if (kCase.usMapId == 1)
        {
            EXPECT_NEAR(fIconX, 50.5f + 17.0f - 7.0f, 1e-3f);
            EXPECT_NEAR(fIconY, 50.0f + 34.0f + 6.0f + 0.5f, 1e-3f);
            EXPECT_FALSE(pkWin->WorldToMiniMap(kCase.fX, kCase.fY + 300.0f, fIconX, fIconY));
            pkWin->OnEvent5(MiniMapWin::CMD_ZOOM_OUT, 0);
            ASSERT_TRUE(pkWin->WorldToMiniMap(kCase.fX, kCase.fY + 300.0f, fIconX, fIconY));
            EXPECT_NEAR(fIconY, 50.0f + 34.0f + 0.5f - 300.0f * 0.02f * 512.0f / (0.7f * 128.0f), 1e-3f);
        }
        Ui().DestroyWindow(pkWin);
    }
    MapViewInfoTable::Release();
    os::RemoveDirectoryTree(kData.c_str());
}

// The scan: without its file the mini map holds no scene and playing does nothing; with the
// sample set's file the sweep lies over the middle of the map's view, keeps turning past its
// length while held, and ends with the turn after the mini map lets it go.
TEST_F(MiniMapWinTest, TheWrittenScanSweepsOverTheViewWhileHeldAndEndsAfterItsLetGo)
{
    MiniMapWin* pkBare = Make();
    ASSERT_NE(pkBare, nullptr);
    ASSERT_NE(pkBare->GetScanAnimation(), nullptr);
    EXPECT_EQ(pkBare->GetScanAnimation()->GetScene(), nullptr);
    pkBare->PlayScanAnimation();
    EXPECT_FALSE(pkBare->GetScanAnimation()->IsPlaying());
    Ui().CloseWindow(pkBare);

    ASSERT_TRUE(sample_map::WriteSampleScanEffect(m_kDir));
    os::SetModuleFileNameOverride(os::ToGamePath(os::WithTrailingSeparator(m_kDir) + "Marova"));
    ResetResourcePathsForTest();
    MiniMapWin* pkWin = Make();
    os::SetModuleFileNameOverride("");
    ResetResourcePathsForTest();
    ASSERT_NE(pkWin, nullptr);
    OneShotNifAnim* pkScan = pkWin->GetScanAnimation();
    ASSERT_NE(pkScan->GetScene(), nullptr);
    SetTestWindowClock(10.0f, 0.0f);
    pkWin->PlayScanAnimation();
    ASSERT_TRUE(pkScan->IsPlaying());
    EXPECT_EQ(pkScan->GetScene()->GetParent(), pkWin->GetTitle());
    const auto Frame = [&](float fTime) {
        SetTestWindowClock(fTime, 0.05f);
        pkWin->Update(fTime);
        pkWin->UpdateNode(fTime, true);
    };
    Frame(10.0f);
    NiAVObject* pkMiddle = pkScan->GetScene()->FindObjectByName("ScanMiddle");
    ASSERT_NE(pkMiddle, nullptr);
    const NiPoint3& kView = pkWin->GetMapImage()->GetWorldTranslate();
    EXPECT_NEAR(pkMiddle->GetWorldTranslate().x, kView.x + pkWin->GetViewWidth() * 0.5f, 1.0f);
    EXPECT_NEAR(pkMiddle->GetWorldTranslate().y, kView.y + pkWin->GetViewHeight() * 0.5f, 1.0f);

    // Held: three turns on, the arm still turns (a quarter turn apart, its line points elsewhere).
    NiAVObject* pkArm = pkScan->GetScene()->FindObjectByName("ScanArm");
    ASSERT_NE(pkArm, nullptr);
    const float fLater = 10.0f + 3.0f * sample_map::kScanLength;
    Frame(fLater + sample_map::kScanLength * 0.125f);
    const NiMatrix3x3 kFirst = pkArm->GetRotate();
    Frame(fLater + sample_map::kScanLength * 0.375f);
    const NiMatrix3x3 kSecond = pkArm->GetRotate();
    const NiPoint3 kA = kFirst.TimesPoint(NiPoint3(1, 0, 0));
    const NiPoint3 kB = kSecond.TimesPoint(NiPoint3(1, 0, 0));
    EXPECT_NEAR(kA.x * kB.x + kA.y * kB.y, 0.0f, 0.05f) << "a quarter turn between the frames";
    EXPECT_TRUE(pkScan->IsPlaying());
    EXPECT_EQ(pkScan->GetScene()->GetParent(), pkWin->GetTitle());

    // Let go: the scan ends at the next frame past its run and leaves the title.
    pkWin->StopScanAnimation();
    Frame(fLater + sample_map::kScanLength * 0.5f);
    EXPECT_FALSE(pkScan->IsPlaying());
    EXPECT_EQ(pkScan->GetScene()->GetParent(), nullptr);
}

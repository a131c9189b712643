// The ranking, beginner-tip, goddess-wing and world map windows drawn from their sample scenes by
// the renderer over the offscreen OpenGL device and read back: the final table's rows, the score
// board's green own row, the tip window's yellow title and page, the wing window's title and the
// world map's avatar at its place.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/ranking/RankingOwner.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tips/NewbieToolTipWin.h"
#include "client/windows/tips/TipOwner.h"
#include "client/windows/worldmap/WingStoneOwner.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "client/windows/worldmap/WorldMapWin.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <cstring>
#include <functional>
#include <optional>

namespace hudextrasgl
{
// The width is also the row stride when a test indexes the pixels read back, so a frame must be
// drawn at this size.
constexpr uint32_t kScreenW = 560;
constexpr uint32_t kScreenH = 420;
// The corner at which the tests place their windows; code that indexes the frame directly has to
// add it to a window position.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// Splits a pixel laid out as 0xRRGGBB. R has no mask and therefore relies on nothing being set
// above the red byte.
uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
// The low blue limit is what tells yellow from white, which also has high red and green.
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
// The own row's green (128, 245, 122) of the final table or (102, 255, 51) of the score board.
bool OwnGreen(uint32_t p) { return R(p) > 80 && R(p) < 150 && G(p) > 220 && B(p) < 140; }

class Owner : public RankingOwner, public TipOwner, public WingStoneOwner, public FullMapOwner
{
public:
    // The ranking windows compare row names with this one, so a row added as "Me" is drawn as the
    // own row.
    const char* GetOwnCharacterName() const override { return "Me"; }
    uint32_t GetTipCharacterLevel() override { return 1; }
    bool GetTipHeadPoint(NiPoint3&) override { return false; }
    uint32_t GetTipMask() override { return m_uiMask; }
    void SetTipMask(uint32_t uiMask) override { m_uiMask = uiMask; }
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
    void PrintSystemMessage(const char*) override {}
    void SendWingSave(uint8_t) override {}
    void SendWingFly(uint8_t) override {}
    void ShowWingPlaceList() override {}
    void SetInventoryCellDimmed(int32_t, bool) override {}
    bool IsWingSaveConfirmed() override { return false; }
    void ClearWingSaveConfirmed() override {}
    bool GetCurrentMapName(char (&racName)[12]) override
    {
        // The name takes 10 of the 12 bytes; clearing the buffer first supplies its terminator.
        // The map tests write their table rows under this same name.
        std::memset(racName, 0, sizeof(racName));
        std::memcpy(racName, "Hollowmere", 10);
        return true;
    }
    WingStoneWin* GetWingStoneWin() override { return nullptr; }
    WingStoneMapWin* GetWingStoneMapWin() override { return nullptr; }
    bool OpenWingStoneMap() override { return false; }
    void CloseWingStoneMap() override {}
    std::vector<FullMapViewRow> GetMapViewRows() override { return {}; }
    bool LoadOtherMapTexture(const char*) override { return false; }
    NiTexture* GetOtherMapTexture() override { return nullptr; }
    bool GetViewName(uint16_t, std::string&) override { return false; }
    std::vector<QuestTargetPlace> GetQuestTargetPlaces() override { return {}; }
    bool HasQuestTexts() override { return false; }
    uint32_t GetQuestState(uint16_t) override { return 0; }
    bool IsQuestOpen(uint16_t) override { return false; }
    std::string GetQuestName(uint16_t) override { return {}; }
    bool GetMobName(uint16_t, std::string&) override { return false; }
    std::string BuildMobLine(const QuestTargetPlace&, size_t) override { return {}; }
    std::string BuildItemLine(const QuestTargetPlace&, size_t) override { return {}; }
    std::string BuildLevelLine(const QuestTargetPlace&) override { return {}; }
    std::string BuildExtraLine(const QuestTargetPlace&) override { return {}; }
    std::string BuildTargetText(uint16_t, uint16_t) override { return {}; }
    bool IsTargetPending(uint16_t, uint16_t) override { return false; }
    PgWin* CreateWorldMapWin() override { return nullptr; }

    // Starts with all bits but the lowest set. SetTipMask replaces it and GetTipMask gives it
    // back, so a window reads what it stored earlier in the same test.
    uint32_t m_uiMask = 0xFFFFFFFEu;
};
}  // namespace hudextrasgl

class HudExtrasRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(hudextrasgl::kScreenW, hudextrasgl::kScreenH);
        PlaceWindowsAt(hudextrasgl::kLeft, hudextrasgl::kTop);
    }
    // The windows are released before the renderer is stopped, so that nothing they hold for
    // drawing outlives the device. The tables are shared by the whole program and would otherwise
    // reach the next test.
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WorldMapAvatarInfoTable::Release();
        MapViewInfoTable::Release();
        WindowTest::TearDown();
    }
    // Makes a new folder and loads the first table from it; the second table is loaded only when
    // rows are given for it. The folder stays in m_kFolder until TearDown or the next emplace.
    void Texts(const hudtest::TextRows& kRows, const hudtest::TextRows& kRows2 = {})
    {
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), kRows);
        if (!kRows2.empty())
            hudtest::LoadTexts(m_kFolder->Root(), kRows2, true);
    }

    // Empty unless a test needs files of its own.
    std::optional<hudtest::ProgramFolder> m_kFolder;
    hudextrasgl::Owner m_kGame;
};

TEST_F(HudExtrasRenderTest, FinalTableShowsItsRowsAndTheOwnRowInGreen)
{
    PkKqRankingWin* pkWin = CreatePkKqRankingWin(nullptr, &m_kGame);
    Show(pkWin);
    // A frame without rows shows that the table itself has nothing in the own row's green, so
    // green counted later must come from the text.
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    // Rows lie from y 90, 16 high: the first row (someone else) and the second (own).
    EXPECT_EQ(Count(kEmpty, 8, 108, 392, 122, hudextrasgl::OwnGreen), 0u);
    // The rows keep the order in which they are added: "Alda" lies at y 90 to 106 and "Me" at 106
    // to 122.
    pkWin->AddRow("Alda", 10, 5, 3, 0, 0, 9);
    pkWin->AddRow("Me", 7, 1, 2, 0, 0, 1);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 8, 106, 392, 122, hudextrasgl::OwnGreen), 10u) << "the own row's text";
    EXPECT_EQ(Count(kPixels, 8, 90, 392, 106, hudextrasgl::OwnGreen), 0u) << "the first row is white";
    // Blue is left out of this test, so the name counts whether it is drawn in white or in yellow.
    EXPECT_GT(Count(kPixels, 90, 28, 310, 48, [](uint32_t p) { return hudextrasgl::R(p) > 200 && hudextrasgl::G(p) > 200; }), 10u)
        << "the winner's name over the table";
}

// The stance button with the generated interface skin: two light steel blades crossed on the
// button (along both diagonals of its 48-pixel picture), not a blank button.
TEST_F(HudExtrasRenderTest, TheStanceButtonShowsItsCrossedSwords)
{
    std::vector<uint32_t> kSkin(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kSkin);
    // Puts the painted skin into texture slot 4. Its pixels hold alpha in the top byte and then
    // red, green and blue, so they are rearranged into the red, green, blue, alpha bytes that
    // MakeTexture takes.
    windowtest::Textures()[4] = MakeTexture(kUiSkinSide, kUiSkinSide, [&kSkin](uint32_t x, uint32_t y) {
        const uint32_t p = kSkin[static_cast<size_t>(y) * kUiSkinSide + x];
        return std::array<uint8_t, 4>{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
    });
    ASSERT_TRUE(WriteSampleMenuScenes(m_kDir));
    MoveModeWin* pkWin = CreateMoveModeWin(nullptr);
    Show(pkWin);
    ASSERT_NE(pkWin->GetButton(), nullptr);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    const int32_t iX = pkWin->GetButton()->GetX();
    const int32_t iY = pkWin->GetButton()->GetY();
    // Blue has to be higher than red and green need to be, which fits the bluish light of the
    // blades.
    const auto Steel = [](uint32_t p) {
        return hudextrasgl::R(p) > 180 && hudextrasgl::G(p) > 180 && hudextrasgl::B(p) > 200;
    };
    // Each blade's upper half: the falling one from the top left, the rising one from the top right.
    EXPECT_GT(Count(kPixels, iX + 6, iY + 6, iX + 20, iY + 20, Steel), 20u) << "the blade from the top left";
    // This field mirrors the one before it across the 48-pixel picture: 48 - 20 = 28 and 48 - 6 =
    // 42.
    EXPECT_GT(Count(kPixels, iX + 28, iY + 6, iX + 42, iY + 20, Steel), 20u) << "the blade from the top right";
    // Between the blades' tips at the top the button's blue bevel shows.
    EXPECT_EQ(Count(kPixels, iX + 18, iY + 4, iX + 30, iY + 10, Steel), 0u);
    Ui().DestroyWindow(pkWin);
}

TEST_F(HudExtrasRenderTest, ScoreBoardShowsTheOwnRowFirstInGreen)
{
    PkRealTiemRankWin* pkWin = CreatePkRealTiemRankWin(nullptr, &m_kGame);
    Show(pkWin);
    // The other player comes first and has more points, so the own row can stand on top only if
    // the board puts it there regardless of score and order of arrival.
    pkWin->UpdateScore("Bela", 50, 0, 0);
    pkWin->UpdateScore("Me", 10, 0, 0);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    // Rows are 14 high here: the first covers y 56 to 70 and the second 70 to 84.
    EXPECT_GT(Count(kPixels, 4, 56, 296, 70, hudextrasgl::OwnGreen), 10u) << "the own row first";
    EXPECT_GT(Count(kPixels, 4, 70, 296, 84, hudextrasgl::Yellow), 10u) << "the leader below in yellow";
}

TEST_F(HudExtrasRenderTest, TipWindowShowsItsYellowTitleAndThePage)
{
    // The rows go into the second text table; the first is loaded without any.
    Texts({}, {{0x8B92789A, "TIPS"}, {0xEFB9CD15, "WELCOME HERE"}, {0xCFE0BDF9, "NO TIPS"}});
    NewbieToolTipWin* pkWin = CreateNewbieToolTipWin(nullptr, &m_kGame);
    Show(pkWin);
    pkWin->ReloadTipStates();
    // The strip of the page's first line may hold bright pixels before any tip is shown. They are
    // counted here, so that the later check asks for an increase and not for a mere presence.
    const std::vector<uint32_t> kBlank = DrawFrame(0, 0);
    const uint32_t uiBlankBright =
        Count(kBlank, 10, 26, 296, 40, [](uint32_t p) { return hudextrasgl::R(p) > 200 && hudextrasgl::G(p) > 200; });
    // Brings up the tip whose text the second frame is checked for.
    pkWin->OnTipEvent(1);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 280, 18, hudextrasgl::Yellow), 10u) << "the title";
    EXPECT_GT(Count(kPixels, 26, 232, 220, 246, hudextrasgl::Yellow), 10u) << "the switch's text";
    EXPECT_GT(Count(kPixels, 10, 26, 296, 40, [](uint32_t p) { return hudextrasgl::R(p) > 200 && hudextrasgl::G(p) > 200; }),
              uiBlankBright + 10u)
        << "the page's first line";
}

TEST_F(HudExtrasRenderTest, WingWindowShowsItsYellowTitle)
{
    Texts({{0xF00AF4F0, "GODDESS WING"}});
    WingStoneWin* pkWin = CreateWingStoneWin(nullptr, &m_kGame);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 220, 18, hudextrasgl::Yellow), 10u);
    // A field lower down must have no yellow at all, which shows that the count above comes from
    // the title's text and not from a yellow background.
    EXPECT_EQ(Count(kPixels, 20, 100, 250, 128, hudextrasgl::Yellow), 0u);
}

// The world map's pictures (the whole window "Panel02", drawn over its halves "Panel01:0" and
// ":1") show the sample world's own picture (its sea and lands in a gold rim), not the window
// texture that the frame takes.
TEST_F(HudExtrasRenderTest, WorldMapShowsTheWorldsPictureInBothHalves)
{
    // Texture 4 a flat grey: anything of the pictures differs from it.
    windowtest::Textures()[4] = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{128, 128, 128, 255}; });
    WorldMapWin* pkWin = CreateWorldMapWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // Placed at the fixed corner that At adds back when it looks up a pixel.
    pkWin->SetPosition(hudextrasgl::kLeft, hudextrasgl::kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    const auto At = [&](int32_t x, int32_t y) {
        // Turns a place in the window into an index of the frame: row 10 + y, times the width of
        // 560, plus 10 + x. At(12, 32) reads 42 * 560 + 22 = 23542.
        return kPixels[static_cast<size_t>(hudextrasgl::kTop + y) * hudextrasgl::kScreenW + hudextrasgl::kLeft + x];
    };
    // The shift binds more tightly than the mask, so this reads (p >> 16) & 0xFF. The frame's grey
    // of 128 fails here on its red.
    const auto Sea = [](uint32_t p) { return (p & 0xFF) > 100 && (p >> 16 & 0xFF) < 60; };
    // Green must exceed blue by more than 20, so an even grey is not taken for land however bright
    // it is.
    const auto Land = [](uint32_t p) { return (p >> 8 & 0xFF) > 90 && (p >> 8 & 0xFF) > (p & 0xFF) + 20; };
    // The sea in the corners of both halves, the western land at Hollowmere's fields (left half)
    // and the eastern isle (right half); the frame's grey only outside the panel.
    for (const auto& kAt : {std::pair{12, 32}, std::pair{500, 372}, std::pair{260, 370}})
        EXPECT_TRUE(Sea(At(kAt.first, kAt.second))) << kAt.first << "," << kAt.second << ": " << std::hex << At(kAt.first, kAt.second);
    for (const auto& kAt : {std::pair{150, 150}, std::pair{420, 220}})
        EXPECT_TRUE(Land(At(kAt.first, kAt.second))) << kAt.first << "," << kAt.second << ": " << std::hex << At(kAt.first, kAt.second);
    // A point 2 pixels from the left edge, on the rim itself. The grey would fail the red limit of
    // 180.
    const uint32_t uiRim = At(2, 200);
    EXPECT_TRUE((uiRim >> 16 & 0xFF) > 180 && (uiRim >> 8 & 0xFF) > 150 && (uiRim & 0xFF) < 140)
        << "the gold rim: " << std::hex << uiRim;
    // Nothing of the picture is red: the avatar is the only red mark on it.
    uint32_t uiRed = 0;
    // No map tables are loaded in this test, so no avatar should be marked; a red pixel would mean
    // that one is drawn or painted into the picture.
    for (int32_t y = 24; y < 380; ++y)
        for (int32_t x = 4; x < 508; ++x)
        {
            const uint32_t p = At(x, y);
            uiRed += (p >> 16 & 0xFF) > 150 && (p >> 8 & 0xFF) < 110 && (p & 0xFF) < 110;
        }
    EXPECT_EQ(uiRed, 0u);
}

TEST_F(HudExtrasRenderTest, WorldMapDrawsTheAvatarAtTheMapsPlace)
{
    // Texture 4 shaded by position, so that the avatar's cell differs from the frame under it.
    windowtest::Textures()[4] = MakeTexture(64, 64, [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{uint8_t(x * 4), uint8_t(y * 4), 90, 255};
    });
    m_kFolder.emplace();
    const std::string kDir = m_kFolder->Root().string() + "/";
    DataTableWriter kViews(MapViewInfoTable::kLayoutId);
    kViews.SetScrambled(true);
    // A view row of 200 bytes with the map's name at 2; byte 131 is the one that lets the map be
    // marked. The zeros after the name end it.
    std::vector<uint8_t> kView(200, 0);
    kView[0] = 1;
    std::memcpy(kView.data() + 2, "Hollowmere", 10);
    kView[131] = 1;
    ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
    ASSERT_TRUE(kViews.WriteFile((kDir + "MapViewInfo.qzt").c_str()));
    DataTableWriter kAvatars(WorldMapAvatarInfoTable::kLayoutId);
    kAvatars.SetScrambled(true);
    // The name takes 12 bytes and the two coordinates 4 each, which puts the picture's number at
    // byte 20. Here the place is 200, 150 and the picture 0.
    ASSERT_TRUE(kAvatars.AddRow(TableRowBuilder().PutText("Hollowmere", 12).PutU32(200).PutU32(150).PutU8(0).PutZeros(16)));
    ASSERT_TRUE(kAvatars.WriteFile((kDir + "WorldMapAvatarInfo.qzt").c_str()));
    // Both tables are loaded before the window is opened, since opening is what chooses and places
    // the avatar.
    ASSERT_TRUE(MapViewInfoTable::Load((kDir + "MapViewInfo.qzt").c_str()));
    ASSERT_TRUE(WorldMapAvatarInfoTable::Load((kDir + "WorldMapAvatarInfo.qzt").c_str()));

    WorldMapWin* pkWin = CreateWorldMapWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(hudextrasgl::kLeft, hudextrasgl::kTop);
    ASSERT_NE(pkWin->GetAvatar(0), nullptr);
    EXPECT_TRUE(pkWin->GetAvatar(0)->IsVisible());
    EXPECT_FALSE(pkWin->GetAvatar(1)->IsVisible());
    EXPECT_EQ(pkWin->GetAvatar(0)->GetX(), 200);
    const std::vector<uint32_t> kMarked = DrawFrame(0, 0);
    // The second frame differs from the first only by the hidden avatar, so each pixel that
    // changes belongs to it.
    pkWin->GetAvatar(0)->SetVisible(false);
    const std::vector<uint32_t> kPlain = DrawFrame(0, 0);
    uint32_t uiInside = 0;
    uint32_t uiOutside = 0;
    // The field searched reaches at least 46 pixels beyond the avatar on each side, so a picture
    // drawn in a wrong place nearby is counted as outside.
    for (int32_t y = 100; y < 220; ++y)
        for (int32_t x = 150; x < 280; ++x)
        {
            const size_t uiAt = static_cast<size_t>(hudextrasgl::kTop + y) * hudextrasgl::kScreenW + hudextrasgl::kLeft + x;
            if (kMarked[uiAt] == kPlain[uiAt])
                continue;
            const bool bInAvatar = x >= 200 && x < 224 && y >= 150 && y < 174;
            (bInAvatar ? uiInside : uiOutside)++;
        }
    // The picture has 24 * 24 = 576 pixels. More than half must change; the rest may be
    // transparent or match what lies beneath.
    EXPECT_GT(uiInside, 300u) << "the avatar's 24 x 24 picture";
    EXPECT_EQ(uiOutside, 0u);
}

// The avatar row's byte 20 picks the picture (1: the second, else the first) and only a map whose
// view row's byte 131 is set is marked; a map without an avatar row shows the first picture where
// the scene puts it (a picture is moved only by a row).
TEST_F(HudExtrasRenderTest, WorldMapPicksTheAvatarByItsRowAndMarksOnlyMapsOnTheWorldMap)
{
    // One case for each rule: picture 1 gives the second avatar, another number (2) the first, a
    // cleared view byte none, and an avatar row for a different map the first one at the scene's
    // place.
    const struct
    {
        uint8_t ucOnWorldMap;
        const char* pcAvatarMap;
        uint8_t ucPicture;
        int iShown;  // -1: none
        bool bMoved;
    } kCases[] = {{1, "Hollowmere", 1, 1, true},
                  {1, "Hollowmere", 2, 0, true},
                  {0, "Hollowmere", 1, -1, false},
                  {1, "Eldmoor", 1, 0, false}};
    for (const auto& kCase : kCases)
    {
        // Adds the case's values to each failure message, since the checks below are shared by all
        // cases.
        SCOPED_TRACE(std::string(kCase.pcAvatarMap) + " " + std::to_string(kCase.ucOnWorldMap) + " " +
                     std::to_string(kCase.ucPicture));
        m_kFolder.emplace();
        const std::string kDir = m_kFolder->Root().string() + "/";
        DataTableWriter kViews(MapViewInfoTable::kLayoutId);
        kViews.SetScrambled(true);
        std::vector<uint8_t> kView(200, 0);
        kView[0] = 1;
        std::memcpy(kView.data() + 2, "Hollowmere", 10);
        kView[131] = kCase.ucOnWorldMap;
        ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
        ASSERT_TRUE(kViews.WriteFile((kDir + "MapViewInfo.qzt").c_str()));
        DataTableWriter kAvatars(WorldMapAvatarInfoTable::kLayoutId);
        kAvatars.SetScrambled(true);
        ASSERT_TRUE(kAvatars.AddRow(
            TableRowBuilder().PutText(kCase.pcAvatarMap, 12).PutU32(120).PutU32(80).PutU8(kCase.ucPicture).PutZeros(16)));
        ASSERT_TRUE(kAvatars.WriteFile((kDir + "WorldMapAvatarInfo.qzt").c_str()));
        // The tables of the case before are dropped first, so that a row from them cannot decide
        // this one.
        WorldMapAvatarInfoTable::Release();
        MapViewInfoTable::Release();
        ASSERT_TRUE(MapViewInfoTable::Load((kDir + "MapViewInfo.qzt").c_str()));
        ASSERT_TRUE(WorldMapAvatarInfoTable::Load((kDir + "WorldMapAvatarInfo.qzt").c_str()));

        WorldMapWin* pkWin = CreateWorldMapWin(nullptr, &m_kGame);
        ASSERT_NE(pkWin, nullptr);
        ASSERT_NE(pkWin->GetAvatar(0), nullptr);
        ASSERT_NE(pkWin->GetAvatar(1), nullptr);
        // The scene's own place is read before the window is opened, because opening moves the
        // avatar when a row applies.
        const int32_t iSceneX = pkWin->GetAvatar(0)->GetX();
        const int32_t iSceneY = pkWin->GetAvatar(0)->GetY();
        // If the scene already had the avatar at 120, 80, a moved picture could not be told from
        // one left alone, and the checks below would prove nothing.
        ASSERT_FALSE(iSceneX == 120 && iSceneY == 80);
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(pkWin->GetAvatar(i)->IsVisible(), i == kCase.iShown) << "avatar " << i;
        // With -1 no avatar is shown, so there is no position to check, and -1 must not be used as
        // an index.
        if (kCase.iShown >= 0)
        {
            EXPECT_EQ(pkWin->GetAvatar(kCase.iShown)->GetX(), kCase.bMoved ? 120 : iSceneX);
            EXPECT_EQ(pkWin->GetAvatar(kCase.iShown)->GetY(), kCase.bMoved ? 80 : iSceneY);
        }
        Ui().CloseWindow(pkWin);
    }
}

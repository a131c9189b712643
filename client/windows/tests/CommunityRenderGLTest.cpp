// Community and menu windows drawn from their sample scenes by the renderer over the offscreen
// OpenGL device and read back pixel by pixel: the friend list's yellow and grey rows, the promise
// lists, the friend add question, the summon list, the kingdom quest tab and rows, the key
// remapping rows and the main menu bar's buttons and layouts; the action window's icons and a
// sample skill's slot (its icon over its colour).
#include "client/app/framework/PgFrameWork.h"
#include "client/app/options/KeyBindingList.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/friends/FriendAddWin.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/friends/FriendListOwner.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/friends/FriendWindowOwner.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/keymap/KeyRemappingWin.h"
#include "client/windows/kingdom/KingdomQuestWin.h"
#include "client/windows/menu/MainMenuWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleIcons.h"
#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/os/ByteReader.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <functional>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

using namespace d3d9;

namespace communityrendergl
{
// The width is also the row stride when a pixel is looked up, so it must match the width given to
// the renderer. At 320 rows, some windows reach past the bottom edge; Count clips to the screen
// and the tab test moves its page up instead.
constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 320;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// Index 4 gives (40, 100, 180) and index 19 gives (190, 100, 105). Green stays at 100 for every
// index, which is too low for the yellow, grey and white tests below, so plain interface texture
// is not counted as text. Red fits its byte up to index 25.
uint32_t TextureColour(uint32_t i)
{
    return ((i * 10) << 16) | (100 << 8) | (200 - i * 5);
}
uint32_t Red(uint32_t p) { return p >> 16; }
uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }
// The limits accept only pixels close to full yellow. A glyph edge blended strongly with the
// texture behind it is not counted, so the tests ask for more than zero such pixels and not for an
// exact number.
bool IsYellow(uint32_t p)
{
    return Red(p) > 200 && Green(p) > 200 && Blue(p) < 60;
}
// The grey of rows of characters who are away (200, 200, 200).
bool IsLightGrey(uint32_t p)
{
    return Red(p) > 170 && Red(p) < 230 && Green(p) > 170 && Green(p) < 230 && Blue(p) > 170 && Blue(p) < 230;
}
// White starts at 236 and the grey test ends at 229, so no pixel passes both. The values between,
// 230 to 235, count as neither.
bool IsWhite(uint32_t p)
{
    return Red(p) > 235 && Green(p) > 235 && Blue(p) > 235;
}
// Any glyph colour the windows use (white, yellow or grey), never an interface texture colour.
bool IsGlyph(uint32_t p)
{
    return IsYellow(p) || IsLightGrey(p) || IsWhite(p);
}

// A silent owner for both the friend list and the promise window, which take the same interface.
// Requests are dropped, questions are refused and the time stands at 0, so what is drawn depends
// only on the entries a test adds.
class NullFriendListOwner : public PromiseWinOwner
{
public:
    void PrintSystemMessage(const char*) override {}
    void CloseSocialTabWin() override {}
    void PostCommunityTabEvent(uint32_t) override {}
    void OpenFriendAddWin() override {}
    void OpenPromiseAddWin() override {}
    void AskRemoveFriend(const CharNameKey&) override {}
    void SendPartyInvite(const char*) override {}
    void StartWhisper(const char*) override {}
    void ShowTextTooltip(const std::vector<TextTooltipLine>&, PgWin*) override {}
    void HideTextTooltipOf(PgWin*) override {}
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
    void BringAddWinToFront(PgWin*) override {}
    void SendToWorld(const WindowRequest&) override {}
    const char* GetOwnCharacterName() const override { return "Me"; }
    void ClosePromiseAddWin() override {}
    void ClearEscapeUnhandled() override {}
    int64_t GetCurrentTime() const override { return 0; }
    bool AskQuestion(const std::string&, PgEventSink*, int32_t) override { return false; }
};
class NullFriendOwner : public FriendWindowOwner
{
public:
    const char* GetOwnCharacterName() const override { return "Me"; }
    void SendRequest(const WindowRequest&) override {}
    void CloseFriendAddWin() override {}
    void ClearEscapeUnhandled() override {}
};
// Answers with a fixed level of 15, map type 0 and time 0, so the quest rows do not depend on a
// real character or clock.
class NullQuestOwner : public KingdomQuestWinOwner
{
public:
    void PrintSystemMessage(const char*) override {}
    void PlayUiSound(int32_t) override {}
    void SendRequest(const WindowRequest&) override {}
    void CloseKingdomQuestWin() override {}
    uint8_t GetOwnLevel() const override { return 15; }
    uint8_t GetMapType() const override { return 0; }
    int64_t GetCurrentTime() const override { return 0; }
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
};
// Holds the key bindings through a counted reference and hands out the bare pointer, so the owner
// has to live as long as the window uses the list. It reports no server key map; the test supplies
// its keys through the defaults file.
class NullRemapOwner : public KeyRemappingOwner
{
public:
    KeyBindingList* GetKeyBindings() override { return m_spBindings.get(); }
    void SetKeyTooltip(const KeyMapTooltipTarget&, const char*) override {}
    void RefreshQuickSlotLabels() override {}
    void SendRequest(const WindowRequest&) override {}
    void RefreshKeyMapping() override {}
    bool HasServerKeyMap() const override { return false; }
    NiRefPtr<KeyBindingList> m_spBindings{new KeyBindingList()};
};
// Adds nothing to the framework class; it gives the main menu test a state to create on the stack
// and pass as the bar's owner.
class MenuState : public PgFrameWork
{
};
// Both stone counts are 0, and the half-dark emote test depends on that: with stones in hand its
// ninth icon would have no reason to be darkened. The other answers describe an idle character
// with no target and no furniture.
class NullActionOwner : public ActionWinOwner
{
public:
    bool IsMainCharBusy() const override { return false; }
    uint32_t GetMainCharActionState() const override { return 0; }
    uint32_t GetMainCharMotionMode() const override { return 0; }
    const char* GetSelectedTargetName() const override { return nullptr; }
    void StopFollowAndAutoRun() override {}
    void ParseChatInput(const char*) override {}
    void SendRequest(const WindowRequest&) override {}
    void CloseActionWin() override {}
    void ShowActionWinAt(int32_t, int32_t) override {}
    uint32_t GetHPStoneCount() const override { return 0; }
    uint32_t GetSPStoneCount() const override { return 0; }
    bool FindFurnitureEmotion(uint8_t, uint8_t&) const override { return false; }
    bool IsFurnitureUseSet() const override { return false; }
    bool HasSelectedFurniture() const override { return false; }
    void UseFurnitureAtCursor(uint8_t) override {}
    void LeaveFurniture() override {}
    PremiumActionItem GetPremiumSlotItem(uint32_t) const override { return {}; }
    void PlayItemSound(uint16_t) override {}
};

// The action icon sheet: four 32 x 32 cells, red, green, blue and white.
NiRefPtr<NiSourceTexture>& ActionSheet()
{
    // The icon source is a plain function pointer that carries no context, so the sheet has to be
    // reachable from static storage. Returning the reference lets a test fill it and later clear
    // it. It must be cleared before TearDown drops the renderer, because a static would otherwise
    // keep the texture past its device.
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
// Answers to the one sheet name that the tests write in their table rows and gives null for other
// names. The name must not be null, as it is turned into a std::string.
NiTexture* ActionSheetOf(const char* pcName)
{
    return std::string(pcName) == "Action000" ? ActionSheet().get() : nullptr;
}

// The sample skill icon sheet as the icon loader gives it.
NiRefPtr<NiSourceTexture>& SkillSheet()
{
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
// The counterpart of ActionSheetOf for the skill sheet; a test installs one or the other as the
// icon source.
NiTexture* SkillSheetOf(const char* pcName)
{
    return std::string(pcName) == kSampleSkillIconSheet ? SkillSheet().get() : nullptr;
}

// Builds a friend entry whose status decides the row's colour: with bIn the kDovera word is set
// and the row is drawn yellow, without it the status is 0 and the row is grey.
FriendRecord FriendOf(const std::string& kName, bool bIn)
{
    FriendRecord kRecord;
    kRecord.SetName(CharNameKey::FromText(kName));
    kRecord.aucBytes[21] = 12;
    kRecord.SetStatus(bIn ? StatusWord::kDovera : 0);
    return kRecord;
}

// Each test follows one path: load texts if needed, create a window with a silent owner, open it,
// fill it, then draw and count colours in rectangles measured from the window's corner. SetUp
// replaces the renderer, the window manager and the textures prepared by the base class, and
// TearDown undoes this in reverse dependence.
class CommunityRenderTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // With no measurer set, text is measured by its real glyph widths, so the layout agrees
        // with the pixels that are read back.
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        SetDirect3DCreateFunction(nullptr);
        // The old Direct3D state has to go before Create, so that the new renderer does not build
        // on what the base SetUp left behind.
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        // The window manager takes its camera and screen from the renderer current when it starts.
        // It is therefore destroyed and started again after the new renderer exists, and the new
        // instance needs the mouse handed to it once more.
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ASSERT_TRUE(Ui().Init());
        Ui().SetMouse(m_spMouse.get());
        // Textures and glyphs belong to the renderer they were made for, so the base class's set
        // is dropped and made again here.
        ReleaseTexturesAndFont();
        MakeTexturesAndFont();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }
    // The order matters: windows and menus let go of their textures first, then the textures and
    // font are released, then the renderer, and Direct3D shuts down last. Releasing the renderer
    // earlier would leave textures without their device.
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        ReleaseAllPopupMenus();
        ReleaseTexturesAndFont();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    // Creates a fresh folder and loads the rows from it. m_kFolder is empty until this runs, so a
    // test that writes or reads files must call it first, even with no rows. The tests call it
    // before they create the window that shows the texts.
    void Texts(const hudtest::TextRows& kRows)
    {
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), kRows);
    }
    // The position is set after opening, so it has the last word on where the window stands. The
    // main menu test does not use this helper, because it checks the place the bar chooses for
    // itself.
    void Open(PgWin* pkWin, int32_t iX = kLeft, int32_t iY = kTop)
    {
        ASSERT_NE(pkWin, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        pkWin->SetPosition(iX, iY);
    }
    // Advances the clock through the given frames but renders once, after the last update. The
    // time carries on between calls: the first call ends at 100.5, the next at 101. The pointer
    // rests at (0, 0), left of windows placed at kLeft, so no hover look gets into the picture.
    std::vector<uint32_t> Draw(int iFrames = 2, float fStep = 0.25f)
    {
        for (int i = 0; i < iFrames; ++i)
        {
            m_fNow += fStep;
            SetTestWindowClock(m_fNow, fStep);
            Ui().SetPointer(0, 0);
            Ui().Update(m_fNow);
        }
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        // Clearing to the black background makes every pixel that nothing draws on read as 0. The
        // menu test relies on this when it takes any non-zero pixel as something drawn.
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRenderer.get());
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        // The read-back takes the front buffer, so the frame has to be displayed before the pixels
        // are fetched.
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return windowtest::ReadFrontBuffer(m_spRenderer.get(), kWidth, kHeight);
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) relative to (left, top) that pass the test.
    static uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                          const std::function<bool(uint32_t)>& kTest, int32_t iLeft = kLeft, int32_t iTop = kTop)
    {
        uint32_t uiCount = 0;
        // The rectangle is clipped to the screen, so a window may reach over an edge: a bottom of
        // 376 with top 10 would be 386 and stops at 320. A rectangle wholly off screen counts 0,
        // so an expected zero says nothing about that part. The explicit int32_t is needed because
        // kHeight and kWidth are unsigned.
        for (int32_t y = std::max(0, iTop + iY0); y < std::min<int32_t>(kHeight, iTop + iY1); ++y)
            for (int32_t x = std::max(0, iLeft + iX0); x < std::min<int32_t>(kWidth, iLeft + iX1); ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }
    // Takes screen coordinates, unlike Count, so callers add the window's corner themselves.
    // Nothing is clipped here; the point must lie on the screen.
    static uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY)
    {
        return kPixels[static_cast<size_t>(iY) * kWidth + static_cast<size_t>(iX)];
    }

    // Being declared before the renderer, the converter is in place before SetUp makes any texture
    // and goes after the renderer reference.
    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::optional<hudtest::ProgramFolder> m_kFolder;
    float m_fNow = 100.0f;
};

TEST_F(CommunityRenderTest, ListsNoMessageFilledShowNoRows)
{
    // Opened before any friend list arrived: the list's rows stay hidden (their cells' built-in
    // text is never drawn); the first friend shows one row.
    NullFriendListOwner kGame;
    FriendWin* pkWin = CreateFriendWin(nullptr, &kGame);
    Open(pkWin);
    std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(Count(kPixels, 8, 40, 280, 208, IsGlyph), 0u);
    pkWin->AddFriend(FriendOf("Ann", true), true);
    kPixels = Draw();
    EXPECT_GT(Count(kPixels, 8, 40, 280, 55, IsGlyph), 0u);
    // Rows are 14 pixels apart, so the second one begins at 54. The check starts at 56 because
    // glyphs of the first row reach slightly below it.
    EXPECT_EQ(Count(kPixels, 8, 56, 280, 208, IsGlyph), 0u);
}

TEST_F(CommunityRenderTest, FriendListDrawsFriendsInTheGameYellowAndOthersGrey)
{
    NullFriendListOwner kGame;
    FriendWin* pkWin = CreateFriendWin(nullptr, &kGame);
    Open(pkWin);
    pkWin->AddFriend(FriendOf("Ann", true), true);
    pkWin->AddFriend(FriendOf("Bob", false), true);
    std::vector<uint32_t> kPixels = Draw();
    // Row 0 (y 40-54) Ann: yellow, no grey; row 1 (54-68) Bob: grey, no yellow; below: no glyphs.
    EXPECT_GT(Count(kPixels, 8, 40, 280, 55, IsYellow), 0u);
    // This range ends at 54, exactly where Bob's grey row starts. The yellow check on his row
    // begins two pixels lower, at 56, to leave out the feet of Ann's glyphs.
    EXPECT_EQ(Count(kPixels, 8, 40, 280, 54, IsLightGrey), 0u);
    EXPECT_GT(Count(kPixels, 8, 54, 280, 69, IsLightGrey), 0u);
    EXPECT_EQ(Count(kPixels, 8, 56, 280, 69, IsYellow), 0u);
    // Bob's row ends at 68; the eight pixels down to 76 leave room for glyphs that hang below it.
    EXPECT_EQ(Count(kPixels, 8, 76, 280, 208, IsGlyph), 0u);
    // The frame's texture shows beside the list.
    EXPECT_EQ(At(kPixels, kLeft + 2, kTop + 210), TextureColour(4));

    // The online filter takes Bob's row away.
    pkWin->OnEvent5(13, 0);
    kPixels = Draw();
    EXPECT_GT(Count(kPixels, 8, 40, 280, 55, IsYellow), 0u);
    EXPECT_EQ(Count(kPixels, 8, 56, 280, 69, IsGlyph), 0u);
}

// Over the sample skin every community page's six tabs carry their own captions, in one order
// and at one spacing, so a tab is read before it is clicked and the next tab is where it was.
TEST_F(CommunityRenderTest, TheCommunityTabsShowTheirCaptionsInOneRow)
{
    // The skin is switched before the pages are created, so that they are built with its captioned
    // tabs.
    windowtest::UseSampleUiSkin();
    NullFriendListOwner kGame;
    // Pairs each page's creator with the function that writes its scene nodes, so the expected tab
    // boxes come from the scene and not from the window being tested.
    const struct
    {
        const char* pcPage;
        void (*pfnNodes)(UiSceneWriter&);
        std::function<PgWin*()> kCreate;
    } akPages[] = {{"friends", &AddFriendListSceneNodes, [&kGame] { return CreateFriendWin(nullptr, &kGame); }},
                   {"promises", &AddPromiseSceneNodes, [&kGame] { return CreateHolyPromisWin(nullptr, &kGame); }}};
    const char* const apcTabs[] = {"FriendNor", "MasterNor", "GuildNor", "WeddingNor", "PartyMatchNor", "GuildAcademyNor"};
    std::vector<int32_t> kFirstRow;
    for (const auto& kPage : akPages)
    {
        PgWin* pkWin = kPage.kCreate();
        // The page's top above the frame, so that its tab row at the foot lies inside it.
        const int32_t iTop = static_cast<int32_t>(kHeight) - static_cast<int32_t>(kCommunityPageHeight);
        Open(pkWin, kLeft, iTop);
        const std::vector<uint32_t> kPixels = Draw();
        // The scene is written again only to look up where the tabs belong. Each tab adds x, y and
        // width to kRow, so six tabs give 18 numbers to compare between pages.
        UiSceneWriter kScene;
        kPage.pfnNodes(kScene);
        std::vector<int32_t> kRow;
        for (uint32_t i = 0; i < kCommunityTabCount; ++i)
        {
            const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, apcTabs[i]);
            ASSERT_GT(kBox.iW, 0) << kPage.pcPage << " " << apcTabs[i];
            kRow.push_back(kBox.iX);
            kRow.push_back(kBox.iY);
            kRow.push_back(kBox.iW);
            EXPECT_GT(windowtest::LabelInkShown(kPixels, kWidth, kLeft + kBox.iX, iTop + kBox.iY,
                                                CommunityTabLabel(i, false)),
                      0.8)
                << kPage.pcPage << " " << apcTabs[i];
            // The same spot is compared with the next tab's caption, which guards against a
            // picture so general that any caption would match. The remainder wraps the last tab
            // round to the first.
            EXPECT_LT(windowtest::LabelInkShown(kPixels, kWidth, kLeft + kBox.iX, iTop + kBox.iY,
                                                CommunityTabLabel((i + 1) % kCommunityTabCount, false)),
                      0.8)
                << kPage.pcPage << " " << apcTabs[i] << " shows another tab's caption";
        }
        // The first page supplies the reference row and so is compared with itself; the later page
        // is the real check.
        if (kFirstRow.empty())
            kFirstRow = kRow;
        EXPECT_EQ(kRow, kFirstRow) << kPage.pcPage << ": the tabs sit where the first page has them";
        // The page is removed before the next one opens at the same place, otherwise both would be
        // in the next picture.
        Ui().DestroyWindow(pkWin);
    }
}

TEST_F(CommunityRenderTest, PromiseWindowDrawsTheMasterAboveAndTheDisciplesBelow)
{
    NullFriendListOwner kGame;
    HolyPromisWin* pkWin = CreateHolyPromisWin(nullptr, &kGame);
    Open(pkWin);
    PromiseEntry kMaster;
    kMaster.SetName(CharNameKey::FromText("Sage"));
    kMaster.SetStatus(StatusWord::kDovera);
    pkWin->SetMaster(kMaster);
    PromiseEntry kDisciple;
    kDisciple.SetName(CharNameKey::FromText("Pip"));
    // The disciple is given no status, unlike the master, and that alone makes its row grey and
    // not yellow.
    pkWin->UpdateMember(kDisciple);
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_GT(Count(kPixels, 8, 38, 280, 53, IsYellow), 0u) << "the master, in the game";
    EXPECT_GT(Count(kPixels, 8, 86, 280, 101, IsLightGrey), 0u) << "the disciple, away";
    EXPECT_EQ(Count(kPixels, 8, 88, 280, 101, IsYellow), 0u);
    EXPECT_EQ(Count(kPixels, 8, 106, 280, 226, IsGlyph), 0u) << "glyphs reach a few pixels below their row";

    // Without a master the upper list is empty.
    pkWin->ClearMaster();
    const std::vector<uint32_t> kAfter = Draw();
    EXPECT_EQ(Count(kAfter, 8, 38, 280, 53, IsGlyph), 0u);
}

TEST_F(CommunityRenderTest, FriendAddWindowShowsItsYellowQuestion)
{
    // The question reaches the window through the text table under this key. The test looks at its
    // colour and place, not at the letters.
    Texts({{0x1B15336D, "Whom to invite?"}});
    NullFriendOwner kGame;
    FriendAddWin* pkWin = CreateFriendAddWin(nullptr, &kGame);
    Open(pkWin);
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_GT(Count(kPixels, 10, 24, 210, 41, IsYellow), 0u);
    EXPECT_EQ(Count(kPixels, 10, 72, 210, 92, IsYellow), 0u) << "the buttons carry no question text";
    EXPECT_EQ(At(kPixels, kLeft + 215, kTop + 95), TextureColour(4)) << "the frame";
}

TEST_F(CommunityRenderTest, SummonWindowListsFriendsInOrder)
{
    FriendCallWin* pkWin = CreateFriendCallWin(nullptr);
    Open(pkWin);
    // Zed is added first and is away. Sorting by name or putting those in the game first would
    // both move yellow Amy to the top row, so either would fail the checks below.
    pkWin->AddFriend(FriendOf("Zed", false));
    pkWin->AddFriend(FriendOf("Amy", true));
    const std::vector<uint32_t> kPixels = Draw();
    // List order, not sorted: Zed (grey) first, Amy (yellow) second.
    EXPECT_GT(Count(kPixels, 8, 42, 172, 57, IsLightGrey), 0u);
    EXPECT_EQ(Count(kPixels, 8, 42, 172, 56, IsYellow), 0u);
    EXPECT_GT(Count(kPixels, 8, 56, 172, 71, IsYellow), 0u);
    EXPECT_EQ(Count(kPixels, 8, 78, 172, 202, IsGlyph), 0u) << "glyphs reach a few pixels below their row";
}

TEST_F(CommunityRenderTest, KingdomQuestWindowShowsItsChosenTabYellowAndItsQuestRows)
{
    Texts({{0xF7F5F458, "Mine"}, {0xE0EC5B44, "All"}});
    NullQuestOwner kGame;
    KingdomQuestWin* pkWin = CreateKingdomQuestWin(nullptr, &kGame);
    Open(pkWin);
    // The message is two leading bytes followed by one 69-byte entry, 71 bytes in total. Bytes
    // that are not set stay 0, so the name from byte 9 on, five letters long, is followed by
    // zeros.
    std::vector<uint8_t> kList = {1, 0};
    std::vector<uint8_t> kEntry(69, 0);
    kEntry[0] = 7;
    kEntry[4] = 2;
    const std::string kName = "Siege";
    std::copy(kName.begin(), kName.end(), kEntry.begin() + 9);
    CommunityDetail::WriteU32(kEntry.data() + 43, 0xFFFFFFFFu);
    kEntry[49] = 1;
    kEntry[50] = 99;
    kList.insert(kList.end(), kEntry.begin(), kEntry.end());
    // Adding must succeed before the picture is judged; a refused message would otherwise show up
    // merely as a missing row.
    ASSERT_TRUE(pkWin->AddQuests(kList));
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_GT(Count(kPixels, 8, 22, 70, 39, IsYellow), 0u) << "the own-level tab";
    EXPECT_EQ(Count(kPixels, 72, 22, 134, 39, IsYellow), 0u) << "the other tab";
    EXPECT_GT(Count(kPixels, 8, 56, 208, 71, IsGlyph), 0u) << "the quest's row";
    EXPECT_EQ(Count(kPixels, 8, 78, 208, 224, IsGlyph), 0u) << "no further rows";
}

TEST_F(CommunityRenderTest, KeyRemappingRowsShowTheAssignedKeysOnly)
{
    // Option state outlives a single test, so it is reset before the defaults file is used and
    // again at the end, to keep these two keys out of later tests.
    ResetOptionStateForTest();
    Texts({});
    // Entry 0 Shift + W, entry 1 A; the rest unassigned.
    m_kFolder->WriteSystemFile(kKeyMapDefaultsFileName, "16:87\r\n0:65\r\n");
    NullRemapOwner kGame;
    KeyRemappingWin* pkWin = CreateKeyRemappingWin(nullptr, &kGame);
    Open(pkWin);
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_GT(Count(kPixels, 152, 40, 290, 54, IsGlyph), 0u) << "row 1: Shift + W";
    EXPECT_GT(Count(kPixels, 152, 54, 290, 68, IsGlyph), 0u) << "row 2: A";
    // The range starts at 69, one pixel below the second assigned row, and is cut at the bottom of
    // the screen, so rows below window height 310 are not looked at.
    EXPECT_EQ(Count(kPixels, 152, 69, 290, 376, IsGlyph), 0u) << "unassigned rows";
    ResetOptionStateForTest();
}

TEST_F(CommunityRenderTest, MainMenuBarSitsAtTheBottomRightAndNarrowsWithItsPanelButton)
{
    MenuState kState;
    MainMenuWin* pkWin = CreateMainMenuWin(&kState);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // On this screen the bar's origin is (436, 277). Buttons stand 36 pixels apart to the left:
    // 324 is nine steps, which makes Question the tenth, and 288 is eight steps, Status. Adding 18
    // and 20 samples near a button's middle.
    const int32_t iLeft = pkWin->GetX();  // screen width - 44
    const int32_t iTop = pkWin->GetY();   // screen height - 43
    std::vector<uint32_t> kPixels = Draw();
    // System (texture 4) at the right, Question (texture 19) tenth from the right, a free strip
    // of 8 pixels at the very right edge.
    EXPECT_EQ(At(kPixels, iLeft + 18, iTop + 20), TextureColour(4));
    EXPECT_EQ(At(kPixels, iLeft - 324 + 18, iTop + 20), TextureColour(19));
    EXPECT_EQ(At(kPixels, iLeft - 288 + 18, iTop + 20), TextureColour(4)) << "Status";
    EXPECT_EQ(Count(kPixels, 36, 0, 44, 40, [](uint32_t p) { return p != 0; }, iLeft, iTop), 0u);
    EXPECT_EQ(Count(kPixels, -324, -3, 36, 0, [](uint32_t p) { return p != 0; }, iLeft, iTop), 0u) << "above the bar";

    // Two clicks on the panel button: only System and the second panel button remain.
    pkWin->OnEvent5(10, 0);
    // The expected narrow layout is the one after the second click, so both are sent before
    // drawing.
    pkWin->OnEvent5(10, 0);
    kPixels = Draw();
    EXPECT_EQ(At(kPixels, iLeft + 18, iTop + 20), TextureColour(4));
    EXPECT_EQ(At(kPixels, iLeft - 20 + 8, iTop + 20), TextureColour(4)) << "the second panel button";
    // From x 92 up to 416 on the screen nothing may be drawn, which proves that the hidden buttons
    // leave the picture and do not just move.
    EXPECT_EQ(Count(kPixels, -344, 0, -20, 40, [](uint32_t p) { return p != 0; }, iLeft, iTop), 0u);
}
TEST_F(CommunityRenderTest, ActionWindowDrawsEachEntrysIconCellAtItsPlace)
{
    Texts({});
    DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
    // sit: emote, cell 0 (red); dance: action, cell 1 (green).
    for (const auto& [ucId, pcName, usCell, uiGroup] :
         {std::tuple<uint8_t, const char*, uint16_t, uint32_t>{1, "sit", 0, 0}, {20, "dance", 1, 1}})
    {
        // Fields must be put in the order of the table's layout, since the row carries no names:
        // one byte, two texts, a 16-bit value, the sheet name, the cell and the group. The sheet
        // name has to be the one ActionSheetOf answers to.
        TableRowBuilder kRow;
        kRow.PutU8(ucId).PutText(pcName, 32).PutText(pcName, 32).PutU16(0xFFFF).PutText("Action000", 32).PutU16(usCell)
            .PutU32(uiGroup);
        kWriter.AddRow(kRow);
    }
    const std::string kPath = m_kFolder->SystemFile("ActionViewInfo.qzt").string();
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kPath.c_str()));
    ActionSheet() = MakeTexture(64, 64, [](uint32_t x, uint32_t y) {
        // Cells are numbered row by row, two to a row: pixel (40, 10) lies in cell 1 and is green,
        // (10, 40) in cell 2 and is blue. White cell 3 sets all three channels.
        const uint32_t uiCell = (y / 32) * 2 + x / 32;
        const uint8_t r = uiCell == 0 || uiCell == 3 ? 255 : 0;
        const uint8_t g = uiCell == 1 || uiCell == 3 ? 255 : 0;
        const uint8_t b = uiCell == 2 || uiCell == 3 ? 255 : 0;
        return std::array<uint8_t, 4>{r, g, b, 255};
    });
    // The source is installed once the sheet exists and before the window is created, so the
    // window finds its icons whenever it asks.
    SetUiIconSheetSource(&ActionSheetOf);
    NullActionOwner kGame;
    ActionWin* pkWin = CreateActionWin(nullptr, &kGame);
    Open(pkWin);
    const std::vector<uint32_t> kPixels = Draw();
    // Emote place 1 at (8, 58), its icon one pixel in; action place 1 at (8, 178).
    EXPECT_EQ(At(kPixels, kLeft + 9 + 16, kTop + 59 + 16), 0xFF0000u);
    EXPECT_EQ(At(kPixels, kLeft + 9 + 16, kTop + 179 + 16), 0x00FF00u);
    // The second emote place holds no entry: no icon colour there.
    EXPECT_EQ(Count(kPixels, 43, 59, 75, 91, [](uint32_t p) { return p == 0xFF0000u || p == 0x00FF00u; }), 0u);
    // The source is removed before the sheet is dropped, and the sheet before TearDown releases
    // the renderer. Leaving either behind would carry this test's icons into the next one.
    SetUiIconSheetSource(nullptr);
    ActionSheet() = nullptr;
    ActionViewInfoTable::Release();
}
TEST_F(CommunityRenderTest, TheHPStoneEmoteIsDrawnHalfDarkThroughItsOverlayWithoutStones)
{
    Texts({});
    DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
    // Nine emotes of the red cell: the ninth is the HP stone; the owner has no stones.
    for (uint8_t ucId = 1; ucId <= 9; ++ucId)
    {
        TableRowBuilder kRow;
        kRow.PutU8(ucId).PutText("e", 32).PutText("e", 32).PutU16(0xFFFF).PutText("Action000", 32).PutU16(0).PutU32(0);
        kWriter.AddRow(kRow);
    }
    const std::string kPath = m_kFolder->SystemFile("ActionViewInfo.qzt").string();
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kPath.c_str()));
    // The whole sheet is red, so a dark or foreign pixel in an icon can come only from what is
    // drawn over it, not from a wrong cell.
    ActionSheet() = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{255, 0, 0, 255}; });
    SetUiIconSheetSource(&ActionSheetOf);
    NullActionOwner kGame;
    ActionWin* pkWin = CreateActionWin(nullptr, &kGame);
    Open(pkWin);
    const std::vector<uint32_t> kPixels = Draw();
    // Emote 1 at (9, 59): plain red. Emote 9 (third of the second row) at (77, 93): red under
    // black at alpha 128, about (127, 0, 0), over the whole 32 x 32 icon and not beyond it.
    EXPECT_EQ(At(kPixels, kLeft + 9 + 16, kTop + 59 + 16), 0xFF0000u);
    // Black at alpha 128 leaves 255 * 127 / 255 = 127 of the red; the range 120 to 135 allows for
    // rounding.
    const auto IsHalfRed = [](uint32_t p) { return Red(p) >= 120 && Red(p) <= 135 && Green(p) == 0 && Blue(p) == 0; };
    // Places are 34 pixels apart, six to a row. The ninth is therefore two steps right, 9 + 68 =
    // 77, and one down, 59 + 34 = 93. All 1024 pixels must match, so an overlay smaller than the
    // icon fails.
    EXPECT_EQ(Count(kPixels, 77, 93, 109, 125, IsHalfRed), 32u * 32u);
    EXPECT_EQ(Count(kPixels, 9, 59, 41, 91, IsHalfRed), 0u) << "other emotes keep their colour";
    SetUiIconSheetSource(nullptr);
    ActionSheet() = nullptr;
    ActionViewInfoTable::Release();
}
TEST_F(CommunityRenderTest, ASampleSkillsSlotShowsItsIconOverItsColour)
{
    // The sample data set's skill looks and the sample skill sheet (ARGB, 32 x 32 cells).
    Texts({});
    ASSERT_TRUE(WriteSampleDataSet(m_kFolder->SystemFile("").string()));
    ASSERT_TRUE(ActiveSkillViewTable::Load(m_kFolder->SystemFile(ActiveSkillViewTable::kFileName).string().c_str()));
    const std::vector<uint32_t> kSheet = PaintSampleIconSheet(kSampleSkillIconSheet);
    ASSERT_EQ(kSheet.size(), 128u * 128u);
    // The painted pixels are packed with alpha on top, while MakeTexture wants red, green, blue,
    // alpha: 0xFF204060 becomes 0x20, 0x40, 0x60, 0xFF.
    SkillSheet() = MakeTexture(128, 128, [&](uint32_t x, uint32_t y) {
        const uint32_t p = kSheet[y * 128 + x];
        return std::array<uint8_t, 4>{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
    });
    SetUiIconSheetSource(&SkillSheetOf);
    // Each sample skill in a slot of its own, as the quick slots hold them; its picture is cell i
    // of the sheet, its colour the row's (the gathering skill, without levels, shows none).
    for (uint32_t i = 0; i < std::size(kSampleIconSkills); ++i)
    {
        SCOPED_TRACE(kSampleIconSkills[i]);
        IconMaterialBut* pkSlot = CreateIconMaterialBut(0, 0, nullptr);
        ASSERT_NE(pkSlot, nullptr);
        // Setting the skill is what fills the slot; its visibility is checked before it is opened,
        // as a hidden slot would draw nothing to compare.
        pkSlot->SetItemIndex(kSampleIconSkills[i]);
        ASSERT_TRUE(pkSlot->IsVisible());
        Open(pkSlot);
        const std::vector<uint32_t> kPixels = Draw();
        // Inside the four level bars along the edges, every pixel is the icon's (the sample icons
        // are opaque tiles, drawn over the skill's colour square): never the square over it.
        const uint32_t uiCellX = (i % 4) * 32;
        // Four cells make a row of the sheet, so skill 5 is in column 1 of row 1 and its cell
        // starts at (32, 32).
        const uint32_t uiCellY = (i / 4) * 32;
        uint32_t uiWrong = 0;
        for (uint32_t y = 4; y < 28; ++y)
            for (uint32_t x = 4; x < 28; ++x)
            {
                const uint32_t p = kSheet[(uiCellY + y) * 128 + uiCellX + x];
                // The comparison holds only for opaque icons; a translucent pixel would mix with
                // the coloured square underneath and no longer equal the sheet's.
                ASSERT_EQ(p >> 24, 0xFFu);
                const uint32_t uiWant = p & 0xFFFFFF;
                const uint32_t uiHave = At(kPixels, kLeft + static_cast<int32_t>(x), kTop + static_cast<int32_t>(y));
                // Compares channel by channel with a tolerance of 6, so 100 matches 106 but not
                // 107. The casts to int keep the difference from wrapping round when the first
                // value is the smaller.
                const auto Near = [](uint32_t a, uint32_t b) {
                    for (int iShift : {0, 8, 16})
                        if (std::abs(int((a >> iShift) & 0xFF) - int((b >> iShift) & 0xFF)) > 6)
                            return false;
                    return true;
                };
                // The counter rises for wrong pixels only, since the right side is skipped when
                // the colours are near. The first one is reported in detail and the rest just add
                // to the total checked after the loop.
                if (!Near(uiHave, uiWant) && uiWrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): 0x" << std::hex << uiHave
                                  << " instead of the icon's 0x" << uiWant;
            }
        EXPECT_EQ(uiWrong, 0u);
        // Under the icon the square shows the row's colour (bytes 75, 79, 83), not white.
        ByteReader kRow = ActiveSkillViewTable::GetInstance()->GetReaderById(kSampleIconSkills[i]);
        ASSERT_TRUE(kRow.Seek(75));
        // Three adjacent 32-bit values are read in the order written; each declaration is complete
        // before the next starts, so red, green and blue cannot be swapped.
        const uint32_t r = kRow.U32(), g = kRow.U32(), b = kRow.U32();
        ASSERT_TRUE(kRow.Ok());
        // Ids from 20000 on stand for the skill without levels, which shows no square, so the
        // black background is expected there.
        const uint32_t uiSquare = kSampleIconSkills[i] < 20000 ? (r << 16) | (g << 8) | b : 0u;
        // Hiding the icon uncovers the square for a second picture of the same slot. It need not
        // be shown again, because the slot is destroyed at the end of the round.
        pkSlot->GetIcon()->SetAppCulled(true);
        const std::vector<uint32_t> kUnder = Draw();
        EXPECT_EQ(Count(kUnder, 4, 4, 28, 28, [&](uint32_t p) { return p == uiSquare; }), 24u * 24u)
            << std::hex << "the square's colour 0x" << uiSquare << ", seen 0x" << At(kUnder, kLeft + 16, kTop + 16);
        // The next slot opens at the same place, so this one has to go first or its pixels could
        // be taken for the next skill's.
        Ui().DestroyWindow(pkSlot);
    }
    SetUiIconSheetSource(nullptr);
    SkillSheet() = nullptr;
    ActiveSkillViewTable::Release();
}
}  // namespace communityrendergl

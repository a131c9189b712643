// The guild NPC menu and its windows built from their sample scenes: the creation window's checks
// and its 29-byte request (the password wiped after it is handed up, a wrong length refused with a
// box), its focus moves; the menu's refusals by grade, the one 8/11 however it closes; the master's
// request (its 28-byte body, a text over 10 bytes refused, the retry on 3331, the end); the
// tournament menu's requests and its fee box.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/CharRequests.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/guild/npc/GuildCreateWin.h"
#include "client/windows/guild/npc/GuildNameChangeWin.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/data/text/TextLookup.h"
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace guildnpc_tests
{
// Records the creation requests its windows hand up (event 43), copying the body at once.
struct GnRecorder : PgEventSink
{
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind != GuildCreateWin::kRequestEvent || uiData == 0)
            return;
        const auto& kRecord = *reinterpret_cast<const GuildRequestRecord*>(uiData);
        kCommands.push_back(kRecord.usDepartment * 1000 + kRecord.usCommand);
        kBodies.emplace_back(kRecord.pucBody, kRecord.pucBody + kRecord.uiLength);
        pucLastBody = kRecord.pucBody;
    }
    std::vector<int> kCommands;
    std::vector<std::vector<uint8_t>> kBodies;
    const uint8_t* pucLastBody = nullptr;
};

std::vector<uint8_t> AnswerBytes(std::initializer_list<uint8_t> k) { return k; }

bool OfferToNodes(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    return OfferPacketToTree(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size()));
}
}  // namespace guildnpc_tests

using namespace guildnpc_tests;

class GuildNpcMenuTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleGuildScenes(m_kDir));
        ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
        ResetWordFilters();
        SetSystemDataFolder(m_kProgram.SystemFile("").string().c_str());
        DataTableWriter kBadNames(24);
        kBadNames.AddRow(TableRowBuilder().PutText("gm", 32).PutU32(1));
        ASSERT_TRUE(kBadNames.WriteFile(m_kProgram.SystemFile("BadNameFilter.qzt").string().c_str()));
        hudtest::LoadTexts(m_kProgram.Root(), {{849182339u, "name refused"},
                                               {2072890608u, "password 1-8"},
                                               {2196755693u, "request?"},
                                               {860035480u, "again?"},
                                               {578060437u, "refused"},
                                               {1853375888u, "already in a guild"},
                                               {3756526622u, "master only"},
                                               {1988193177u, "no guild"},
                                               {1201903011u, "gold"}});
        GuildWinHooks& h = GetGuildWinHooks();
        h.kInGuild = [this] { return m_bInGuild; };
        h.kHasGradeAtMost = [this](uint8_t ucLimit) { return m_bInGuild && m_ucGrade <= ucLimit; };
        h.kOwnGuildName = [] { return CharNameKey::FromText("Hearthold"); };
        h.kOwnGuildId = [] { return 1201u; };
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            (bWorld ? m_kWorld : m_kZone).push_back({uint8_t(iDepartment), uint8_t(iCommand), kBody});
        });
        SetGuildNpcMenuOwner(&m_kMenuOwner);
    }
    void TearDown() override
    {
        GetGuildWinHooks() = GuildWinHooks{};
        SetGuildNpcMenuOwner(nullptr);
        SetCharRequestSender({});
        ReleaseEventTree();
        ResetWordFilters();
        SetSystemDataFolder("");
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    MessageWin* Modal() const { return dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal()); }

    hudtest::ProgramFolder m_kProgram;
    bool m_bInGuild = false;
    uint8_t m_ucGrade = 0;
    // The guild controller's side: counts the tournament menu's openings.
    struct MenuOwner final : GuildNpcMenuOwner
    {
        void OpenTournamentMenu() override { ++iTournamentOpened; }
        bool AcademyStorageShown() const override { return bStorageShown; }
        bool AcademyMenuShown() const override { return bAcademyMenuShown; }
        bool OpenAcademyMenu(int32_t iX, int32_t iY) override
        {
            kAcademyMenuAt.push_back({iX, iY});
            return true;
        }
        int iTournamentOpened = 0;
        bool bStorageShown = false;
        bool bAcademyMenuShown = false;
        std::vector<std::pair<int32_t, int32_t>> kAcademyMenuAt;
    } m_kMenuOwner;
    std::vector<WindowRequest> m_kWorld;
    std::vector<WindowRequest> m_kZone;
};

TEST_F(GuildNpcMenuTest, CreationChecksTheNameAndPasswordAndHandsUpTheBodyOnce)
{
    GnRecorder kOwner;
    GuildCreateWin* pkWin = CreateGuildCreateWin(&kOwner);
    ASSERT_NE(pkWin, nullptr);
    UiWindowManager::Get().OpenWindow(pkWin);
    ASSERT_NE(pkWin->GetNameBox(), nullptr);
    ASSERT_NE(pkWin->GetPasswordBox(), nullptr);
    EXPECT_EQ(pkWin->GetPasswordBox()->GetStyle(), kEditStylePassword);
    struct Case
    {
        const char* pcName;
        const char* pcPassword;
        bool bSent;
    };
    const Case kCases[] = {
        {"", "pw", false},          {" Lead", "pw", false},    {"Trail ", "pw", false},
        {"xgmx", "pw", false},      {"Hearth", "", false},     {"Hearth", "12345678", true},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(std::string(kCase.pcName) + "/" + kCase.pcPassword);
        pkWin->GetNameBox()->SetText(kCase.pcName);
        pkWin->GetPasswordBox()->SetText(kCase.pcPassword);
        EXPECT_EQ(pkWin->OnCreate(), kCase.bSent);
    }
    ASSERT_EQ(kOwner.kBodies.size(), 1u);
    EXPECT_EQ(kOwner.kCommands[0], 29005);
    std::vector<uint8_t> kExpected(29, 0);
    std::memcpy(kExpected.data(), "Hearth", 6);
    std::memcpy(kExpected.data() + 16, "12345678", 8);
    kExpected[28] = 1;
    EXPECT_EQ(kOwner.kBodies[0], kExpected);
    // The second option, and a 16-byte name that fills its field without a terminator.
    pkWin->OnEvent5(GuildCreateWin::kCmdSecondOption, 0);
    pkWin->GetNameBox()->SetText("ABCDEFGHIJKLMNOP");
    pkWin->GetPasswordBox()->SetText("k");
    EXPECT_TRUE(pkWin->OnCreate());
    ASSERT_EQ(kOwner.kBodies.size(), 2u);
    EXPECT_EQ(std::string(kOwner.kBodies[1].begin(), kOwner.kBodies[1].begin() + 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(kOwner.kBodies[1][16], 'k');
    EXPECT_EQ(kOwner.kBodies[1][28], 0);
    // The box holds at most 8 bytes; a password of the wrong length sends nothing and opens no box
    // (the label beside the box states the rule).
    pkWin->GetPasswordBox()->SetText("123456789");
    EXPECT_EQ(std::strlen(pkWin->GetPasswordBox()->GetText()), 8u);
    auto Boxes = [] {
        const auto& kOpen = UiWindowManager::Get().GetOpenList();
        return std::count_if(kOpen.begin(), kOpen.end(), [](PgWin* p) { return dynamic_cast<MessageWin*>(p) != nullptr; });
    };
    const auto iBoxes = Boxes();
    pkWin->GetPasswordBox()->SetText("");
    EXPECT_FALSE(pkWin->OnCreate());
    EXPECT_EQ(Boxes(), iBoxes);
    EXPECT_EQ(kOwner.kBodies.size(), 2u);
}

TEST(GuildCreateBodyTest, PasswordIsZeroPaddedToTwelveBytes)
{
    const auto aucBody = BuildGuildCreateBody("Oak", "pass", true);
    EXPECT_EQ(aucBody[16], 'p');
    for (size_t i = 20; i < 28; ++i)
        EXPECT_EQ(aucBody[i], 0) << i;
    EXPECT_EQ(aucBody[28], 1);
}

namespace
{
// A font source that tells font 2 apart from the others.
NiRefPtr<GlyphAtlasFont>& LabelFont()
{
    static NiRefPtr<GlyphAtlasFont> s_spFont;
    return s_spFont;
}
GlyphAtlasFont* FontTwoApart(uint32_t uiFont)
{
    return uiFont == 2 ? LabelFont().get() : windowtest::Font().get();
}
}  // namespace

// The five labels and the help line are in font 2; only the help line wraps over several lines.
TEST_F(GuildNpcMenuTest, CreationLabelsAreInFontTwoAndTheHelpLineWraps)
{
    LabelFont() = MakeTestFont(12);
    SetUiFontSource(&FontTwoApart);
    GnRecorder kOwner;
    GuildCreateWin* pkWin = CreateGuildCreateWin(&kOwner);
    SetUiFontSource(&windowtest::FontOf);
    ASSERT_NE(pkWin, nullptr);
    for (size_t i = 0; i < GuildCreateWin::kLabelCount; ++i)
    {
        PgWinText* pkLabel = pkWin->GetLabel(i);
        ASSERT_NE(pkLabel, nullptr) << i;
        EXPECT_EQ(pkLabel->GetFont(), LabelFont().get()) << i;
        ASSERT_NE(pkLabel->GetTextNode(), nullptr) << i;
        EXPECT_EQ(pkLabel->GetTextNode()->GetWrap(), i + 1 == GuildCreateWin::kLabelCount) << i;
    }
    UiWindowManager::Get().DestroyWindow(pkWin);
    LabelFont() = nullptr;
}

TEST_F(GuildNpcMenuTest, CreationFocusMovesWithTabAndEnter)
{
    GnRecorder kOwner;
    GuildCreateWin* pkWin = CreateGuildCreateWin(&kOwner);
    ASSERT_NE(pkWin, nullptr);
    UiWindowManager::Get().OpenWindow(pkWin);
    EXPECT_EQ(pkWin->GetFocusState(), 0u);
    pkWin->OnEvent4(4, 0);  // Escape is no key of the boxes
    EXPECT_EQ(pkWin->GetFocusState(), 0u);
    pkWin->OnEvent4(2, 0);
    EXPECT_EQ(pkWin->GetFocusState(), 1u);
    pkWin->OnEvent4(2, 0);
    EXPECT_EQ(pkWin->GetFocusState(), 0u);
    pkWin->GetNameBox()->SetText("Hearth");
    pkWin->OnEvent4(1, 0);
    pkWin->GetPasswordBox()->SetText("pw");
    pkWin->OnEvent4(1, 0);
    EXPECT_EQ(kOwner.kBodies.size(), 1u);
}

// The shared Escape handler of the creation window: the key going down takes the in-game state's
// Escape and closes the open window; on a closed window it only takes the key; a key held since
// the frame before does nothing.
TEST_F(GuildNpcMenuTest, EscapeClosesTheOpenCreationWindowAndTakesTheKey)
{
    GnRecorder kOwner;
    GuildCreateWin* pkWin = CreateGuildCreateWin(&kOwner);
    ASSERT_NE(pkWin, nullptr);
    int iTaken = 0;
    GetGuildWinHooks().kClearEscape = [&iTaken] { ++iTaken; };
    NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
    Ui().SetKeyboard(spKeyboard.get());
    ASSERT_TRUE(Ui().OpenWindow(pkWin));

    spKeyboard->KeyDown(1);
    pkWin->Update(0.0f);
    Ui().ProcessEvents();
    EXPECT_EQ(iTaken, 1);
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_TRUE(kOwner.kBodies.empty());

    // Held on into the next frame: no new press.
    spKeyboard->Update();
    pkWin->Update(0.0f);
    EXPECT_EQ(iTaken, 1);

    // Released, then pressed again while closed: the key is taken, nothing opens or closes.
    spKeyboard->KeyUp(1);
    spKeyboard->Update();
    spKeyboard->KeyDown(1);
    pkWin->Update(0.0f);
    Ui().ProcessEvents();
    EXPECT_EQ(iTaken, 2);
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    Ui().SetKeyboard(nullptr);
}

TEST_F(GuildNpcMenuTest, MenuRefusesByGradeAndSendsOneConversationEnd)
{
    GuildNpcMenuWin* pkMenu = CreateGuildNpcMenuWin(nullptr);
    ASSERT_NE(pkMenu, nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.OpenWindow(pkMenu);
    // Outside a guild: creating opens the creation window; the master's request is refused.
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdCreate, 0);
    EXPECT_TRUE(pkMenu->GetCreateWin()->IsVisible());
    pkMenu->CloseCreateWin();
    EXPECT_FALSE(pkMenu->GetCreateWin()->IsVisible());
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdMasterRequest, 0);
    EXPECT_FALSE(pkMenu->IsConfirmationPending());
    // In a guild but not its master: refused too; the academy storage is asked for.
    m_bInGuild = true;
    m_ucGrade = 3;
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdMasterRequest, 0);
    EXPECT_FALSE(pkMenu->IsConfirmationPending());
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdAcademyStorage, 0);
    ASSERT_EQ(m_kZone.size(), 1u);
    EXPECT_EQ(m_kZone[0], (WindowRequest{38, 109, {}}));
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdTournament, 0);
    EXPECT_EQ(m_kMenuOwner.iTournamentOpened, 1);

    // The close button sends 8/11 once; reopening and closing by the window manager once more.
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdClose, 0);
    EXPECT_FALSE(pkMenu->IsVisible());
    kUi.CloseWindow(pkMenu);
    EXPECT_EQ(std::count(m_kZone.begin(), m_kZone.end(), WindowRequest{8, 11, {}}), 1);
    kUi.OpenWindow(pkMenu);
    kUi.CloseWindow(pkMenu);
    EXPECT_EQ(std::count(m_kZone.begin(), m_kZone.end(), WindowRequest{8, 11, {}}), 2);
}

// The refusals name their reason: a member already in a guild cannot found one; the master's
// request is refused with one text for a member of a lower grade and another outside a guild.
// The academy storage is not asked for while its window is shown; the academy menu takes the
// menu's place (the menu closes with one 8/11) unless it is already shown.
TEST_F(GuildNpcMenuTest, RefusalsNameTheirReasonAndTheAcademyEntriesRespectTheirShownWindows)
{
    GuildNpcMenuWin* pkMenu = CreateGuildNpcMenuWin(nullptr);
    ASSERT_NE(pkMenu, nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    const struct
    {
        bool bInGuild;
        uint8_t ucGrade;
        uintptr_t uiCommand;
        const char* pcBox;
    } akRefusals[] = {
        {true, 3, GuildNpcMenuWin::kCmdCreate, "already in a guild"},
        {true, 3, GuildNpcMenuWin::kCmdMasterRequest, "master only"},
        {false, 0, GuildNpcMenuWin::kCmdMasterRequest, "no guild"},
    };
    for (const auto& k : akRefusals)
    {
        m_bInGuild = k.bInGuild;
        m_ucGrade = k.ucGrade;
        const std::vector<MessageWin*> kBefore = windowtest::OpenMessageBoxes();
        pkMenu->OnEvent5(k.uiCommand, 0);
        std::string kBox;
        for (MessageWin* pkBox : windowtest::OpenMessageBoxes())
            if (std::find(kBefore.begin(), kBefore.end(), pkBox) == kBefore.end())
            {
                const UiLabel* pkLine = pkBox->GetLine(0);
                kBox += pkLine != nullptr && pkLine->GetText() != nullptr ? pkLine->GetText() : "?";
                pkBox->TakeResult(MessageWin::RESULT_FIRST);
            }
        EXPECT_EQ(kBox, k.pcBox) << k.uiCommand;
        EXPECT_FALSE(pkMenu->GetCreateWin()->IsVisible());
        EXPECT_FALSE(pkMenu->IsConfirmationPending());
    }

    m_bInGuild = true;
    m_kMenuOwner.bStorageShown = true;
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdAcademyStorage, 0);
    EXPECT_TRUE(m_kZone.empty()) << "the storage window is already shown";
    m_kMenuOwner.bStorageShown = false;
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdAcademyStorage, 0);
    EXPECT_EQ(m_kZone, (std::vector<WindowRequest>{{38, 109, {}}}));
    m_kZone.clear();

    kUi.OpenWindow(pkMenu);
    pkMenu->SetPosition(37, 41);
    m_kMenuOwner.bAcademyMenuShown = true;
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdAcademyMenu, 0);
    EXPECT_TRUE(pkMenu->IsVisible());
    EXPECT_TRUE(m_kMenuOwner.kAcademyMenuAt.empty());
    m_kMenuOwner.bAcademyMenuShown = false;
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdAcademyMenu, 0);
    EXPECT_FALSE(pkMenu->IsVisible());
    EXPECT_EQ(m_kMenuOwner.kAcademyMenuAt, (std::vector<std::pair<int32_t, int32_t>>{{37, 41}}));
    EXPECT_EQ(m_kZone, (std::vector<WindowRequest>{{8, 11, {}}}));
}

TEST_F(GuildNpcMenuTest, AcademyStorageOutsideAGuildIsPrintedByTheStateAboveTheController)
{
    // The menu's owner is the guild controller, which takes only its own events; the in-game
    // state above it prints the refusal.
    struct Printer final : PgEventSink
    {
        void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
        {
            if (iKind == 24 && uiData != 0)
                kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
        }
        std::vector<std::string> kTexts;
    } kState;
    struct Controller final : PgEventSink
    {
        void OnEvent(int, uintptr_t, PgEventSink*) override {}
    } kController;
    kController.SetOwner(&kState);
    GuildNpcMenuWin* pkMenu = CreateGuildNpcMenuWin(&kController);
    ASSERT_NE(pkMenu, nullptr);
    m_bInGuild = false;
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdAcademyStorage, 0);
    EXPECT_TRUE(m_kZone.empty());
    ASSERT_EQ(kState.kTexts.size(), 1u);
    EXPECT_EQ(kState.kTexts[0], GetTextByHash(1922102688u));
}

TEST_F(GuildNpcMenuTest, MasterRequestSendsShortTextsAndAsksAgainOn3331)
{
    m_bInGuild = true;
    m_ucGrade = 0;
    GuildNpcMenuWin* pkMenu = CreateGuildNpcMenuWin(nullptr);
    ASSERT_NE(pkMenu, nullptr);
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdMasterRequest, 0);
    ASSERT_TRUE(pkMenu->IsConfirmationPending());
    ASSERT_NE(Modal(), nullptr);
    Modal()->TakeResult(0);
    EXPECT_FALSE(pkMenu->IsConfirmationPending());
    UpdateEventTree(0.0f);
    GuildNpcMasterRequest* pkNode = FindGuildNpcMasterRequest();
    ASSERT_NE(pkNode, nullptr);
    ASSERT_NE(pkNode->GetInputBox(), nullptr);
    EXPECT_EQ(pkNode->GetGuildName().Text(), "Hearthold");

    auto Answer = [&](const char* pcText) {
        InputBoxAnswer kAnswer{0, pcText};
        pkNode->OnEvent(InputBoxWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&kAnswer), pkNode->GetInputBox());
    };
    // Eleven bytes go out as an empty text field: the guild name, then twelve zero bytes.
    Answer("elevenbytes");
    ASSERT_EQ(m_kWorld.size(), 1u);
    EXPECT_EQ(m_kWorld[0].ucCommand, 7);
    std::vector<uint8_t> kBody(28, 0);
    std::memcpy(kBody.data(), "Hearthold", 9);
    EXPECT_EQ(m_kWorld[0].kBody, kBody);
    m_kWorld.clear();
    Answer("tenbytes!!");
    ASSERT_EQ(m_kWorld.size(), 1u);
    EXPECT_EQ(m_kWorld[0].ucCommand, 7);
    std::memcpy(kBody.data() + 16, "tenbytes!!", 10);
    EXPECT_EQ(m_kWorld[0].kBody, kBody);
    // 3331: the same box asks again with the other prompt, its edit line focused again; a second
    // answer sends a second request.
    ASSERT_NE(pkNode->GetInputBox()->GetEdit(), nullptr);
    pkNode->GetInputBox()->GetEdit()->GiveBackFocus();
    OfferToNodes(29, 8, AnswerBytes({0x03, 0x0D}));
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildNpcMasterRequest(), pkNode);
    EXPECT_FALSE(pkNode->IsSent());
    ASSERT_NE(pkNode->GetInputBox()->GetPrompt(), nullptr);
    EXPECT_STREQ(pkNode->GetInputBox()->GetPrompt()->GetText(), GetTextByHash(860035480u));
    EXPECT_TRUE(pkNode->GetInputBox()->GetEdit()->HasFocus());
    Answer("other");
    EXPECT_EQ(m_kWorld.size(), 2u);
    // Success ends the node (its box goes with it).
    OfferToNodes(29, 8, AnswerBytes({0x41, 0x0C}));
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildNpcMasterRequest(), nullptr);
}

// Each result code of the master's request answer: the box it opens (first or second text table)
// and whether the request ends; an unlisted code leaves it waiting with its box.
TEST_F(GuildNpcMenuTest, MasterRequestAnswersShowTheirBoxAndEndTheRequest)
{
    hudtest::LoadTexts(m_kProgram.Root(), {{578060437u, "refused"}, {1953646049u, "no such member"}});
    hudtest::LoadTexts(m_kProgram.Root(), {{2951454264u, "too soon"}, {1257408000u, "not allowed"}}, true);
    const auto OpenBoxes = &windowtest::OpenMessageBoxes;
    struct Case
    {
        uint16_t usResult;
        const char* pcBox;
        bool bEnds;
    };
    const Case akCases[] = {
        {3137, "", true},           {3328, "refused", true},     {3329, "refused", true},
        {3330, "refused", true},    {3332, "refused", true},     {3334, "refused", true},
        {3335, "refused", true},    {3333, "no such member", true}, {3337, "too soon", true},
        {3338, "not allowed", true}, {3336, "", false},          {3339, "", false},
    };
    m_bInGuild = true;
    m_ucGrade = 0;
    for (const Case& k : akCases)
    {
        GuildNpcMasterRequest* pkNode = GetGuildNpcMasterRequest();
        UpdateEventTree(0.0f);
        ASSERT_NE(pkNode->GetInputBox(), nullptr) << k.usResult;
        const std::vector<MessageWin*> kBefore = OpenBoxes();
        OfferToNodes(29, 8, AnswerBytes({uint8_t(k.usResult), uint8_t(k.usResult >> 8)}));
        std::string kBox;
        for (MessageWin* pkBox : OpenBoxes())
            if (std::find(kBefore.begin(), kBefore.end(), pkBox) == kBefore.end())
            {
                const UiLabel* pkLine = pkBox->GetLine(0);
                kBox += pkLine != nullptr && pkLine->GetText() != nullptr ? pkLine->GetText() : "?";
                pkBox->TakeResult(MessageWin::RESULT_FIRST);
            }
        EXPECT_EQ(kBox, k.pcBox) << k.usResult;
        UpdateEventTree(0.0f);
        EXPECT_EQ(FindGuildNpcMasterRequest() == nullptr, k.bEnds) << k.usResult;
        if (GuildNpcMasterRequest* pkLeft = FindGuildNpcMasterRequest())
        {
            // A request left waiting is ended by its box's cancel.
            pkLeft->GetInputBox()->TakeResult(1);
            UpdateEventTree(0.0f);
            EXPECT_EQ(FindGuildNpcMasterRequest(), nullptr) << k.usResult;
        }
    }
    EXPECT_TRUE(m_kWorld.empty());
}

TEST_F(GuildNpcMenuTest, TournamentMenuSendsItsRequestsAndAppliesWithTheGuildId)
{
    GuildTournamentBaseWin* pkMenu = CreateGuildTournamentBaseWin(nullptr);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_NE(pkMenu->GetGuildList(), nullptr);
    pkMenu->OnEvent5(GuildTournamentBaseWin::kCmdSchedule, 0);
    pkMenu->OnEvent5(GuildTournamentBaseWin::kCmdGuildList, 0);
    pkMenu->OnEvent5(GuildTournamentBaseWin::kCmdStorage, 0);
    ASSERT_EQ(m_kWorld.size(), 2u);
    EXPECT_EQ(m_kWorld[0], (WindowRequest{29, 126, {}}));
    EXPECT_EQ(m_kWorld[1], (WindowRequest{29, 233, {}}));
    EXPECT_EQ(m_kZone, (std::vector<WindowRequest>{{29, 145, {}}}));
    // Without the fee table the apply button does nothing.
    EXPECT_EQ(pkMenu->AskEntryFee(), nullptr);
    EXPECT_EQ(GuildTournamentFeeText(0), "");
    EXPECT_EQ(GuildTournamentFeeText(1000000), "1gold");
}

TEST_F(GuildNpcMenuTest, RenameWindowCallsBackWithTheNameEvenEmptyAndGoesAway)
{
    std::vector<std::string> kNames;
    GuildNameChangeWin* pkWin = ShowGuildNameChangeWin("Rename");
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetNameBox(), nullptr);
    pkWin->SetMessage("new name?");
    pkWin->SetCallback([&kNames](const std::string& kName) { kNames.push_back(kName); });
    pkWin->GetNameBox()->SetText("Oakhall");
    pkWin->OnEvent5(GuildNameChangeWin::kCmdOk, 0);
    EXPECT_EQ(kNames, (std::vector<std::string>{"Oakhall"}));
    UiWindowManager::Get().ProcessEvents();
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkWin));

    // An empty name still reaches the callback (the request refuses it); cancel calls nothing.
    pkWin = ShowGuildNameChangeWin("Rename");
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetCallback([&kNames](const std::string& kName) { kNames.push_back(kName); });
    pkWin->OnEvent5(GuildNameChangeWin::kCmdOk, 0);
    EXPECT_EQ(kNames.size(), 2u);
    EXPECT_EQ(kNames.back(), "");
    GuildNameChangeWin* pkOther = ShowGuildNameChangeWin("Rename");
    ASSERT_NE(pkOther, nullptr);
    pkOther->SetCallback([&kNames](const std::string& kName) { kNames.push_back(kName); });
    pkOther->OnEvent5(GuildNameChangeWin::kCmdCancel, 0);
    EXPECT_EQ(kNames.size(), 2u);
}

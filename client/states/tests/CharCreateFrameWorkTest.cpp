// The character creation state over a recording scene: the phases and the card sequence ids of
// each click, the gender flips, the customising with its preview sequences and delayed update,
// turning, reset, the name checks and the 21 bytes of 5/1, the answers (refusal boxes, re-arming,
// the new avatar), and the info window stepping through the option lists.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/app/net/PgNetSession.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/WordFilter.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/create/CharCreateFrameWork.h"
#include "client/states/create/CharCreateScene.h"
#include "client/states/create/CharCreateWindows.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/PgWinImage.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinBut.h"
#include "client/states/tests/GameSessionPeers.h"

#include <cstring>
#include <set>
#include <string>

namespace char_create_test
{
// The font source given to the edit boxes: it ignores the number asked for and hands out the
// front-end fixture's one font. The pointer is raw and passes no ownership, so the holder behind
// FrontEndFont() has to keep the font alive while a box uses it.
GlyphAtlasFont* AnyFont(int32_t)
{
    return FrontEndFont().get();
}

// What the state asked of its scene; the test decides which sequences have ended and what a
// click hits.
struct SceneLog
{
    // Ids are appended in call order, so back() is the card sequence the state asked for last. The
    // sequence lists below work the same way.
    std::vector<int32_t> kCardTargets;
    std::vector<int32_t> kMainSequences;
    std::vector<int32_t> kFaceSequences;
    // An id put in here stays done until SetUp replaces the whole log. A test therefore inserts an
    // id at the point where that sequence should end, and checks the busy state before doing so.
    std::set<int32_t> kCardsDone;
    std::set<int32_t> kMainDone;
    bool bHit = false;
    std::string kHitName;
    std::vector<std::pair<int32_t, bool>> kEffects;
    std::vector<float> kTurns;
    // ApplyShape, ApplyFace, ApplyHairAndColor and ApplyHairColor all append here. A test can see
    // which four bytes reached the scene, but not through which of the four calls.
    std::vector<std::array<uint8_t, 4>> kShapes;
    int iRestarts = 0;
    int iReloads = 0;
    int iRotationResets = 0;
    bool bAttached = false;
    bool bCardsShown = false;
    std::vector<uint16_t> kEquipped;
};

SceneLog& Log()
{
    // One log serves the whole process, because the state gets its scene from the factory and a
    // test never holds that scene itself. It outlives the scene and also the test, which is why
    // SetUp has to clear it.
    static SceneLog s_kLog;
    return s_kLog;
}

// A state that stands for the one the creation switches to.
template <int N>
class NextStateProbe final : public PgFrameWork
{
    // N merely makes separate classes: NextStateProbe<3> and NextStateProbe<0> can stand in two
    // slots of one test without sharing a type.
    NI_DECLARE_TYPE_RECORD(NextStateProbe, PgFrameWork)
};

// Stands in for the 3D scene. Requests from the state are written to Log(), and questions such as
// "has this sequence ended" or "what was hit" are answered from it. The object has no fields of
// its own, so a scene created by a later entry continues with the same answers and the same lists.
class RecordingScene final : public CharCreateScene
{
public:
    bool BuildScene() override { return true; }
    bool LoadCards() override { return true; }
    bool CreatePreviews(uint8_t (&)[4]) override { return true; }
    void UpdateCards(float) override {}
    bool IsCardSequenceDone(int32_t iId) override { return Log().kCardsDone.count(iId) != 0; }
    void SetCardTarget(int32_t iId) override { Log().kCardTargets.push_back(iId); }
    void RestartCards() override { ++Log().iRestarts; }
    void ShowCards(bool bVisible) override { Log().bCardsShown = bVisible; }
    // A reload also hides the cards. After a reset, bCardsShown can become true again only through
    // a ShowCards(true) from the state, which is how the tests see that the cards stay hidden for
    // the restart frame.
    void ReloadCards() override
    {
        ++Log().iReloads;
        Log().bCardsShown = false;
    }
    // The screen position is ignored and the name is filled in even without a hit, so the state
    // has to go by the returned flag and not by the name.
    bool PickCard(int32_t, int32_t, std::string& rkName) override
    {
        rkName = Log().kHitName;
        return Log().bHit;
    }
    void PlayClassEffect(int32_t iIndex, bool bMale) override { Log().kEffects.push_back({iIndex, bMale}); }
    void UpdateClassEffects(float) override {}
    // Fixed at the cleric's class id, whatever shape the state has applied. A test that chooses
    // the mage still gets 8 here.
    uint8_t GetMainClassId() const override { return 8; }
    void PlayMainSequence(int32_t iId) override { Log().kMainSequences.push_back(iId); }
    void PlayFaceSequence(int32_t iId) override { Log().kFaceSequences.push_back(iId); }
    bool IsMainSequenceDone(int32_t iId) override { return Log().kMainDone.count(iId) != 0; }
    void EquipOnMain(uint16_t usItemId) override { Log().kEquipped.push_back(usItemId); }
    void AttachMainModel(bool bAttach) override { Log().bAttached = bAttach; }
    void ApplyShape(const uint8_t (&a)[4]) override { Log().kShapes.push_back({a[0], a[1], a[2], a[3]}); }
    void ApplyFace(const uint8_t (&a)[4]) override { Log().kShapes.push_back({a[0], a[1], a[2], a[3]}); }
    void ApplyHairAndColor(const uint8_t (&a)[4]) override { Log().kShapes.push_back({a[0], a[1], a[2], a[3]}); }
    void ApplyHairColor(const uint8_t (&a)[4]) override { Log().kShapes.push_back({a[0], a[1], a[2], a[3]}); }
    void Turn(float fAngle) override { Log().kTurns.push_back(fAngle); }
    void ResetRotation() override { ++Log().iRotationResets; }
    // No face picture is ever rendered. The face view can still be switched on in the state, but a
    // test that needs a texture in the info window has to set one itself.
    NiTexture* RenderFaceView() override { return nullptr; }
    void Draw() override {}
};

// Runs the creation state without graphics. SetUp writes the tables and installs the recording
// scene, Enter starts the state, Step and Click stand for time and mouse, and the checks read the
// state, its windows and Log(). Sequences never end by themselves: a test inserts the id into
// kCardsDone or kMainDone and then runs a frame so that the state notices.
class CharCreateTest : public FrontEndTest, public FrameWorkDriver
{
protected:
    CharCreateTest() : FrameWorkDriver(1.0f, kFrameWaitMs) {}

    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The log is a static that survives the previous test, so without this the ids that test
        // marked as done would let cards here finish at once.
        Log() = SceneLog();
        SetEditFontSource(&AnyFont);
        ASSERT_TRUE(statessets::CopySampleCharCreateFiles(GetResMenuPath()));
        // The factory must be in place before Enter starts the state, since that is when the scene
        // is made. The state owns the scene it receives.
        SetCharCreateSceneFactory([] { return std::unique_ptr<CharCreateScene>(new RecordingScene()); });
        WriteTables();
    }
    void TearDown() override
    {
        // The manager is reset first, while the scene factory, the slot creators and the tables
        // are still there. Releasing the tables under a running state would leave its windows
        // without the rows they read.
        PgFrameWorkManager::Instance().Reset();
        SetCharCreateSceneFactory({});
        // Every slot is emptied, not just the creation's own, because a test may also have
        // registered probes for the states that follow it.
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        ResetWordFilters();
        SetSystemDataFolder("");
        TextData::Release();
        HairInfoTable::Release();
        HairColorInfoTable::Release();
        FaceInfoTable::Release();
        ClassNameTable::Release();
        FrontEndTest::TearDown();
    }
    // Builds small versions of the tables the creation reads, each written to the test's folder
    // and then loaded through its real loader. The row builders have to put each field at the
    // offset the loader expects, so a changed column width here shifts everything after it.
    void WriteTables()
    {
        DataTableWriter kText(TextTableFile::kLayoutId);
    // The two keys written as plain numbers are the text of refusal code 132, which the answer
    // test looks for, and the class text shown once the cleric card has ended. The other refusal
    // codes have no text row here.
    const std::pair<uint32_t, const char*> akTexts[] = {
            {CharCreateFrameWork::kTextNameEmpty, "Type a name"}, {CharCreateFrameWork::kTextNameShort, "Too short"},
            {CharCreateFrameWork::kTextNameBad, "Bad name"},      {0xA9BFDEC5u, "Name taken"},
            {CharCreateOkCancelWin::kTextPhase0, "Choose a class"}, {0x2D84799Fu, "The cleric"},
            {CharCreateOkCancelWin::kTextPhase2, "Make your look"}, {CharCreateWin::kTextMale, "Male"},
            {CharCreateWin::kTextFemale, "Female"},
            {CharCreateFrameWork::kTextDuplicateLogin, "Logged in elsewhere"},
            {CharCreateFrameWork::kTextWorldLost, "World connection lost"},
        };
        // A row is the 4-byte key, two fields of 32 bytes and then the text, which therefore
        // starts at byte 4 + 32 + 32 = 68.
        for (const auto& [uiKey, pcText] : akTexts)
            kText.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        ASSERT_TRUE(kText.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        DataTableWriter kClasses(ClassNameTable::kLayoutId);
        // The internal name in the 16 bytes from 5 (the class line's folders), the display name the
        // screens show from 21.
        kClasses.AddRow(TableRowBuilder().PutU8(1).PutZeros(4).PutText("Fighter", 16).PutTerminatedText("Knight"));
        // Classes 1 and 8 are the only ones with a row. The mage, class 22, has no display name,
        // and the test that reopens the info window relies on its text differing from "Priest".
        kClasses.AddRow(TableRowBuilder().PutU8(8).PutZeros(4).PutText("Cleric", 16).PutTerminatedText("Priest"));
        ASSERT_TRUE(kClasses.WriteFile(m_kFolder.Path("ClassName.qzt").c_str()));
        ASSERT_TRUE(ClassNameTable::Load(m_kFolder.Path("ClassName.qzt").c_str()));
        // Hairs: row 0 both genders of every line, row 1 men of line 8 only, row 2 grade 1.
        DataTableWriter kHair(HairInfoTable::kLayoutId);
        const struct
        {
            uint8_t ucId;
            const char* pcName;
            uint8_t ucGrade;
            uint32_t uiLine8;
        } akHairs[] = {{0, "Short", 0, 3}, {1, "Spiky", 0, 1}, {2, "Long", 1, 3}};
        for (const auto& k : akHairs)
            kHair.AddRow(TableRowBuilder().PutU8(k.ucId).PutZeros(32).PutText(k.pcName, 32).PutU8(k.ucGrade).PutU32(3).PutU32(3).PutU32(k.uiLine8).PutU32(0).PutZeros(8));
        ASSERT_TRUE(kHair.WriteFile(m_kFolder.Path("HairInfo.qzt").c_str()));
        ASSERT_TRUE(HairInfoTable::Load(m_kFolder.Path("HairInfo.qzt").c_str()));
        DataTableWriter kFaces(FaceInfoTable::kLayoutId);
        // The name starts at byte 1 and the grade at byte 33. All three faces have grade 0, so a
        // face's position in the option list equals its row number.
        for (const char* pcFace : {"Plain", "Smile", "Stern"})
            kFaces.AddRow(TableRowBuilder().PutU8(0).PutText(pcFace, 32).PutU8(0).PutZeros(4));
        ASSERT_TRUE(kFaces.WriteFile(m_kFolder.Path("FaceInfo.qzt").c_str()));
        ASSERT_TRUE(FaceInfoTable::Load(m_kFolder.Path("FaceInfo.qzt").c_str()));
        DataTableWriter kColours(HairColorInfoTable::kLayoutId);
        // The name starts at byte 16 and the grade at 16 + 45 = 61. With two colours, one step
        // back from the first already shows the wrap to the last.
        for (const char* pcColour : {"Black", "Brown"})
            kColours.AddRow(TableRowBuilder().PutZeros(16).PutText(pcColour, 45).PutU8(0));
        ASSERT_TRUE(kColours.WriteFile(m_kFolder.Path("HairColorInfo.qzt").c_str()));
        ASSERT_TRUE(HairColorInfoTable::Load(m_kFolder.Path("HairColorInfo.qzt").c_str()));
        DataTableWriter kBad(24);
        // "GM" is the one forbidden word. The name tests use it inside longer names, so the filter
        // has to find it anywhere in the text.
        kBad.AddRow(TableRowBuilder().PutText("GM", 32).PutU32(1));
        ASSERT_TRUE(kBad.WriteFile(m_kFolder.Path("BadNameFilter.qzt").c_str()));
        // Filters kept from an earlier test are dropped before the folder changes, so that the
        // word list is taken from this test's files.
        ResetWordFilters();
        SetSystemDataFolder(m_kFolder.Path("").c_str());
    }
    // Starts the state at once with StartNow, so the pointer is usable without running a frame
    // first. Pass false when the test needs no connection, or when it has already connected a peer
    // of its own.
    CharCreateFrameWork* Enter(bool bConnect = true)
    {
        if (bConnect)
        {
            // EXPECT rather than ASSERT, because a fatal assertion can return only from a void
            // function and this one returns the state.
            EXPECT_TRUE(statessets::ConnectWorldSession(m_kPeer, kSeed));
        }
        Use<CharCreateFrameWork>(kCharCreateFrameWork);
        RegisterFrameWorks();
        PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kCharCreateFrameWork), nullptr);
        return State<CharCreateFrameWork>(kCharCreateFrameWork);
    }
    // One frame of the state at the time; the card sequence of the restart ends first.
    void Step(CharCreateFrameWork* pkState, float fTime) { pkState->Update(fTime); }
    // Sets what the pick will answer, reports one left press and lets the state read its input.
    // The press count goes back to 0 afterwards, or the next HandleInput would take the same press
    // for a second click.
    void Click(CharCreateFrameWork* pkState, bool bHit, const char* pcName)
    {
        Log().bHit = bHit;
        Log().kHitName = pcName;
        UiWindowManager::Get().Pressed(UI_BUTTON_LEFT).SetCount(1);
        pkState->HandleInput();
        UiWindowManager::Get().Pressed(UI_BUTTON_LEFT).SetCount(0);
    }
    // Enters and runs the restart so that the cards take clicks.
    CharCreateFrameWork* EnterReady()
    {
        CharCreateFrameWork* pkState = Enter();
        // Sequence 0 is the restart. It is marked as done beforehand, yet two frames are needed:
        // the one at 1.0 starts the restart and the one at 1.1 finds it finished and frees the
        // cards.
        Log().kCardsDone.insert(0);
        Step(pkState, 1.0f);
        Step(pkState, 1.1f);
        EXPECT_FALSE(pkState->IsCardBusy());
        return pkState;
    }
    // The mage card clicked twice (the card, then its female side), its sequences done.
    void ChooseFemaleMage(CharCreateFrameWork* pkState)
    {
        Click(pkState, true, "Dummy_Mage_F_Move");
        // Card ids are (index + 1) * 100, so the mage with index 3 has 400. The flip to the female
        // side adds 10, giving 410. Each id must be done and seen by a frame before the next click
        // is accepted.
        Log().kCardsDone.insert(400);
        Step(pkState, 1.2f);
        Click(pkState, true, "Dummy_Mage_F_Move");
        Log().kCardsDone.insert(410);
        Step(pkState, 1.3f);
    }
    // Through phase 1 into phase 2 with the cleric card, its sequences done.
    void ToCustomise(CharCreateFrameWork* pkState)
    {
        Click(pkState, true, "Dummy_Cleric_F_Move");
        Log().kCardsDone.insert(200);
        Step(pkState, 1.2f);
        // The cleric's card is 200, and confirming the male side adds 21, giving 221. The frame
        // after it ends opens the info and turn windows, so the caller gets the state with both
        // open.
        pkState->Confirm();
        Log().kCardsDone.insert(221);
        Step(pkState, 1.3f);
    }
    // Returns the frames the peer has received, decoded anew from the beginning of the connection.
    // If fewer than uiAtLeast arrive before the timeout, it returns what there is, so the caller
    // has to check the count. Asking for one frame to prove that none was sent costs the whole
    // timeout.
    std::vector<std::vector<uint8_t>> Sent(CharCreateFrameWork* pkState, size_t uiAtLeast)
    {
        pkState->GetSession()->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kPeer.Received(), kSeed).size() >= uiAtLeast; }, 1500);
        return DecodeClientFrames(m_kPeer.Received(), kSeed);
    }
    // Reads the first line of the front box, which is the newest one: a second refusal is found
    // here although the first box is still open. Without a box the text is "(none)", so a failed
    // comparison shows what was there instead of reading an empty list.
    static std::string FrontBoxText()
    {
        const auto kBoxes = OpenBoxes();
        return kBoxes.empty() ? std::string("(none)") : std::string(kBoxes.front()->GetLine(0)->GetText());
    }

    // The connection and the decoding of the sent frames must use the same seed, otherwise Sent
    // returns garbage.
    static constexpr uint16_t kSeed = 0x0404;
    TableTestFolder m_kFolder;
    LoopbackPeer m_kPeer;
};
} // namespace char_create_test
using char_create_test::CharCreateTest;
using char_create_test::Log;

TEST(CharCreateTablesTest, CardNamesSoundsRefusalsAndTheRequest)
{
    // Names are matched with their case: "dummy_mage_f_move" counts as another object and gives
    // 100. An empty name or a null pointer gives 255, so the two results tell "not a card" from
    // "no name".
    const std::pair<const char*, int32_t> akNames[] = {{"Dummy_Fighter_F_Move", 0}, {"Dummy_Cleric_F_Move", 1},
                                                       {"Dummy_Archer_F_Move", 2},  {"Dummy_Mage_F_Move", 3},
                                                       {"dummy_mage_f_move", 100},  {"Floor", 100},
                                                       {"", 255}};
    for (const auto& [pcName, iIndex] : akNames)
        EXPECT_EQ(CharCreateFrameWork::ClassIndexOfName(pcName), iIndex) << pcName;
    EXPECT_EQ(CharCreateFrameWork::ClassIndexOfName(nullptr), 255);
    // Only the ids a new character can have, 1, 8, 15 and 22, have a sound. Class 2 belongs to the
    // first line too, but gives -1.
    const std::pair<uint8_t, int32_t> akSounds[] = {{1, 21}, {8, 20}, {15, 18}, {22, 22}, {2, -1}};
    for (const auto& [ucClass, iSound] : akSounds)
        EXPECT_EQ(CharCreateFrameWork::ClassSound(ucClass), iSound);
    // Code 134 has no text and gives key 0. The state then opens no box, which the answer test
    // checks with the same code.
    const std::pair<uint16_t, uint32_t> akRefusals[] = {{130, 0xCEFE072Fu}, {131, 0xCBCCB516u}, {132, 0xA9BFDEC5u},
                                                        {133, 0x0C896A91u}, {385, 0xC6C2C0D7u}, {134, 0u}};
    for (const auto& [usCode, uiKey] : akRefusals)
        EXPECT_EQ(CharCreateFrameWork::RefusalText(usCode), uiKey) << usCode;

    // 5/1: slot, 16 name bytes zero-padded (none past 16), the shape record.
    uint8_t aucOut[21];
    const uint8_t aucShape[4] = {0xA1, 3, 2, 1};
    // The length is fixed: 1 slot byte + 16 name bytes + 4 shape bytes = 21, however short the
    // name is.
    ASSERT_EQ(CharCreateFrameWork::BuildCreateReq(2, "Hero", aucShape, aucOut), 21u);
    const uint8_t aucWant[21] = {2, 'H', 'e', 'r', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA1, 3, 2, 1};
    EXPECT_EQ(std::memcmp(aucOut, aucWant, 21), 0);
    // The 19 letters are cut to 16 and leave no room for a terminator. The shape byte checked at 1
    // + 16 = 17 shows that the rest of the name did not run over the record behind it.
    CharCreateFrameWork::BuildCreateReq(0, "ABCDEFGHIJKLMNOPQRS", aucShape, aucOut);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(aucOut + 1), 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(aucOut[17], 0xA1);
}

TEST_F(CharCreateTest, NameRulesInTheirOrder)
{
    // The rules run from empty through length to content, and 0 means accepted. Fewer than 4 bytes
    // is too short. The case with bytes above 0x7F has exactly 4, so it passes the length rule and
    // is refused for its characters. "NoGMhere" contains the word from the filter table.
    const std::pair<const char*, uint32_t> akCases[] = {
        {"", CharCreateFrameWork::kTextNameEmpty},  {"Abc", CharCreateFrameWork::kTextNameShort},
        {"a b", CharCreateFrameWork::kTextNameShort},  // too short wins over the blank
        {"ab cd", CharCreateFrameWork::kTextNameBad}, {"\xB0\xA1\xB0\xA2", CharCreateFrameWork::kTextNameBad},
        {"NoGMhere", CharCreateFrameWork::kTextNameBad}, {"Hero_1", 0u}, {"abcd", 0u},
    };
    for (const auto& [pcName, uiKey] : akCases)
        EXPECT_EQ(CharCreateFrameWork::CheckName(pcName), uiKey) << pcName;
    EXPECT_EQ(CharCreateFrameWork::CheckName(nullptr), CharCreateFrameWork::kTextNameEmpty);
}

TEST_F(CharCreateTest, CardsPhasesAndSequenceIds)
{
    CharCreateFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    EXPECT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CHOOSE);
    // 133 is 0x80 + (1 << 2) + 1: the gender bit for male, class 1 in bits 2 to 6, and the two low
    // bits that class and gender changes leave alone.
    EXPECT_EQ(pkState->GetShape()[0], 133);
    ASSERT_NE(pkState->GetPanelWindow(), nullptr);
    ASSERT_NE(pkState->GetInfoWindow(), nullptr);
    ASSERT_NE(pkState->GetTurnWindow(), nullptr);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkState->GetPanelWindow()));
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkState->GetInfoWindow()));
    EXPECT_STREQ(pkState->GetPanelWindow()->GetText()->GetText(), "Choose a class");
    EXPECT_FALSE(pkState->GetPanelWindow()->GetButton(CharCreateOkCancelWin::CMD_OK)->IsVisible());

    // The first frame restarts the cards (sequence 0); clicks wait for it.
    Step(pkState, 1.0f);
    EXPECT_EQ(Log().iRestarts, 1);
    EXPECT_TRUE(pkState->IsCardBusy());
    // A click during the restart is dropped, not kept for later: the phase is still the first one
    // after the restart has ended, until a new click comes.
    Click(pkState, true, "Dummy_Cleric_F_Move");
    EXPECT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CHOOSE);
    Log().kCardsDone.insert(0);
    Step(pkState, 1.1f);
    EXPECT_FALSE(pkState->IsCardBusy());
    EXPECT_TRUE(Log().bCardsShown);

    // A click that hits nothing, then another object than a card, does nothing in phase 0.
    Click(pkState, false, "");
    Click(pkState, true, "Floor");
    EXPECT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CHOOSE);
    Click(pkState, true, "Dummy_Cleric_F_Move");
    EXPECT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CHOSEN);
    EXPECT_EQ(pkState->GetCardSequence(), 200);
    EXPECT_EQ(Log().kCardTargets.back(), 200);
    // 0x80 + 0x20 + 1 = 0xA1. Only the class bits differ from the starting 133, and the scene must
    // have received the same byte.
    EXPECT_EQ(pkState->GetShape()[0], 0x80 | (8 << 2) | 1);  // cleric, male, base bits kept
    EXPECT_EQ(Log().kShapes.back()[0], pkState->GetShape()[0]);

    // The card's end shows OK and the class text.
    Log().kCardsDone.insert(200);
    Step(pkState, 1.2f);
    EXPECT_STREQ(pkState->GetPanelWindow()->GetText()->GetText(), "The cleric");
    EXPECT_TRUE(pkState->GetPanelWindow()->GetButton(CharCreateOkCancelWin::CMD_OK)->IsVisible());

    // Flips: any object of the card scene; male -> +10, female -> +20.
    Click(pkState, true, "Floor");
    EXPECT_EQ(pkState->GetCardSequence(), 210);
    EXPECT_FALSE(pkState->IsMale());
    EXPECT_EQ(pkState->GetShape()[0] & 0x80, 0);
    Click(pkState, true, "Floor");  // still busy: nothing
    EXPECT_EQ(pkState->GetCardSequence(), 210);
    Log().kCardsDone.insert(210);
    Step(pkState, 1.3f);
    Click(pkState, false, "");  // no hit: nothing
    EXPECT_EQ(pkState->GetCardSequence(), 210);
    Click(pkState, true, "");  // a hit object without a name flips too
    EXPECT_EQ(pkState->GetCardSequence(), 220);
    EXPECT_TRUE(pkState->IsMale());
    Log().kCardsDone.insert(220);
    Step(pkState, 1.4f);

    // OK: phase 2 with the male confirm card (221), the class effect, the preview's entry.
    pkState->GetPanelWindow()->OnEvent5(CharCreateOkCancelWin::CMD_OK, 0);
    EXPECT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CUSTOMISE);
    EXPECT_EQ(pkState->GetCardSequence(), 221);
    // Exactly one effect: neither the first click nor the flips may play it, only the
    // confirmation. The 1 is the cleric's card index, not its class id 8.
    ASSERT_EQ(Log().kEffects.size(), 1u);
    EXPECT_EQ(Log().kEffects[0], (std::pair<int32_t, bool>{1, true}));
    EXPECT_TRUE(Log().bAttached);
    EXPECT_EQ(Log().kMainSequences.back(), CharCreateFrameWork::kPreviewEnter);
    EXPECT_TRUE(pkState->IsAwaitingPreview());
    // The preview's entry and the confirm card end independently. This step finishes the entry
    // alone, so the preview goes to its idle sequence while the windows are still closed.
    Log().kMainDone.insert(CharCreateFrameWork::kPreviewEnter);
    Step(pkState, 2.0f);
    EXPECT_FALSE(pkState->IsAwaitingPreview());
    EXPECT_EQ(Log().kMainSequences.back(), CharCreateFrameWork::kPreviewIdle);
    // The confirm card's end opens the info and turn windows with the face view.
    Log().kCardsDone.insert(221);
    Step(pkState, 2.5f);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkState->GetInfoWindow()));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkState->GetTurnWindow()));
    EXPECT_EQ(Log().kMainSequences.back(), CharCreateFrameWork::kPreviewTurn);
    EXPECT_EQ(Log().kFaceSequences, std::vector<int32_t>{CharCreateFrameWork::kPreviewTurn}) << "the face view's head";
    EXPECT_TRUE(pkState->IsFaceViewOn());
    EXPECT_STREQ(pkState->GetPanelWindow()->GetText()->GetText(), "Make your look");
    // The one-off update runs strictly after 0.8 s of phase 2 (its start is the first frame's time).
    EXPECT_FALSE(pkState->IsDelayedUpdateDone());
    // The start is 2.0, the first frame after OK, and not 1.4, the last one before it. Counted
    // from 1.4, the frame at 2.5 would already have run the update. At 2.8 the limit is reached
    // but not passed, and 2.85 is past it.
    Step(pkState, 2.0f + 0.8f);
    EXPECT_FALSE(pkState->IsDelayedUpdateDone());
    Step(pkState, 2.0f + 0.85f);
    EXPECT_TRUE(pkState->IsDelayedUpdateDone());
}

TEST_F(CharCreateTest, FemaleConfirmAndResetBackToTheCards)
{
    CharCreateFrameWork* pkState = EnterReady();
    ChooseFemaleMage(pkState);
    pkState->Confirm();
    EXPECT_EQ(pkState->GetCardSequence(), 411);
    EXPECT_EQ(Log().kEffects.back(), (std::pair<int32_t, bool>{3, false}));
    Log().kCardsDone.insert(411);
    Step(pkState, 1.4f);
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(pkState->GetInfoWindow()));

    // The right button resets: phase 0, windows closed, male again, cards reloaded and restarted.
    const int iRestarts = Log().iRestarts;
    UiWindowManager::Get().Pressed(UI_BUTTON_RIGHT).SetCount(1);
    pkState->HandleInput();
    UiWindowManager::Get().Pressed(UI_BUTTON_RIGHT).SetCount(0);
    EXPECT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CHOOSE);
    EXPECT_TRUE(pkState->IsMale());
    EXPECT_EQ(pkState->GetShape()[0] & 0x80, 0x80);
    // The mask 0x7C covers the class bits alone. A reset changes the gender bit back to male but
    // keeps class 22, so the byte is 0x80 + 0x58 + 1 = 0xD9 at this point.
    EXPECT_EQ(pkState->GetShape()[0] & 0x7C, 22 << 2);  // the class stays until the next card
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkState->GetInfoWindow()));
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkState->GetTurnWindow()));
    EXPECT_FALSE(Log().bAttached);
    EXPECT_EQ(Log().iReloads, 1);
    EXPECT_EQ(Log().iRotationResets, 1);
    EXPECT_FALSE(pkState->IsFaceViewOn());
    EXPECT_TRUE(pkState->IsRestartPending());
    EXPECT_FALSE(Log().bCardsShown);  // hidden for the frame of the restart
    Step(pkState, 1.5f);
    EXPECT_EQ(Log().iRestarts, iRestarts + 1);
    EXPECT_EQ(pkState->GetCardSequence(), 0);
    // Sequence 0 has been in kCardsDone since EnterReady, and the cards are busy all the same: the
    // frame that starts a restart does not count it as finished. The next frame would.
    EXPECT_TRUE(pkState->IsCardBusy());
    EXPECT_FALSE(Log().bCardsShown);
}

TEST_F(CharCreateTest, InfoWindowReopenedAfterAResetShowsTheShapeOfThatMoment)
{
    // A female mage first: the manager's frame refreshes the open info window's texts.
    CharCreateFrameWork* pkState = EnterReady();
    ChooseFemaleMage(pkState);
    pkState->Confirm();
    Log().kCardsDone.insert(411);
    Step(pkState, 1.4f);
    CharCreateWin* pkInfo = pkState->GetInfoWindow();
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(pkInfo));
    // The texts are refreshed by the window manager's frame, not by the state's Update, so Step
    // alone would leave them as they were.
    UiWindowManager::Get().Update(1.4f);
    // Copied into a string, because the same text control is filled again for the cleric further
    // down.
    const std::string kMage = pkInfo->GetValue(CharCreateWin::ROW_CLASS)->GetText();
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_GENDER)->GetText(), "Female");

    // Reset, then a male cleric: reopened, the window shows what the shape holds now, without
    // any call but the frame's.
    pkState->Reset();
    Step(pkState, 1.5f);
    Log().kCardsDone.insert(0);
    // The frame at 1.5 began the restart, so this one can find it finished and make the cards
    // clickable for ToCustomise. The cleric's ids 200 and 221 are not yet marked as done, since
    // the first round used the mage.
    Step(pkState, 1.6f);
    Step(pkState, 1.7f);
    ToCustomise(pkState);
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(pkInfo));
    UiWindowManager::Get().Update(1.8f);
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_CLASS)->GetText(), "Priest");
    EXPECT_NE(kMage, "Priest");
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_GENDER)->GetText(), "Male");
}

TEST_F(CharCreateTest, TurningBothWaysReturnsToTheStart)
{
    CharCreateFrameWork* pkState = EnterReady();
    ToCustomise(pkState);
    CharCreateViewCtrlWin* pkTurn = pkState->GetTurnWindow();
    pkTurn->OnChildMouse(2, pkTurn->GetLeftButton());  // not a left press: nothing
    EXPECT_FALSE(pkState->IsTurning());
    pkTurn->OnChildMouse(1, pkTurn->GetLeftButton());
    EXPECT_TRUE(pkState->IsTurning());
    EXPECT_TRUE(pkState->IsTurnLeft());
    // Turns recorded before this point are dropped, so the indexes below count from the first
    // frame after the left button was pressed.
    Log().kTurns.clear();
    Step(pkState, 2.3f);
    Step(pkState, 3.3f);
    // The same button works as a switch: a second press stops the turning and puts the preview
    // back to its idle sequence.
    pkTurn->OnChildMouse(1, pkTurn->GetLeftButton());  // off again
    EXPECT_FALSE(pkState->IsTurning());
    EXPECT_EQ(Log().kMainSequences.back(), CharCreateFrameWork::kPreviewIdle);
    pkTurn->OnChildMouse(1, pkTurn->GetRightButton());
    EXPECT_FALSE(pkState->IsTurnLeft());
    Step(pkState, 4.3f);
    ASSERT_EQ(Log().kTurns.size(), 3u);
    float fSum = 0.0f;
    for (float f : Log().kTurns)
        fSum += f;
    EXPECT_NEAR(Log().kTurns[1], 2.0f, 1e-4f);  // one second at 2 rad/s
    // The first turn is taken out because its length depends on when the turning began. What
    // remains is one second left and one second right, +2.0 and -2.0, which must cancel out.
    EXPECT_NEAR(fSum - Log().kTurns[0], 0.0f, 1e-4f);
}

TEST_F(CharCreateTest, NameConfirmSendsTheRequestAndTheAnswersFollow)
{
    // A zeroed record has 0 in its slot byte 22 and so takes slot 0. The new character must then
    // get slot 1.
    PlayerCharData::Get().AddAvatar(AvatarRecord{});  // slot 0 taken
    CharCreateFrameWork* pkState = EnterReady();
    ToCustomise(pkState);
    CharCreateWin* pkInfo = pkState->GetInfoWindow();
    ASSERT_NE(pkInfo, nullptr);
    CharCreateOkCancelWin* pkPanel = pkState->GetPanelWindow();

    // Refused names: their box, nothing sent, the buttons still usable.
    pkInfo->GetNameBox()->SetText("Abc");
    pkState->Confirm();
    EXPECT_EQ(FrontBoxText(), "Too short");
    pkInfo->GetNameBox()->SetText("Has GM");
    pkState->Confirm();
    EXPECT_EQ(FrontBoxText(), "Bad name");
    EXPECT_TRUE(pkPanel->GetButton(CharCreateOkCancelWin::CMD_OK)->IsEnabled());

    pkInfo->GetNameBox()->SetText("Hero_1");
    pkState->Confirm();
    EXPECT_EQ(pkState->GetAvatarSlot(), 1);
    // The buttons stay disabled until an answer arrives, so a second press cannot send the request
    // twice.
    EXPECT_FALSE(pkPanel->GetButton(CharCreateOkCancelWin::CMD_OK)->IsEnabled());
    const auto kFrames = Sent(pkState, 1);
    ASSERT_EQ(kFrames.size(), 1u);
    // The first two bytes are the command 5/1 as a little-endian number: (5 << 10) + 1 = 0x1401.
    // Slot 1 and the name follow.
    std::vector<uint8_t> kWant = {0x01, 0x14, 1, 'H', 'e', 'r', 'o', '_', '1'};
    // Fills the name field with zeros: 2 header bytes + 1 slot byte + 16 name bytes = 19. The
    // shape record comes right after it.
    kWant.resize(2 + 17, 0);
    kWant.insert(kWant.end(), std::begin(pkState->GetShape()), std::end(pkState->GetShape()));
    EXPECT_EQ(kFrames[0], kWant);
    EXPECT_EQ(kFrames[0].size(), 2u + 21u);
    EXPECT_EQ(kFrames[0][2 + 17], 0x80 | (8 << 2) | 1);

    // A refusal with its text: the box, whose button re-arms the name entry (message 10).
    auto Packet = [&](int iDept, int iCmd, std::vector<uint8_t> kPayload) {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return pkState->OnPacket(iDept, iCmd, kReader);
    };
    // The code is two bytes, low byte first, so {132, 0} is 132. Showing the box does not enable
    // the buttons; that waits for the message which re-arms the name entry, sent by hand below.
    Packet(5, 4, {132, 0});
    EXPECT_EQ(FrontBoxText(), "Name taken");
    EXPECT_FALSE(pkPanel->GetButton(CharCreateOkCancelWin::CMD_OK)->IsEnabled());
    pkState->OnFrameWorkMessage(CharCreateFrameWork::MSG_REARM_NAME, 0, 0);
    EXPECT_TRUE(pkPanel->GetButton(CharCreateOkCancelWin::CMD_OK)->IsEnabled());
    EXPECT_STREQ(pkInfo->GetNameText(), "");
    EXPECT_TRUE(pkInfo->GetNameBox()->IsFocused());
    // A code outside the table only enables the buttons again.
    pkPanel->SetButtonsEnabled(false);
    const size_t uiBoxes = OpenBoxes().size();
    Packet(5, 4, {134, 0});
    EXPECT_EQ(OpenBoxes().size(), uiBoxes);
    EXPECT_TRUE(pkPanel->GetButton(CharCreateOkCancelWin::CMD_OK)->IsEnabled());
    // A short answer is dropped.
    Packet(5, 4, {132});
    EXPECT_EQ(OpenBoxes().size(), uiBoxes);

    // Success: the record joins the avatars (a short one is dropped) and selection follows.
    std::vector<uint8_t> kSuccess(1 + 121, 0);
    kSuccess[1 + 22] = 1;
    std::memcpy(kSuccess.data() + 1 + 4, "Hero_1", 6);
    // Cut by a single byte, the record has 120 of its 121 bytes and must not be added, so the
    // count stays at the one avatar from the start.
    Packet(5, 6, std::vector<uint8_t>(kSuccess.begin(), kSuccess.end() - 1));
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 1);
    const size_t uiCommands = PgFrameWorkManager::Instance().GetPendingCommandCount();
    Packet(5, 6, kSuccess);
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 2);
    EXPECT_NE(PlayerCharData::Get().FindAvatarBySlot(1), nullptr);
    // The change to the selection is only queued here. No frame runs in this test, so the command
    // can be counted without the next state being started.
    EXPECT_EQ(PgFrameWorkManager::Instance().GetPendingCommandCount(), uiCommands + 1);
}

TEST_F(CharCreateTest, NoFreeSlotStoresTheNameButSendsNothing)
{
    for (uint8_t s = 0; s < 4; ++s)
    {
        AvatarRecord kRecord{};
        // Byte 22 is the slot, so the four records occupy slots 0 to 3 and none is left for the
        // new character.
        kRecord[22] = s;
        PlayerCharData::Get().AddAvatar(kRecord);
    }
    CharCreateFrameWork* pkState = EnterReady();
    ToCustomise(pkState);
    pkState->GetInfoWindow()->GetNameBox()->SetText("Hero_1");
    const size_t uiBoxes = OpenBoxes().size();
    pkState->Confirm();
    EXPECT_EQ(pkState->GetAvatarSlot(), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkState->GetConfirmedName()), 6), "Hero_1");
    EXPECT_EQ(OpenBoxes().size(), uiBoxes);
    // An empty result means something only after the wait: Sent asks for one frame and gives up at
    // its timeout.
    EXPECT_TRUE(Sent(pkState, 1).empty());
}

TEST_F(CharCreateTest, TheFacePictureStartsWithTheBlankPortrait)
{
    CharCreateFrameWork* pkState = EnterReady();
    CharCreateWin* pkInfo = pkState->GetInfoWindow();
    ASSERT_NE(pkInfo, nullptr);
    ASSERT_NE(pkInfo->GetFacePicture(), nullptr);
    EXPECT_EQ(pkInfo->GetFacePicture()->GetTexture(), GetBlankPortraitTexture());
    // A rendered face view takes its place.
    NiRefPtr<NiSourceTexture> spFace = CreateColorTexture(10, 20, 30, 255);
    ASSERT_NE(spFace, nullptr);
    // The recording scene renders no face view, so the texture is handed over by the test. spFace
    // keeps its own reference, which makes the pointer comparison below valid.
    pkInfo->SetFaceTexture(spFace.get());
    EXPECT_EQ(pkInfo->GetFacePicture()->GetTexture(), spFace.get());
}

TEST_F(CharCreateTest, TheWindowsStandAtTheirPlaces)
{
    // The panel: x 50 on a 1024-wide screen, 10 on an 800-wide one, else against the right edge.
    const struct
    {
        uint32_t uiScreenW;
        int32_t iWindowW, iX;
    } akCases[] = {{1024, 900, 50}, {800, 700, 10}, {1280, 900, 380}, {640, 600, 40}, {1025, 900, 125}};
    for (const auto& k : akCases)
        EXPECT_EQ(CharCreateOkCancelWin::PlaceX(k.uiScreenW, k.iWindowW), k.iX) << k.uiScreenW;

    // On the test's 640 x 480 screen: the panel at the right and bottom edges, the info window at
    // (0, 10), the turn buttons' centre at 40 % x 44 % of the screen; none of them movable.
    CharCreateFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    const PgWinFrame* pkPanel = pkState->GetPanelWindow();
    const PgWinFrame* pkInfo = pkState->GetInfoWindow();
    const PgWinFrame* pkTurn = pkState->GetTurnWindow();
    ASSERT_TRUE(pkPanel != nullptr && pkInfo != nullptr && pkTurn != nullptr);
    EXPECT_EQ(pkPanel->GetX(), 640 - pkPanel->GetWidth());
    EXPECT_EQ(pkPanel->GetY(), 480 - pkPanel->GetHeight());
    EXPECT_EQ(pkInfo->GetX(), 0);
    EXPECT_EQ(pkInfo->GetY(), 10);
    const int32_t iTurnCentreX = pkTurn->GetX() + pkTurn->GetWidth() / 2;
    const int32_t iTurnCentreY = pkTurn->GetY() + pkTurn->GetHeight() / 2;
    // 0.4 x 639 is 255.6 and 0.44 x 479 is 210.76. The fraction is lost, and halving an odd window
    // size loses another, so one pixel either way is accepted.
    EXPECT_NEAR(iTurnCentreX, 255, 1);  // 0.4 x 639
    EXPECT_NEAR(iTurnCentreY, 210, 1);  // 0.44 x 479
    EXPECT_FALSE(pkPanel->IsMovable());
    EXPECT_FALSE(pkInfo->IsMovable());
    EXPECT_FALSE(pkTurn->IsMovable());
}

TEST_F(CharCreateTest, ShowingTheInfoWindowPutsTheCaretInTheNameBox)
{
    CharCreateFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    CharCreateWin* pkInfo = pkState->GetInfoWindow();
    ASSERT_NE(pkInfo, nullptr);
    ASSERT_NE(pkInfo->GetNameBox(), nullptr);
    pkInfo->SetVisible(false);
    EXPECT_FALSE(pkInfo->IsVisible());
    // The caret is taken away first, so that the focus found at the end can come only from showing
    // the window again.
    pkInfo->ReleaseNameFocus();
    ASSERT_FALSE(pkInfo->GetNameBox()->IsFocused());
    pkInfo->SetVisible(true);
    EXPECT_TRUE(pkInfo->IsVisible());
    EXPECT_TRUE(pkInfo->GetNameBox()->IsFocused());
}

TEST_F(CharCreateTest, InfoWindowStepsThroughTheOptionLists)
{
    CharCreateFrameWork* pkState = EnterReady();
    ToCustomise(pkState);  // cleric, male
    CharCreateWin* pkInfo = pkState->GetInfoWindow();
    // A reference to the state's own four bytes, not a copy, so each check below sees the latest
    // click. Byte 1 is the hair, 2 the colour and 3 the face.
    const uint8_t(&aucShape)[4] = pkState->GetShape();
    // Faces: 3 rows; back from 0 wraps to the last, forward from the last to 0.
    pkInfo->OnEvent5(CharCreateWin::CMD_PREV_FACE, 0);
    EXPECT_EQ(pkInfo->GetFacePosition(), 2);
    EXPECT_EQ(aucShape[3], 2);
    pkInfo->OnEvent5(CharCreateWin::CMD_NEXT_FACE, 0);
    EXPECT_EQ(pkInfo->GetFacePosition(), 0);
    EXPECT_EQ(aucShape[3], 0);
    // Hairs of a male cleric at grade 0: rows 0 and 1.
    pkInfo->OnEvent5(CharCreateWin::CMD_NEXT_HAIR, 0);
    EXPECT_EQ(aucShape[1], 1);
    pkInfo->OnEvent5(CharCreateWin::CMD_NEXT_HAIR, 0);
    EXPECT_EQ(aucShape[1], 0);
    pkInfo->OnEvent5(CharCreateWin::CMD_PREV_COLOUR, 0);
    EXPECT_EQ(aucShape[2], 1);
    EXPECT_EQ(Log().kShapes.back()[2], 1);
    pkInfo->RefreshTexts();
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_CLASS)->GetText(), "Priest");
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_GENDER)->GetText(), "Male");
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_FACE)->GetText(), "Plain");
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_HAIR)->GetText(), "Short");
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_COLOUR)->GetText(), "Brown");
    // The spiky hair is for men only: chosen, then the gender flips to female and the hair is
    // chosen again from the women's list at the same position (past its end: its first entry).
    pkInfo->OnEvent5(CharCreateWin::CMD_NEXT_HAIR, 0);
    EXPECT_EQ(aucShape[1], 1);
    // The position was 1 in the men's list {0, 1}. The women's list is {0}, so position 1 no
    // longer exists and both the position and the hair byte become 0.
    pkInfo->SetGender(0);
    EXPECT_EQ(aucShape[1], 0);
    EXPECT_EQ(pkInfo->GetHairPosition(), 0);
    pkInfo->RefreshTexts();
    EXPECT_STREQ(pkInfo->GetValue(CharCreateWin::ROW_GENDER)->GetText(), "Female");
    // Without any hair for a class and gender the byte becomes 0.
    HairInfoTable::Release();
    pkInfo->OnEvent5(CharCreateWin::CMD_NEXT_HAIR, 0);
    EXPECT_EQ(aucShape[1], 0);
    EXPECT_EQ(pkInfo->GetHairPosition(), 0);
}

TEST_F(CharCreateTest, DisconnectNoticeAndLeaving)
{
    CharCreateFrameWork* pkState = EnterReady();
    std::vector<uint8_t> kPayload = {0x83, 0x06};  // 1667
    ByteReader kReader(kPayload.data(), kPayload.size());
    EXPECT_EQ(pkState->OnPacket(3, 23, kReader), 2);
    EXPECT_TRUE(LoginServerInfo::Instance().IsDisconnectNotice());
    ByteReader kEmpty(nullptr, 0);
    EXPECT_EQ(pkState->OnPacket(8, 17, kEmpty), 0);
    EXPECT_EQ(pkState->OnPacket(5, 99, kEmpty), 0);
    // Kept only to ask the window manager about it. After OnLeave the window is destroyed and the
    // pointer must not be followed.
    CharCreateWin* pkInfo = pkState->GetInfoWindow();
    pkState->OnLeave();
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkInfo));
    EXPECT_EQ(pkState->GetScene(), nullptr);
}

// Escape, the panel's Cancel and message 9 leave the creation: the first two for the selection
// (the name box gives up the caret), message 9 for the account login.
TEST_F(CharCreateTest, EscapeCancelAndMessageNineLeaveTheCreation)
{
    // The probes fill the slots the creation can switch to, so a switch can be observed without
    // building the real selection or login state. They have to be set before Enter registers the
    // states.
    Use<char_create_test::NextStateProbe<3>>(kCharSelectFrameWork);
    Use<char_create_test::NextStateProbe<0>>(kAccountFrameWork);
    enum Way
    {
        ESCAPE,
        CANCEL,
        MESSAGE_9
    };
    const std::pair<Way, int> kCases[] = {{ESCAPE, kCharSelectFrameWork}, {CANCEL, kCharSelectFrameWork},
                                          {MESSAGE_9, kAccountFrameWork}};
    for (const auto& [eWay, iNext] : kCases)
    {
        SCOPED_TRACE(static_cast<int>(eWay));
        CharCreateFrameWork* pkState = Enter(false);
        ASSERT_NE(pkState, nullptr);
        Frame();
        CharCreateWin* pkInfo = pkState->GetInfoWindow();
        ASSERT_NE(pkInfo, nullptr);
        // The name box is given the caret on purpose, otherwise the later check that leaving gives
        // it up would pass without proving anything.
        pkInfo->FocusNameBox();
        ASSERT_TRUE(pkInfo->GetNameBox()->IsFocused());
        if (eWay == ESCAPE)
        {
            m_spKeyboard->KeyDown(1);
            pkState->HandleInput();
            // The key is released at once, so that the next way through the loop does not begin
            // with Escape still held down.
            m_spKeyboard->KeyUp(1);
            EXPECT_FALSE(pkInfo->GetNameBox()->IsFocused());
        }
        else if (eWay == CANCEL)
        {
            pkState->GetPanelWindow()->OnEvent5(CharCreateOkCancelWin::CMD_CANCEL, 0);
            EXPECT_FALSE(pkInfo->GetNameBox()->IsFocused());
        }
        else
            pkState->OnFrameWorkMessage(CharCreateFrameWork::MSG_TO_ACCOUNT, 0, 0);
        // Each way only asks for the switch. The manager carries it out in this frame, and until
        // then the creation is still the active state.
        Frame();
        EXPECT_TRUE(IsActive(iNext));
        EXPECT_FALSE(IsActive(kCharCreateFrameWork));
        // A fresh manager for each way, as the state now active is the probe and the next Enter
        // has to start from nothing.
        PgFrameWorkManager::Instance().Reset();
        PgFrameWorkManager::Instance().Init();
    }
}

// The world manager closes the connection, after 3/23 code 1667 (logged in elsewhere) or not: the
// box names the cause, the notice is used up, and the box's button quits.
TEST_F(CharCreateTest, ALostConnectionShowsItsCauseAndTheBoxQuits)
{
    for (const bool bElsewhere : {false, true})
    {
        SCOPED_TRACE(bElsewhere);
        // Clears what an earlier test may have left, because a notice still set would give the
        // wrong text in the pass without one.
        LoginServerInfo::Instance().SetDisconnectNotice(false);
        // Each pass connects a peer of its own, since the connection is closed in the middle of
        // it. That is why Enter is told not to connect the fixture's peer.
        LoopbackPeer kPeer;
        ASSERT_TRUE(statessets::ConnectWorldSession(kPeer, kSeed));
        CharCreateFrameWork* pkState = Enter(false);
        ASSERT_NE(pkState, nullptr);
        if (bElsewhere)
        {
            ASSERT_TRUE(kPeer.Send(ServerFrame(3, 23, {0x83, 0x06})));
            // The notice has to be handled before the connection is closed: the state picks the
            // box's text from it at the moment it notices the loss.
            ASSERT_TRUE(FramesUntil([] { return LoginServerInfo::Instance().IsDisconnectNotice(); }));
        }
        Frame();
        kPeer.CloseConnection();
        const std::string kWant = bElsewhere ? "Logged in elsewhere" : "World connection lost";
        ASSERT_TRUE(FramesUntil([&] { return FrontBoxText() == kWant; })) << FrontBoxText();
        EXPECT_FALSE(LoginServerInfo::Instance().IsDisconnectNotice());
        // The loss alone must not end the program. The quit request may come only after the player
        // has answered the box.
        EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
        OpenBoxes().front()->TakeResult(MessageWin::RESULT_FIRST);
        // Answering the box does not quit within the call. The result still has to travel through
        // the frames before the quit request can be seen.
        Frame();
        Frame();
        EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
        // Boxes left open would still be found by FrontBoxText in the second pass. The manager is
        // set up anew as well, so that the quit request of this pass does not fail the check made
        // before the next answer.
        for (MessageWin* pkBox : OpenBoxes())
            UiWindowManager::Get().DestroyWindow(pkBox);
        PgFrameWorkManager::Instance().Reset();
        PgFrameWorkManager::Instance().Init();
    }
}

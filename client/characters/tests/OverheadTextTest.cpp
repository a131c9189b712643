// The overhead texts without a device: who gets a name plate, guild line or balloon, which
// element gives way when a family's cells are full, when a cell is redrawn, the plate colours and
// the balloon time-out. Characters are spawned from zone records over the sample data set and
// seen by an orthographic camera (one unit a pixel, the screen centre at the world origin).
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/ResNIFElement.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace overheadtext
{
using namespace sample_char;

// An orthographic camera at (0, -500, 0) looking along +y with z up, as wide as the screen the
// overhead texts assume without a renderer (1024 x 768): a point (x, y, z) lands on pixel
// (512 + x, 384 - z).
NiRefPtr<NiCamera> MakeCamera()
{
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetTranslate(0.0f, -500.0f, 0.0f);
    spCamera->Update(0.0f, true);
    spCamera->LookAtPoint(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
    spCamera->SetFrustum(NiViewFrustum(-512.0f, 512.0f, 384.0f, -384.0f, 1.0f, 5000.0f, true));
    spCamera->Update(0.0f, true);
    return spCamera;
}

void PutU16(std::vector<uint8_t>& rkOut, size_t uiAt, uint16_t us)
{
    rkOut[uiAt] = uint8_t(us);
    rkOut[uiAt + 1] = uint8_t(us >> 8);
}

void PutU32(std::vector<uint8_t>& rkOut, size_t uiAt, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rkOut[uiAt + i] = uint8_t(ui >> (8 * i));
}

// A player of class 1 from a 7/6 record, its model built and its first frame run (in view).
Char* SpawnPlayer(uint16_t usHandle, const char* pcName, uint32_t uiX, uint32_t uiY)
{
    std::vector<uint8_t> kPlayer(144, 0);
    PutU16(kPlayer, 0, usHandle);
    std::memcpy(kPlayer.data() + 2, pcName, std::min<size_t>(std::strlen(pcName), 16));
    PutU32(kPlayer, 18, uiX);
    PutU32(kPlayer, 22, uiY);
    kPlayer[27] = 1;
    kPlayer[28] = 1;
    kPlayer[29] = uint8_t(1 << 2 | 1 << 7);
    std::memset(kPlayer.data() + 33, 0xFF, 40);
    PutU16(kPlayer, 78, 0xFFFF);
    kPlayer[80] = 0xFF;
    if (!CharMgr::Get().OnSpawnPlayer(kPlayer))
        return nullptr;
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return nullptr;
    CharMgr::Get().BuildPendingNow(pkChar);
    pkChar->Update(0.05f);
    pkChar->SetCulled(false);  // the world's culling finds it on screen
    return pkChar;
}

class OverheadTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetCharWorldHooks().kRegisterCharSceneNode = [](NiNode*) {};
        GetCharWorldHooks().kUnregisterCharSceneNode = [](NiNode*) {};
        ResetSystemOptions(&GetSystemOptions());
        // The main character is not shown (no body): its options play no part.
        GetSystemOptions().ucMyChrName = 0;
        PartyInfo::Get().Reset();
        OverheadText::GetHooks() = OverheadTextHooks();
        ASSERT_TRUE(OverheadText::Get().Init());
        OverheadText::Get().SetScreenSize(1024, 768);
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
        m_spCamera = MakeCamera();
    }
    void TearDown() override
    {
        OverheadText::Get().Shutdown();
        OverheadText::GetHooks() = OverheadTextHooks();
        SetGuildAcademyData(nullptr);
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        PartyInfo::Get().Reset();
        ResetSystemOptions(&GetSystemOptions());
    }

    void Update(float fTime) { OverheadText::Get().Update(fTime, m_spCamera.get()); }
    static OverheadText& Text() { return OverheadText::Get(); }

    // Every element of the family in its own cell, none used twice.
    template <class List>
    static bool CellsDistinct(const List& kList)
    {
        std::set<int32_t> kCells;
        for (const auto& sp : kList)
            if (!kCells.insert(sp->m_iCell).second)
                return false;
        return true;
    }

    SampleCharacterScope m_kScope;
    NiRefPtr<NiCamera> m_spCamera;
};

TEST_F(OverheadTextTest, WhenAllPlatesAreTakenTheFarthestGivesWayAndAFartherCharacterGetsNone)
{
    for (uint16_t i = 0; i < 11; ++i)
        ASSERT_NE(SpawnPlayer(uint16_t(100 + i), "P", 10u * (i + 1), 0), nullptr);
    Update(0.1f);
    ASSERT_EQ(Text().GetPlates().size(), 11u);
    const NamePlate* pkFarthest = Text().FindNamePlate(110);
    ASSERT_NE(pkFarthest, nullptr);
    const int32_t iFarthestCell = pkFarthest->m_iCell;

    // Nearer than the farthest: it takes that cell, the farthest plate is removed first.
    ASSERT_NE(SpawnPlayer(111, "Near", 5, 0), nullptr);
    Update(0.2f);
    EXPECT_EQ(Text().GetPlates().size(), 11u);
    EXPECT_EQ(Text().FindNamePlate(110), nullptr);
    ASSERT_NE(Text().FindNamePlate(111), nullptr);
    EXPECT_EQ(Text().FindNamePlate(111)->m_iCell, iFarthestCell);
    EXPECT_TRUE(CellsDistinct(Text().GetPlates()));

    // Farther than every plate's owner: no plate, nobody removed.
    ASSERT_NE(SpawnPlayer(112, "Far", 150, 0), nullptr);
    Update(0.3f);
    EXPECT_EQ(Text().FindNamePlate(112), nullptr);
    EXPECT_EQ(Text().GetPlates().size(), 11u);
    EXPECT_TRUE(CellsDistinct(Text().GetPlates()));

    // The option off removes the other players' plates, except the main character's target.
    GetSystemOptions().ucOtChrName = 0;
    OverheadText::GetHooks().kIsPinned = [](const Char* pkChar) { return pkChar->GetHandle() == 103; };
    Update(0.4f);
    ASSERT_EQ(Text().GetPlates().size(), 1u);
    EXPECT_EQ(Text().GetPlates().front()->m_usKey, 103);
}

TEST_F(OverheadTextTest, WithTheOptionOffTheTargetAndTheCharacterUnderTheCursorKeepTheirPlates)
{
    // The program's own installation decides which characters need no name option.
    InstallCharacterSubsystem();
    Char* pkTarget = SpawnPlayer(100, "Alder", 20, 0);
    Char* pkHovered = SpawnPlayer(101, "Birch", 30, 0);
    ASSERT_NE(pkTarget, nullptr);
    ASSERT_NE(pkHovered, nullptr);
    ASSERT_NE(SpawnPlayer(102, "Cedar", 40, 0), nullptr);
    GetSystemOptions().ucOtChrName = 0;
    ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkTarget));
    CharMgr::Get().SetCursorChar(pkHovered);
    Update(0.1f);
    EXPECT_NE(Text().FindNamePlate(100), nullptr) << "the main character's target";
    EXPECT_NE(Text().FindNamePlate(101), nullptr) << "the character under the cursor";
    EXPECT_EQ(Text().FindNamePlate(102), nullptr);
    // The cursor moves off: that plate goes in the next pass.
    CharMgr::Get().SetCursorChar(nullptr);
    Update(0.2f);
    Update(0.3f);
    EXPECT_EQ(Text().FindNamePlate(101), nullptr);
    EXPECT_NE(Text().FindNamePlate(100), nullptr);
}

TEST_F(OverheadTextTest, WhenAllGuildLinesAreTakenTheFarthestGivesWayAndAFartherCharacterGetsNone)
{
    const int32_t iCells = GetOverheadFamilySpec(OverheadFamily::kGuildLine).iCells;
    ASSERT_GT(iCells, 1);
    for (int32_t i = 0; i < iCells; ++i)
    {
        Char* pkChar = SpawnPlayer(uint16_t(100 + i), "P", 10u * uint32_t(i + 1), 0);
        ASSERT_NE(pkChar, nullptr);
        pkChar->SetGuildId(7);
        ASSERT_NE(Text().AddGuildLine(pkChar->GetHandle()), nullptr);
    }
    ASSERT_EQ(Text().GetGuildLines().size(), size_t(iCells));
    const uint16_t usFarthest = uint16_t(100 + iCells - 1);
    const int32_t iFarthestCell = Text().FindGuildLine(usFarthest)->m_iCell;

    // Farther than every line's owner: no line, nobody removed.
    Char* pkFar = SpawnPlayer(900, "Far", 10u * uint32_t(iCells + 5), 0);
    ASSERT_NE(pkFar, nullptr);
    pkFar->SetGuildId(7);
    EXPECT_EQ(Text().AddGuildLine(900), nullptr);
    EXPECT_EQ(Text().GetGuildLines().size(), size_t(iCells));
    EXPECT_NE(Text().FindGuildLine(usFarthest), nullptr);

    // Nearer than the farthest: it takes that cell, the farthest line is removed first.
    Char* pkNear = SpawnPlayer(901, "Near", 5, 0);
    ASSERT_NE(pkNear, nullptr);
    pkNear->SetGuildId(7);
    GuildLine* pkLine = Text().AddGuildLine(901);
    ASSERT_NE(pkLine, nullptr);
    EXPECT_EQ(pkLine->m_iCell, iFarthestCell);
    EXPECT_EQ(Text().FindGuildLine(usFarthest), nullptr);
    EXPECT_NE(Text().FindGuildLine(uint16_t(100 + iCells - 2)), nullptr) << "only the farthest gave way";
    EXPECT_EQ(Text().GetGuildLines().size(), size_t(iCells));
    EXPECT_TRUE(CellsDistinct(Text().GetGuildLines()));
}

TEST_F(OverheadTextTest, APlateIsPlacedAboveItsOwnerAndRedrawnOnlyWhenTextColourOrTitleChange)
{
    Char* pkChar = SpawnPlayer(100, "Alder", 40, 0);
    ASSERT_NE(pkChar, nullptr);
    Update(0.1f);
    NamePlate* pkPlate = Text().FindNamePlate(100);
    ASSERT_NE(pkPlate, nullptr);
    EXPECT_EQ(pkPlate->m_uiColor, 0xFFFFFFu) << "another player";
    EXPECT_EQ(pkPlate->m_kText, "Alder");
    EXPECT_TRUE(pkPlate->IsShown());
    // The owner point: its position raised by the model height, and 3 more; the corner is 139
    // to the left and 22 up of its projection.
    const float fTop = pkChar->GetModel().GetHeadHeight() + 3.0f;
    EXPECT_FLOAT_EQ(pkPlate->m_afScreenPos[0], 512.0f + 40.0f - 139.0f);
    EXPECT_FLOAT_EQ(pkPlate->m_afScreenPos[1], 384.0f - fTop - 22.0f);
    const uint32_t uiDraws = pkPlate->m_uiDrawCount;
    Update(0.2f);
    Update(0.3f);
    EXPECT_EQ(pkPlate->m_uiDrawCount, uiDraws) << "same text and colour: no drawing";

    // A party member's colour: drawn again.
    PartyInfo::Get().AddMember(MakePartyName("Alder"));
    Update(0.4f);
    EXPECT_EQ(pkPlate->m_uiColor, 0x36C0FAu);
    EXPECT_EQ(pkPlate->m_uiDrawCount, uiDraws + 1);
    // A title: drawn first in yellow, then a blank and the name.
    pkChar->SetTitle("Brave");
    Update(0.5f);
    EXPECT_EQ(pkPlate->m_kText, "Brave Alder");
    EXPECT_EQ(pkPlate->m_iTitleLen, 5);
    EXPECT_EQ(pkPlate->m_uiDrawCount, uiDraws + 2);
    // In act mode 5 the plate hides (the store sign stands there).
    pkChar->SetActMode(5);
    Update(0.6f);
    ASSERT_NE(Text().FindNamePlate(100), nullptr);
    EXPECT_FALSE(Text().FindNamePlate(100)->IsShown());
}

// On a guild fight map (MapInfo type 4) whose hostility bit 0 is on, a party member's plate is red
// when the academy's relation table is switched on and marks its guild; switched off, or without
// the academy, the guild-war list decides (the guild is not listed): the party colour stays.
TEST_F(OverheadTextTest, APartyMembersPlateOnAGuildMapTakesTheAcademysHostileGuilds)
{
    constexpr int32_t kFoeGuild = 13;
    Char* pkChar = SpawnPlayer(101, "Cadet", 40, 0);
    ASSERT_NE(pkChar, nullptr);
    pkChar->SetGuildId(kFoeGuild);
    g_PKMAINCHAR->SetGuildId(7);
    g_PKMAINCHAR->SetRelationFlags(1);
    ASSERT_NE(PartyInfo::Get().AddMember(MakePartyName("Cadet")), nullptr);
    OverheadText::GetHooks().kMapType = [] { return 4; };
    academy::GuildAcademyData kAcademy;
    kAcademy.InsertRelation(kFoeGuild, academy::GuildAcademyData::kHostile);
    SetGuildAcademyData(&kAcademy);
    const struct
    {
        const char* pcName;
        bool bAcademy;
        bool bCheck;
        uint32_t uiColour;
    } akCases[] = {
        {"check off", true, false, 0x36C0FAu},
        {"check on", true, true, 0xFF0000u},
        {"no academy", false, true, 0x36C0FAu},
    };
    float fTime = 0.1f;
    for (const auto& k : akCases)
    {
        SetGuildAcademyData(k.bAcademy ? &kAcademy : nullptr);
        kAcademy.SetRelationCheck(k.bCheck);
        Update(fTime += 0.1f);
        const NamePlate* pkPlate = Text().FindNamePlate(101);
        ASSERT_NE(pkPlate, nullptr) << k.pcName;
        EXPECT_EQ(pkPlate->m_uiColor, k.uiColour) << k.pcName;
    }
    // Bit 1 of the map makes every other player red, the party member too.
    g_PKMAINCHAR->SetRelationFlags(2);
    Update(fTime += 0.1f);
    EXPECT_EQ(Text().FindNamePlate(101)->m_uiColor, 0xFF0000u);
    SetGuildAcademyData(nullptr);
}

TEST_F(OverheadTextTest, MonsterPlateColoursFollowTheLevelGap)
{
    const struct
    {
        int32_t iGap;
        uint32_t uiColour;
    } akCases[] = {{6, 0xBE251D}, {9, 0xBE251D}, {5, 0xFFA025}, {3, 0xFFA025}, {2, 0xFFF332}, {0, 0xFFF332},
                   {-2, 0xFFF332}, {-3, 0x5AE756}, {-5, 0x5AE756}, {-6, 0xC0C0C0}, {-40, 0xC0C0C0}};
    for (const auto& k : akCases)
        EXPECT_EQ(OverheadText::LevelGapColour(k.iGap), k.uiColour) << k.iGap;
    // The sample monster is of level 3; at own level 9 it is 6 below.
    CharBaseRecord kBase{};
    kBase[21] = 9;
    PlayerCharData::Get().SetCharBase(kBase);
    Char* pkMob = CharMgr::Get().SpawnMob(kMonster, 300, NiPoint3(20, 0, 0), NiPoint3(0, 1, 0), false, false);
    ASSERT_NE(pkMob, nullptr);
    EXPECT_EQ(OverheadText::CharPlateCreationColour(*pkMob), 0xC0C0C0u);
    kBase[21] = 0;
    PlayerCharData::Get().SetCharBase(kBase);
    EXPECT_EQ(OverheadText::CharPlateCreationColour(*pkMob), 0xFFA025u);
    PlayerCharData::Get().Reset();
}

TEST_F(OverheadTextTest, ABalloonLastsEightSecondsFromItsLastLineAndAMonsterRaisesTheTimeOutToTwenty)
{
    ASSERT_NE(SpawnPlayer(100, "Alder", 40, 0), nullptr);
    char acLine[] = "Hello there";
    Text().SetFrameTime(1.0f);
    SpeechBalloon* pkBalloon = Text().ShowSpeechBalloon(100, acLine);
    ASSERT_NE(pkBalloon, nullptr);
    EXPECT_STREQ(acLine, "Hello there") << "the caller's text is never written";
    EXPECT_EQ(pkBalloon->m_uiColor, 0xE4DAB2u);
    Update(9.0f);
    ASSERT_NE(Text().FindSpeechBalloon(100), nullptr) << "at t + 8.0 it is still there";
    EXPECT_TRUE(Text().FindSpeechBalloon(100)->IsShown());
    // A second line restarts the time.
    Text().SetFrameTime(5.0f);
    EXPECT_EQ(Text().ShowSpeechBalloon(100, "Again"), pkBalloon) << "the speaker's balloon is reused";
    Update(13.0f);
    EXPECT_NE(Text().FindSpeechBalloon(100), nullptr);
    Update(13.01f);
    EXPECT_EQ(Text().FindSpeechBalloon(100), nullptr) << "gone in the first update after the time-out";
    EXPECT_FLOAT_EQ(Text().GetBalloonTimeout(), 8.0f);

    // A monster's line raises the shared time-out for good.
    Char* pkMob = CharMgr::Get().SpawnMob(kMonster, 300, NiPoint3(20, 0, 0), NiPoint3(0, 1, 0), false, false);
    ASSERT_NE(pkMob, nullptr);
    ASSERT_NE(Text().ShowSpeechBalloon(300, "Grr"), nullptr);
    EXPECT_FLOAT_EQ(Text().GetBalloonTimeout(), 20.0f);
    // Nobody, or no text: no balloon.
    EXPECT_EQ(Text().ShowSpeechBalloon(999, "x"), nullptr);
    EXPECT_EQ(Text().ShowSpeechBalloon(100, nullptr), nullptr);
    // A speaker farther than 1000 from the camera gets none.
    ASSERT_NE(SpawnPlayer(101, "Faraway", 5000, 0), nullptr);
    const size_t uiBalloons = Text().GetBalloons().size();
    EXPECT_EQ(Text().ShowSpeechBalloon(101, "Can you hear me"), nullptr);
    EXPECT_EQ(Text().GetBalloons().size(), uiBalloons);
}

// A character that dies takes its name plate and speech balloon with it; a bystander keeps its
// own, and the dead one's balloon does not come back.
TEST_F(OverheadTextTest, ACharacterThatDiesLosesItsPlateAndBalloonAtOnce)
{
    Char* pkDead = SpawnPlayer(100, "Alder", 40, 0);
    ASSERT_NE(pkDead, nullptr);
    ASSERT_NE(SpawnPlayer(101, "Birch", 80, 0), nullptr);
    Text().SetFrameTime(0.1f);
    ASSERT_NE(Text().ShowSpeechBalloon(100, "Help"), nullptr);
    ASSERT_NE(Text().ShowSpeechBalloon(101, "Coming"), nullptr);
    Update(0.1f);
    ASSERT_NE(Text().FindNamePlateOfKind(100, 0), nullptr);
    ASSERT_NE(Text().FindNamePlateOfKind(101, 0), nullptr);
    pkDead->Die();
    EXPECT_EQ(Text().FindSpeechBalloon(100), nullptr) << "no balloon outlives its speaker";
    EXPECT_EQ(Text().FindNamePlateOfKind(100, 0), nullptr);
    EXPECT_NE(Text().FindSpeechBalloon(101), nullptr);
    EXPECT_NE(Text().FindNamePlateOfKind(101, 0), nullptr);
    Update(0.2f);
    EXPECT_EQ(Text().FindSpeechBalloon(100), nullptr);
    EXPECT_NE(Text().FindSpeechBalloon(101), nullptr);
}

TEST_F(OverheadTextTest, WhileTheOwnCharacterBearsTheBlankSpeechStateBalloonsShowBlanksOfTheSameLength)
{
    ASSERT_NE(SpawnPlayer(100, "Alder", 40, 0), nullptr);
    char acLine[] = "Hello there";
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(kBlankSpeechState, 30.0f, true));
    ASSERT_GT(g_PKMAINCHAR->GetStateCount(kBlankSpeechState), 0);
    SpeechBalloon* pkBalloon = Text().ShowSpeechBalloon(100, acLine);
    ASSERT_NE(pkBalloon, nullptr);
    EXPECT_EQ(pkBalloon->m_kText, std::string(sizeof(acLine) - 1, ' '));
    EXPECT_STREQ(acLine, "Hello there") << "the caller's text is never written";
    // Without the state the words show again.
    g_PKMAINCHAR->RemoveAbState(kBlankSpeechState);
    ASSERT_EQ(g_PKMAINCHAR->GetStateCount(kBlankSpeechState), 0);
    EXPECT_EQ(Text().ShowSpeechBalloon(100, acLine)->m_kText, "Hello there");
}

TEST_F(OverheadTextTest, WithSpeechNameOffBalloonsAreMadeAndPlacedButTheirLayerIsHidden)
{
    ASSERT_NE(SpawnPlayer(100, "Alder", 40, 0), nullptr);
    GetSystemOptions().ucSpeechName = 0;
    Update(0.1f);
    // Far more than four lines of 120 pixels: cut after the fourth.
    const std::string kLong(400, 'w');
    SpeechBalloon* pkBalloon = Text().ShowSpeechBalloon(100, kLong.c_str());
    ASSERT_NE(pkBalloon, nullptr);
    EXPECT_EQ(pkBalloon->m_kLayout.iLineCount, 4);
    Update(0.2f);
    ASSERT_EQ(Text().FindSpeechBalloon(100), pkBalloon);
    EXPECT_TRUE(pkBalloon->IsShown()) << "placed over the speaker";
    EXPECT_FALSE(Text().IsBalloonLayerShown()) << "not drawn";
    GetSystemOptions().ucSpeechName = 1;
    Update(0.3f);
    EXPECT_TRUE(Text().IsBalloonLayerShown());
}

TEST_F(OverheadTextTest, WhenAllBalloonCellsAreTakenTheOldestIsRemovedBeforeItsCellIsReused)
{
    for (uint16_t i = 0; i < 37; ++i)
    {
        Char* pkChar = new Char;
        pkChar->SetHandle(uint16_t(500 + i));
        CharMgr::Get().Register(pkChar, false);
    }
    for (uint16_t i = 0; i < 36; ++i)
        ASSERT_NE(Text().ShowSpeechBalloon(uint16_t(500 + i), "hi"), nullptr);
    const int32_t iOldestCell = Text().GetBalloons().front()->m_iCell;
    SpeechBalloon* pkNew = Text().ShowSpeechBalloon(536, "me too");
    ASSERT_NE(pkNew, nullptr);
    EXPECT_EQ(pkNew->m_iCell, iOldestCell);
    EXPECT_EQ(Text().FindSpeechBalloon(500), nullptr) << "the oldest went";
    EXPECT_EQ(Text().GetBalloons().size(), 36u);
    EXPECT_TRUE(CellsDistinct(Text().GetBalloons()));
}

TEST_F(OverheadTextTest, GuildLinesNeedAGuildAKnownNameAndTakeTheTournamentColours)
{
    Char* pkChar = SpawnPlayer(100, "Alder", 40, 0);
    ASSERT_NE(pkChar, nullptr);
    Update(0.1f);
    EXPECT_EQ(Text().FindGuildLine(100), nullptr) << "no guild, no line";

    pkChar->SetGuildId(7);
    Update(0.2f);
    GuildLine* pkLine = Text().FindGuildLine(100);
    ASSERT_NE(pkLine, nullptr);
    EXPECT_TRUE(pkLine->m_spParent->GetAppCulled()) << "the guild's name is not known yet";
    EXPECT_TRUE(pkLine->m_kText.empty());

    OverheadText::GetHooks().kGuildName = [](int32_t iId) -> const char* { return iId == 7 ? "Oak" : nullptr; };
    Update(0.3f);
    EXPECT_EQ(pkLine->m_kText, "[Oak]");
    EXPECT_FALSE(pkLine->m_spParent->GetAppCulled());
    EXPECT_EQ(pkLine->m_uiColor, 0x00FF00u);
    // 17 pixels above the plate's corner row: 22 + 17 up of the projection, 104 to the left.
    EXPECT_FLOAT_EQ(pkLine->m_afScreenPos[0], 512.0f + 40.0f - 104.0f);

    int32_t iStatus = 1;
    OverheadText::GetHooks().kTournamentStatus = [&iStatus](int32_t iId) { return iId == 7 ? iStatus : -1; };
    Update(0.4f);
    EXPECT_EQ(pkLine->m_iColorMode, 1);
    EXPECT_EQ(pkLine->m_uiColor, 0xFFFF00u);
    iStatus = 2;
    Update(0.5f);
    EXPECT_EQ(pkLine->m_uiColor, 0xFF0000u);
    const uint32_t uiDraws = pkLine->m_uiDrawCount;
    Update(0.6f);
    EXPECT_EQ(pkLine->m_uiDrawCount, uiDraws) << "same text and mode: no drawing";
    // An academy member's line is green whatever the tournament says.
    pkChar->SetAcademyMember(true);
    Update(0.7f);
    EXPECT_EQ(pkLine->m_uiColor, 0x00FF00u);
    EXPECT_EQ(pkLine->m_kText.substr(pkLine->m_kText.size() - 5), "[Oak]");

    // The guild left: the line goes in the next frame.
    pkChar->SetGuildId(0);
    Update(0.8f);
    Update(0.9f);
    EXPECT_EQ(Text().FindGuildLine(100), nullptr);
}

// The own character's guild line stands 8 pixels higher than another player's: 47 pixels above
// the projection of its owner point instead of 39 (17 above the plate's corner row in both cases).
TEST_F(OverheadTextTest, TheOwnCharactersGuildLineStandsEightPixelsHigherThanAnotherPlayers)
{
    OverheadText::GetHooks().kGuildName = [](int32_t iId) -> const char* { return iId == 7 ? "Oak" : nullptr; };
    MainChar* pkMain = g_PKMAINCHAR;
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    pkMain->GetModel().SetBaseAppearance(aucShape);
    ASSERT_TRUE(pkMain->AssembleModel(true, 0));
    pkMain->SetHandle(1);
    pkMain->Update(0.05f);
    pkMain->SetCulled(false);
    ASSERT_TRUE(pkMain->IsShown());
    pkMain->SetGuildId(7);
    GetSystemOptions().ucMyChrName = 1;
    Char* pkOther = SpawnPlayer(100, "Alder", 40, 0);
    ASSERT_NE(pkOther, nullptr);
    pkOther->SetGuildId(7);
    Update(0.1f);
    const GuildLine* pkOwn = Text().FindGuildLine(1);
    const GuildLine* pkTheirs = Text().FindGuildLine(100);
    ASSERT_NE(pkOwn, nullptr);
    ASSERT_NE(pkTheirs, nullptr);
    EXPECT_EQ(pkOwn->m_kText, "[Oak]");
    EXPECT_FLOAT_EQ(pkOwn->m_afScreenPos[0], 512.0f - 104.0f);
    EXPECT_FLOAT_EQ(pkOwn->m_afScreenPos[1], 384.0f - (pkMain->GetModel().GetHeadHeight() + 3.0f) - 47.0f);
    EXPECT_FLOAT_EQ(pkTheirs->m_afScreenPos[0], 512.0f + 40.0f - 104.0f);
    EXPECT_FLOAT_EQ(pkTheirs->m_afScreenPos[1], 384.0f - (pkOther->GetModel().GetHeadHeight() + 3.0f) - 39.0f);
}

// The name option of other characters rules their guild lines as it rules their plates: off,
// no line is made and a line there goes; on again, the line comes back. An academy member's line
// carries the academy tag before the guild's name.
TEST_F(OverheadTextTest, GuildLinesFollowTheOtherCharactersNameOptionAndTagAcademyMembers)
{
    OverheadText::GetHooks().kGuildName = [](int32_t iId) -> const char* { return iId == 7 ? "Oak" : nullptr; };
    Char* pkChar = SpawnPlayer(100, "Alder", 40, 0);
    ASSERT_NE(pkChar, nullptr);
    pkChar->SetGuildId(7);
    GetSystemOptions().ucOtChrName = 0;
    Update(0.1f);
    EXPECT_EQ(Text().FindGuildLine(100), nullptr) << "the option is off: no line";

    GetSystemOptions().ucOtChrName = 1;
    Update(0.2f);
    ASSERT_NE(Text().FindGuildLine(100), nullptr);
    GetSystemOptions().ucOtChrName = 0;
    Update(0.3f);
    EXPECT_EQ(Text().FindGuildLine(100), nullptr) << "the option turned off: the line goes";

    GetSystemOptions().ucOtChrName = 1;
    pkChar->SetAcademyMember(true);
    Update(0.4f);
    const GuildLine* pkLine = Text().FindGuildLine(100);
    ASSERT_NE(pkLine, nullptr);
    const char* pcTag = GetTextByHash(0x86A3E3E4u);
    ASSERT_NE(pcTag, nullptr);
    EXPECT_EQ(pkLine->m_kText, std::string("[") + pcTag + "][Oak]");
}

// The overhead scene is drawn over the world without testing its depth but writing it, blended,
// with an alpha test at 10.
TEST_F(OverheadTextTest, TheOverheadRootBlendsAndWritesDepthWithoutTestingIt)
{
    NiNode* pkRoot = Text().GetRoot();
    ASSERT_NE(pkRoot, nullptr);
    auto* pkZ = static_cast<NiZBufferProperty*>(pkRoot->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(pkZ, nullptr);
    EXPECT_FALSE(pkZ->GetZBufferTest());
    EXPECT_TRUE(pkZ->GetZBufferWrite());
    auto* pkAlpha = static_cast<NiAlphaProperty*>(pkRoot->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(pkAlpha, nullptr);
    EXPECT_EQ(pkAlpha->GetFlags(), 0x1AED);
    EXPECT_EQ(pkAlpha->GetTestRef(), 10);
    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkRoot->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    const NiColorRGB& kEmit = pkMaterial->GetEmittance();
    EXPECT_EQ(kEmit.r, 1.0f);
    EXPECT_EQ(kEmit.g, 1.0f);
    EXPECT_EQ(kEmit.b, 1.0f);
}

// A plate whose owner walks beyond 1000 units from the camera is not kept: the pass that finds it
// there clears its keep flag and the element is gone after it.
TEST_F(OverheadTextTest, APlateBeyondAThousandUnitsIsRemoved)
{
    Char* pkChar = SpawnPlayer(100, "Alder", 40, 0);
    ASSERT_NE(pkChar, nullptr);
    Update(0.1f);
    ASSERT_NE(Text().FindNamePlate(100), nullptr);
    // The camera stands at (0, -500, 0): 1500 along y puts the owner about 2000 away.
    pkChar->PlaceAt(NiPoint3(40.0f, 1500.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    pkChar->Update(0.15f);
    Update(0.2f);
    Update(0.3f);
    EXPECT_EQ(Text().FindNamePlate(100), nullptr);
}

TEST_F(OverheadTextTest, ClearAllRemovesEveryElementAndFreesEveryCell)
{
    ASSERT_NE(SpawnPlayer(100, "Alder", 40, 0), nullptr);
    Update(0.1f);
    ASSERT_NE(Text().ShowSpeechBalloon(100, "hi"), nullptr);
    Text().ClearAll();
    EXPECT_TRUE(Text().GetPlates().empty());
    EXPECT_TRUE(Text().GetBalloons().empty());
    // Every cell is free again: 36 balloons fit without any giving way.
    for (uint16_t i = 0; i < 36; ++i)
    {
        Char* pkChar = new Char;
        pkChar->SetHandle(uint16_t(600 + i));
        CharMgr::Get().Register(pkChar, false);
        ASSERT_NE(Text().ShowSpeechBalloon(uint16_t(600 + i), "x"), nullptr);
    }
    EXPECT_EQ(Text().GetBalloons().size(), 36u);
    EXPECT_EQ(Text().GetBalloons().front()->m_usKey, 600);
}

TEST_F(OverheadTextTest, AnotherScreenSizeMovesThePlatesToItsProjection)
{
    Char* pkChar = SpawnPlayer(100, "Alder", 40, 0);
    ASSERT_NE(pkChar, nullptr);
    OverheadText::Get().FollowRenderTarget(1024, 768);  // the current size: nothing changes
    Update(0.1f);
    NamePlate* pkPlate = Text().FindNamePlate(100);
    ASSERT_NE(pkPlate, nullptr);
    EXPECT_FLOAT_EQ(pkPlate->m_afScreenPos[0], 512.0f + 40.0f - 139.0f);
    // The camera's view spans the screen: 800 pixels for its 1024 units.
    OverheadText::Get().FollowRenderTarget(800, 600);
    EXPECT_EQ(OverheadText::Get().GetScreenWidth(), 800u);
    EXPECT_EQ(OverheadText::Get().GetScreenHeight(), 600u);
    Update(0.2f);
    const float fTop = pkChar->GetModel().GetHeadHeight() + 3.0f;
    EXPECT_FLOAT_EQ(pkPlate->m_afScreenPos[0], 400.0f + 40.0f * 800.0f / 1024.0f - 139.0f);
    EXPECT_FLOAT_EQ(pkPlate->m_afScreenPos[1], 300.0f - fTop * 600.0f / 768.0f - 22.0f);
    OverheadText::Get().FollowRenderTarget(0, 600);  // no size: kept
    EXPECT_EQ(OverheadText::Get().GetScreenWidth(), 800u);
}

// Items on the ground from the sample ground-item files (the sample item rows name them).
class OverheadObjectPlateTest : public OverheadTextTest
{
protected:
    void SetUp() override
    {
        OverheadTextTest::SetUp();
        ASSERT_TRUE(WriteSampleGroundItems(m_kScope.Root().c_str()));
        GroundItemMgr::Get().Clear();
        GroundItemMgr::Get().SetFolders((m_kScope.Root() + "ResItem\\").c_str(), (m_kScope.Root() + "ResMenu\\").c_str());
        ASSERT_TRUE(GroundItemMgr::Get().Init());
        GetSystemOptions().ucItName = 0;
    }
    void TearDown() override
    {
        OverheadText::Get().ClearAll();
        GroundItemMgr::Get().Clear();
        GroundItemMgr::Get().SetFolders(nullptr, nullptr);
        OverheadTextTest::TearDown();
    }
    static bool Drop(uint16_t usHandle, uint16_t usItemId, float fX, float fY, float fZ = 0.0f)
    {
        return GroundItemMgr::Get().AddItem(usHandle, usItemId, false, NiPoint3(fX, fY, fZ), false);
    }
};

TEST_F(OverheadObjectPlateTest, AnItemOnTheGroundHasAPlateWithTheOptionOrWhileHovered)
{
    ASSERT_TRUE(Drop(300, kSwordItem, 40.0f, 0.0f));
    Update(0.1f);
    EXPECT_EQ(Text().FindNamePlateOfKind(300, 1), nullptr) << "option off, not hovered";

    // Hovered: the plate of kind 1 with the item's name, the blue of an item of use kind 0, its
    // corner 139 left of and 22 above the item raised by 12.
    uint16_t usHovered = 300;
    OverheadText::GetHooks().kHoveredGroundItem = [&usHovered] { return usHovered; };
    Update(0.2f);
    NamePlate* pkPlate = Text().FindNamePlateOfKind(300, 1);
    ASSERT_NE(pkPlate, nullptr);
    EXPECT_EQ(pkPlate->m_iKind, 1);
    EXPECT_EQ(pkPlate->m_kText, "Oak Sword");
    EXPECT_EQ(pkPlate->m_kHoverText, "Oak Sword");
    EXPECT_EQ(pkPlate->m_uiColor, OverheadText::kEquipmentItemColour);
    EXPECT_TRUE(pkPlate->IsShown());
    EXPECT_FLOAT_EQ(pkPlate->m_afScreenPos[0], 512.0f + 40.0f - 139.0f);
    EXPECT_FLOAT_EQ(pkPlate->m_afScreenPos[1], 384.0f - 12.0f - 22.0f);
    // The pointer on its text makes it the hovered plate.
    const int32_t iPointerX = int32_t(pkPlate->m_afScreenPos[0]) + (pkPlate->m_kLayout.iLeft + pkPlate->m_kLayout.iRight) / 2;
    const int32_t iPointerY = int32_t(pkPlate->m_afScreenPos[1]) + (pkPlate->m_kLayout.iTop + pkPlate->m_kLayout.iBottom) / 2;
    OverheadText::GetHooks().kPointer = [iPointerX, iPointerY](int32_t& riX, int32_t& riY) {
        riX = iPointerX;
        riY = iPointerY;
    };
    Update(0.3f);
    EXPECT_EQ(Text().GetHoveredPlate(), pkPlate);
    EXPECT_EQ(Text().GetHoveredFurniturePlate(), nullptr);

    // Not hovered any more, option off: it goes; the option brings every item in range back.
    usHovered = GroundItemMgr::kNoHandle;
    Update(0.4f);
    EXPECT_EQ(Text().FindNamePlateOfKind(300, 1), nullptr);
    GetSystemOptions().ucItName = 1;
    ASSERT_TRUE(Drop(301, kSwordItem, -40.0f, 600.0f));  // 1100 from the camera
    Update(0.5f);
    EXPECT_NE(Text().FindNamePlateOfKind(300, 1), nullptr);
    EXPECT_EQ(Text().FindNamePlateOfKind(301, 1), nullptr) << "out of range";
    EXPECT_EQ(Text().AddItemPlate(301, "far"), nullptr);
    EXPECT_EQ(Text().AddItemPlate(999, "none"), nullptr);
    // The item taken from the ground: the pass that finds it gone marks its plate, the next one
    // removes it.
    ASSERT_TRUE(GroundItemMgr::Get().RemoveByHandle(300));
    Update(0.6f);
    ASSERT_NE(Text().FindNamePlateOfKind(300, 1), nullptr);
    EXPECT_FALSE(Text().FindNamePlateOfKind(300, 1)->m_bKeep);
    Update(0.7f);
    EXPECT_EQ(Text().FindNamePlateOfKind(300, 1), nullptr);
    EXPECT_TRUE(Text().GetPlates().empty());
}

TEST_F(OverheadObjectPlateTest, ItemPlatesAreKeptApartFromCharacterPlatesAndNeverGiveWay)
{
    // A character and an item of the same handle each have their own plate.
    ASSERT_NE(SpawnPlayer(100, "Alder", 300, 0), nullptr);
    GetSystemOptions().ucItName = 1;
    ASSERT_TRUE(Drop(100, kSwordItem, -40.0f, 0.0f));
    Update(0.1f);
    ASSERT_NE(Text().FindNamePlateOfKind(100, 0), nullptr);
    ASSERT_NE(Text().FindNamePlateOfKind(100, 1), nullptr);
    EXPECT_EQ(Text().FindNamePlateOfKind(100, 0)->m_kText, "Alder");
    EXPECT_EQ(Text().FindNamePlateOfKind(100, 1)->m_kText, "Oak Sword");
    EXPECT_TRUE(CellsDistinct(Text().GetPlates()));

    // Ten more items, all nearer to the main character than the player: nine fill the free cells
    // and the tenth takes the player's (the character plate gives way); then a player nearer than
    // every item gets no plate, as item plates never give way.
    for (uint16_t i = 0; i < 10; ++i)
        ASSERT_TRUE(Drop(uint16_t(400 + i), kSwordItem, 10.0f * i, 50.0f));
    Update(0.2f);
    ASSERT_EQ(Text().GetPlates().size(), 11u);
    EXPECT_EQ(Text().FindNamePlateOfKind(100, 0), nullptr) << "the farthest character plate gave way";
    EXPECT_NE(Text().FindNamePlateOfKind(409, 1), nullptr);
    ASSERT_NE(SpawnPlayer(101, "Near", 1, 0), nullptr);
    Update(0.3f);
    EXPECT_EQ(Text().FindNamePlateOfKind(101, 0), nullptr);
    size_t uiItems = 0;
    for (const auto& spPlate : Text().GetPlates())
        uiItems += spPlate->m_iKind == 1;
    EXPECT_EQ(uiItems, 11u);
    EXPECT_TRUE(CellsDistinct(Text().GetPlates()));
}

TEST(OverheadItemColourTest, AnItemOfUseKindZeroIsBlueAndAnyOtherOrUnknownItemYellow)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    EXPECT_EQ(OverheadText::ItemPlateColour(kSwordItem), 0x4E9AF7u);
    EXPECT_EQ(OverheadText::ItemPlateColour(0x7777), 0xFFF332u) << "no ItemInfo row";
}

// The world's furniture map with pieces of the sample chair model (made from its file, without
// the tables the house reads), placed, labelled and updated as the house updates them.
class OverheadFurniturePlateTest : public OverheadObjectPlateTest
{
protected:
    void SetUp() override
    {
        OverheadObjectPlateTest::SetUp();
        ASSERT_TRUE(sample_minihouse::WriteSampleMiniHouseModels(m_kScope.Root()));
        const std::string kChair = m_kScope.Root() + "ResItem\\MHItem\\MHChair\\MHChair.nif";
        ASSERT_TRUE(m_kModel.MakeNif(kChair, "ResEleRoot7101"));
    }
    void TearDown() override
    {
        Map().Clear();
        OverheadObjectPlateTest::TearDown();
    }
    static FurnitureMap& Map() { return WorldMap::Get().GetMiniHouse().GetFurniture(); }
    // A piece at a point with its owner's name and label (world transforms updated).
    FurnitureObject* Place(uint16_t usHandle, const NiPoint3& kAt, const char* pcOwner, const char* pcLabel)
    {
        if (Map().Create(usHandle, &m_kModel, 0, "Rooot") != 1 || Map().SetPosition(usHandle, kAt) != 1)
            return nullptr;
        FurnitureObject* pkPiece = Map().Find(usHandle);
        pkPiece->SetOwnerName(pcOwner);
        pkPiece->SetLabel(pcLabel);
        pkPiece->GetRootNode()->Update(0.0f);
        return pkPiece;
    }

    ResModelElement m_kModel;
};

TEST_F(OverheadFurniturePlateTest, FurnitureInRangeShowsItsNameAndTextInYellowAboveItsNamePoint)
{
    ASSERT_NE(Place(7, NiPoint3(40.0f, 0.0f, 0.0f), "Chair", "Comfy"), nullptr);
    // A name of 22 bytes is cut at 16; a label of 25 at 20.
    FurnitureObject* pkTable = Place(8, NiPoint3(-100.0f, 0.0f, 0.0f), "OakTableOfTheHallXYYYY", "LongLongLongLongLongLong!");
    ASSERT_NE(pkTable, nullptr);
    auto* pkTableRoot = static_cast<NiNode*>(pkTable->GetRootNode());
    NiRefPtr<NiNode> spName(new NiNode());
    spName->SetName("Name");
    spName->SetTranslate(NiPoint3(10.0f, 0.0f, 70.0f));
    pkTableRoot->AttachChild(spName.get());
    pkTableRoot->Update(0.0f);
    ASSERT_NE(Place(9, NiPoint3(0.0f, 600.0f, 0.0f), "Far", ""), nullptr);
    Update(0.1f);
    ASSERT_EQ(Text().GetPlates().size(), 2u);
    NamePlate* pkChair = Text().FindNamePlateOfKind(7, 2);
    const NamePlate* pkTablePlate = Text().FindNamePlateOfKind(8, 2);
    ASSERT_NE(pkChair, nullptr);
    ASSERT_NE(pkTablePlate, nullptr);
    EXPECT_EQ(pkChair->m_kText, "[Chair] Comfy");
    EXPECT_EQ(pkTablePlate->m_kText, "[OakTableOfTheHal] LongLongLongLongLong");
    EXPECT_EQ(pkChair->m_uiColor, OverheadText::kFurnitureColour);
    // Without a "Name" node the plate stands 56 above the object; with one, at that node.
    EXPECT_FLOAT_EQ(pkChair->m_afScreenPos[0], 512.0f + 40.0f - 139.0f);
    EXPECT_FLOAT_EQ(pkChair->m_afScreenPos[1], 384.0f - 56.0f - 22.0f);
    EXPECT_FLOAT_EQ(pkTablePlate->m_afScreenPos[0], 512.0f - 90.0f - 139.0f);
    EXPECT_FLOAT_EQ(pkTablePlate->m_afScreenPos[1], 384.0f - 70.0f - 22.0f);
    EXPECT_EQ(Text().AddFurniturePlate(9), nullptr) << "out of range";
    EXPECT_EQ(Text().AddFurniturePlate(10), nullptr) << "no such piece";

    // The furniture's text message: the plate on show takes the text and keeps it.
    const uint32_t uiDrawn = pkChair->m_uiDrawCount;
    Text().SetFurniturePlateText(7, "Chair Cosy");
    Text().SetFurniturePlateText(10, "nobody");
    Update(0.15f);
    EXPECT_EQ(pkChair->m_kText, "Chair Cosy");
    EXPECT_EQ(pkChair->m_uiDrawCount, uiDrawn + 1);

    // The furniture plate under the pointer is the hovered furniture plate, not the hovered plate.
    const int32_t iPointerX = int32_t(pkChair->m_afScreenPos[0]) + (pkChair->m_kLayout.iLeft + pkChair->m_kLayout.iRight) / 2;
    const int32_t iPointerY = int32_t(pkChair->m_afScreenPos[1]) + (pkChair->m_kLayout.iTop + pkChair->m_kLayout.iBottom) / 2;
    OverheadText::GetHooks().kPointer = [iPointerX, iPointerY](int32_t& riX, int32_t& riY) {
        riX = iPointerX;
        riY = iPointerY;
    };
    Update(0.2f);
    EXPECT_EQ(Text().GetHoveredFurniturePlate(), pkChair);
    EXPECT_EQ(Text().GetHoveredPlate(), nullptr);

    // A piece leaving the map or moving out of range loses its plate.
    ASSERT_EQ(Map().RemoveNow(7), 1);
    ASSERT_EQ(Map().SetPosition(8, NiPoint3(0.0f, 700.0f, 0.0f)), 1);
    pkTableRoot->Update(0.0f);
    Update(0.3f);
    Update(0.4f);
    EXPECT_TRUE(Text().GetPlates().empty());
    EXPECT_EQ(Text().GetHoveredFurniturePlate(), nullptr);
}
}  // namespace overheadtext

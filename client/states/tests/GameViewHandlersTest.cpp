// The in-game state's VIEW, ACT and BAT handlers over the sample character data set, fed with
// message bodies built byte by byte: characters appear where the server puts them, record lists
// take only the whole records they hold, doors apply their block data by state, walk and run
// speeds follow the server's leg, hit words follow the result flags, a "Revival01" skill queues
// nothing, skill points move the caster's server position (and keep the own ground point),
// abnormal-state indexes outside a record are ignored, results print their texts, and
// battle results reach the hit display.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/CharEffectOwner.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/manager/SpawnRecords.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/windows/hud/TimedBarWin.h"
#include "client/windows/hud/StatusbuffOwner.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/tests/WindowSampleSets.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/world/effect/HitResultEffect.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/map/WorldMap.h"
#include "client/world/zone/MapFileWriter.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include "client/states/tests/EffectSceneSupport.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace view_handlers_test
{
using namespace sample_char;

constexpr uint16_t kMainHandle = 7;
constexpr uint16_t kRevivalSkill = 10;
constexpr uint16_t kStrikeSkill = 11;

// Little-endian message bodies.
struct Body
{
    std::vector<uint8_t> kBytes;
    Body& U8(uint32_t uiValue)
    {
        kBytes.push_back(static_cast<uint8_t>(uiValue));
        return *this;
    }
    Body& U16(uint32_t uiValue)
    {
        return U8(uiValue & 0xFF).U8(uiValue >> 8 & 0xFF);
    }
    Body& U32(uint32_t uiValue)
    {
        return U16(uiValue & 0xFFFF).U16(uiValue >> 16);
    }
    Body& Text(const std::string& kText)
    {
        kBytes.insert(kBytes.end(), kText.begin(), kText.end());
        return *this;
    }
    Body& Field(const std::string& kText, size_t uiSize)
    {
        for (size_t i = 0; i < uiSize; ++i)
            U8(i < kText.size() ? static_cast<uint8_t>(kText[i]) : 0);
        return *this;
    }
};

PlayerSpawnRecord Player(uint16_t usHandle, const char* pcName, uint32_t uiX, uint32_t uiY, uint8_t ucClass = 1)
{
    PlayerSpawnRecord k;
    k.usHandle = usHandle;
    std::strncpy(k.acName, pcName, 16);
    k.uiX = uiX;
    k.uiY = uiY;
    k.ucActMode = 1;
    k.ucClass = ucClass;
    k.aucAppearance[0] = uint8_t(ucClass << 2 | 1 << 7);
    for (int i = 0; i < 20; ++i)
    {
        k.aucAppearance[4 + 2 * i] = 0xFF;
        k.aucAppearance[5 + 2 * i] = 0xFF;
    }
    return k;
}

MobSpawnRecord Mob(uint16_t usHandle, uint32_t uiX, uint32_t uiY)
{
    MobSpawnRecord k;
    k.usHandle = usHandle;
    k.usMobId = kMonster;
    k.uiX = uiX;
    k.uiY = uiY;
    return k;
}

template <typename Record>
std::vector<uint8_t> ListOf(uint8_t ucCount, const std::vector<Record>& kRecords)
{
    std::vector<uint8_t> kBytes{ucCount};
    for (const Record& kRecord : kRecords)
        WriteSpawnRecord(kRecord, kBytes);
    return kBytes;
}

template <typename Record>
std::vector<uint8_t> One(const Record& kRecord)
{
    std::vector<uint8_t> kBytes;
    WriteSpawnRecord(kRecord, kBytes);
    return kBytes;
}

// A bare character (a player, no model) that keeps what the handlers ask of it: its damage
// reactions and the hits its attacks release, each then carried out as for any character.
class ProbeChar final : public Char
{
public:
    explicit ProbeChar(uint16_t usHandle) { SetHandle(usHandle); }
    void TryActDamage(uint32_t uiFlags, bool bWeak) override
    {
        m_kReactions.push_back(uiFlags);
        m_kWeak.push_back(bWeak);
        Char::TryActDamage(uiFlags, bWeak);
    }
    std::vector<uint32_t> m_kReactions;
    std::vector<bool> m_kWeak;
    std::vector<HitRecord> m_kReleased;

protected:
    void ReleaseAttack(AttackEntry& rkEntry) override
    {
        m_kReleased.insert(m_kReleased.end(), rkEntry.kHits.Records().begin(), rkEntry.kHits.Records().end());
        Char::ReleaseAttack(rkEntry);
    }
};

// Loads the rows {key, text} as the first (TextData) or second (TextData2) text table, written into
// the folder as the table files are.
bool LoadTextRows(const TableTestFolder& kFolder, bool bSecond, const std::vector<std::pair<uint32_t, std::string>>& kRows)
{
    return LoadTestTexts(kFolder.Path(""), kRows, bSecond);
}

// The chat log's folder, made for a test and removed after it with both text tables; Logged() the
// lines written so far.
class ChatLogFolder
{
public:
    ChatLogFolder() : m_kPath(os::ResolvePath(GetProgramDir()) + "Log")
    {
        std::filesystem::remove_all(m_kPath);
        std::filesystem::create_directories(m_kPath);
    }
    ~ChatLogFolder()
    {
        std::filesystem::remove_all(m_kPath);
        TextData::Release();
        TextData2::Release();
    }
    std::string Logged() const
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        return kBytes.has_value() ? std::string(kBytes->begin(), kBytes->end()) : std::string("(no log)");
    }

private:
    std::string m_kPath;
};

class ViewHandlersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetReportedSeams();
        GetGameViewSeams() = GameViewSeams();
        GameAction::RefusalFlag() = 0;
        m_pkSavedEffectOwner = &GetEffectOwner();
        // The ground under every point is at height 0.
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kMainHandle);
        g_PKMAINCHAR->SetName("Self");
    }
    void TearDown() override
    {
        if (PgWin* pkBlock = m_kState.GetWindows().m_pkBlockListWin)
        {
            m_kState.GetWindows().m_pkBlockListWin = nullptr;
            UiWindowManager::Get().DestroyWindow(pkBlock);
        }
        OverheadText::Get().Shutdown();
        WorldMap::Get().GetDoorBlocks().Clear();
        WorldMap::Get().GetPathGrid().Release();
        WorldMap::Get().Shutdown();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetReportedSeams();
        GetGameViewSeams() = GameViewSeams();
        GameAction::RefusalFlag() = 0;
        // The whispers received leave a reply partner for the tests that follow.
        GameChat::LastWhisperPartner().Clear();
        SetEffectOwner(m_pkSavedEffectOwner);
    }
    int Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }
    // A monster of the sample set standing at the point with its HP.
    Char* AddMonster(uint16_t usHandle, uint32_t uiX, uint32_t uiY, int32_t iHp)
    {
        Send(7, 8, One(Mob(usHandle, uiX, uiY)));
        Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        if (pkChar != nullptr)
            pkChar->SetHp(iHp);
        return pkChar;
    }
    // The block list window of the state (its list only: no scene), for the block rule of chat.
    BlockListWin* AddBlockList()
    {
        auto* pkBlock = CreateWindowOf<BlockListWin>([](BlockListWin&) { return true; });
        m_kState.GetWindows().m_pkBlockListWin = pkBlock;
        return pkBlock;
    }
    // The name listed with the entry value (its low byte is the kind; 1 lets chat through).
    static void Block(BlockListWin& rkWin, const char* pcName, uint16_t usValue)
    {
        ChatBlockEntry kEntry;
        std::memcpy(kEntry.aucName, pcName, strnlen(pcName, sizeof(kEntry.aucName)));
        kEntry.uiValue = usValue;
        rkWin.GetList().AddOrUpdate(kEntry);
    }
    // The text of the character's speech balloon ("" without one).
    static std::string BalloonOf(uint16_t usHandle)
    {
        const SpeechBalloon* pkBalloon = OverheadText::Get().FindSpeechBalloon(usHandle);
        return pkBalloon != nullptr ? pkBalloon->m_kText : std::string();
    }
    // The skill uses waiting on the character's hit queue, oldest first.
    static std::vector<const SkillHitGroup*> PendingUses(const Char& kChar)
    {
        std::vector<const SkillHitGroup*> kGroups;
        for (const auto& spGroup : kChar.GetSkillGroups())
            kGroups.push_back(spGroup.get());
        return kGroups;
    }

    SampleCharacterScope m_kScope;
    GameFrameWork m_kState;
    std::vector<std::string> m_kLog;
    EffectOwner* m_pkSavedEffectOwner = nullptr;
};
}  // namespace view_handlers_test
using namespace view_handlers_test;

TEST_F(ViewHandlersTest, APlayerAppearsWhereTheServerPutItAndRefusedRecordsChangeNothing)
{
    struct Case
    {
        const char* pcName;
        uint16_t usHandle;
        uint8_t ucClass;
        size_t uiCut;        // bytes taken off the record's end
        uint8_t ucRefusal;
        bool bAppears;
    } akCases[] = {
        {"valid", 300, 1, 0, 0, true},
        {"valid byte 0", 301, 0, 0, 0, false},
        {"one byte short", 302, 1, 1, 0, false},
        {"refusing others", 303, 1, 0, 1, false},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        PlayerSpawnRecord kRecord = Player(k.usHandle, "Ana", 1200, 3400, k.ucClass);
        kRecord.ucWeaponEffect = 1;
        std::vector<uint8_t> kBody = One(kRecord);
        kBody.resize(kBody.size() - k.uiCut);
        GameAction::RefusalFlag() = k.ucRefusal;
        EXPECT_EQ(Send(7, 6, kBody), static_cast<int>(kBody.size()));
        GameAction::RefusalFlag() = 0;
        const Char* pkChar = CharMgr::Get().FindByHandle(k.usHandle);
        ASSERT_EQ(pkChar != nullptr, k.bAppears);
        if (pkChar == nullptr)
            continue;
        EXPECT_FLOAT_EQ(pkChar->GetPosition().x, 1200.0f);
        EXPECT_FLOAT_EQ(pkChar->GetPosition().y, 3400.0f);
        EXPECT_STREQ(pkChar->GetName(), "Ana");
        // The record's weapon-effect flag reaches the model.
        EXPECT_TRUE(pkChar->GetModel().IsWeaponEffectOn());
    }
    // The own handle does not make a second main character, but the flag still follows the record.
    const size_t uiCount = CharMgr::Get().GetChars().size();
    g_PKMAINCHAR->GetModel().SetWeaponEffectOn(true);
    Send(7, 6, One(Player(kMainHandle, "Self", 0, 0)));
    EXPECT_EQ(CharMgr::Get().GetChars().size(), uiCount);
    EXPECT_FALSE(g_PKMAINCHAR->GetModel().IsWeaponEffectOn());
}

TEST_F(ViewHandlersTest, PlayerListsTakeTheirWholeRecordsAndTheAuraFollowsTheLevel)
{
    EffectScenes kScenes({"Aura100", "Aura120"});
    ASSERT_TRUE(kScenes.Ready());
    // Class 4 carries an aura; class 1 does not. A count of 5 over three records spawns three.
    PlayerSpawnRecord kLow = Player(400, "Low", 100, 100, 4);
    kLow.ucAura = 119;
    PlayerSpawnRecord kHigh = Player(401, "High", 200, 100, 4);
    kHigh.ucAura = 120;
    PlayerSpawnRecord kPlain = Player(402, "Plain", 300, 100, 1);
    kPlain.ucAura = 200;
    std::vector<uint8_t> kBody = ListOf<PlayerSpawnRecord>(5, {kLow, kHigh, kPlain});
    kBody.resize(kBody.size() + 50, 0x11);  // part of a fourth record: not read
    Send(7, 7, kBody);
    EXPECT_NE(CharMgr::Get().FindByHandle(400), nullptr);
    EXPECT_NE(CharMgr::Get().FindByHandle(401), nullptr);
    EXPECT_NE(CharMgr::Get().FindByHandle(402), nullptr);
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 4u);
    // The auras are attached to the characters in the effect manager.
    EXPECT_EQ(EffectScenes::EffectOf(400), "Aura100");
    EXPECT_EQ(EffectScenes::EffectOf(401), "Aura120");
    EXPECT_EQ(EffectScenes::EffectOf(402), "");
    EXPECT_EQ(EffectManager::Get().GetCount(), 2u);
    // The aura-carrying players keep their level; a level-up of the one at 120 attaches its aura
    // again, the one at 119 gets none.
    EXPECT_EQ(CharMgr::Get().FindByHandle(400)->GetAuraLevel(), 119);
    EXPECT_EQ(CharMgr::Get().FindByHandle(401)->GetAuraLevel(), 120);
    EXPECT_EQ(CharMgr::Get().FindByHandle(402)->GetAuraLevel(), 0);
    Send(9, 13, {401 & 0xFF, 401 >> 8, 0xFF, 0xFF});
    Send(9, 13, {400 & 0xFF, 400 >> 8, 0xFF, 0xFF});
    EXPECT_EQ(EffectManager::Get().GetCount(), 3u);
    // A list with no count byte and a list while refusing others change nothing.
    Send(7, 7, {});
    GameAction::RefusalFlag() = 1;
    Send(7, 7, ListOf<PlayerSpawnRecord>(1, {Player(403, "Late", 0, 0)}));
    EXPECT_EQ(CharMgr::Get().FindByHandle(403), nullptr);
}

// "Regen" plays at a character that appears within the main character's sight: a player (the
// own handle too, without a second main character) and a monster whose MobInfo row is not an
// NPC's; a far one and an NPC-like monster play nothing.
TEST_F(ViewHandlersTest, AppearancesNearTheMainCharacterPlayRegen)
{
    EffectScenes kScenes({"Regen"});
    ASSERT_TRUE(kScenes.Ready());
    g_PKMAINCHAR->PlaceAt(NiPoint3(1000.0f, 1000.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    ASSERT_FLOAT_EQ(g_PKMAINCHAR->GetPosition().x, 1000.0f);
    ASSERT_FLOAT_EQ(g_PKMAINCHAR->GetPosition().y, 1000.0f);
    MobSpawnRecord kNpcLike = Mob(612, 1100, 1100);
    kNpcLike.usMobId = kNpcMob;
    const struct Case
    {
        const char* pcName;
        int iCommand;
        std::vector<uint8_t> kBody;
        size_t uiPlayed;
    } akCases[] = {
        {"a player near", 6, One(Player(600, "Near", 1100, 1100)), 1},
        {"a player far", 6, One(Player(601, "Far", 90000, 90000)), 0},
        {"the own handle", 6, One(Player(kMainHandle, "Self", 1000, 1000)), 1},
        {"a monster near", 8, One(Mob(610, 1100, 1100)), 1},
        {"a monster far", 8, One(Mob(611, 90000, 90000)), 0},
        {"an NPC-like monster near", 8, One(kNpcLike), 0},
    };
    for (const Case& k : akCases)
    {
        const size_t uiBefore = EffectManager::Get().GetCount();
        Send(7, k.iCommand, k.kBody);
        EXPECT_EQ(EffectManager::Get().GetCount() - uiBefore, k.uiPlayed) << k.pcName;
    }
    EXPECT_EQ(CharMgr::Get().FindByHandle(kMainHandle), g_PKMAINCHAR);
    EXPECT_NE(CharMgr::Get().FindByHandle(612), nullptr);
}

TEST_F(ViewHandlersTest, MonstersAppearFromBothMessages)
{
    Send(7, 8, One(Mob(500, 1500, 2500)));
    const Char* pkOne = CharMgr::Get().FindByHandle(500);
    ASSERT_NE(pkOne, nullptr);
    EXPECT_FLOAT_EQ(pkOne->GetPosition().x, 1500.0f);
    EXPECT_FLOAT_EQ(pkOne->GetPosition().y, 2500.0f);
    // 255 claimed, two whole records held: two monsters, 128 bytes to the mini map.
    std::vector<uint8_t> kList = ListOf<MobSpawnRecord>(255, {Mob(501, 10, 20), Mob(502, 30, 40)});
    kList.resize(kList.size() + 63, 0);
    Send(7, 9, kList);
    EXPECT_NE(CharMgr::Get().FindByHandle(501), nullptr);
    EXPECT_NE(CharMgr::Get().FindByHandle(502), nullptr);
    // A short single record is dropped.
    std::vector<uint8_t> kShort = One(Mob(503, 0, 0));
    kShort.pop_back();
    Send(7, 8, kShort);
    EXPECT_EQ(CharMgr::Get().FindByHandle(503), nullptr);
}

TEST_F(ViewHandlersTest, MonsterRecordsWithTheMainCharactersHandleAreRefused)
{
    MainChar* pkSelf = g_PKMAINCHAR;
    Send(7, 8, One(Mob(kMainHandle, 1500, 2500)));
    // In a list, the record is skipped and the others are taken.
    Send(7, 9, ListOf<MobSpawnRecord>(3, {Mob(510, 10, 20), Mob(kMainHandle, 30, 40), Mob(511, 50, 60)}));
    EXPECT_EQ(g_PKMAINCHAR, pkSelf);
    EXPECT_EQ(CharMgr::Get().FindByHandle(kMainHandle), pkSelf);
    EXPECT_NE(CharMgr::Get().FindByHandle(510), nullptr);
    EXPECT_NE(CharMgr::Get().FindByHandle(511), nullptr);
}

TEST_F(ViewHandlersTest, DoorsApplyTheirBlockDataByStateAndKeepTheirNamesTerminated)
{
    // The world's 16 x 16 path grid with three doors of 8 x 8 cells each: "Gate" at (0, 0), the
    // door whose name fills its 32-byte field at (8, 0) and "Single" at (0, 8). A closed door
    // blocks its cells, an open one frees them.
    WorldMap& rkWorld = WorldMap::Get();
    ASSERT_TRUE(rkWorld.Initialize(64.0f, 64.0f));
    const std::string kLongName(32, 'D');  // fills the field: no terminator on the wire
    const std::vector<uint8_t> kGrid = BlockGridImage(16).Write();
    ASSERT_TRUE(rkWorld.GetPathGrid().LoadFromBytes(kGrid.data(), kGrid.size()));
    std::vector<DoorFileEntry> kDoors;
    for (const auto& [kName, iX, iY] : {std::tuple<std::string, int32_t, int32_t>{"Gate", 0, 0}, {kLongName, 8, 0},
                                        {"Single", 0, 8}})
    {
        DoorFileEntry kEntry;
        kEntry.kName = kName;
        kEntry.iX0 = iX;
        kEntry.iY0 = iY;
        kEntry.iX1 = iX + 7;
        kEntry.iY1 = iY + 7;
        kEntry.kClosedMask.assign(8, 0xFF);
        kEntry.kOpenMask.assign(8, 0x00);
        kDoors.push_back(kEntry);
    }
    const std::vector<uint8_t> kDoorFile = WriteDoorBlockFile(kDoors);
    ASSERT_TRUE(rkWorld.GetDoorBlocks().LoadFromBytes(kDoorFile.data(), kDoorFile.size()));
    rkWorld.GetDoorBlocks().SetGrid(&rkWorld.GetPathGrid());
    const PathGrid& kPaths = rkWorld.GetPathGrid();
    auto Door = [](uint16_t usHandle, uint8_t ucState, const std::string& kName) {
        DoorSpawnRecord k;
        k.usHandle = usHandle;
        k.usMobId = kMonster;
        k.ucState = ucState;
        std::strncpy(k.acName, kName.c_str(), 32);
        k.usScaleThousandths = 1000;
        return k;
    };
    // State 0 closes.
    Send(7, 16, ListOf<DoorSpawnRecord>(1, {Door(600, 0, "Gate")}));
    EXPECT_TRUE(kPaths.IsCellBlocked(3, 3));
    // States 1 and 2 open (the full-width name is found whole); state 3 changes no block data but
    // still makes the door.
    rkWorld.GetPathGrid().SetCellBlocked(11, 3, true);
    rkWorld.GetPathGrid().SetCellBlocked(3, 11, true);
    Send(7, 16, ListOf<DoorSpawnRecord>(4, {Door(601, 1, "Gate"), Door(602, 2, kLongName), Door(603, 3, "Single")}));
    EXPECT_FALSE(kPaths.IsCellBlocked(3, 3));
    EXPECT_FALSE(kPaths.IsCellBlocked(11, 3));
    EXPECT_TRUE(kPaths.IsCellBlocked(3, 11));
    EXPECT_NE(CharMgr::Get().FindByHandle(603), nullptr);
    // The single message carries a 46-byte record; 45 bytes are dropped.
    std::vector<uint8_t> kSingle = One(Door(604, 0, "Gate"));
    kSingle.resize(46);
    Send(7, 15, kSingle);
    EXPECT_TRUE(kPaths.IsCellBlocked(3, 3));
    ASSERT_NE(CharMgr::Get().FindByHandle(604), nullptr);
    EXPECT_FLOAT_EQ(CharMgr::Get().FindByHandle(604)->GetRoot()->GetScale(), 1.0f) << "a single door keeps its size";
    kSingle = One(Door(605, 1, "Gate"));
    kSingle.resize(45);
    Send(7, 15, kSingle);
    EXPECT_TRUE(kPaths.IsCellBlocked(3, 3));
    EXPECT_EQ(CharMgr::Get().FindByHandle(605), nullptr);
}

// A door command swings the door towards the stance a door spawned in the new state stands in:
// closing (state 0) to the spawn state 0's peace stance, opening (1, 2) to the battle stance.
TEST_F(ViewHandlersTest, ADoorCommandSwingsTowardsTheStanceOfADoorSpawnedInThatState)
{
    auto Door = [](uint16_t usHandle, uint8_t ucState) {
        DoorSpawnRecord k;
        k.usHandle = usHandle;
        k.usMobId = kMonster;
        k.ucState = ucState;
        k.usScaleThousandths = 1000;
        return k;
    };
    Send(7, 16, ListOf<DoorSpawnRecord>(2, {Door(620, 0), Door(621, 1)}));
    Char* pkClosed = CharMgr::Get().FindByHandle(620);
    Char* pkOpen = CharMgr::Get().FindByHandle(621);
    ASSERT_TRUE(pkClosed && pkOpen);
    ASSERT_EQ(pkClosed->GetBattleStance(), 0);
    ASSERT_EQ(pkOpen->GetBattleStance(), 1);
    for (Char* pkDoor : {pkClosed, pkOpen})
        for (const int32_t iSwing : {906020, 906030})
        {
            NiRefPtr<NiControllerSequence> spSwing =
                new NiControllerSequence(iSwing == 906020 ? "DoorOpening" : "DoorClosing", 1, 1);
            spSwing->SetKeyTimeRange(0.0f, 0.5f);
            ASSERT_TRUE(pkDoor->GetBody()->ChangeSequence(iSwing, spSwing.get()));
        }
    struct Case
    {
        Char* pkDoor;
        uint8_t ucState;
        int32_t iSwing;
    } akCases[] = {{pkClosed, 1, 906020}, {pkClosed, 2, 906020}, {pkOpen, 0, 906030}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(int(k.ucState));
        const uint16_t usHandle = k.pkDoor->GetHandle();
        Send(27, 9, {uint8_t(usHandle & 0xFF), uint8_t(usHandle >> 8), k.ucState});
        EXPECT_EQ(k.pkDoor->GetSequenceId(true, nullptr, nullptr), k.iSwing);
    }
}

TEST_F(ViewHandlersTest, RecordListsOfGroundItemsPortalsAndStateEffectsStopAtTheMessagesEnd)
{
    std::vector<std::string> kSeen;
    GameViewSeams& kSeams = GetGameViewSeams();
    // A portal record becomes a node of the town's house portal map, its model asked by model id.
    HousePortalNodeMap::GetHooks().kMakeModel = [&](uint16_t usModelId) {
        kSeen.push_back("portal " + std::to_string(usModelId));
        return NiRefPtr<NiNode>(new NiNode());
    };    kSeams.kShowAbStateEffect = [&](uint16_t usHandle, uint32_t uiKind, uint32_t, uint32_t uiValue) {
        kSeen.push_back("state " + std::to_string(usHandle) + " " + std::to_string(uiKind) + " " + std::to_string(uiValue));
    };
    struct Case
    {
        const char* pcName;
        int iCommand;
        size_t uiHeader;
        size_t uiRecord;
        uint8_t ucClaimed;
        size_t uiHeld;
        std::vector<std::string> kExpected;
    } akCases[] = {
        {"portals", 20, 0, 60, 3, 1, {"portal 0"}},
        {"portals exact", 20, 0, 60, 1, 1, {"portal 0"}},
        {"state effects", 25, 2, 12, 9, 2, {"state 513 0 0", "state 513 1 1"}},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        kSeen.clear();
        Body kBody;
        if (k.uiHeader == 2)
            kBody.U16(513);
        kBody.U8(k.ucClaimed);
        for (size_t i = 0; i < k.uiHeld; ++i)
        {
            if (k.uiRecord == 12)
                kBody.U32(static_cast<uint32_t>(i)).U32(0).U32(static_cast<uint32_t>(i));
            else
                kBody.Field("", k.uiRecord);
        }
        kBody.U8(0xEE);  // a stray byte after the whole records
        Send(7, k.iCommand, kBody.kBytes);
        EXPECT_EQ(kSeen, k.kExpected);
        EXPECT_EQ(HousePortalNodeMap::Get().GetCount(), k.iCommand == 20 ? 1u : 0u);
        HousePortalNodeMap::Get().Clear(true);
    }
    HousePortalNodeMap::GetHooks().kMakeModel = nullptr;
    // Ground items: 200 claimed, two whole records held, both put on the ground.
    ASSERT_TRUE(WriteSampleGroundItems(m_kScope.Root().c_str()));
    GroundItemMgr& rkItems = GroundItemMgr::Get();
    rkItems.Clear();
    rkItems.SetFolders((m_kScope.Root() + "ResItem\\").c_str(), (m_kScope.Root() + "ResMenu\\").c_str());
    ASSERT_TRUE(rkItems.Init());
    Body kItems;
    kItems.U8(200);
    for (uint16_t usHandle : {70, 71})
        kItems.U16(usHandle).U16(kSwordItem).U32(100).U32(200).U16(0xFFFF).U8(0);
    kItems.U8(0xEE);
    Send(7, 11, kItems.kBytes);
    ASSERT_EQ(rkItems.GetItemCount(), 2u);
    EXPECT_EQ(rkItems.GetItems()[0]->usHandle, 70);
    EXPECT_EQ(rkItems.GetItems()[1]->usItemId, kSwordItem);
    rkItems.Clear();
    rkItems.SetFolders(nullptr, nullptr);
}

TEST_F(ViewHandlersTest, WalkAndRunSpeedsFollowTheServersLegAndTheOwnHandleIsLeftAlone)
{
    Char* pkMob = AddMonster(700, 0, 0, 100);
    ASSERT_NE(pkMob, nullptr);
    struct Case
    {
        const char* pcName;
        int iCommand;
        uint16_t usHandle;
        uint32_t uiFromX, uiFromY, uiToX, uiToY;
        uint16_t usSpeed;
        float fExpected;  // hand computed: B (here to target) x S / L (from to target)
        float fTolerance;
    } akCases[] = {
        // Here (1000, 1000). B = |here - (1300,1400)| = 500, L = |(700,600) - (1300,1400)| = 1000,
        // S = 100: 500 / (1000 / 100) = 50 walking, 500 x (100 / 1000) = 50 running.
        {"walk", 24, 700, 700, 600, 1300, 1400, 100, 50.0f, 1e-3f},
        {"run", 26, 700, 700, 600, 1300, 1400, 100, 50.0f, 1e-3f},
        // B = 500, L = 250, S = 40: 80.
        {"run behind", 26, 700, 1150, 1200, 1300, 1400, 40, 80.0f, 1e-3f},
        // -300 and -400 are read unsigned (4294966996, 4294966896): L = 6.0739e9, 500 x 100 / L.
        {"unsigned from", 24, 700, uint32_t(-300), uint32_t(-400), 1300, 1400, 100, 8.2318e-6f, 1e-9f},
        {"walk speed 0", 24, 700, 0, 0, 1300, 1400, 0, GetDefaultWalkSpeed(), 1e-3f},
        {"run speed 0", 26, 700, 0, 0, 1300, 1400, 0, GetDefaultRunSpeed(), 1e-3f},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        pkMob->PlaceAt(NiPoint3(1000.0f, 1000.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
        pkMob->SetSpeedScale(1.0f);
        pkMob->SetRunMode(k.iCommand == 24 ? 1 : 0);
        // Coordinates of 2^31 and above are read unsigned: -300 as 4294966996.
        Send(8, k.iCommand, Body().U16(k.usHandle).U32(k.uiFromX).U32(k.uiFromY).U32(k.uiToX).U32(k.uiToY).U16(k.usSpeed).kBytes);
        const bool bRun = k.iCommand == 26;
        EXPECT_NEAR(bRun ? pkMob->GetRunSpeed() : pkMob->GetWalkSpeed(), k.fExpected, k.fTolerance);
        // The gait switched, and the character moves toward the target.
        EXPECT_EQ(pkMob->GetRunMode(), bRun ? 1 : 0);
        EXPECT_TRUE(pkMob->IsMoving());
    }
    // The own handle changes nothing.
    const float fBefore = g_PKMAINCHAR->GetWalkSpeed();
    Send(8, 24, Body().U16(kMainHandle).U32(0).U32(0).U32(300).U32(400).U16(1).kBytes);
    EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetWalkSpeed(), fBefore);
    EXPECT_FALSE(g_PKMAINCHAR->IsMoving());
    // A push needs exactly 8 bytes: 10 bytes do nothing, even with a push running.
    GetGameViewSeams().kMainCharPushActive = [] { return true; };
    Send(8, 73, Body().U32(500).U32(500).U16(0).kBytes);
    EXPECT_FALSE(g_PKMAINCHAR->IsMoving());
    Send(8, 73, Body().U32(500).U32(500).kBytes);
    EXPECT_TRUE(g_PKMAINCHAR->IsMoving());
}

TEST(HitWordTest, HitWordsFollowTheResultFlags)
{
    using namespace game_handlers;
    struct Case
    {
        const char* pcName;
        uint32_t uiWord;
        uint32_t uiExpected;
    } akCases[] = {
        // Skill hits: 70000 keeps its low 16 bits (4464); bit 23 always; bit 26 while f0 is clear.
        {"skill 70000", SkillHitWord(0x00, 70000, false, false), 4464u | 1u << 23 | 1u << 26},
        {"skill negative", SkillHitWord(0x01, -5, false, false), 1u << 23},
        {"skill dead, bit 22", SkillHitWord(0x01, 12, true, true), 12u | 1u << 22 | 1u << 23 | 1u << 31},
        // f1 30, f2 29, f3 25, f4 28, f5 27, f6 24.
        {"skill flags", SkillHitWord(0x7F, 1, false, false),
         1u | 1u << 23 | 1u << 30 | 1u << 29 | 1u << 25 | 1u << 28 | 1u << 27 | 1u << 24},
        // Swing: f0 30, f1 24, f2 29, f3 25, f6 28.
        {"swing flags", SwingHitWord(0x4F, 65535, false), 65535u | 1u << 30 | 1u << 24 | 1u << 29 | 1u << 25 | 1u << 28},
        {"swing dead", SwingHitWord(0x00, 3, true), 3u | 1u << 31},
        // Area: f1 29, f2 28, f3 27; bit 26 while f0 is clear.
        {"area flags", AreaHitWord(0x0E, false), 1u << 23 | 1u << 26 | 1u << 29 | 1u << 28 | 1u << 27},
        {"area f0", AreaHitWord(0x01, true), 1u << 23 | 1u << 31},
        // Swing result: f0 29, f1 21.
        {"swing result", SwingResultHitWord(0x03, false), 1u << 29 | 1u << 21},
    };
    for (const Case& k : akCases)
        EXPECT_EQ(k.uiWord, k.uiExpected) << k.pcName;
}

TEST_F(ViewHandlersTest, OwnSkillHitsAreQueuedWithTheirHitWordsAndClampedToTheMessage)
{
    Char* pkMob = AddMonster(800, 0, 0, 50);
    ASSERT_NE(pkMob, nullptr);
    PlayerCharData::Get().SetHP(10);
    // The equipped class-26 item (slot 13) holds five units.
    Inventory::Reset();
    const std::vector<uint8_t> kCharged = {uint8_t(kSampleDurableItem & 0xFF), uint8_t(kSampleDurableItem >> 8), 5, 0, 0, 0};
    ByteReader kChargedReader(kCharged.data(), kCharged.size());
    uint32_t uiChargedLength = 0;
    ItemObjectPtr spCharged = CreateItem(kChargedReader, uiChargedLength);
    ASSERT_TRUE(spCharged);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spCharged.get(), 13));
    ASSERT_EQ(Inventory::Get().GetEquippedClass26Item(), spCharged.get());
    // Skill 5, five targets claimed, three records held: the monster (damage 70000, HP 900 lowered
    // to its 50), an unknown handle (skipped) and the monster again with f7 (one unit used once).
    Body kBody;
    kBody.U16(5).U8(5).U32(100).U32(200);
    kBody.U16(800).U8(0x80).U8(0).U32(70000).U32(900).U16(3);
    kBody.U16(999).U8(0x00).U8(0).U32(10).U32(5).U16(4);
    kBody.U16(800).U8(0x80).U8(0).U32(uint32_t(-7)).U32(0).U16(5);
    Send(9, 57, kBody.kBytes);
    // The use waits on the own character's hit queue.
    const std::vector<const SkillHitGroup*> kUses = PendingUses(*g_PKMAINCHAR);
    ASSERT_EQ(kUses.size(), 1u);
    EXPECT_TRUE(pkMob->GetSkillGroups().empty());
    EXPECT_EQ(kUses[0]->usSkillViewId, 5);
    const std::vector<HitRecord>& kHits = kUses[0]->kHits.Records();
    ASSERT_EQ(kHits.size(), 2u);
    EXPECT_EQ(kHits[0].usTarget, 800);
    EXPECT_EQ(kHits[0].uiFlags & 0xFFFF, 4464u);
    EXPECT_EQ(kHits[0].iHp, 50);
    EXPECT_EQ(kHits[0].uiHpSequence, 3u);
    EXPECT_EQ(kHits[0].ucShow, 1);
    EXPECT_EQ(kHits[1].uiFlags & 0xFFFF, 0u);
    EXPECT_NE(kHits[1].uiFlags & 0x80000000u, 0u);
    EXPECT_TRUE(pkMob->IsKilled());
    // Two records with f7 use one unit of the equipped item.
    EXPECT_EQ(static_cast<ChargedValueItem*>(spCharged.get())->GetValue(), 4u);
    Inventory::Reset();
    EXPECT_EQ(m_kState.Action().GetActionMode(), 0);
}

TEST_F(ViewHandlersTest, ARevivalSkillQueuesNothingOnTheCasterAndOtherSkillsDo)
{
    TableTestFolder kFolder;
    DataTableWriter kActive(ActiveSkillTable::kLayoutId);
    kActive.AddRow(TableRowBuilder().PutU16(kRevivalSkill).PutText("Revival01", 32).PutZeros(300));
    kActive.AddRow(TableRowBuilder().PutU16(kStrikeSkill).PutText("Strike", 32).PutZeros(300));
    ASSERT_TRUE(kActive.WriteFile(kFolder.Path("ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillTable::Load(kFolder.Path("ActiveSkill.qzt").c_str()));
    Char* pkCaster = AddMonster(810, 0, 0, 80);
    ASSERT_NE(pkCaster, nullptr);
    PlayerCharData::Get().SetHP(40);
    auto HitMe = [&](uint16_t usSkill, uint32_t uiHp) {
        Body kBody;
        kBody.U16(810).U16(usSkill).Field("", 8).U8(0x00).U8(0).U32(25).U32(uiHp).U16(9);
        Send(9, 58, kBody.kBytes);
    };
    HitMe(kRevivalSkill, 30);
    EXPECT_TRUE(pkCaster->GetSkillGroups().empty());
    HitMe(kStrikeSkill, 30);
    const std::vector<const SkillHitGroup*> kUses = PendingUses(*pkCaster);
    ASSERT_EQ(kUses.size(), 1u);
    EXPECT_EQ(kUses[0]->usSkillViewId, kStrikeSkill);
    EXPECT_TRUE(g_PKMAINCHAR->GetSkillGroups().empty());
    ASSERT_EQ(kUses[0]->kHits.GetCount(), 1u);
    const HitRecord& kHit = *kUses[0]->kHits.First();
    EXPECT_EQ(kHit.usTarget, kMainHandle);
    EXPECT_EQ(kHit.uiFlags & (1u << 22 | 1u << 23), 1u << 22 | 1u << 23);
    EXPECT_EQ(kHit.uiFlags & 0xFFFF, 25u);
    // An unknown caster is dropped without asking the server.
    HitMe(kStrikeSkill, 30);
    ASSERT_EQ(pkCaster->GetSkillGroups().size(), 2u);
    Body kUnknown;
    kUnknown.U16(4242).U16(kStrikeSkill).Field("", 8).U8(0).U8(0).U32(1).U32(1).U16(0);
    Send(9, 58, kUnknown.kBytes);
    EXPECT_EQ(pkCaster->GetSkillGroups().size(), 2u);
    EXPECT_TRUE(g_PKMAINCHAR->GetSkillGroups().empty());
    EXPECT_TRUE(m_kState.GetRequestThrottle().empty());
    ActiveSkillTable::Release();
}

TEST_F(ViewHandlersTest, SkillPointsMoveTheCastersServerPositionAndKeepTheOwnGroundPoint)
{
    constexpr uint16_t kAreaSkill = 12;
    constexpr uint16_t kCaster = 820;
    TableTestFolder kFolder;
    DataTableWriter kActive(ActiveSkillTable::kLayoutId);
    // The ground radius is the 32-bit column at byte 207.
    kActive.AddRow(TableRowBuilder().PutU16(kAreaSkill).PutText("Quake", 32).PutZeros(207 - 34).PutU32(150).PutZeros(300));
    kActive.AddRow(TableRowBuilder().PutU16(kStrikeSkill).PutText("Strike", 32).PutZeros(207 - 34).PutU32(0).PutZeros(300));
    ASSERT_TRUE(kActive.WriteFile(kFolder.Path("ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillTable::Load(kFolder.Path("ActiveSkill.qzt").c_str()));
    Char* pkCaster = AddMonster(kCaster, 0, 0, 90);
    ASSERT_NE(pkCaster, nullptr);

    enum class Who
    {
        kMain,
        kCaster,
        kNobody
    };
    struct Case
    {
        const char* pcName;
        int iCommand;
        uint16_t usSkill;
        uint16_t usCaster;
        Who eMoved;         // whose server position becomes the point
        bool bGroundPoint;  // the point kept as the own ground point
    };
    const Case akCases[] = {
        {"own strike of an area skill", 57, kAreaSkill, kMainHandle, Who::kMain, true},
        {"own strike of a skill without radius", 57, kStrikeSkill, kMainHandle, Who::kNobody, false},
        {"area strike of another", 59, kAreaSkill, kCaster, Who::kCaster, false},
        {"strike without radius of another", 59, kStrikeSkill, kCaster, Who::kNobody, false},
        {"area strike of an unknown caster", 59, kAreaSkill, 4242, Who::kNobody, false},
        {"another's cast at a point", 67, kStrikeSkill, kCaster, Who::kCaster, false},
        {"own cast at a point", 80, kStrikeSkill, kMainHandle, Who::kMain, true},
        {"own cast of a skill without a row", 80, 999, kMainHandle, Who::kNobody, false},
        {"another's cast at a point announced", 81, kAreaSkill, kCaster, Who::kCaster, false},
        {"point cast of an unknown caster", 81, kAreaSkill, 4242, Who::kNobody, false},
    };
    int32_t iStep = 0;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        ++iStep;
        const int32_t iX = 1000 + iStep;
        const int32_t iY = -2000 - iStep;
        g_PKMAINCHAR->ClearServerPositionFlag();
        pkCaster->ClearServerPositionFlag();
        m_kState.Action().SetGroundSkillPoint(0, 0);
        Body kBody;
        switch (k.iCommand)
        {
        case 57: kBody.U16(k.usSkill).U8(0).U32(uint32_t(iX)).U32(uint32_t(iY)); break;
        case 59: kBody.U16(k.usCaster).U16(k.usSkill).U32(uint32_t(iX)).U32(uint32_t(iY)).U8(0); break;
        case 67: kBody.U16(k.usSkill).U16(k.usCaster).U32(uint32_t(iX)).U32(uint32_t(iY)); break;
        case 80: kBody.U16(k.usSkill).U32(uint32_t(iX)).U32(uint32_t(iY)).U16(0); break;
        default: kBody.U16(k.usCaster).U16(k.usSkill).U32(uint32_t(iX)).U32(uint32_t(iY)).U16(0); break;
        }
        Send(9, k.iCommand, kBody.kBytes);
        for (Char* pkChar : {static_cast<Char*>(g_PKMAINCHAR), pkCaster})
        {
            const bool bMoved = (k.eMoved == Who::kMain && pkChar == g_PKMAINCHAR) || (k.eMoved == Who::kCaster && pkChar == pkCaster);
            float fX = 0.0f;
            float fY = 0.0f;
            bool bFlag = false;
            pkChar->GetServerPosition(fX, fY, bFlag);
            EXPECT_EQ(bFlag, bMoved) << pkChar->GetHandle();
            if (bMoved)
            {
                EXPECT_FLOAT_EQ(fX, float(iX));
                EXPECT_FLOAT_EQ(fY, float(iY));
            }
        }
        EXPECT_EQ(m_kState.Action().GetGroundSkillX(), k.bGroundPoint ? iX : 0);
        EXPECT_EQ(m_kState.Action().GetGroundSkillY(), k.bGroundPoint ? iY : 0);
    }
    ActiveSkillTable::Release();
}

TEST_F(ViewHandlersTest, AbnormalStateIndexesOutsideARecordAreIgnored)
{
    ASSERT_NE(AddMonster(900, 0, 0, 10), nullptr);
    std::vector<std::string> kBits;
    GetGameViewSeams().kQueuedAbStateBit = [&](uint16_t usHandle, uint32_t uiIndex, bool bSet) {
        kBits.push_back(std::to_string(usHandle) + (bSet ? " set " : " clear ") + std::to_string(uiIndex));
        return true;
    };
    const int32_t aiIndexes[] = {-1, 0, 391, 392, 0x7FFFFFFF, int32_t(0x80000000)};
    for (const int32_t iIndex : aiIndexes)
    {
        Send(9, 39, Body().U16(900).U32(static_cast<uint32_t>(iIndex)).kBytes);
        Send(9, 40, Body().U16(900).U32(static_cast<uint32_t>(iIndex)).kBytes);
    }
    EXPECT_EQ(kBits, (std::vector<std::string>{"900 set 0", "900 clear 0", "900 set 391", "900 clear 391"}));
    // Short messages and unknown characters are dropped.
    Send(9, 39, Body().U16(900).U16(1).kBytes);
    Send(9, 39, Body().U16(901).U32(5).kBytes);
    EXPECT_EQ(kBits.size(), 4u);
    // The state of the main character and the set message check the same way.
    const size_t uiStates = g_PKMAINCHAR->GetAbStates().size();
    Send(9, 41, Body().U32(uint32_t(-3)).U32(1000).kBytes);
    Send(9, 42, Body().U16(60000).U16(0).U32(1000).kBytes);
    EXPECT_EQ(g_PKMAINCHAR->GetAbStates().size(), uiStates);
}

// Another's area skill: each record on another character becomes a hit with the area hit word;
// result flags f4 to f7 bring the record's extra hit bits and the show flag; records on the main
// character are skipped; a kill marks the target dead; a revival skill queues nothing.
TEST_F(ViewHandlersTest, AreaSkillHitsTakeTheirExtraBitsOnlyWithTheUpperFlags)
{
    TableTestFolder kFolder;
    DataTableWriter kActive(ActiveSkillTable::kLayoutId);
    kActive.AddRow(TableRowBuilder().PutU16(kRevivalSkill).PutText("Revival01", 32).PutZeros(300));
    kActive.AddRow(TableRowBuilder().PutU16(kStrikeSkill).PutText("Strike", 32).PutZeros(300));
    ASSERT_TRUE(kActive.WriteFile(kFolder.Path("ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillTable::Load(kFolder.Path("ActiveSkill.qzt").c_str()));
    Char* pkCaster = AddMonster(830, 0, 0, 80);
    Char* pkTarget = AddMonster(831, 10, 0, 80);
    ASSERT_TRUE(pkCaster != nullptr && pkTarget != nullptr);
    auto Area = [&](uint16_t usSkill) {
        Body kBody;
        kBody.U16(830).U16(usSkill).U32(0).U32(0).U8(3);
        kBody.U16(831).U32(30).U32(0x400).U8(0x10).U16(7);        // f4: extra bits and shown
        kBody.U16(kMainHandle).U32(5).U32(0x400).U8(0x10).U16(8);  // on the main character: skipped
        kBody.U16(831).U32(0).U32(0x400).U8(0x03).U16(9);         // f0, f1 only: no extra bits
        Send(9, 59, kBody.kBytes);
    };
    Area(kRevivalSkill);
    EXPECT_TRUE(pkCaster->GetSkillGroups().empty());
    Area(kStrikeSkill);
    const std::vector<const SkillHitGroup*> kUses = PendingUses(*pkCaster);
    ASSERT_EQ(kUses.size(), 1u);
    EXPECT_EQ(kUses[0]->usSkillViewId, kStrikeSkill);
    const std::vector<HitRecord>& kHits = kUses[0]->kHits.Records();
    ASSERT_EQ(kHits.size(), 2u);
    EXPECT_EQ(kHits[0].usTarget, 831);
    EXPECT_EQ(kHits[0].uiFlags, 1u << 23 | 1u << 26 | 0x400u);
    EXPECT_EQ(kHits[0].ucShow, 1);
    EXPECT_EQ(kHits[0].uiHpSequence, 7u);
    EXPECT_EQ(kHits[1].uiFlags, 1u << 23 | 1u << 29 | 1u << 31);
    EXPECT_EQ(kHits[1].ucShow, 0);
    EXPECT_TRUE(pkTarget->IsKilled());
    EXPECT_TRUE(g_PKMAINCHAR->GetSkillGroups().empty());
    ActiveSkillTable::Release();
}

// The own cast's acknowledgement: a skill with an ActiveSkill row leaves a use waiting on the own
// character under the message's extra value; a skill without a row leaves nothing.
TEST_F(ViewHandlersTest, AnOwnCastAcknowledgementQueuesAUseOnlyForAKnownSkill)
{
    TableTestFolder kFolder;
    DataTableWriter kActive(ActiveSkillTable::kLayoutId);
    kActive.AddRow(TableRowBuilder().PutU16(kStrikeSkill).PutText("Strike", 32).PutZeros(300));
    ASSERT_TRUE(kActive.WriteFile(kFolder.Path("ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillTable::Load(kFolder.Path("ActiveSkill.qzt").c_str()));
    Send(9, 78, Body().U16(999).U16(0).U16(45).kBytes);
    EXPECT_TRUE(g_PKMAINCHAR->GetSkillGroups().empty());
    Send(9, 78, Body().U16(kStrikeSkill).U16(0xBEEF).U16(44).kBytes);
    const std::vector<const SkillHitGroup*> kUses = PendingUses(*g_PKMAINCHAR);
    ASSERT_EQ(kUses.size(), 1u);
    EXPECT_EQ(kUses[0]->usSkillViewId, kStrikeSkill);
    EXPECT_EQ(kUses[0]->usKey, 44);
    EXPECT_EQ(kUses[0]->kHits.GetCount(), 0u);
    ActiveSkillTable::Release();
}

TEST_F(ViewHandlersTest, ResultCodesPrintTheirTextsAndTextsAreNeverFormats)
{
    TableTestFolder kFolder;
    ChatLogFolder kLog;
    ASSERT_TRUE(LoadTextRows(kFolder, false, {{0x17380921, "first"}, {0x82ACBABB, "last"}, {0xE85E342A, "other"},
                                       {0xAB03F4E8, "lost %d exp %s %n"}, {0x3830508A, "[Notice] %s"}}));
    ASSERT_TRUE(LoadTextRows(kFolder, true,
                             {{0x0B4B3476, "second table"}, {0xE72A517C, "error 7281"}, {0x9FEDBEC2, "error 7282"}}));
    for (const uint16_t usResult : {4032, 4047, 4048, 4052})
        Send(9, 52, Body().U16(usResult).kBytes);
    // The skill errors: 7281 and 7282 their texts of the second table, any other nothing.
    for (const uint16_t usResult : {7281, 7283, 7282, 7280})
        Send(9, 85, Body().U16(usResult).kBytes);
    // The lost experience takes its number; the other marks of the text stay as they stand.
    Send(9, 17, Body().U32(250).kBytes);
    // The notice is the argument of the table's text, never a format itself.
    const std::string kNotice = "%s%n%x";
    Send(8, 17, Body().U8(static_cast<uint32_t>(kNotice.size())).Text(kNotice).kBytes);
    EXPECT_EQ(kLog.Logged(),
              "first\r\nlast\r\nother\r\nsecond table\r\nerror 7281\r\nerror 7282\r\nlost 250 exp %s %n\r\n[Notice] %s%n%x\r\n");
}

// The whisper (8/14) and shout (8/22) results: each code its text, the codes without one nothing.
TEST_F(ViewHandlersTest, WhisperAndShoutResultsPrintTheirTexts)
{
    TableTestFolder kFolder;
    ChatLogFolder kLog;
    ASSERT_TRUE(LoadTextRows(kFolder, false, {{0x4CB87A75, "absent"}, {0x8BC37FD3, "refused"}, {0xA300D0D3, "wait"},
                                              {0x88A89689, "shout failed"}}));
    ASSERT_TRUE(LoadTextRows(kFolder, true, {{0xC10ADD20, "blocked"}}));
    for (const uint16_t usResult : {3945, 3946, 3947, 3948, 0})
        Send(8, 14, Body().U16(usResult).kBytes);
    for (const uint16_t usResult : {1984, 1985, 1986, 0})
        Send(8, 22, Body().U16(usResult).kBytes);
    EXPECT_EQ(kLog.Logged(), "absent\r\nrefused\r\nblocked\r\nwait\r\nshout failed\r\nshout failed\r\n");
}

// A state the server sets on the main character (9/42) shows its effects (here its end effect is
// kept for its end) only when its view row names an effect and its AbState row's flag at byte 252
// is set; otherwise it is added quietly. A permanent duration is -3 seconds.
TEST_F(ViewHandlersTest, AStateSetByTheServerIsQuietUnlessItsRowAsksForItsEffect)
{
    struct Case
    {
        uint16_t usId;
        uint32_t uiIndex;
        uint32_t uiFlag;
        const char* pcEffect;
        const char* pcEndKept;
    };
    const Case akCases[] = {
        {41, 300, 1, "Eff_Burst", "Eff_End"},
        {42, 301, 0, "Eff_Burst", "-"},
        {43, 302, 1, "-", "-"},
    };
    TableTestFolder kFolder;
    DataTableWriter kStates(AbStateTable::kLayoutId);
    DataTableWriter kViews(AbStateViewTable::kLayoutId);
    for (const Case& k : akCases)
    {
        ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(k.usId).PutText("StaTest", 32).PutU32(k.uiIndex).PutZeros(206)
                                       .PutU32(0).PutZeros(4).PutU32(k.uiFlag)));
        ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(k.usId).PutText("StaTest", 32).PutZeros(295).PutText("-", 32)
                                      .PutText("-", 32).PutZeros(5).PutText(k.pcEffect, 32).PutZeros(4)
                                      .PutText("Eff_End", 32).PutZeros(61)));
    }
    ASSERT_TRUE(kStates.WriteFile(kFolder.Path(AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path(AbStateViewTable::kFileName).c_str()));
    AbStateTable::Release();
    AbStateViewTable::Release();
    ASSERT_TRUE(AbStateTable::Load(kFolder.Path(AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(AbStateViewTable::Load(kFolder.Path(AbStateViewTable::kFileName).c_str()));
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.usId);
        Send(9, 42, Body().U16(static_cast<uint16_t>(k.uiIndex)).U16(0).U32(0xFFFFFFFFu).kBytes);
        const AbStateRecord* pkFound = nullptr;
        for (const AbStateRecord& rkRecord : g_PKMAINCHAR->GetAbStates())
            if (rkRecord.usRowId == k.usId)
                pkFound = &rkRecord;
        ASSERT_NE(pkFound, nullptr);
        EXPECT_STREQ(pkFound->acEndEffect, k.pcEndKept);
        EXPECT_FLOAT_EQ(pkFound->fRemaining, -3.0f);
    }
    g_PKMAINCHAR->ClearAbStates(true);
    ASSERT_TRUE(m_kScope.LoadTables());
}

// The free empowerment points the zone sends (18/16) are stored; only a rise prints how many
// were gained; a message without its byte changes nothing.
TEST_F(ViewHandlersTest, SkillPointsAreStoredAndARisePrintsTheGain)
{
    TableTestFolder kFolder;
    ChatLogFolder kLog;
    ASSERT_TRUE(LoadTextRows(kFolder, false, {{0xD1EB2A3F, "gained %d points"}}));
    SetSkillPoints(2);
    Send(18, 16, {5});
    EXPECT_EQ(GetSkillPoints(), 5u);
    Send(18, 16, {5});
    Send(18, 16, {1});
    EXPECT_EQ(GetSkillPoints(), 1u);
    Send(18, 16, {});
    EXPECT_EQ(GetSkillPoints(), 1u);
    EXPECT_EQ(kLog.Logged(), "gained 3 points\r\n");
    SetSkillPoints(0);
}

TEST_F(ViewHandlersTest, LostExperienceTakesFromTheOwnTotalDownToNone)
{
    PlayerCharData& rkData = PlayerCharData::Get();
    rkData.SubExp(static_cast<uint32_t>(std::min<uint64_t>(rkData.GetExp(), 0xFFFFFFFFu)));
    ASSERT_EQ(rkData.GetExp(), 0u);
    rkData.AddExp(300);
    Send(9, 17, Body().U32(120).kBytes);
    EXPECT_EQ(rkData.GetExp(), 180u);
    // A loss beyond what is held leaves no experience, never a wrapped-around total.
    Send(9, 17, Body().U32(500).kBytes);
    EXPECT_EQ(rkData.GetExp(), 0u);
    Send(9, 17, Body().U16(5).kBytes);
    EXPECT_EQ(rkData.GetExp(), 0u);
}

TEST_F(ViewHandlersTest, TheOwnMountRunsAndATiredMountWalksEachWithItsText)
{
    TableTestFolder kFolder;
    ChatLogFolder kLog;
    ASSERT_TRUE(LoadTextRows(kFolder, false, {{0x43482579, "mounted"}, {0x81A4DDE2, "tired"}}));
    // Mounting sets the running gait; a ride value above 0 changes nothing; 0 (a tired mount)
    // sets the walking gait and says so.
    g_PKMAINCHAR->SetRunMode(0);
    Send(8, 63, Body().U16(5).kBytes);
    EXPECT_EQ(g_PKMAINCHAR->GetRunMode(), 1);
    Send(8, 70, Body().U16(3).kBytes);
    EXPECT_EQ(g_PKMAINCHAR->GetRunMode(), 1);
    Send(8, 70, Body().U16(0).kBytes);
    EXPECT_EQ(g_PKMAINCHAR->GetRunMode(), 0);
    EXPECT_EQ(kLog.Logged(), "mounted\r\ntired\r\n");
}

// The refusals of the player's own activity (8/40) leave act mode 4 for 1, with the text of the
// result where it has one; the action results 8/76 and 8/104 print the error text of every code
// but their own success code.
TEST_F(ViewHandlersTest, RefusedActivitiesAndActionResultsPrintTheirTexts)
{
    TableTestFolder kFolder;
    ChatLogFolder kLog;
    ASSERT_TRUE(LoadTextRows(kFolder, false, {{0x3B582498, "busy"}}));
    ASSERT_TRUE(LoadTextRows(kFolder, true, {{0x786078BD, "refused"}}));
    for (const uint16_t usResult : {2691, 2694, 2700})
    {
        SCOPED_TRACE(usResult);
        g_PKMAINCHAR->SetActMode(4);
        Send(8, 40, Body().U16(usResult).kBytes);
        EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 1);
    }
    Send(8, 76, Body().U16(1792).kBytes);
    Send(8, 76, Body().U16(1234).kBytes);
    Send(8, 104, Body().U16(7208).kBytes);
    Send(8, 104, Body().U16(4321).kBytes);
    const std::string kFirst = GetErrorCodeText(1234);
    const std::string kSecond = GetErrorCodeText(4321);
    EXPECT_EQ(kLog.Logged(), "busy\r\nrefused\r\n" + kFirst + "\r\n" + kSecond + "\r\n");
}

// The party's answers print their texts: a member's name goes into the text of the first table,
// the player's own name takes the own texts, the refusals the texts of the second table, and the
// loot mode its name (an unknown mode an empty one).
TEST_F(ViewHandlersTest, PartyAnswersPrintTheirTextsWithTheNamesFilledIn)
{
    TableTestFolder kFolder;
    ChatLogFolder kLog;
    ASSERT_TRUE(LoadTextRows(kFolder, false,
                             {{0x9FA36BE3, "%s joined"}, {0xE35A3D30, "you left"}, {0x859AC5E9, "%s left"},
                              {0xDFF6E9E5, "you were removed"}, {0x404224AE, "party over"}, {0xDC092711, "you lead"},
                              {0x254E645F, "%s leads"}, {0xD5E5E812, "loot: %s"}, {0xE54F4142, "each"},
                              {0x78A8A1CF, "in turns"}}));
    ASSERT_TRUE(LoadTextRows(kFolder, true,
                             {{0x6CD9A8DB, "not leader"}, {0x3F654FCA, "not found"}, {0x1E8367A3, "cannot remove"},
                              {0xF914141C, "cannot lead"}, {0xA3D3DCCE, "no such member"}}));
    CharBaseRecord kBase{};
    std::memcpy(kBase.data() + 4, "Tester", 6);
    PlayerCharData::Get().SetCharBase(kBase);
    PartyInfo::Get().Reset();
    const auto Name = [](const char* pcName) {
        const PartyName kName = MakePartyName(pcName);
        return std::vector<uint8_t>(kName.begin(), kName.end());
    };
    const auto NameCode = [&](const char* pcName, uint16_t usCode) {
        std::vector<uint8_t> kBody = Name(pcName);
        kBody.push_back(uint8_t(usCode));
        kBody.push_back(uint8_t(usCode >> 8));
        return kBody;
    };
    std::vector<uint8_t> kList{3};
    for (const char* pcName : {"Ana", "Tester", "Bo"})
    {
        const std::vector<uint8_t> kName = Name(pcName);
        kList.insert(kList.end(), kName.begin(), kName.end());
        kList.push_back(1);
    }
    Send(14, 9, kList);
    ASSERT_EQ(PartyInfo::Get().GetMemberCount(), 2);

    Send(14, 7, NameCode("Dee", 1217));
    for (const uint16_t usCode : {1346, 1347, 1350, 1349})
        Send(14, 21, NameCode("Bo", usCode));
    Send(14, 21, NameCode("Bo", 1345));
    for (const uint16_t usCode : {1346, 1353, 1347, 1351})
        Send(14, 41, NameCode("Dee", usCode));
    Send(14, 41, NameCode("Dee", 1352));
    Send(14, 41, NameCode("Tester", 1352));
    for (const uint8_t ucMode : {0, 1, 2})
        Send(14, 76, {ucMode});
    Send(14, 11, Name("Dee"));
    Send(14, 21, NameCode("Tester", 1345));
    Send(14, 11, Name("Tester"));
    Send(14, 30, {});
    EXPECT_EQ(kLog.Logged(), "Dee joined\r\nnot leader\r\nnot found\r\ncannot remove\r\nBo left\r\n"
                             "cannot lead\r\ncannot lead\r\nno such member\r\nDee leads\r\nyou lead\r\n"
                             "loot: each\r\nloot: in turns\r\nloot: \r\nDee left\r\nyou were removed\r\n"
                             "you left\r\nparty over\r\n");
    EXPECT_EQ(PartyInfo::Get().GetMemberCount(), 0);
    PartyInfo::Get().Reset();
    PlayerCharData::Get().Reset();
}

TEST_F(ViewHandlersTest, TheAdminFlagNeedsTheExactNoticeText)
{
    Send(8, 17, Body().U8(19).Text("Admin level is 100 ").kBytes);
    EXPECT_FALSE(m_kState.IsAdmin());
    // A count beyond the message drops it.
    Send(8, 17, Body().U8(30).Text("Admin level is 100").kBytes);
    EXPECT_FALSE(m_kState.IsAdmin());
    Send(8, 17, Body().U8(18).Text("Admin level is 100").kBytes);
    EXPECT_TRUE(m_kState.IsAdmin());
    EXPECT_TRUE(m_kState.CharacterWindows().IsMarkedGameMaster());
    // The grant is this state's: another state (the next account's game) is no game master.
    GameFrameWork kOther;
    EXPECT_FALSE(kOther.CharacterWindows().IsMarkedGameMaster());
}

TEST_F(ViewHandlersTest, SayLinesAreCheckedBlockedAndShownInTheSpeakersBalloon)
{
    ASSERT_TRUE(OverheadText::Get().Init());
    ASSERT_NE(AddMonster(950, 0, 0, 10), nullptr);
    CharMgr::Get().FindByHandle(950)->SetName("Speaker");
    BlockListWin* pkBlock = AddBlockList();
    ASSERT_NE(pkBlock, nullptr);
    const std::string kMax(128, 'x');
    Send(8, 2, Body().U16(950).U8(5).U8(0).Text("hello").kBytes);
    EXPECT_EQ(BalloonOf(950), "hello");
    Send(8, 2, Body().U16(950).U8(128).U8(2).Text(kMax).kBytes);
    EXPECT_EQ(BalloonOf(950), kMax);
    // Too long, empty and cut texts are dropped.
    Send(8, 2, Body().U16(950).U8(129).U8(2).Text(kMax + "y").kBytes);
    Send(8, 2, Body().U16(950).U8(0).U8(2).kBytes);
    Send(8, 2, Body().U16(950).U8(9).U8(2).Text("short").kBytes);
    EXPECT_EQ(BalloonOf(950), kMax);
    // The block rule: a listed speaker is dropped unless its entry's kind is 1.
    Block(*pkBlock, "Speaker", 0);
    Send(8, 2, Body().U16(950).U8(2).U8(2).Text("no").kBytes);
    Block(*pkBlock, "Speaker", 2);
    Send(8, 2, Body().U16(950).U8(2).U8(2).Text("no").kBytes);
    EXPECT_EQ(BalloonOf(950), kMax);
    Block(*pkBlock, "Speaker", 0x0101);
    Send(8, 2, Body().U16(950).U8(3).U8(2).Text("yes").kBytes);
    EXPECT_EQ(BalloonOf(950), "yes");
    // An unknown speaker is asked for and its line lost.
    Send(8, 2, Body().U16(951).U8(2).U8(2).Text("hi").kBytes);
    EXPECT_EQ(OverheadText::Get().GetBalloons().size(), 1u);
    EXPECT_EQ(m_kState.GetRequestThrottle().size(), 1u);
}

TEST_F(ViewHandlersTest, WhisperPartnersKeepSixSlotsAndLongWhispersAreCut)
{
    BlockListWin* pkBlock = AddBlockList();
    ASSERT_NE(pkBlock, nullptr);
    auto Whisper = [&](const std::string& kName, uint8_t ucCount, const std::string& kText) {
        Send(8, 13, Body().Field(kName, 16).U8(0).U8(ucCount).Text(kText).kBytes);
    };
    const RecentWhisperNames& kRecent = m_kState.Chat().GetRecentWhisperNames();
    for (int i = 1; i <= 6; ++i)
        Whisper("P" + std::to_string(i), 2, "hi");
    Whisper("P3", 2, "hi");  // already there: nothing moves
    char acName[17];
    m_kState.Chat().GetWhisperPartnerSlot(0).CopyTo(acName);
    EXPECT_STREQ(acName, "P1");
    // The seventh partner pushes the oldest out. A count of 200 takes the first 128 bytes.
    Whisper("SixteenCharName!", 200, std::string(128, 'w'));
    for (uint32_t i = 0; i < 6; ++i)
    {
        m_kState.Chat().GetWhisperPartnerSlot(i).CopyTo(acName);
        EXPECT_STREQ(acName, i < 5 ? ("P" + std::to_string(i + 2)).c_str() : "SixteenCharName!");
    }
    // Every sender joins the recent whisper names (a repeated one moves to the newest place).
    ASSERT_EQ(kRecent.GetCount(), 7u);
    EXPECT_EQ(kRecent.GetName(5), "P3");
    EXPECT_EQ(kRecent.GetName(6), "SixteenCharName!");
    // A whisper whose text is not all there is dropped, and so is one from a blocked name.
    Whisper("Q", 10, "abc");
    Block(*pkBlock, "Zed", 0);
    Whisper("Zed", 2, "hi");
    EXPECT_EQ(kRecent.GetCount(), 7u);
    EXPECT_EQ(kRecent.GetName(6), "SixteenCharName!");
}

TEST_F(ViewHandlersTest, EquipmentSlotsOutsideTheEquipmentAreIgnored)
{
    PlayerSpawnRecord kWorn = Player(980, "Worn", 0, 0);
    kWorn.ucKind = 10;  // a player
    Send(7, 6, One(kWorn));
    Char* pkChar = CharMgr::Get().FindByHandle(980);
    ASSERT_NE(pkChar, nullptr);
    // With the equipment gate closed the weapon kind waits in the held set, where the messages'
    // changes can be read.
    pkChar->SetEquipGate(1);
    Send(7, 3, Body().U16(980).U16(kSwordItem).U8(5).kBytes);
    EXPECT_EQ(pkChar->GetHoldSetA().usItem12, kSwordItem);
    EXPECT_EQ(pkChar->GetHoldSetA().ucLevel12, 5);
    // The title table's first row names "no title", as the sample set's does.
    TableTestFolder kFolder;
    DataTableWriter kTitles(CharacterTitleData::kLayoutId);
    TableRowBuilder kNoTitle;
    kNoTitle.PutU32(0);
    for (int i = 0; i < 4; ++i)
        kNoTitle.PutText("No title", 40);
    kTitles.AddRow(kNoTitle);
    ASSERT_TRUE(kTitles.WriteFile(kFolder.Path("CharacterTitleData.qzt").c_str()));
    ASSERT_TRUE(CharacterTitleData::Load(kFolder.Path("CharacterTitleData.qzt").c_str()));
    // Slots beyond the 29 of the equipment and a short message change nothing; slot 12 takes the
    // weapon off and the player's title goes back to the first row's (no title).
    pkChar->SetTitle("Old");
    for (const uint8_t ucSlot : {29, 255})
        Send(7, 4, Body().U16(980).U8(ucSlot).kBytes);
    Send(7, 4, Body().U16(980).kBytes);
    EXPECT_EQ(pkChar->GetHoldSetA().usItem12, kSwordItem);
    EXPECT_EQ(pkChar->GetTitle(), "Old");
    Send(7, 4, Body().U16(980).U8(12).kBytes);
    EXPECT_EQ(pkChar->GetHoldSetA().usItem12, 0xFFFF);
    EXPECT_EQ(pkChar->GetTitle(), CharacterTitleData::GetTitleText(0, 0));
    // The first row's text ("No title" in the sample set) is kept but not shown over the head.
    EXPECT_EQ(pkChar->GetTitle(), "No title");
    EXPECT_FALSE(pkChar->GetNameFlag());
    EXPECT_FALSE(pkChar->HasTitle());
    CharacterTitleData::Release();
    pkChar->SetEquipGate(0xFFFF);
}

TEST_F(ViewHandlersTest, HitResultsReachTheTargetsHitDisplayUnlessTheStateHidesThem)
{
    auto* pkPlayer = new ProbeChar(960);
    CharMgr::Get().Register(pkPlayer, false);
    pkPlayer->SetHp(100);
    RecordedHitLookups kLookups;
    SetEffectOwner(&kLookups);
    std::vector<uint16_t>& kShown = kLookups.kHandles;
    const std::vector<uint32_t>& kReactions = pkPlayer->m_kReactions;
    // State 339 hides both the reaction and the number; 0xFFFF shows them.
    Send(9, 60, Body().U16(960).U32(120).U16(0).U16(339).U16(1).U8(0).kBytes);
    EXPECT_TRUE(kShown.empty());
    Send(9, 60, Body().U16(960).U32(130).U16(0).U16(0xFFFF).U16(2).U8(0).kBytes);
    EXPECT_EQ(kShown, std::vector<uint16_t>{960});
    EXPECT_EQ(pkPlayer->GetHp(), 130);
    Send(9, 60, Body().U16(960).U32(90).U16(0x21).U16(339).U16(3).U8(0).kBytes);
    Send(9, 60, Body().U16(960).U32(80).U16(0x21).U16(0xFFFF).U16(4).U8(0).kBytes);
    EXPECT_EQ(kReactions, std::vector<uint32_t>{0x21});
    // A hit result's reaction is the weak one (quarter amplitude).
    EXPECT_EQ(pkPlayer->m_kWeak, std::vector<bool>{true});
    // Skill effects show their numbers on players too; a short record is not read.
    kShown.clear();
    Send(9, 91, Body().U16(1).U16(960).U16(960).U32(70).U16(9).U32(5).kBytes);
    EXPECT_EQ(kShown, std::vector<uint16_t>{960});
    Send(9, 91, Body().U16(1).U16(960).U16(960).U32(70).U16(9).U16(5).kBytes);
    EXPECT_EQ(kShown.size(), 1u);
}

TEST_F(ViewHandlersTest, AKillingHitResultComparesWithTheHpBeforeTheDeath)
{
    auto* pkPlayer = new ProbeChar(962);
    CharMgr::Get().Register(pkPlayer, false);
    pkPlayer->SetHp(50);
    RecordedHitLookups kLookups;
    SetEffectOwner(&kLookups);
    // A killing result without hit flags: the HP falls from 50 to 0, so no hit number is shown.
    Send(9, 60, Body().U16(962).U32(0).U16(0).U16(0xFFFF).U16(1).U8(0).kBytes);
    EXPECT_TRUE(kLookups.kHandles.empty());
    EXPECT_EQ(pkPlayer->GetHp(), 0);
    // The player's own HP (the status window's) follows the main character's death.
    g_PKMAINCHAR->SetHp(80);
    PlayerCharData::Get().SetHP(80);
    Send(9, 60, Body().U16(kMainHandle).U32(0).U16(0).U16(0xFFFF).U16(1).U8(0).kBytes);
    EXPECT_EQ(g_PKMAINCHAR->GetHp(), 0);
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 0);
    EXPECT_TRUE(kLookups.kHandles.empty());
}

TEST_F(ViewHandlersTest, TheOwnHpFollowsTheNewestStampAndItsFallToNoneIsTheDeath)
{
    g_PKMAINCHAR->SetHp(50);
    PlayerCharData::Get().SetHP(50);
    Send(9, 14, Body().U32(30).U16(5).kBytes);
    EXPECT_EQ(g_PKMAINCHAR->GetHp(), 30);
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 30);
    // An older stamp and a short message change nothing.
    Send(9, 14, Body().U32(20).U16(4).kBytes);
    Send(9, 14, Body().U32(20).kBytes);
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 30);
    EXPECT_NE(g_PKMAINCHAR->GetActMode(), 3);
    // From 30 to 0: the main character dies (act mode 3).
    Send(9, 14, Body().U32(0).U16(6).kBytes);
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 0);
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 3);
}

TEST_F(ViewHandlersTest, ACastCutEndsTheOwnCastOnlyWhileCasting)
{
    // Action states 2 and 3 (casting) go back to 0; any other state stays; another character's
    // cut leaves the own state alone.
    for (const auto& [usHandle, iMode, iAfter] : {std::tuple<uint16_t, int32_t, int32_t>{kMainHandle, 2, 0},
                                                  {kMainHandle, 3, 0},
                                                  {kMainHandle, 1, 1},
                                                  {uint16_t(kMainHandle + 1), 2, 2}})
    {
        m_kState.Action().SetActionMode(iMode);
        Send(9, 56, Body().U16(usHandle).kBytes);
        EXPECT_EQ(m_kState.Action().GetActionMode(), iAfter) << usHandle << " in state " << iMode;
    }
    m_kState.Action().SetActionMode(2);
    Send(9, 56, Body().U8(kMainHandle).kBytes);
    EXPECT_EQ(m_kState.Action().GetActionMode(), 2);
    m_kState.Action().SetActionMode(0);
}

TEST_F(ViewHandlersTest, SwingsHandTheirHitsToTheAttackersCurrentAttack)
{
    // The attacker has no attack queued (no model to show a blow): each hit is released at once.
    auto* pkAttacker = new ProbeChar(970);
    CharMgr::Get().Register(pkAttacker, false);
    const auto Released = [&] {
        std::vector<std::string> kHits;
        for (const HitRecord& kHit : pkAttacker->m_kReleased)
            kHits.push_back("970>" + std::to_string(kHit.usTarget) + " " + std::to_string(kHit.uiFlags) + " " +
                            std::to_string(kHit.ucShow));
        return kHits;
    };
    Send(9, 72, Body().U16(970).U16(kMainHandle).U8(0x01).U16(33).U32(5).U16(0).kBytes);
    Send(9, 73, Body().U16(970).U16(kMainHandle).U8(0x01).U32(0).U16(0).kBytes);
    Send(9, 72, Body().U16(971).U16(kMainHandle).U8(0).U16(1).U32(5).U16(0).kBytes);  // unknown attacker
    Send(9, 72, Body().U16(970).U16(kMainHandle).U8(0).U16(1).U32(5).kBytes);          // short
    EXPECT_EQ(Released(), (std::vector<std::string>{"970>7 " + std::to_string(33u | 1u << 30) + " 1",
                                                   "970>7 " + std::to_string(1u << 29 | 1u << 31) + " 0"}));
    EXPECT_TRUE(g_PKMAINCHAR->IsKilled());
}

TEST_F(ViewHandlersTest, AnAppearanceMessageGivesTheCharacterItsShapeAndEquipmentAndStandsItUp)
{
    Char* pkChar = AddMonster(620, 100, 100, 50);
    ASSERT_NE(pkChar, nullptr);
    pkChar->SetActMode(4);
    // Class 3, female (bit 7), hair 5, colour 6, face row 0; then the 43-byte equipment record.
    std::vector<uint8_t> kBody = {620 & 0xFF, 620 >> 8, (3 << 2) | 0x80, 5, 6, 0};
    for (uint8_t i = 0; i < 43; ++i)
        kBody.push_back(static_cast<uint8_t>(100 + i));
    // One equipment byte short: dropped, nothing changes.
    Send(8, 44, std::vector<uint8_t>(kBody.begin(), kBody.end() - 1));
    EXPECT_EQ(pkChar->GetActMode(), 4);
    EXPECT_NE(pkChar->GetModel().GetHairId(), 5);
    Send(8, 44, kBody);
    EXPECT_EQ(pkChar->GetModel().GetHairId(), 5);
    EXPECT_EQ(pkChar->GetModel().GetGender(), 1);
    ASSERT_NE(pkChar->GetModel().GetAppearanceRecord(), nullptr);
    EXPECT_EQ(pkChar->GetModel().GetAppearanceRecord()[0], 100);
    EXPECT_EQ(pkChar->GetModel().GetAppearanceRecord()[42], 142);
    EXPECT_EQ(pkChar->GetActMode(), 1);
}

namespace view_handlers_test
{
// The mini map's owner: it records the handles the window asks about (one per spawn-list entry
// the mini map reads) and knows no character, so that no icon is made.
class AskedMapOwner final : public MiniMapOwner
{
public:
    bool FindCharacter(uint16_t usHandle, MapCharacter&) override
    {
        m_kAsked.insert(usHandle);
        return false;
    }
    bool FindCharacterByName16(const char*, MapCharacter&) override { return false; }
    bool GetMainCharacter(MapCharacter&) override { return false; }
    bool ReadPartyMember(const void*, MapPartyMember&) override { return false; }
    uint32_t GetMainCharGuildId() override { return 0; }
    bool GetGuildTournamentSides(uint32_t&, uint32_t&) override { return false; }
    bool GetGuildTournamentEntryValue(uint8_t&) override { return false; }
    std::string GetCurrentMapTitle() override { return std::string(); }
    bool GetCurrentMapView(bool& rbFull, bool& rbWorld) override
    {
        rbFull = rbWorld = false;
        return true;
    }
    void OpenKingdomQuestWin() override {}
    void TogglePartyMatchingWin() override {}
    void SendRequest(const WindowRequest&) override {}

    // The full map, when a factory made one, reads the same list and asks again.
    std::set<uint16_t> m_kAsked;
};

// The monster lists of the view reach the state's mini map window, built from its sample scene.
class ViewMiniMapTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kMainHandle);
        m_pkMiniMap = CreateMiniMapWin(nullptr, &m_kOwner);
        ASSERT_NE(m_pkMiniMap, nullptr);
        m_kState.GetWindows().m_pkMiniMapWin = m_pkMiniMap;
    }
    void TearDown() override
    {
        m_kState.GetWindows().m_pkMiniMapWin = nullptr;
        CharMgr::Get().Reset();
        WindowTest::TearDown();
    }
    void Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        m_kState.OnPacket(iDepartment, iCommand, kReader);
    }

    AskedMapOwner m_kOwner;
    GameFrameWork m_kState;
    MiniMapWin* m_pkMiniMap = nullptr;
};
}  // namespace view_handlers_test

TEST_F(ViewMiniMapTest, MonsterListsGiveTheMiniMapTheirWholeRecordsWithoutTheMainCharacters)
{
    // 255 claimed, two whole records held (and part of a third): the two reach the mini map.
    std::vector<uint8_t> kList = ListOf<MobSpawnRecord>(255, {Mob(501, 10, 20), Mob(502, 30, 40)});
    kList.resize(kList.size() + 63, 0);
    Send(7, 9, kList);
    EXPECT_EQ(m_kOwner.m_kAsked, (std::set<uint16_t>{501, 502}));
    // A record with the main character's handle is left out; the others still come.
    m_kOwner.m_kAsked.clear();
    Send(7, 9, ListOf<MobSpawnRecord>(3, {Mob(510, 10, 20), Mob(kMainHandle, 30, 40), Mob(511, 50, 60)}));
    EXPECT_EQ(m_kOwner.m_kAsked, (std::set<uint16_t>{510, 511}));
    // A list of nothing but the main character's record tells the mini map nothing.
    m_kOwner.m_kAsked.clear();
    Send(7, 9, ListOf<MobSpawnRecord>(1, {Mob(kMainHandle, 30, 40)}));
    EXPECT_TRUE(m_kOwner.m_kAsked.empty());
}

// A single monster reaches the mini map only on a map whose MapInfo row has 1 at byte 54.
TEST_F(ViewMiniMapTest, ASingleMonsterReachesTheMiniMapOnlyWhereTheMapShowsMonsters)
{
    TableTestFolder kFolder;
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    for (const auto& [pcName, ucShows] : {std::pair<const char*, uint8_t>{"Town", 1}, {"Wild", 0}})
    {
        std::vector<uint8_t> kRow(std::max<size_t>(MapInfoTable::kMinRowLength, 55), 0);
        kRow[0] = ucShows ? 1 : 2;
        std::memcpy(kRow.data() + 2, pcName, std::strlen(pcName));
        kRow[54] = ucShows;
        ASSERT_TRUE(kMaps.AddRow(kRow.data(), kRow.size()));
    }
    ASSERT_TRUE(kMaps.WriteFile(kFolder.Path("MapInfo.qzt").c_str()));
    MapInfoTable::Release();
    ASSERT_TRUE(MapInfoTable::Load(kFolder.Path("MapInfo.qzt").c_str()));
    const struct Case
    {
        const char* pcMap;
        uint16_t usHandle;
        bool bShown;
    } akCases[] = {{"Town", 520, true}, {"Wild", 521, false}};
    for (const Case& k : akCases)
    {
        uint8_t aucName[MapInfoTable::kMapNameSize] = {};
        std::memcpy(aucName, k.pcMap, std::strlen(k.pcMap));
        PlayerCharData::Get().SetMapName(aucName);
        m_kOwner.m_kAsked.clear();
        Send(7, 8, One(Mob(k.usHandle, 10, 20)));
        EXPECT_EQ(m_kOwner.m_kAsked.count(k.usHandle), k.bShown ? 1u : 0u) << k.pcMap;
    }
    const uint8_t aucNone[MapInfoTable::kMapNameSize] = {};
    PlayerCharData::Get().SetMapName(aucNone);
    MapInfoTable::Release();
}

TEST_F(ViewHandlersTest, AWeaponWithoutATitleTakesAPlayersWeaponTitleAway)
{
    PlayerSpawnRecord kTitled = Player(420, "Titled", 100, 100);
    kTitled.ucKind = 10;  // a player
    Send(7, 6, One(kTitled));
    Char* pkPlayer = CharMgr::Get().FindByHandle(420);
    ASSERT_NE(pkPlayer, nullptr);
    const struct Case
    {
        const char* pcName;
        uint16_t usItem;
        uint16_t usTitle;
        bool bTitled;
    } akCases[] = {
        {"a weapon without a title", kSwordItem, 0xFFFF, false},
        {"a helm is no weapon", kHelmItem, 0xFFFF, true},
    };
    for (const Case& k : akCases)
    {
        pkPlayer->SetTitle("Old");
        ASSERT_TRUE(pkPlayer->HasTitle()) << k.pcName;
        Send(7, 5, Body().U16(420).U16(k.usItem).U8(0).U16(k.usTitle).U8(0).kBytes);
        EXPECT_EQ(pkPlayer->HasTitle(), k.bTitled) << k.pcName;
    }
    // A titled weapon shows its title over the head: the titled monster's name with the words of
    // the title level.
    TableTestFolder kFolder;
    DataTableWriter kLevels(1728);
    kLevels.SetHeaderRowLength(66);
    // The first level's row: no prefix, the suffix "Bane".
    kLevels.AddRow(
        TableRowBuilder().PutU16(kMonster).PutU8(0).PutZeros(16).PutText("Bane", 16).PutU32(100).PutZeros(25));
    ASSERT_TRUE(kLevels.WriteFile(kFolder.Path("WeaponTitleData.qzt").c_str()));
    ASSERT_TRUE(WeaponTitleData.Load(kFolder.Path("WeaponTitleData.qzt").c_str(), 1728, 64));
    const std::string kTitle = FormatWeaponTitleName(kMonster, 1);
    ASSERT_TRUE(kTitle.ends_with(" Bane")) << kTitle;
    pkPlayer->SetNameFlag(false);
    Send(7, 5, Body().U16(420).U16(kSwordItem).U8(0).U16(kMonster).U8(1).kBytes);
    EXPECT_EQ(pkPlayer->GetTitle(), kTitle);
    EXPECT_TRUE(pkPlayer->HasTitle());
    WeaponTitleData.Release();
}

TEST_F(ViewHandlersTest, AStateEffectRecordGivesTheStatesOfItsKindTheirTimeLeft)
{
    Send(7, 6, One(Player(421, "Hasted", 100, 100)));
    Char* pkPlayer = CharMgr::Get().FindByHandle(421);
    ASSERT_NE(pkPlayer, nullptr);
    const struct Case
    {
        const char* pcName;
        int iCommand;
        uint32_t uiKind;
        float fExpected;
    } akCases[] = {
        {"one record of the state's kind", 24, kHasteState, 5.0f},
        {"a record of another kind", 24, kStunState, 30.0f},
        {"the list's record of the state's kind", 25, kHasteState, 5.0f},
    };
    for (const Case& k : akCases)
    {
        ASSERT_TRUE(pkPlayer->AddAbState(kHasteState, 30.0f, true)) << k.pcName;
        Body kBody;
        kBody.U16(421);
        if (k.iCommand == 25)
            kBody.U8(1);
        kBody.U32(k.uiKind).U32(0).U32(5000);
        Send(7, k.iCommand, kBody.kBytes);
        ASSERT_EQ(pkPlayer->GetAbStates().size(), 1u) << k.pcName;
        EXPECT_FLOAT_EQ(pkPlayer->GetAbStates().front().fRemaining, k.fExpected) << k.pcName;
    }
}

TEST_F(ViewHandlersTest, DeathClearsTheMainCharactersAbnormalStates)
{
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(kHasteState, 30.0f, true));
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(kStunState, 30.0f, true));
    ASSERT_EQ(g_PKMAINCHAR->GetAbStates().size(), 2u);
    Send(4, 77, Body().U8(1).U8(3).kBytes);
    EXPECT_TRUE(g_PKMAINCHAR->GetAbStates().empty());
    EXPECT_EQ(m_kState.Action().GetActionMode(), 0);
}

// The game's installation makes a dying main character (sequence group 500000) stop the casting
// bars and the gathering bar.
TEST_F(ViewHandlersTest, ADyingMainCharacterInterruptsTheTimedBars)
{
    InstallTimedBarInterrupts();
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    g_PKMAINCHAR->GetModel().SetBaseAppearance(aucShape);
    NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
    ASSERT_TRUE(spBody);
    g_PKMAINCHAR->SetBody(spBody.get());
    ASSERT_TRUE(g_PKMAINCHAR->PlaySequence(kStandSequence));
    EXPECT_FALSE(IsTimedBarInterrupted(true));
    EXPECT_FALSE(IsTimedBarInterrupted(false));
    g_PKMAINCHAR->PlayGroup500000();
    EXPECT_TRUE(IsTimedBarInterrupted(true));
    EXPECT_TRUE(IsTimedBarInterrupted(false));
    SetTimedBarInterruptProbe(nullptr);
}

// A revival (18/30) of a main character that died (death sequence played, marked killed by the
// killing hit): the dead mark goes, the character returns to its idle and takes the server's HP.
TEST_F(ViewHandlersTest, ARevivedMainCharacterLeavesItsDeathWithTheServersHp)
{
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    g_PKMAINCHAR->GetModel().SetBaseAppearance(aucShape);
    NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
    ASSERT_TRUE(spBody);
    g_PKMAINCHAR->SetBody(spBody.get());
    ASSERT_TRUE(g_PKMAINCHAR->PlaySequence(kStandSequence));
    g_PKMAINCHAR->SetHp(300);
    g_PKMAINCHAR->Die();
    g_PKMAINCHAR->SetKilled(true);
    ASSERT_GE(g_PKMAINCHAR->GetBaseSequence(), 500000);
    ASSERT_EQ(g_PKMAINCHAR->GetHp(), 0);
    Send(18, 30, {0xF4, 0x01, 0, 0, 60, 0, 0, 0});
    EXPECT_FALSE(g_PKMAINCHAR->IsKilled());
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 1);
    EXPECT_FALSE(g_PKMAINCHAR->GetBaseSequence() >= 500000 && g_PKMAINCHAR->GetBaseSequence() < 510000)
        << "the idle replaces the death";
    EXPECT_EQ(g_PKMAINCHAR->GetHp(), 500);
}

// The buff and debuff windows take the main character's states from the state with the facts of
// their view rows: whether there is one, its display flag, its group and its name.
TEST_F(ViewHandlersTest, TheBuffWindowsOwnerHandsOverEachStateWithItsViewRowsFacts)
{
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(kHasteState, 30.0f, true));
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(kStunState, 12.0f, true));
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(kNoViewState, -1.0f, true));
    std::vector<StatusbuffState> kStates;
    m_kState.Interface().GetMainCharAbStates(kStates);
    ASSERT_EQ(kStates.size(), 3u);
    const struct Case
    {
        const char* pcName;
        bool bHasView;
        uint32_t uiGroup;
        float fSeconds;
    } akCases[] = {{"StaHaste", true, 1, 30.0f}, {"StaStun", true, 4, 12.0f}, {"", false, 0, -1.0f}};
    std::vector<std::string> kNames;
    for (const StatusbuffState& kState : kStates)
        kNames.push_back(kState.kName);
    for (const Case& k : akCases)
    {
        const auto it = std::find(kNames.begin(), kNames.end(), std::string(k.pcName));
        ASSERT_NE(it, kNames.end()) << k.pcName;
        const StatusbuffState& kState = kStates[static_cast<size_t>(it - kNames.begin())];
        EXPECT_EQ(kState.bHasView, k.bHasView) << k.pcName;
        EXPECT_EQ(kState.bShown, k.bHasView) << k.pcName;
        EXPECT_EQ(kState.uiGroup, k.uiGroup) << k.pcName;
        EXPECT_FLOAT_EQ(kState.fSecondsLeft, k.fSeconds) << k.pcName;
    }
}

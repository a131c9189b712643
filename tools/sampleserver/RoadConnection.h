#pragma once
// What the sample server's connections share: the interface the server's loop drives (bytes in,
// frames out, close, timed steps), the road's state that outlives one connection (the avatars as
// the world manager keeps them, the character started, the user number), and the base of the
// world-manager and zone connections: the seed on opening, the cutting and unscrambling of the
// client's frames, and the log ("world#N <- 3/15 ...", "world#N -> 3/20 ...", "MISMATCH ...").
// Not thread-safe.
#include "tools/sampleserver/npc/ZoneCrafting.h"
#include "tools/sampleserver/SampleScenario.h"
#include "tools/sampleserver/character/ZoneCharacter.h"
#include "tools/sampleserver/ServerWire.h"
#include "tools/sampleserver/WorldParty.h"
#include "tools/sampleserver/partymatch/WorldPartyMatch.h"
#include "tools/sampleserver/ZoneRepair.h"
#include "tools/sampleserver/skills/ZoneSkills.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ByteReader;

using ServerLog = std::function<void(const std::string& kLine)>;

class ServerConnection
{
public:
    virtual ~ServerConnection() = default;
    // Bytes received from the client.
    virtual void Receive(const uint8_t* pucBytes, size_t uiCount) = 0;
    // Bytes to send (taken: the buffer is emptied).
    virtual std::vector<uint8_t> TakeOutgoing() = 0;
    // True once the server decided to close the connection (after sending what is queued).
    virtual bool WantsClose() const = 0;
    virtual int GetMismatchCount() const = 0;
    // The server's clock (seconds since it started), for steps that wait.
    virtual void Tick(double) {}
};

// The road's state over the connections of one server run.
struct SampleRoadState
{
    explicit SampleRoadState(const SampleScenario& kScenario);
    // The avatars as the world manager keeps them (deletions and renames change them).
    std::vector<ScenarioCharacter> kCharacters;
    // The slot of the character whose start was answered with the zone address (-1: none).
    int iStartedSlot = -1;
    // Settings answers sent, over all world connections, in order ("28/3 28/5 ...").
    std::vector<std::string> kSettingsAnswers;
    // The started character's repair kits and durable bow, over all zone connections (ZoneRepair).
    SampleRepairState kRepair;
    // The own character's party, over the world and zone connections (WorldParty).
    SamplePartyState kParty;
    // The party-matching board and its invitation (partymatch/WorldPartyMatch).
    SamplePartyMatchState kPartyMatch;
    // The own character's skill points, empowerment and production skills (ZoneSkills).
    SampleSkillState kSkills;
    // The started character's soul stones, over all zone connections (ZoneCrafting).
    SampleCraftingState kCrafting;
    // The started character's stat points and worn title, over all zone connections (ZoneCharacter).
    SampleCharacterState kCharacter;
    // The key remapping record the world manager keeps (the scenario's, then the last one the
    // game stored by 28/22); empty when none is stored.
    std::vector<uint8_t> kKeyMapRecord;
    // By character slot, what the game stored for the next entry: its chat option record (the
    // 64-byte body of 28/20, answered on 28/10) and its chat spam-filter settings (the 3 bytes of
    // 2/70, sent as 2/69 when the game enters).
    std::map<int, std::vector<uint8_t>> kChatOptions;
    std::map<int, std::vector<uint8_t>> kSpamSettings;

    ScenarioCharacter* FindCharacter(uint8_t ucSlot);
};

class RoadConnection : public ServerConnection
{
public:
    void Receive(const uint8_t* pucBytes, size_t uiCount) override;
    std::vector<uint8_t> TakeOutgoing() override;
    bool WantsClose() const override { return m_bClose; }
    int GetMismatchCount() const override { return m_iMismatches; }

protected:
    // pcRole names the connection in the log ("world", "zone"); the seed is queued at once.
    RoadConnection(const SampleScenario& kScenario, SampleRoadState& rkState, const char* pcRole, int iNumber,
                   ServerLog kLog);
    // One message of the client; kName is "<role>#N <- D/C" for its log line.
    virtual void OnMessage(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName) = 0;

    void Answer(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload, const std::string& kWhat);
    // Every message Answer queues, as it goes out: a connection that keeps a model of what it
    // told the client (the zone's bag) follows it here.
    virtual void OnSent(int /*iDepartment*/, int /*iCommand*/, const std::vector<uint8_t>& /*kPayload*/) {}
    void Mismatch(const std::string& kWhat);
    void Log(const std::string& kLine);
    // Logs a mismatch unless the payload is empty.
    void ExpectEmpty(ByteReader& rkPayload, const char* pcWhat);
    void Close(const std::string& kWhy);
    // A request of the game's chat commands: logged, its layout checked; false for other pairs.
    bool CheckChatCommand(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // A request of the player's actions in the world (skills, targets, modes, answers): logged, its
    // layout checked, a skill request answered; false for other pairs.
    bool CheckActionCommand(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    std::string Who() const { return m_kRole + "#" + std::to_string(m_iNumber); }

    const SampleScenario& m_kScenario;
    SampleRoadState& m_rkState;

private:
    std::string m_kRole;
    int m_iNumber;
    ServerLog m_kLog;
    ClientStream m_kStream;
    std::vector<uint8_t> m_kOutgoing;
    bool m_bClose = false;
    int m_iMismatches = 0;
};

// "D/C" of an opcode or a department and command.
std::string OpcodeText(int iDepartment, int iCommand);
// Little-endian writers of the server's records.
void PutU8(std::vector<uint8_t>& rkOut, uint8_t ucValue);
void PutU16LE(std::vector<uint8_t>& rkOut, uint16_t usValue);
void PutU32LE(std::vector<uint8_t>& rkOut, uint32_t uiValue);
void PutU64LE(std::vector<uint8_t>& rkOut, uint64_t ullValue);
// The text's first uiWidth bytes, zero-padded to uiWidth.
void PutFixedText(std::vector<uint8_t>& rkOut, const std::string& kText, size_t uiWidth);
// A fixed-width text field as sent: the bytes up to the first zero, and whether every byte after
// it is zero.
std::string FixedText(const uint8_t* pucBytes, size_t uiWidth, bool& rbZeroPadded);
// A character name field of kNameBytes read from the request: true when every byte after the
// name is zero and the name is not empty (or bMayBeEmpty).
bool ReadPaddedName(ByteReader& rkPayload, bool bMayBeEmpty, std::string& rkName);
// A client's text as the log shows it: bytes outside printable ASCII become '?', so a text can
// neither start a log line of its own nor pass for one.
std::string Printable(const std::string& kText);

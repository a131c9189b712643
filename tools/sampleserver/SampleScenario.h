#pragma once
// The sample server's scenario: what its login server (and, later, its world manager and zone
// servers) answer. A text file of one directive per line, '#' starting a comment:
//
//   login_port 9010                 port of the login server (0: any free port)
//   seed 1234                       scramble seed sent to each connection (0..65535)
//   account sample sample123        the sample account (name and password, for the README and
//                                   the world manager's check of the typed name)
//   login_answers drop accept       answer of the login server to the 1st, 2nd, ... completed
//                                   handshake; the last one repeats. accept: the world list;
//                                   drop: the connection is closed; refuse <code>: 3/9 with the
//                                   code; duplicate: 3/23 with 1667, then the connection closed
//   world 1 Marova 6                a world: number, name (at most 16 bytes), status
//   world_select 6 127.0.0.1 9011   the answer to a world choice: result, manager address, port
//                                   (the world manager listens on that port)
//   world_login accept              the world manager's answer to 3/15: accept (the avatar list)
//                                   or refuse <code> (3/21)
//   user_number 4660                the world-manager user number of 3/20 (0..65535)
//   character 0 Aldric 12 1 Hollowmere [rename] [gm]
//                                   a sample character: slot 0..3, name (at most 16 bytes),
//                                   level 1..65535, class 0..31, map name (at most 12 bytes);
//                                   "rename" sets its must-rename flag; "gm" marks it as a game
//                                   master (the zone grants it the admin level when the game
//                                   asks, and the world takes its arrest orders)
//   start_answer accept             answer to 4/1: accept (4/3 with the zone address) or
//                                   refuse <code> (4/2)
//   delete_answer accept            answer to 5/7: accept (5/12) or refuse <code> (5/10)
//   rename_answer 208               result of 5/16 for a free name (a taken name gets 209)
//   forced_rename_answer 8384       result of 45/12
//   zone 127.0.0.1 9012             the zone server's address (4/3) and port (it listens there)
//   zone_login accept               answer to 6/1: accept (the data blocks and 6/2) or
//                                   refuse <code> <file index> (6/4)
//   zone_b 127.0.0.1 9013 2 Ashgate a second zone server (address, port) and the map a link
//                                   there leads to (map index 0..65535: the MapInfo id of the
//                                   map; map name of 1..12 bytes)
//   cue 1.5 system_message 4052     after the client's entry request (6/3): at that many seconds
//   cue 4 close                     (0..600), a system message (2/66 with the code), the zone
//   cue 2 send 2/96 D40F            closing the connection, any message (department/command and
//   cue 3 link                      its payload in hexadecimal, at most 1024 bytes) or the link
//                                   record (6/10) that moves the game to the second zone
//   cue on_chat stores 0.2 stores   Brenna and Corwin open their stores (26/3 each, ZoneStore)
//   cue on_chat onward 0.5 link     the same, its seconds counted from the zone's hearing a say
//                                   line (8/1) that is exactly that word (1..32 bytes); never
//                                   played on a connection that does not hear it
//   view 0.5 spawn                  after the entry request, at that many seconds, a happening
//   view 2 move                     of the zone's view: spawn (players, monsters, an NPC and a
//   view 2.5 say                    door around the own character), move (a monster runs),
//   view 3 hit                      say (a player's chat line), hit (a monster strikes the own
//   view 5 remove                   character, the number shown) or remove (a monster leaves)
//   view 1 crowd 100                a crowd of 1..100 more characters in front of the own one,
//                                   on a grid of ten across: the first half (rounded up)
//                                   players, the rest monsters, in one player and one monster
//                                   spawn list (for measuring the game with many in view)
//
// Lines are read with bounds (at most 4096 bytes a line, 64 KB a file); an unknown directive or a
// bad value is an error with its line number. Plain value record; no state.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ScenarioAnswer
{
    enum Kind
    {
        kAccept,
        kDrop,
        kRefuse,
        kDuplicate,
    };
    Kind eKind = kAccept;
    uint16_t usCode = 0;
};

struct ScenarioWorld
{
    uint8_t ucNumber = 0;
    std::string kName;
    uint8_t ucStatus = 0;
};

struct ScenarioCharacter
{
    uint8_t ucSlot = 0;
    std::string kName;
    uint16_t usLevel = 1;
    uint8_t ucClass = 1;
    std::string kMap;
    bool bMustRename = false;
    bool bGameMaster = false;
    // The scenario's own characters belong to the sample guild (the one started leads it); a
    // character made in this run belongs to none.
    bool bInSampleGuild = true;
    // A character made in this run has no shortcut record stored until the game stores one
    // (28/16): its first start is answered "nothing stored", which makes it a new character.
    bool bShortcutsStored = true;
    // The 1024-byte record the game stored last (empty: the scenario's own record).
    std::vector<uint8_t> kStoredShortcuts{};
    // The look as the appearance record carries it: the gender (the top bit of its first byte:
    // 1 male, 0 female), then hair, hair colour and face.
    uint8_t ucGender = 1;
    uint8_t ucHair = 1;
    uint8_t ucHairColour = 1;
    uint8_t ucFace = 1;
};

// The scenario's own characters: odd slots female, even slots male.
uint8_t ScenarioGenderOfSlot(uint8_t ucSlot);

struct ScenarioCue
{
    enum Kind
    {
        kSystemMessage,
        kClose,
        kSend,
        kLink,
        kStores,
    };
    // Tenths of a second after the entry request (the text form has one decimal), or after the
    // zone heard the say line kOnChat when that is not empty.
    int iTenths = 0;
    Kind eKind = kClose;
    uint16_t usCode = 0;
    // kSend: the message.
    int iDepartment = 0;
    int iCommand = 0;
    std::vector<uint8_t> kPayload{};
    std::string kOnChat{};
};

// A happening of the zone's view after the entry request (the ZoneView set of characters).
struct ScenarioViewCue
{
    enum Kind
    {
        kSpawn,
        kMove,
        kSay,
        kHit,
        kRemove,
        kCrowd,
    };
    int iTenths = 0;
    Kind eKind = kSpawn;
    // kCrowd: how many characters (1..kMaxViewCrowd).
    uint16_t usCount = 0;
};

// The largest crowd of a view cue: ten rows of ten.
constexpr uint16_t kMaxViewCrowd = 100;

// The word of a view cue ("spawn", ...), and the kind of a word; false for an unknown word
// ("crowd" takes its count as the next word on the line).
const char* ViewCueWord(ScenarioViewCue::Kind eKind);
bool ParseViewCueWord(const std::string& kWord, ScenarioViewCue::Kind& reKind);

struct SampleScenario
{
    int iLoginPort = 9010;
    uint16_t usSeed = 1234;
    std::string kAccountName;
    std::string kAccountPassword;
    std::vector<ScenarioAnswer> kLoginAnswers{ScenarioAnswer{}};
    std::vector<ScenarioWorld> kWorlds;
    uint8_t ucWorldSelectResult = 6;
    std::string kWorldManagerAddress = "127.0.0.1";
    int iWorldManagerPort = 9011;
    ScenarioAnswer kWorldLogin;
    uint16_t usUserNumber = 4660;
    std::vector<ScenarioCharacter> kCharacters;
    ScenarioAnswer kStartAnswer;
    ScenarioAnswer kDeleteAnswer;
    uint16_t usRenameResult = 208;
    uint16_t usForcedRenameResult = 8384;
    std::string kZoneAddress = "127.0.0.1";
    int iZonePort = 9012;
    ScenarioAnswer kZoneLogin;
    uint8_t ucZoneLoginFileIndex = 0;
    std::string kZoneBAddress = "127.0.0.1";
    int iZoneBPort = 9013;
    uint16_t usLinkMapIndex = 2;
    std::string kLinkMap = "Ashgate";
    std::vector<ScenarioCue> kCues;
    std::vector<ScenarioViewCue> kViewCues;
    // The key map the world manager keeps stored for the account's characters ("key_map" and one
    // "modifier:key" pair per entry, at most 116); empty when none is stored.
    std::vector<std::pair<uint8_t, uint8_t>> kKeyMap;

    // The character of a slot; null when the slot holds none.
    const ScenarioCharacter* FindCharacter(uint8_t ucSlot) const;

    // The answer to the n-th completed handshake (0-based); the last one repeats.
    ScenarioAnswer AnswerFor(size_t uiIndex) const;
};

// Parses the text; false with the reason (and line) in rkError.
bool ParseScenario(const std::string& kText, SampleScenario& rkOut, std::string& rkError);
// Reads and parses the file (at most 64 KB).
bool LoadScenario(const char* pcPath, SampleScenario& rkOut, std::string& rkError);
// Parses a list of answers as on the login_answers line ("drop,accept" or "drop accept").
bool ParseAnswers(const std::string& kText, std::vector<ScenarioAnswer>& rkOut, std::string& rkError);
// Parses one cue as on the cue line, without the word "cue" ("4 close", "1.5 system_message 4052").
bool ParseCue(const std::vector<std::string>& kWords, ScenarioCue& rkOut, std::string& rkError);
// The scenario as text (the form ParseScenario reads).
std::string FormatScenario(const SampleScenario& kScenario);
// The scenario of the sample data set: the sample account, two worlds, a first handshake dropped
// (the panel opens) and the next ones accepted; two characters on the first sample map, the
// world manager and zone on the next ports, a system message 1.5 s after entering the game.
SampleScenario MakeSampleScenario();

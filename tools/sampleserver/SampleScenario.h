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
//
// Lines are read with bounds (at most 4096 bytes a line, 64 KB a file); an unknown directive or a
// bad value is an error with its line number. Plain value record; no state.
#include <cstdint>
#include <string>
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

    // The answer to the n-th completed handshake (0-based); the last one repeats.
    ScenarioAnswer AnswerFor(size_t uiIndex) const;
};

// Parses the text; false with the reason (and line) in rkError.
bool ParseScenario(const std::string& kText, SampleScenario& rkOut, std::string& rkError);
// Reads and parses the file (at most 64 KB).
bool LoadScenario(const char* pcPath, SampleScenario& rkOut, std::string& rkError);
// Parses a list of answers as on the login_answers line ("drop,accept" or "drop accept").
bool ParseAnswers(const std::string& kText, std::vector<ScenarioAnswer>& rkOut, std::string& rkError);
// The scenario as text (the form ParseScenario reads).
std::string FormatScenario(const SampleScenario& kScenario);
// The scenario of the sample data set: the sample account, two worlds, a first handshake dropped
// (the panel opens) and the next ones accepted.
SampleScenario MakeSampleScenario();

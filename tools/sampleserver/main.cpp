// The sample server: plays the game's servers on loopback ports for ./run.sh and the end-to-end
// tests, from a scenario file the sample data set holds: the login server, the world manager
// (its port is the one the world choice answer names) and two zone servers (a link moves the game
// from the first to the second).
//
// Usage: sampleserver <scenario> [--login-port N] [--world-port N] [--zone-port N] [--zoneb-port N]
//                     [--answers LIST] [--cue CUE]... [--ready-file PATH]
//   --login-port  overrides the scenario's ports (0: any free port; the answers that name a port
//   --world-port  carry the one bound)
//   --zone-port
//   --zoneb-port
//   --answers     overrides the scenario's login answers ("drop,accept", "refuse 68", ...)
//   --cue         adds a cue after the game's entry ("4 close", "1.5 system_message 4052")
//   --ready-file  written once the server listens: "login_port N", "world_port N", "zone_port N",
//                 "zoneb_port N"
// Logs every message it receives and sends to stdout, and every mismatch with the layouts the
// client must send as a line starting "MISMATCH". Runs until it is stopped (terminate signal).
#include "platform/os/File.h"
#include "tools/sampleserver/SampleScenario.h"
#include "tools/sampleserver/ServerLoop.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{
void Log(const std::string& kLine)
{
    std::cout << kLine << std::endl;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0)
    {
        std::cerr << "usage: sampleserver <scenario> [--login-port N] [--world-port N] [--zone-port N] [--zoneb-port N] "
                     "[--answers LIST] [--cue CUE]... [--ready-file PATH]\n";
        return argc < 2 ? 2 : 0;
    }
    SampleScenario kScenario;
    std::string kError;
    if (!LoadScenario(argv[1], kScenario, kError))
    {
        std::cerr << "sampleserver: " << argv[1] << ": " << kError << "\n";
        return 1;
    }
    std::string kReadyFile;
    for (int i = 2; i < argc; ++i)
    {
        const std::string kArg = argv[i];
        const bool bValue = i + 1 < argc;
        if ((kArg == "--login-port" || kArg == "--world-port" || kArg == "--zone-port" || kArg == "--zoneb-port") &&
            bValue)
        {
            const long lPort = std::strtol(argv[++i], nullptr, 10);
            if (lPort < 0 || lPort > 65535)
            {
                std::cerr << "sampleserver: " << kArg << " needs a port 0..65535\n";
                return 2;
            }
            (kArg == "--login-port"   ? kScenario.iLoginPort
             : kArg == "--world-port" ? kScenario.iWorldManagerPort
             : kArg == "--zone-port"  ? kScenario.iZonePort
                                      : kScenario.iZoneBPort) = static_cast<int>(lPort);
        }
        else if (kArg == "--cue" && bValue)
        {
            ScenarioCue kCue;
            std::string kText = argv[++i];
            std::vector<std::string> kWords;
            for (size_t uiStart = 0; uiStart <= kText.size();)
            {
                const size_t uiEnd = std::min(kText.find(' ', uiStart), kText.size());
                if (uiEnd > uiStart)
                    kWords.push_back(kText.substr(uiStart, uiEnd - uiStart));
                uiStart = uiEnd + 1;
            }
            if (!ParseCue(kWords, kCue, kError))
            {
                std::cerr << "sampleserver: --cue: " << kError << "\n";
                return 2;
            }
            kScenario.kCues.push_back(kCue);
        }
        else if (kArg == "--answers" && bValue)
        {
            if (!ParseAnswers(argv[++i], kScenario.kLoginAnswers, kError))
            {
                std::cerr << "sampleserver: --answers: " << kError << "\n";
                return 2;
            }
        }
        else if (kArg == "--ready-file" && bValue)
            kReadyFile = argv[++i];
        else
        {
            std::cerr << "sampleserver: unknown argument " << kArg << "\n";
            return 2;
        }
    }

    SampleServerLoop kLoop(kScenario, &Log);
    if (!kLoop.Listen(kError, argv[1]))
    {
        std::cerr << "sampleserver: " << kError << "\n";
        return 1;
    }
    if (!kReadyFile.empty())
    {
        const std::string kReady = kLoop.ReadyText();
        os::WriteWholeFile(kReadyFile.c_str(), kReady.data(), kReady.size());
    }
    const auto kStart = std::chrono::steady_clock::now();
    for (;;)
        kLoop.Poll(50, std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count());
}

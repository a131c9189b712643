/*
 * Runs an Xvfb process for tests that need an X server. Start checks that the program is on the
 * PATH, spawns it, waits for the display number on a pipe and turns it into a display name. Name
 * is meaningful only after Start has returned true, and the process lives until Stop is called.
 */
#pragma once
// A virtual X server (Xvfb) for the tests of the X11 parts: started with a screen of the given
// size; it writes its display number to a pipe once it accepts connections.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace wnd_test
{
// Walks the PATH entries between colons and skips empty ones; the entry after the last colon is
// tested before the loop ends. An unset PATH finds nothing.
inline bool OnPath(const char* pcProgram)
{
    const char* pcPath = std::getenv("PATH");
    std::string kPath = pcPath ? pcPath : "";
    size_t uiStart = 0;
    while (uiStart <= kPath.size())
    {
        const size_t uiEnd = kPath.find(':', uiStart);
        const std::string kDir = kPath.substr(uiStart, uiEnd == std::string::npos ? std::string::npos : uiEnd - uiStart);
        if (!kDir.empty() && access((kDir + "/" + pcProgram).c_str(), X_OK) == 0)
            return true;
        if (uiEnd == std::string::npos)
            break;
        uiStart = uiEnd + 1;
    }
    return false;
}

class VirtualDisplay
{
public:
    explicit VirtualDisplay(const char* pcScreen = "64x64x24") : m_kScreen(pcScreen) {}

    bool Start()
    {
        if (!OnPath("Xvfb"))
            return false;
        int aiPipe[2];
        if (pipe(aiPipe) != 0)
            return false;
        // The child inherits the write end under this same number; only the read end is closed in
        // it.
        const std::string kFd = std::to_string(aiPipe[1]);
        std::vector<std::string> kArgs = {"Xvfb", "-displayfd", kFd, "-nolisten", "tcp", "-screen", "0", m_kScreen};
        std::vector<char*> kArgv;
        // The argument pointers refer into kArgs, so its strings must stay untouched until the
        // spawn.
        for (std::string& kArg : kArgs)
            kArgv.push_back(kArg.data());
        kArgv.push_back(nullptr);
        posix_spawn_file_actions_t kActions;
        posix_spawn_file_actions_init(&kActions);
        posix_spawn_file_actions_addclose(&kActions, aiPipe[0]);
        posix_spawn_file_actions_addopen(&kActions, 2, "/dev/null", 0, 0);
        const int iError = posix_spawnp(&m_iPid, "Xvfb", &kActions, nullptr, kArgv.data(), environ);
        posix_spawn_file_actions_destroy(&kActions);
        // With the parent's write end closed, a server that exits early gives end of file on the
        // pipe, and the loop below stops at once.
        close(aiPipe[1]);
        if (iError != 0)
        {
            close(aiPipe[0]);
            m_iPid = -1;
            return false;
        }
        std::string kNumber;
        const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < kDeadline)
        {
            // Waits at most 200 ms at a time so that the deadline is checked in between. Reading
            // "99" and a newline gives the name ":99".
            pollfd kFd = {aiPipe[0], POLLIN, 0};
            if (poll(&kFd, 1, 200) <= 0)
                continue;
            char c = 0;
            if (read(aiPipe[0], &c, 1) != 1)
                break;
            if (c == '\n')
                break;
            kNumber.push_back(c);
        }
        close(aiPipe[0]);
        if (kNumber.empty())
            return false;
        m_kName = ":" + kNumber;
        return true;
    }

    // Waiting for the child leaves no zombie, and resetting the pid makes a second Stop do
    // nothing.
    void Stop()
    {
        if (m_iPid > 0)
        {
            kill(m_iPid, SIGTERM);
            waitpid(m_iPid, nullptr, 0);
            m_iPid = -1;
        }
    }

    const std::string& Name() const { return m_kName; }

private:
    std::string m_kScreen;
    pid_t m_iPid = -1;
    std::string m_kName;
};
}  // namespace wnd_test

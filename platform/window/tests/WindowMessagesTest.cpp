// Window messages from SDL's events, display modes on the dummy driver, and the single-instance
// lock.
#include "platform/window/AppWindow.h"
#include "platform/window/DisplayModes.h"
#include "platform/window/SingleInstance.h"
#include "platform/window/WindowMessages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Gives each test a hidden window without OpenGL and a message queue attached to it. The tests
// post SDL events and compare the messages that come out.
class WindowMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wnd::AppWindowDesc kDesc;
        kDesc.kTitle = "messages";
        kDesc.bHidden = true;
        kDesc.bOpenGL = false;
        m_spWindow = wnd::AppWindow::Create(kDesc);
        ASSERT_NE(m_spWindow, nullptr) << wnd::SdlRuntime::GetLastError();
        m_spQueue = std::make_unique<wnd::WindowMessageQueue>(m_spWindow.get());
        // Opening the window may itself cause events. The loop runs until no message is queued and
        // a Pump brings nothing more, so a test sees only the messages it caused.
        while (m_spQueue->GetQueuedCount() != 0 || wnd::EventPump::Get().Pump() != 0)
        {
            wnd::WindowMessage kDrop;
            m_spQueue->Peek(kDrop);
        }
    }
    void TearDown() override
    {
        // The queue was built on the raw window pointer, so it goes before the window.
        m_spQueue.reset();
        m_spWindow.reset();
    }
    // For a size event the two data values are width and height. The window id ties the event to
    // the fixture's window.
    void PostWindowEvent(uint8_t ucEvent, int32_t iData1 = 0, int32_t iData2 = 0)
    {
        SDL_Event kEvent{};
        kEvent.type = SDL_WINDOWEVENT;
        kEvent.window.windowID = m_spWindow->GetId();
        kEvent.window.event = ucEvent;
        kEvent.window.data1 = iData1;
        kEvent.window.data2 = iData2;
        ASSERT_TRUE(wnd::EventPump::Get().Post(kEvent));
    }
    // Sets the keycode and modifiers but no scancode, so the messages expected below must come
    // from the keycode.
    void PostKey(SDL_Keycode iKey, bool bDown, uint16_t usModifiers = 0)
    {
        SDL_Event kEvent{};
        kEvent.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
        kEvent.key.windowID = m_spWindow->GetId();
        kEvent.key.keysym.sym = iKey;
        kEvent.key.keysym.mod = usModifiers;
        ASSERT_TRUE(wnd::EventPump::Get().Post(kEvent));
    }
    // Peek removes the message it returns, which is what ends this loop. It also has to fetch the
    // posted SDL events, since the tests call no Pump of their own after posting.
    std::vector<wnd::WindowMessage> Drain()
    {
        std::vector<wnd::WindowMessage> kMessages;
        wnd::WindowMessage kMessage;
        while (m_spQueue->Peek(kMessage))
            kMessages.push_back(kMessage);
        return kMessages;
    }
    std::unique_ptr<wnd::AppWindow> m_spWindow;
    std::unique_ptr<wnd::WindowMessageQueue> m_spQueue;
};
}  // namespace

// Posts one event for each expected message, in the same order, so the two lists can be compared
// by index.
TEST_F(WindowMessagesTest, EventsBecomeTheMessagesTheGameHandles)
{
    PostWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PostWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PostWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    PostWindowEvent(SDL_WINDOWEVENT_ENTER);
    PostKey(SDLK_PRINTSCREEN, false);
    PostKey(SDLK_F10, true);
    // Alt turns the press into a system key message, and the key code is the capital 'X' although
    // SDL names the key by its small letter. F10 above is a system key without Alt.
    PostKey(SDLK_x, true, KMOD_LALT);
    PostKey(SDLK_ESCAPE, true);
    SDL_Event kMotion{};
    kMotion.type = SDL_MOUSEMOTION;
    kMotion.motion.windowID = m_spWindow->GetId();
    kMotion.motion.x = 12;
    kMotion.motion.y = 34;
    ASSERT_TRUE(wnd::EventPump::Get().Post(kMotion));
    PostWindowEvent(SDL_WINDOWEVENT_CLOSE);

    struct Expected
    {
        uint32_t uiMessage;
        uintptr_t uiWParam;
        intptr_t iLParam;
    };
    // Size and position are packed with the first value in the low 16 bits and the second above
    // it: 800 by 600 gives 39322400, and the point 12, 34 gives 2228236.
    const Expected akExpected[] = {
        {wnd::WM_ACTIVATE, wnd::WA_ACTIVE, 0},
        {wnd::WM_ACTIVATE, wnd::WA_INACTIVE, 0},
        {wnd::WM_SIZE, wnd::SIZE_RESTORED, 800 | (600 << 16)},
        {wnd::WM_SETCURSOR, 0, 0},
        {wnd::WM_KEYUP, wnd::VK_SNAPSHOT, 0},
        {wnd::WM_SYSKEYDOWN, wnd::VK_F10, 0},
        {wnd::WM_SYSKEYDOWN, 'X', 0},
        {wnd::WM_KEYDOWN, wnd::VK_ESCAPE, 0},
        {wnd::WM_MOUSEMOVE, 0, 12 | (34 << 16)},
        {wnd::WM_CLOSE, 0, 0},
    };
    const std::vector<wnd::WindowMessage> kMessages = Drain();
    // Has to be an ASSERT: the loop below indexes akExpected by the number of messages received.
    ASSERT_EQ(kMessages.size(), std::size(akExpected));
    for (size_t i = 0; i < kMessages.size(); ++i)
    {
        EXPECT_EQ(kMessages[i].uiMessage, akExpected[i].uiMessage) << i;
        EXPECT_EQ(kMessages[i].uiWParam, akExpected[i].uiWParam) << i;
        EXPECT_EQ(kMessages[i].iLParam, akExpected[i].iLParam) << i;
        EXPECT_EQ(kMessages[i].pvWindow, m_spWindow->GetHandle());
    }
}

// Three events give two messages. The first edit reports the start of the composition, the second
// adds nothing, and the draft texts "k" and "ka" are not passed on. The committed UTF-8 character
// arrives whole, as a single WM_CHAR.
TEST_F(WindowMessagesTest, OnlyCommittedTextReachesTheGameAndACompositionStartsOnce)
{
    SDL_Event kEdit{};
    kEdit.type = SDL_TEXTEDITING;
    std::strcpy(kEdit.edit.text, "k");
    ASSERT_TRUE(wnd::EventPump::Get().Post(kEdit));
    std::strcpy(kEdit.edit.text, "ka");
    ASSERT_TRUE(wnd::EventPump::Get().Post(kEdit));
    SDL_Event kText{};
    kText.type = SDL_TEXTINPUT;
    std::strcpy(kText.text.text, "\xea\xb0\x80");
    ASSERT_TRUE(wnd::EventPump::Get().Post(kText));
    const std::vector<wnd::WindowMessage> kMessages = Drain();
    ASSERT_EQ(kMessages.size(), 2u);
    EXPECT_EQ(kMessages[0].uiMessage, wnd::WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(kMessages[1].uiMessage, wnd::WM_CHAR);
    EXPECT_EQ(kMessages[1].kText, "\xea\xb0\x80");
}

TEST_F(WindowMessagesTest, MinimisingIsReportedAndPostedMessagesComeInOrder)
{
    PostWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_EQ(Drain().size(), 1u);
    EXPECT_TRUE(m_spQueue->IsMinimized());
    wnd::WindowMessage kDestroy;
    kDestroy.uiMessage = wnd::WM_DESTROY;
    // Goes straight into the message queue, not through SDL's. The restore event is posted later
    // and still has to be fetched, so WM_DESTROY comes out first.
    m_spQueue->Post(kDestroy);
    // A message is already waiting, so Wait must report it even with a timeout of 0.
    EXPECT_TRUE(m_spQueue->Wait(0));
    PostWindowEvent(SDL_WINDOWEVENT_RESTORED);
    const std::vector<wnd::WindowMessage> kMessages = Drain();
    ASSERT_EQ(kMessages.size(), 2u);
    EXPECT_EQ(kMessages[0].uiMessage, wnd::WM_DESTROY);
    EXPECT_EQ(kMessages[1].uiMessage, wnd::WM_SIZE);
    // Checked after Drain because the restore event takes effect only once it has been delivered.
    EXPECT_FALSE(m_spQueue->IsMinimized());
}

TEST_F(WindowMessagesTest, DisplayModesOfTheDummyDisplay)
{
    wnd::DisplayMode kDesktop;
    ASSERT_TRUE(wnd::GetDesktopDisplayMode(kDesktop));
    EXPECT_GT(kDesktop.uiWidth, 0u);
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    ASSERT_TRUE(wnd::GetScreenSize(uiWidth, uiHeight));
    EXPECT_EQ(uiWidth, kDesktop.uiWidth);
    EXPECT_TRUE(wnd::TestDisplayMode(kDesktop.uiWidth, kDesktop.uiHeight, kDesktop.uiBitsPerPixel));
    // A mode has to match exactly: one pixel more in width is refused, and so is the right size at
    // 8 bits.
    EXPECT_FALSE(wnd::TestDisplayMode(kDesktop.uiWidth + 1, kDesktop.uiHeight, kDesktop.uiBitsPerPixel));
    EXPECT_FALSE(wnd::TestDisplayMode(kDesktop.uiWidth, kDesktop.uiHeight, 8));
    // Full screen at the desktop's mode and back.
    ASSERT_TRUE(m_spWindow->SetFullscreen(true, kDesktop.uiWidth, kDesktop.uiHeight, 0));
    EXPECT_TRUE(m_spWindow->IsFullscreen());
    ASSERT_TRUE(m_spWindow->SetFullscreen(false, 0, 0, 0));
    EXPECT_FALSE(m_spWindow->IsFullscreen());
    // The status line follows the caption.
    m_spWindow->SetStatusText("fps: 60.0");
    EXPECT_EQ(m_spWindow->GetStatusText(), "fps: 60.0");
    // The status text is kept apart from the title, which must read back unchanged.
    EXPECT_EQ(m_spWindow->GetTitle(), "messages");
}

// Uses no fixture, because the fixture's window would start video. Without video the queries must
// fail or come back empty, not start SDL themselves.
TEST(DisplayModesTest, NothingWithoutVideo)
{
    ASSERT_FALSE(wnd::SdlRuntime::IsRunning(wnd::SdlVideo));
    wnd::DisplayMode kMode;
    EXPECT_FALSE(wnd::GetDesktopDisplayMode(kMode));
    EXPECT_TRUE(wnd::ListDisplayModes().empty());
    EXPECT_FALSE(wnd::TestDisplayMode(1024, 768, 32));
}

namespace
{
// Points XDG_RUNTIME_DIR at a fresh folder for each test, so the locks of a running program are
// neither seen nor touched.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char acTemplate[] = "/tmp/lockXXXXXX";
        ASSERT_NE(mkdtemp(acTemplate), nullptr);
        m_kFolder = acTemplate;
        const char* pcOld = std::getenv("XDG_RUNTIME_DIR");
        // Copied because setenv may invalidate the pointer from getenv. An unset and an empty
        // variable both become an empty string here, and TearDown then unsets the variable.
        m_kOld = pcOld != nullptr ? pcOld : "";
        setenv("XDG_RUNTIME_DIR", m_kFolder.c_str(), 1);
    }
    void TearDown() override
    {
        m_kOld.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", m_kOld.c_str(), 1);
        // rmdir removes only an empty folder, so a remaining lock file has to go first. If the
        // holder has already removed it, unlink merely fails.
        unlink((m_kFolder + "/TestInstance.lock").c_str());
        rmdir(m_kFolder.c_str());
    }
    std::string m_kFolder;
    std::string m_kOld;
};
}  // namespace

// Both locks live in one process, so they must exclude each other by object; a lock owned by the
// process as a whole would let the second one in.
TEST_F(SingleInstanceTest, OneHolderAtATime)
{
    EXPECT_EQ(wnd::SingleInstanceLock::GetLockPath("TestInstance"), m_kFolder + "/TestInstance.lock");
    wnd::SingleInstanceLock kFirst;
    wnd::SingleInstanceLock kSecond;
    ASSERT_TRUE(kFirst.Acquire("TestInstance"));
    EXPECT_FALSE(kSecond.Acquire("TestInstance"));
    EXPECT_FALSE(kSecond.IsHeld());
    kFirst.Release();
    EXPECT_TRUE(kSecond.Acquire("TestInstance"));
}

TEST_F(SingleInstanceTest, TheLockFileIsRemovedWhenTheHolderLetsGo)
{
    const std::string kPath = m_kFolder + "/TestInstance.lock";
    struct stat kInfo = {};
    {
        wnd::SingleInstanceLock kLock;
        ASSERT_TRUE(kLock.Acquire("TestInstance"));
        EXPECT_EQ(lstat(kPath.c_str(), &kInfo), 0);
        // A refused second holder leaves the file to the first.
        wnd::SingleInstanceLock kSecond;
        EXPECT_FALSE(kSecond.Acquire("TestInstance"));
        // Release on a lock that was refused must not delete the file, which still belongs to
        // kLock.
        kSecond.Release();
        EXPECT_EQ(lstat(kPath.c_str(), &kInfo), 0);
    }
    EXPECT_NE(lstat(kPath.c_str(), &kInfo), 0) << "the holder's end left " << kPath;
}

// The fallback folder may be shared between users, so the file name also carries the user id: for
// id 1000 it is TestInstance-1000.lock.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheTemporaryFolderHoldsTheUsersLock)
{
    unsetenv("XDG_RUNTIME_DIR");
    const char* pcOldTemp = std::getenv("TMPDIR");
    const std::string kOldTemp = pcOldTemp != nullptr ? pcOldTemp : "";
    setenv("TMPDIR", m_kFolder.c_str(), 1);
    const std::string kPath = m_kFolder + "/TestInstance-" + std::to_string(getuid()) + ".lock";
    EXPECT_EQ(wnd::SingleInstanceLock::GetLockPath("TestInstance"), kPath);
    struct stat kInfo = {};
    {
        wnd::SingleInstanceLock kLock;
        ASSERT_TRUE(kLock.Acquire("TestInstance"));
        EXPECT_EQ(lstat(kPath.c_str(), &kInfo), 0);
    }
    EXPECT_NE(lstat(kPath.c_str(), &kInfo), 0);
    kOldTemp.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", kOldTemp.c_str(), 1);
}

TEST_F(SingleInstanceTest, ALockLeftByAKilledProcessDoesNotBlock)
{
    int aiPipe[2];
    ASSERT_EQ(pipe(aiPipe), 0);
    // The child takes the lock after the fork, so the parent inherits nothing of it and the child
    // is the only holder.
    const pid_t iChild = fork();
    ASSERT_GE(iChild, 0);
    if (iChild == 0)
    {
        wnd::SingleInstanceLock kLock;
        const char cHeld = kLock.Acquire("TestInstance") ? 'y' : 'n';
        (void)!write(aiPipe[1], &cHeld, 1);
        // Keeps the lock held until the parent kills the child. _exit stops the child from running
        // on into the rest of the test program if another signal ends the pause.
        pause();
        _exit(0);
    }
    char cHeld = 0;
    // Blocks until the child has tried the lock, so the parent's own attempt cannot come too
    // early.
    ASSERT_EQ(read(aiPipe[0], &cHeld, 1), 1);
    ASSERT_EQ(cHeld, 'y');
    wnd::SingleInstanceLock kLock;
    EXPECT_FALSE(kLock.Acquire("TestInstance"));
    // SIGKILL cannot be caught, so the child runs no destructor and no Release.
    kill(iChild, SIGKILL);
    int iStatus = 0;
    // The child must be gone before the second attempt; kill alone does not wait for that.
    waitpid(iChild, &iStatus, 0);
    close(aiPipe[0]);
    close(aiPipe[1]);
    EXPECT_TRUE(kLock.Acquire("TestInstance"));
}

// Besides separators and "..", a space, a dot and the empty name are refused. GetLockPath answers
// with an empty string, so no path is built from such a name.
TEST_F(SingleInstanceTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    for (const char* pcName : {"", "../x", "a/b", "a b", "x.lock"})
    {
        wnd::SingleInstanceLock kLock;
        EXPECT_FALSE(kLock.Acquire(pcName)) << pcName;
        EXPECT_EQ(wnd::SingleInstanceLock::GetLockPath(pcName), "") << pcName;
    }
    EXPECT_FALSE(wnd::SingleInstanceLock().Acquire(nullptr));
}

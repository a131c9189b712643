#pragma once
// Shared fixture of the front-end state tests: the engine started, a recording renderer
// (640 x 480), the window manager with a mouse and a keyboard the test presses, the application's
// image converter, an interface font, the network sessions, and the sample front-end files
// written by the project's own writer into the menu folder the states read.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/ScrambleTable.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/AccountFrameWork.h"
#include "client/states/SampleFrontEndFiles.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/support/TestRenderer.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/ImageConverter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include <string>
#include <vector>

// The deepest folder that holds both folders: control files under the program's menu folder (the
// creation cards) and under a temporary character root (the bodies, whose control files name
// their model across folders) both resolve inside it.
inline std::string FolderHoldingBoth(const std::string& kA, const std::string& kB)
{
    size_t uiCommon = 0;
    for (size_t i = 0; i < kA.size() && i < kB.size() && kA[i] == kB[i]; ++i)
        if (kA[i] == '/' || kA[i] == '\\')
            uiCommon = i + 1;
    return kA.substr(0, uiCommon);
}

// A keyboard whose keys the test presses.
class FrontEndKeyboard : public NiInputKeyboard
{
public:
    FrontEndKeyboard() : NiInputKeyboard(nullptr) {}
    using NiInputKeyboard::KeyDown;
    using NiInputKeyboard::KeyUp;
};

inline NiRefPtr<GlyphAtlasFont>& FrontEndFont()
{
    static NiRefPtr<GlyphAtlasFont> s_spFont;
    return s_spFont;
}

inline GlyphAtlasFont* FrontEndFontOf(int32_t iIndex)
{
    return iIndex == 0 ? FrontEndFont().get() : nullptr;
}

// Fonts 0 and 1 (the system message lines are in font 1), both the one test font.
inline GlyphAtlasFont* FrontEndUiFontOf(uint32_t uiIndex)
{
    return uiIndex <= 1 ? FrontEndFont().get() : nullptr;
}

// Plain bodies of client frames (prefix, then the body scrambled from the seed on): what a server
// reads. Written from the wire format itself, not through the client's transport.
inline std::vector<std::vector<uint8_t>> DecodeClientFrames(const std::vector<uint8_t>& kBytes, uint16_t usSeed)
{
    std::vector<std::vector<uint8_t>> kBodies;
    size_t uiPos = 0;
    int iKey = usSeed % kScrambleTableSize;
    while (uiPos < kBytes.size())
    {
        size_t uiLength = kBytes[uiPos++];
        if (uiLength == 0)
        {
            if (uiPos + 2 > kBytes.size())
                break;
            uiLength = kBytes[uiPos] | (kBytes[uiPos + 1] << 8);
            uiPos += 2;
        }
        if (uiPos + uiLength > kBytes.size())
            break;
        std::vector<uint8_t> kBody(kBytes.begin() + static_cast<std::ptrdiff_t>(uiPos),
                                   kBytes.begin() + static_cast<std::ptrdiff_t>(uiPos + uiLength));
        for (uint8_t& rucByte : kBody)
        {
            rucByte ^= kScrambleTable[iKey];
            iKey = (iKey + 1) % kScrambleTableSize;
        }
        kBodies.push_back(kBody);
        uiPos += uiLength;
    }
    return kBodies;
}

// A server frame: the prefix, the opcode, the payload (plain).
inline std::vector<uint8_t> ServerFrame(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
{
    std::vector<uint8_t> kFrame;
    const size_t uiBody = kPayload.size() + 2;
    if (uiBody <= 255)
        kFrame.push_back(static_cast<uint8_t>(uiBody));
    else
    {
        kFrame.push_back(0);
        kFrame.push_back(static_cast<uint8_t>(uiBody & 0xFF));
        kFrame.push_back(static_cast<uint8_t>(uiBody >> 8));
    }
    const uint16_t usOpcode = static_cast<uint16_t>((iDepartment << 10) | iCommand);
    kFrame.push_back(static_cast<uint8_t>(usOpcode & 0xFF));
    kFrame.push_back(static_cast<uint8_t>(usOpcode >> 8));
    kFrame.insert(kFrame.end(), kPayload.begin(), kPayload.end());
    return kFrame;
}

// The longest wait of a driven condition: the loopback peers, the loader and the audio run on
// threads of their own, and a loaded machine (the test phase runs many programs side by side) can
// hold them for seconds. A condition that holds ends the wait at once.
constexpr uint32_t kFrameWaitMs = 10000;

// Drives the framework manager for the road tests: the states made for the registry's slots, the
// state of a slot, whether it runs, and frames of 16 ms until a condition holds (within a wait).
class FrameWorkDriver
{
public:
    FrameWorkDriver(float fStartTime, uint32_t uiWaitMs) : m_fTime(fStartTime), m_uiWaitMs(uiWaitMs) {}

    template <class T>
    static void Use(int iSlot)
    {
        SetFrameWorkCreator(iSlot, [] { return std::unique_ptr<PgFrameWork>(new T()); });
    }
    template <class T>
    static T* State(int iSlot)
    {
        return dynamic_cast<T*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(iSlot)));
    }
    static bool IsActive(int iSlot)
    {
        const auto& kActive = PgFrameWorkManager::Instance().GetActiveList();
        return std::find(kActive.begin(), kActive.end(), GetFrameWorkId(iSlot)) != kActive.end();
    }
    void Frame() { PgFrameWorkManager::Instance().Update(m_fTime += 0.016f); }
    template <class F>
    bool FramesUntil(F kCondition)
    {
        return LoopbackPeer::WaitFor(
            [&] {
                Frame();
                return kCondition();
            },
            m_uiWaitMs);
    }

    float m_fTime;

private:
    uint32_t m_uiWaitMs;
};

class FrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAnimationLoaders();
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_spRenderer = new TestRenderer();
        ASSERT_TRUE(UiWindowManager::Get().Init());
        m_spMouse = new NiInputMouse(nullptr);
        m_spKeyboard = new FrontEndKeyboard();
        UiWindowManager::Get().SetMouse(m_spMouse.get());
        UiWindowManager::Get().SetKeyboard(m_spKeyboard.get());
        FrontEndFont() = new GlyphAtlasFont();
        ASSERT_TRUE(FrontEndFont()->Create("NanumGothic", 14, 0, 400, 0, 1, 0, 3, 0, 0, 512, 5));
        SetEditFontSource(&FrontEndFontOf);
        SetUiFontSource(&FrontEndUiFontOf);
        ASSERT_TRUE(statessets::CopySampleFrontEndFiles(GetResMenuPath()));
        ASSERT_TRUE(NetworkManager::Instance().Init());
        LoginServerInfo::Instance().Reset();
        // Not the built-in login server (127.0.0.1:9010, where ./run.sh's sample server listens):
        // a state that connects on its own reaches a port where nothing listens, unless the test
        // names its own peer.
        LoginServerInfo::Instance().SetPort(1);
        PlayerCharData::Get().Reset();
        // Each test starts as a fresh run: the digest store refuses listed tables past its count,
        // which the tables loaded by the tests before it would otherwise have used up.
        DataFileChecksums::GetInstance().Reset();
        PgFrameWorkManager::Instance().Reset();
        PgFrameWorkManager::Instance().Init();
        AccountFrameWork::ResetIntroShownForTest();
        AccountFrameWork::ResetWorldStatusTimerForTest();
        MessageBoxConfirmed = 0;
    }
    void TearDown() override
    {
        PgFrameWorkManager::Instance().Reset();
        NetworkManager::Instance().Reset();
        LoginServerInfo::Instance().Reset();
        PlayerCharData::Get().Reset();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ReleaseUiTextures();
        SetEditFontSource(nullptr);
        SetUiFontSource(nullptr);
        FrontEndFont() = nullptr;
        m_spKeyboard = nullptr;
        m_spMouse = nullptr;
        m_spRenderer = nullptr;
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
        m_spPreviousConverter = nullptr;
        MessageBoxConfirmed = 0;
    }

    // The message boxes open now, front first.
    static std::vector<MessageWin*> OpenBoxes()
    {
        std::vector<MessageWin*> kBoxes;
        UiWindowManager& kUi = UiWindowManager::Get();
        for (PgWin* pkWin : kUi.GetOpenList())
            if (auto* pkBox = dynamic_cast<MessageWin*>(pkWin))
                kBoxes.insert(kBoxes.begin(), pkBox);
        return kBoxes;
    }

    EngineStartupScope m_kEngine;
    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    NiRefPtr<TestRenderer> m_spRenderer;
    NiRefPtr<NiInputMouse> m_spMouse;
    NiRefPtr<FrontEndKeyboard> m_spKeyboard;
};

#pragma once
// Shared fixture of the UI toolkit tests: a recording renderer (640 x 480), an initialised window
// manager with a mouse device, frame helpers that drive the mouse like the input system does, and
// small builders of textures and recording windows.
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/tests/support/TestRenderer.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/input/NiInputMouse.h"
#include "engine/render/images/ImageConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// The application's image converter for the scope, as the program installs it (pictures become
// device textures through it); the previous converter comes back afterwards.
class ImageConverterScope
{
public:
    ImageConverterScope() : m_spPrevious(ImageConverterBase::GetCurrent())
    {
        ImageConverterBase::SetCurrent(new ImageConverter());
    }
    ~ImageConverterScope() { ImageConverterBase::SetCurrent(m_spPrevious.get()); }
    ImageConverterScope(const ImageConverterScope&) = delete;
    ImageConverterScope& operator=(const ImageConverterScope&) = delete;

private:
    NiRefPtr<ImageConverterBase> m_spPrevious;
};

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spRenderer = new TestRenderer();
        ASSERT_TRUE(UiWindowManager::Get().Init());
        m_spMouse = new NiInputMouse(nullptr);
        UiWindowManager::Get().SetMouse(m_spMouse.get());
    }
    void TearDown() override
    {
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        m_spMouse = nullptr;
        m_spRenderer = nullptr;
    }

    static UiWindowManager& Ui() { return UiWindowManager::Get(); }

    // One input frame: the pointer at (x, y), the left and right buttons in the given states
    // (a change is a press or a release this frame); then the frame's UI events.
    void Frame(int32_t iX, int32_t iY, bool bLeft, bool bRight = false)
    {
        m_spMouse->SaveState();
        SetButton(0, bLeft);
        SetButton(1, bRight);
        Ui().SetPointer(iX, iY);
        Ui().UpdateInput(true);
        Ui().ProcessEvents();
    }
    // A left click (press frame, release frame) at the point.
    void Click(int32_t iX, int32_t iY)
    {
        Frame(iX, iY, true);
        Frame(iX, iY, false);
    }

    NiRefPtr<TestRenderer> m_spRenderer;
    NiRefPtr<NiInputMouse> m_spMouse;

private:
    void SetButton(uint32_t uiButton, bool bDown)
    {
        const bool bWas = m_spMouse->GetButton(uiButton).m_ucDown != 0;
        if (bDown && !bWas)
            m_spMouse->PressButton(uiButton);
        else if (!bDown && bWas)
            m_spMouse->ClearButton(uiButton);
    }
};

// A window that records what reaches it.
class RecordingWin : public PgWin
{
public:
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override { m_kLog.push_back("notify " + std::to_string(uiA) + "," + std::to_string(uiB)); }
    void OnChildMouse(uintptr_t uiCode, PgWin* pkSender) override
    {
        m_kLog.push_back("child " + std::to_string(uiCode));
        m_kChildSenders.push_back(pkSender);
    }
    void OnOtherEvent(int32_t iType, uintptr_t uiA, uintptr_t) override { m_kLog.push_back("other " + std::to_string(iType) + "," + std::to_string(uiA)); }
    void OnUiEvent(int32_t iType, uintptr_t, uintptr_t) override { m_kTypes.push_back(iType); }
    void OnBroughtToFront() override { ++m_iBroughtToFront; }
    void OnDestroy() override { ++m_iDestroyed; }

    std::vector<std::string> m_kLog;
    std::vector<PgWin*> m_kChildSenders;
    std::vector<int32_t> m_kTypes;
    int m_iBroughtToFront = 0;
    int m_iDestroyed = 0;
};

inline RecordingWin* CreateRecordingWin(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgWin* pkParent = nullptr,
                                        const char* pcName = nullptr)
{
    return CreateWindowOf<RecordingWin>(
        [&](RecordingWin& kWin) { return kWin.Create(iX, iY, uiW, uiH, pkParent, pcName, 0); });
}

// An RGBA texture whose pixels come from a function of (x, y) answering {r, g, b, a}.
template <class PixelOf>
NiRefPtr<NiSourceTexture> MakeTexture(uint32_t uiW, uint32_t uiH, PixelOf kPixelOf)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiW, uiH, PixelFormatDesc::RGBA32));
    uint8_t* pucPixels = spPixels->GetPixels();
    for (uint32_t y = 0; y < uiH; ++y)
        for (uint32_t x = 0; x < uiW; ++x)
        {
            const std::array<uint8_t, 4> kPixel = kPixelOf(x, y);
            for (int c = 0; c < 4; ++c)
                pucPixels[(y * uiW + x) * 4 + c] = kPixel[c];
        }
    return NiSourceTexture::CreateFromPixelData(spPixels.get());
}

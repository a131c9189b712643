/*
 * Lets tests build composite controls without real scene files or fonts. The fixture's setup
 * resets one shared scene and installs its static functions as the interface's hooks; a test then
 * registers nodes and textures, and the hooks look them up whenever a control asks. Teardown runs
 * the base teardown first, then removes the hooks and drops the scene's references. A separate
 * helper packs the bytes of an action view row.
 */
#pragma once
// Fixture pieces of the composite-control tests: scene hooks that answer named nodes from a table
// of texture rectangles, and a fixed-width text measurer (8 pixels a byte, 12 pixels high).
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/tests/UiTestSupport.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/os/ByteWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// A keyboard whose keys the test presses.
class TestKeyboard : public NiInputKeyboard
{
public:
    TestKeyboard() : NiInputKeyboard(nullptr) {}
    using NiInputKeyboard::KeyDown;
    using NiInputKeyboard::KeyUp;
};

struct FakeNode
{
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    uint32_t m_uiW = 0;
    uint32_t m_uiH = 0;
};

class FakeScene
{
public:
    // The hooks are plain static functions without a context argument, so they reach their data
    // through this one instance. Its state outlives a test, which is why Reset has to run before
    // each.
    static FakeScene& Get()
    {
        static FakeScene s_kScene;
        return s_kScene;
    }
    std::map<std::string, FakeNode> m_kNodes;
    NiRefPtr<NiSourceTexture> m_spTexture;
    NiRefPtr<NiNode> m_spRoot;
    std::map<uint32_t, NiRefPtr<NiTexture>> m_kUiTextures;
    // When false, Load returns a null root, which imitates a scene that cannot be loaded.
    bool m_bLoads = true;

    void Reset()
    {
        m_kNodes.clear();
        m_kUiTextures.clear();
        m_bLoads = true;
        m_spTexture = MakeTexture(256, 256, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{200, 200, 200, 255}; });
        // The root has no children; pieces are found by name in m_kNodes, never by walking this
        // node.
        m_spRoot = new NiNode();
        SetUiSceneHooks(&Image, &AddState, &Load, &Texture);
        SetUiTextMeasurer(&Measure, &Fit, &Height);
        SetUiFontSource(&NoFont);
    }
    void Add(const char* pcName, int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH)
    {
        // Adding a name again replaces its rectangle.
        m_kNodes[pcName] = FakeNode{iX, iY, uiW, uiH};
    }
    static void Uninstall()
    {
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        SetUiFontSource(nullptr);
    }

private:
    // An unknown name returns false and leaves rkOut untouched. The position is passed on as
    // registered, in scene coordinates, and the picture is always cut from the texture's top left
    // corner.
    static bool Image(NiNode*, const char* pcName, NiTexture*, UiNodeImage& rkOut)
    {
        auto it = Get().m_kNodes.find(pcName);
        if (it == Get().m_kNodes.end())
            return false;
        rkOut.m_spImage = CreateWinStateImageFromTexture(Get().m_spTexture.get(), false, 0, 0, it->second.m_uiW,
                                                         it->second.m_uiH);
        rkOut.m_iX = it->second.m_iX;
        rkOut.m_iY = it->second.m_iY;
        return rkOut.m_spImage.get() != nullptr;
    }
    static bool AddState(WinStateImage* pkImage, NiNode*, const char* pcName)
    {
        auto it = Get().m_kNodes.find(pcName);
        if (it == Get().m_kNodes.end())
            return false;
        // The 256 x 256 here matches the size of the texture made in Reset.
        NiRefPtr<NiScreenElementsData> spQuad = CreateScreenQuadData(256, 256, 0, 0, it->second.m_uiW, it->second.m_uiH);
        return pkImage->AddState(spQuad.get(), it->second.m_uiW, it->second.m_uiH, 0, 0, false);
    }
    static GlyphAtlasFont* NoFont(uint32_t) { return nullptr; }
    static NiRefPtr<NiNode> Load(const char*) { return Get().m_bLoads ? Get().m_spRoot : NiRefPtr<NiNode>(); }
    static NiTexture* Texture(uint32_t uiIndex)
    {
        auto it = Get().m_kUiTextures.find(uiIndex);
        return it != Get().m_kUiTextures.end() ? it->second.get() : nullptr;
    }
    static bool Measure(uint32_t, const char* pcText, uint32_t& ruiW, uint32_t& ruiH)
    {
        // Width counts bytes, not characters: "Hello" measures 40, and a double-byte character 16.
        ruiW = 8 * static_cast<uint32_t>(std::strlen(pcText));
        ruiH = 12;
        return true;
    }
    static uint32_t Fit(uint32_t, const char* pcText, uint32_t uiWidth)
    {
        // The result is a byte count capped at the text's length: 50 pixels hold 6 bytes, but a
        // 4-byte text still gives 4.
        return std::min<uint32_t>(static_cast<uint32_t>(std::strlen(pcText)), uiWidth / 8);
    }
    static uint32_t Height(uint32_t) { return 12; }
};

class UiCompositeTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        FakeScene::Get().Reset();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        ItemSlotButton::ReleaseSharedFrames();
        FakeScene::Uninstall();
        FakeScene::Get().m_spRoot = nullptr;
        // The scene is a static object, so references left in it would keep the textures alive
        // until the process exits.
        FakeScene::Get().m_spTexture = nullptr;
        FakeScene::Get().m_kUiTextures.clear();
    }
    static FakeScene& Scene() { return FakeScene::Get(); }
};

// An action view row as the icon code reads it: zeros up to the sheet name at byte 67 (32 bytes),
// then the 16-bit cell on the sheet.
inline std::vector<uint8_t> ActionViewRowBytes(const char* pcSheet, uint16_t usCell)
{
    ByteWriter kWriter;
    for (int i = 0; i < 67; ++i)
        kWriter.U8(0);
    char acField[32] = {};
    // At most 31 characters are copied into the zeroed field, so a longer name is cut and a
    // terminator always remains. The whole row is 67 + 32 + 2 = 101 bytes.
    std::strncpy(acField, pcSheet, sizeof(acField) - 1);
    for (char c : acField)
        kWriter.U8(static_cast<uint8_t>(c));
    kWriter.U16(usCell);
    return kWriter.Release();
}

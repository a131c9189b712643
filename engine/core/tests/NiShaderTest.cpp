/*
 * Checks a shader's name and implementation number, its type records, and the declaration that
 * other objects embed in their own stream bodies. A declaration is not streamed as an object here,
 * so ShaderTestHolder writes and reads one inside its body, followed by a marker value.
 * ShaderLoaderScope must be alive while such files are loaded, since it registers the holder's
 * factory. ShaderRoundTrip ties these together and can hand out the saved bytes, which the
 * truncation test then cuts short.
 */
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/NiShader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A renderer shader as the renderer derives it.
class ShaderTestReal : public NiShader
{
    NI_DECLARE_TYPE_RECORD(ShaderTestReal, NiShader)
};

// An object that keeps a shader declaration in its body, as geometry does.
class ShaderTestHolder : public NiObject
{
    NI_DECLARE_TYPE_RECORD(ShaderTestHolder, NiObject)
public:
    static NiObject* CreateObject() { return new ShaderTestHolder; }
    // Reads in exactly the order SaveBinary writes: base object, declaration, marker. The marker
    // comes back intact only if LoadDeclaration consumed as many bytes as SaveDeclaration wrote.
    void LoadBinary(NiObjectStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        m_spShader = new NiShader;
        m_bLoaded = m_spShader->LoadDeclaration(kStream);
        kStream.ReadUInt32(m_uiAfter);
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        m_spShader->SaveDeclaration(kStream);
        kStream.WriteUInt32(m_uiAfter);
    }
    NiRefPtr<NiShader> m_spShader;
    bool m_bLoaded = false;
    uint32_t m_uiAfter = 0;
};

// Makes the holder class loadable for the life of the scope, and shuts the stream system down
// again only if this scope was the one that started it.
class ShaderLoaderScope
{
public:
    ShaderLoaderScope()
    {
        // Must be read before StreamStaticInit runs, because afterwards the answer no longer tells
        // who did the initialising.
        m_bStarted = !NiObjectStream::IsStreamStaticInitialized();
        NiObjectStream::StreamStaticInit();
        NiObjectStream::RegisterLoader("ShaderTestHolder", &ShaderTestHolder::CreateObject);
    }
    ~ShaderLoaderScope()
    {
        NiObjectStream::UnregisterLoader("ShaderTestHolder");
        if (m_bStarted)
            NiObjectStream::StreamStaticShutdown();
    }

private:
    bool m_bStarted = false;
};

// Returns null when either the save or the load fails. pkBytes may be null; otherwise it receives
// the saved file even if loading then fails.
NiRefPtr<ShaderTestHolder> ShaderRoundTrip(const char* pcName, uint32_t uiImplementation, std::vector<unsigned char>* pkBytes)
{
    NiRefPtr<ShaderTestHolder> spHolder = new ShaderTestHolder;
    spHolder->m_spShader = new NiShader;
    spHolder->m_spShader->SetName(pcName);
    spHolder->m_spShader->SetImplementation(uiImplementation);
    spHolder->m_uiAfter = 0xC0FFEE;
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spHolder.get());
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    if (!kStream.Save(spBuffer, uiSize))
        return nullptr;
    if (pkBytes)
        pkBytes->assign(spBuffer.get(), spBuffer.get() + uiSize);
    NiObjectStream kLoader;
    if (!kLoader.Load(spBuffer.get(), uiSize))
        return nullptr;
    // Converting to the returned NiRefPtr takes a reference before kLoader is destroyed, so the
    // holder outlives the stream that made it.
    return static_cast<ShaderTestHolder*>(kLoader.GetObjectAt(0));
}
} // namespace

TEST(NiShaderTest, NameAndImplementation)
{
    NiRefPtr<NiShader> spShader = new NiShader;
    EXPECT_EQ(spShader->GetName(), nullptr);
    EXPECT_EQ(spShader->GetImplementation(), 0u);
    spShader->SetName("Skin");
    EXPECT_STREQ(spShader->GetName(), "Skin");
    // An empty name is treated like a null one: it clears the earlier "Skin" and does not store an
    // empty string.
    spShader->SetName("");
    EXPECT_EQ(spShader->GetName(), nullptr);
    spShader->SetName("Water");
    spShader->SetName(nullptr);
    EXPECT_EQ(spShader->GetName(), nullptr);
    spShader->SetImplementation(7);
    EXPECT_EQ(spShader->GetImplementation(), 7u);
    EXPECT_TRUE(spShader->SetupGeometry(nullptr));
}

TEST(NiShaderTest, KindTestsTellADeclarationFromARealShader)
{
    NiRefPtr<NiShader> spDeclaration = new NiShader;
    NiRefPtr<NiShader> spReal = new ShaderTestReal;
    EXPECT_STREQ(NiShader::ms_kTypeRecord.GetName(), "NiShader");
    // NiShader is the root of its own chain of type records, so a kind test that walks up from a
    // derived shader ends here.
    EXPECT_EQ(NiShader::ms_kTypeRecord.GetBaseRecord(), nullptr);
    EXPECT_TRUE(IsKindOf(&NiShader::ms_kTypeRecord, spDeclaration.get()));
    EXPECT_TRUE(IsKindOf(&NiShader::ms_kTypeRecord, spReal.get()));
    // IsKindOf accepts both objects; only the exact test separates a plain NiShader from a class
    // derived from it.
    EXPECT_TRUE(IsExactKindOf(&NiShader::ms_kTypeRecord, spDeclaration.get()));
    EXPECT_FALSE(IsExactKindOf(&NiShader::ms_kTypeRecord, spReal.get()));
}

TEST(NiShaderTest, DeclarationRoundTrip)
{
    ShaderLoaderScope kScope;
    std::vector<unsigned char> kBytes;
    NiRefPtr<ShaderTestHolder> spLoaded = ShaderRoundTrip("Toon", 3, &kBytes);
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spLoaded->m_bLoaded);
    EXPECT_STREQ(spLoaded->m_spShader->GetName(), "Toon");
    EXPECT_EQ(spLoaded->m_spShader->GetImplementation(), 3u);
    EXPECT_EQ(spLoaded->m_uiAfter, 0xC0FFEEu);

    // A null name is written with length 0 and reads back as null.
    std::vector<unsigned char> kNullBytes;
    spLoaded = ShaderRoundTrip(nullptr, 9, &kNullBytes);
    ASSERT_TRUE(spLoaded);
    EXPECT_EQ(spLoaded->m_spShader->GetName(), nullptr);
    EXPECT_EQ(spLoaded->m_spShader->GetImplementation(), 9u);
    // The files differ in size only by the name's four characters: the length field is present in
    // both, and the implementation number has a fixed width.
    EXPECT_EQ(kBytes.size() - kNullBytes.size(), 4u); // "Toon"
}

TEST(NiShaderTest, ATruncatedDeclarationIsRefused)
{
    ShaderLoaderScope kScope;
    std::vector<unsigned char> kBytes;
    ASSERT_TRUE(ShaderRoundTrip("Toon", 3, &kBytes));
    // Taken after the round trip's objects are gone, so it is the baseline that the refused loads
    // must return to.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    // Tries every cut from 0 bytes to one short of the full file. The full length is left out
    // because it would load.
    for (size_t uiLength = 0; uiLength < kBytes.size(); ++uiLength)
    {
        NiObjectStream kStream;
        EXPECT_FALSE(kStream.Load(kBytes.data(), uint32_t(uiLength)));
    }
    // Each stream was destroyed inside the loop, so a higher count here would mean that a failed
    // load left an object behind.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

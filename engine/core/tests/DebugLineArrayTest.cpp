/*
 * Checks the helpers that format one named value as a text line, and the array that collects such
 * lines. The helpers hand back heap buffers, which the tests either copy into strings and release
 * or pass to the array, which then owns them. The extreme values in the table show that neither
 * sign nor width is lost on the way to text.
 */
#include "engine/core/system/DebugLineArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
std::string DebugTestTake(const std::unique_ptr<char[]>& spText)
{
    // The caller's temporary buffer dies at the end of the full expression, so its text is copied
    // out here.
    return std::string(spText.get());
}
} // namespace

TEST(DebugLineArrayTest, ViewerStringShapes)
{
    struct Case
    {
        std::string kActual;
        const char* pcExpected;
    };
    const Case akCases[] = {
        {DebugTestTake(ViewerStringHeader("NiNode")), "--- NiNode ---"},
        {DebugTestTake(ViewerStringBool("m_bOn", true)), "m_bOn = true"},
        {DebugTestTake(ViewerStringBool("m_bOn", false)), "m_bOn = false"},
        {DebugTestTake(ViewerStringUChar("c", 255)), "c = 255"},
        {DebugTestTake(ViewerStringShort("s", -32768)), "s = -32768"},
        {DebugTestTake(ViewerStringUShort("us", 65535)), "us = 65535"},
        {DebugTestTake(ViewerStringInt("i", INT_MIN)), "i = -2147483648"},
        {DebugTestTake(ViewerStringUInt("ui", 4294967295u)), "ui = 4294967295"},
        {DebugTestTake(ViewerStringFloat("f", 1.0f)), "f = 1"},
        {DebugTestTake(ViewerStringFloat("f", -1.17549435e-38f)), "f = -1.17549e-38"},
        {DebugTestTake(ViewerStringText("m_pcName", "Bip01")), "m_pcName = Bip01"},
        {DebugTestTake(ViewerStringText("m_pcName", nullptr)), "m_pcName = NULL"},
        {DebugTestTake(ViewerStringText("m_pcName", "")), "m_pcName = "},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(kCase.kActual, kCase.pcExpected);
}

TEST(DebugLineArrayTest, HeaderOfNiNodeIsFourteenCharacters)
{
    std::unique_ptr<char[]> spText(ViewerStringHeader("NiNode"));
    // Four characters before the name, six in it and four after: 4 + 6 + 4 = 14.
    EXPECT_EQ(std::strlen(spText.get()), 14u);
}

TEST(DebugLineArrayTest, PointerLineHoldsTheWholeAddress)
{
    const void* apvValues[] = {reinterpret_cast<const void*>(static_cast<uintptr_t>(0x7ffd12345678ull)),
                               reinterpret_cast<const void*>(~static_cast<uintptr_t>(0)), nullptr};
    for (const void* pvValue : apvValues)
    {
        char acExpected[64];
        // The form of %p differs between C libraries, so the expected text comes from the same
        // runtime instead of a literal.
        std::snprintf(acExpected, sizeof(acExpected), "this = %p", pvValue);
        EXPECT_EQ(DebugTestTake(ViewerStringPointer("this", pvValue)), acExpected);
    }
}

TEST(DebugLineArrayTest, ArrayOwnsItsTexts)
{
    DebugLineArray kLines(0, 2);
    kLines.Add(ViewerStringHeader("NiObject"));
    kLines.Add(ViewerStringUInt("m_uiRefCount", 3));
    kLines.Add(ViewerStringText("label", nullptr));
    EXPECT_EQ(kLines.GetSize(), 3u);
    // Three lines sit in 4 slots, as when an empty array grows from 0 to 2 and then to 4.
    EXPECT_EQ(kLines.GetAllocatedSize(), 4u);
    EXPECT_STREQ(kLines.GetAt(1), "m_uiRefCount = 3");
    kLines.FreeLines();
    EXPECT_EQ(kLines.GetSize(), 0u);
    kLines.Add(ViewerStringBool("b", true)); // freed by the destructor
}

/*
 * Measures how much of two texts agrees, character by character and in order, though not
 * necessarily side by side. Init sizes the buffers and must succeed before Compare; Compare turns
 * both texts into codes, fills the table row by row and leaves the common length and percentages
 * for the getters. For "abcd" and "abd" the common length is 3, giving 75 and 100 percent and a
 * similarity of 75.
 */
#include "client/app/helpers/TextDifference.h"

#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstring>
#include <new>

bool ToCharCodes(uint16_t* puiCodes, int32_t& riCount, const char* pcText, int32_t iMaxBytes, int32_t iMaxCodes)
{
    if (puiCodes == nullptr || pcText == nullptr || pcText[0] == '\0' || iMaxBytes <= 0 || iMaxCodes <= 0)
        return false;
    // Only the first iMaxBytes bytes of the text take part.
    std::string_view kText(pcText);
    kText = kText.substr(0, static_cast<size_t>(iMaxBytes));
    int32_t iCount = 0;
    for (size_t i = 0; i < kText.size() && iCount < iMaxCodes;)
    {
        const size_t uiStep = CharLengthAt(kText, i);
        uint16_t uiCode = static_cast<uint8_t>(kText[i]);
        // Bytes 0x81 0x40 become 0x4081, so a double-byte character compares as one unit.
        if (uiStep == 2)
            uiCode = static_cast<uint16_t>(uiCode | (static_cast<uint8_t>(kText[i + 1]) << 8));
        puiCodes[iCount++] = uiCode;
        i += uiStep;
    }
    // At least 1 on success, which keeps Compare's divisions away from zero.
    riCount = iCount;
    return true;
}

bool TextDifference::Init(int32_t iSize)
{
    if (iSize <= 0)
        return false;
    const size_t uiCells = static_cast<size_t>(iSize) * static_cast<size_t>(iSize);
    m_puiCodesA.reset(new (std::nothrow) uint16_t[iSize]());
    m_puiCodesB.reset(new (std::nothrow) uint16_t[iSize]());
    m_piLcs.reset(new (std::nothrow) int32_t[uiCells]());
    m_piPath.reset(new (std::nothrow) int32_t[uiCells]());
    if (!m_puiCodesA || !m_puiCodesB || !m_piLcs || !m_piPath)
    {
        m_puiCodesA.reset();
        m_puiCodesB.reset();
        m_piLcs.reset();
        m_piPath.reset();
        m_iSize = 0;
        return false;
    }
    m_iSize = iSize;
    return true;
}

bool TextDifference::Compare(const char* pcA, const char* pcB)
{
    if (m_iSize <= 1)
        return false;
    // The first n bytes of each text; rows and columns run to n - 1, so each text takes part with
    // at most n - 1 codes.
    if (!ToCharCodes(m_puiCodesA.get(), m_iLengthA, pcA, m_iSize, m_iSize - 1) ||
        !ToCharCodes(m_puiCodesB.get(), m_iLengthB, pcB, m_iSize, m_iSize - 1))
        return false;
    // Row and column 0 stand for an empty prefix, which shares nothing with any text.
    for (int32_t i = 0; i <= m_iLengthA; ++i)
        Lcs(i, 0) = 0;
    for (int32_t j = 0; j <= m_iLengthB; ++j)
        Lcs(0, j) = 0;
    for (int32_t i = 1; i <= m_iLengthA; ++i)
    {
        for (int32_t j = 1; j <= m_iLengthB; ++j)
        {
            // Cell (i, j) holds the common length of the first i and first j codes. Equal codes
            // extend the diagonal cell; otherwise the larger neighbour is carried on, the one
            // above on a tie.
            if (m_puiCodesA[i - 1] == m_puiCodesB[j - 1])
            {
                Lcs(i, j) = Lcs(i - 1, j - 1) + 1;
                Path(i, j) = 1;
            }
            else if (Lcs(i - 1, j) < Lcs(i, j - 1))
            {
                Lcs(i, j) = Lcs(i, j - 1);
                Path(i, j) = 3;
            }
            else
            {
                Lcs(i, j) = Lcs(i - 1, j);
                Path(i, j) = 2;
            }
        }
    }
    m_iCommon = Lcs(m_iLengthA, m_iLengthB);
    m_fPercentA = static_cast<float>(m_iCommon) / static_cast<float>(m_iLengthA) * 100.0f;
    m_fPercentB = static_cast<float>(m_iCommon) / static_cast<float>(m_iLengthB) * 100.0f;
    return true;
}

float TextDifference::GetSimilarity() const
{
    // The smaller share keeps a short line contained in a long one from scoring 100.
    return std::min(m_fPercentA, m_fPercentB);
}

#pragma once
// Similarity of two chat lines, used against chat flooding: the first n bytes of both texts
// become character codes (a double-byte character is one code) and the longest common
// subsequence of the codes gives the share of each text the other covers. Sized once with n;
// each text takes part with at most n - 1 codes (longer texts are cut there). Main thread only.
#include <cstdint>
#include <memory>

class TextDifference
{
public:
    // Allocates the code arrays and the n x n tables; false for n <= 0 (or when memory fails).
    bool Init(int32_t iSize);
    // Both texts must convert; computes the common length and the two percentages.
    bool Compare(const char* pcA, const char* pcB);
    // The smaller of the two percentages of the last comparison.
    float GetSimilarity() const;

    int32_t GetCommonLength() const { return m_iCommon; }
    int32_t GetLengthA() const { return m_iLengthA; }
    int32_t GetLengthB() const { return m_iLengthB; }

private:
    int32_t& Lcs(int32_t i, int32_t j) { return m_piLcs[static_cast<size_t>(i) * m_iSize + j]; }
    int32_t& Path(int32_t i, int32_t j) { return m_piPath[static_cast<size_t>(i) * m_iSize + j]; }

    int32_t m_iSize = 0;
    std::unique_ptr<uint16_t[]> m_puiCodesA;
    std::unique_ptr<uint16_t[]> m_puiCodesB;
    int32_t m_iLengthA = 0;
    int32_t m_iLengthB = 0;
    std::unique_ptr<int32_t[]> m_piLcs;
    std::unique_ptr<int32_t[]> m_piPath;
    int32_t m_iCommon = 0;
    float m_fPercentA = 0.0f;
    float m_fPercentB = 0.0f;
};

// Character codes of a text: a double-byte lead byte and its follower become one code (the two
// bytes as a little-endian value), any other byte one code. Only the first iMaxBytes bytes are
// read (a lead byte whose follower lies past the limit is a code of its own) and at most iMaxCodes codes are stored; false for
// null arguments or an empty text.
bool ToCharCodes(uint16_t* puiCodes, int32_t& riCount, const char* pcText, int32_t iMaxBytes, int32_t iMaxCodes);

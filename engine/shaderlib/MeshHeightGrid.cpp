/*
 * Turns the text of an exported mesh into a square grid of heights. The bytes are cut into words,
 * the vertex count fixes the size of the grid, and each vertex record after it puts its z into the
 * cell that its x and y fall on. The count has to come first: until it is read there is neither
 * storage nor a width to compute cells with, so earlier vertex records are passed over.
 */
#include "engine/shaderlib/MeshHeightGrid.h"

#include "platform/os/File.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Longest mesh text read.
constexpr uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

bool IsWordChar(unsigned char c)
{
    // '-' and '.' belong to words so that "-12.5" stays one token; '*' does not, so "*MESH_VERTEX"
    // gives the bare keyword.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '\\' || c == '_';
}

// Words of letters, digits, '-', '.', '\' and '_'; everything else separates them, and "//" line
// comments and "/* */" block comments are skipped.
class MeshTokens
{
public:
    MeshTokens(const uint8_t* pucText, size_t uiSize) : m_pucText(pucText), m_uiSize(uiSize) {}

    bool Next(std::string& rkToken)
    {
        const size_t uiSize = m_uiSize;
        while (m_uiPos < uiSize)
        {
            const unsigned char c = m_pucText[m_uiPos];
            if (c == '/' && m_uiPos + 1 < uiSize && m_pucText[m_uiPos + 1] == '/')
            {
                while (m_uiPos < uiSize && m_pucText[m_uiPos] != '\n')
                    ++m_uiPos;
                continue;
            }
            if (c == '/' && m_uiPos + 1 < uiSize && m_pucText[m_uiPos + 1] == '*')
            {
                m_uiPos += 2;
                while (m_uiPos < uiSize && !(m_pucText[m_uiPos] == '*' && m_uiPos + 1 < uiSize && m_pucText[m_uiPos + 1] == '/'))
                    ++m_uiPos;
                // An unterminated block comment swallows the rest of the text, and the position
                // then stops at the size instead of two bytes past it.
                m_uiPos = m_uiPos < uiSize ? m_uiPos + 2 : uiSize;
                continue;
            }
            if (!IsWordChar(c))
            {
                ++m_uiPos;
                continue;
            }
            const size_t uiStart = m_uiPos;
            while (m_uiPos < uiSize && IsWordChar(m_pucText[m_uiPos]))
                ++m_uiPos;
            rkToken.assign(reinterpret_cast<const char*>(m_pucText) + uiStart, m_uiPos - uiStart);
            return true;
        }
        return false;
    }

private:
    const uint8_t* m_pucText;
    size_t m_uiSize;
    size_t m_uiPos = 0;
};
} // namespace

void ZeroThreeWords(void* pvRecord)
{
    std::memset(pvRecord, 0, 3 * sizeof(uint32_t));
}

void MeshHeightGrid::Reset()
{
    m_pfHeights.reset();
    m_iWidth = 0;
    m_iCount = 0;
}

int32_t MeshHeightGrid::CellIndex(float fX, float fY) const
{
    // Truncation of coordinates far outside the 32-bit range is clamped first.
    auto Truncate = [](float f) -> int32_t {
        // NaN fails this comparison too and becomes 0. The limits keep the cast below defined, as
        // converting a float outside the int32 range is undefined behaviour.
        if (!(f > -2.0e9f))
            return f != f ? 0 : -2000000000;
        if (f > 2.0e9f)
            return 2000000000;
        return static_cast<int32_t>(f);
    };
    const int32_t iX = Truncate(fX);
    const int32_t iY = Truncate(fY);
    // x = 75 leaves remainder 25 and stays in column 1; x = 76 leaves 26 and goes to column 2. The
    // index is 64-bit because a clamped row of 40000000 times a width of 2048 overflows 32 bits.
    const int64_t iColumn = iX / kCellSize + (iX % kCellSize > 25 ? 1 : 0);
    const int64_t iRow = iY / kCellSize + (iY % kCellSize > 25 ? 1 : 0);
    const int64_t iIndex = iColumn + iRow * m_iWidth;
    if (iIndex < INT32_MIN || iIndex > INT32_MAX)
        return -1;
    return static_cast<int32_t>(iIndex);
}

bool MeshHeightGrid::ReadMeshText(const char* pcPath)
{
    Reset();
    std::optional<std::vector<uint8_t>> kFile = os::ReadWholeFile(pcPath, kMaxFileBytes);
    if (kFile)
        ReadMeshTextBytes(kFile->data(), kFile->size());
    return true;
}

void MeshHeightGrid::ReadMeshTextBytes(const uint8_t* pucText, size_t uiSize)
{
    Reset();
    MeshTokens kTokens(pucText, uiSize);
    std::string kToken;
    bool bCounted = false;
    while (kTokens.Next(kToken))
    {
        if (!bCounted)
        {
            if (strcasecmp(kToken.c_str(), "MESH_NUMVERTEX") != 0 || !kTokens.Next(kToken))
                continue;
            // The count comes from the file: it is cut at the largest grid the game uses instead
            // of allocating whatever it says.
            long long llCount = std::strtoll(kToken.c_str(), nullptr, 10);
            if (llCount < 0)
                llCount = 0;
            if (llCount > MeshHeightGrid::kMaxCells)
                llCount = MeshHeightGrid::kMaxCells;
            m_iCount = static_cast<int32_t>(llCount);
            // The array starts zeroed, so cells no vertex hits read 0. The width below is the root
            // rounded down: 10 cells give width 3.
            m_pfHeights = std::make_unique<float[]>(static_cast<size_t>(m_iCount));
            m_iWidth = static_cast<int32_t>(std::sqrt(static_cast<double>(m_iCount)));
            bCounted = true;
            continue;
        }
        if (strcasecmp(kToken.c_str(), "MESH_VERTEX") != 0)
            continue;
        std::string kX, kY, kZ;
        // The word right after the keyword is stepped over. With 16 cells (width 4), "MESH_VERTEX
        // 7 100 50 3.5" is column 2, row 1 and stores 3.5 in cell 6. A record cut off by the end
        // of the text is dropped.
        if (!kTokens.Next(kToken) || !kTokens.Next(kX) || !kTokens.Next(kY) || !kTokens.Next(kZ))
            break;
        const int32_t iCell =
            CellIndex(std::strtof(kX.c_str(), nullptr), std::strtof(kY.c_str(), nullptr));
        // Cells outside the grid are ignored.
        if (iCell >= 0 && iCell < m_iCount)
            m_pfHeights[iCell] = std::strtof(kZ.c_str(), nullptr);
    }
}

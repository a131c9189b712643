#pragma once
// UiSceneWriter: writes UI scene files of the kind the window builders read: one top-level node
// holding named rectangle geometries whose vertices are screen pixels (x right, y down), each
// rectangle two triangles over four corners with texture coordinates spanning the texture. The
// sample data set and the window tests make their scene files with it. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class NiNode;

class UiSceneWriter
{
public:
    UiSceneWriter();
    ~UiSceneWriter();
    UiSceneWriter(const UiSceneWriter&) = delete;
    UiSceneWriter& operator=(const UiSceneWriter&) = delete;

    // Adds a named rectangle node over [x0, x1) x [y0, y1) to the root.
    void AddRect(const char* pcName, float fX0, float fY0, float fX1, float fY1);
    // Adds one rectangle node per name of a state stem: stem + each suffix, all over the rectangle.
    void AddStates(const char* pcStem, const char* const* ppcSuffixes, uint32_t uiCount, float fX0, float fY0,
                   float fX1, float fY1);
    // Adds a named rectangle node of w x h pixels at (x, y) whose own texture is the picture (ARGB,
    // rows top first, w x h values), spanned whole by its texture coordinates; false when the
    // pixels do not fill the size.
    bool AddPicture(const char* pcName, float fX, float fY, uint32_t uiW, uint32_t uiH,
                    const std::vector<uint32_t>& kArgb);
    // The same picture stretched over [x0, x1) x [y0, y1) (a picture drawn at a smaller scale).
    bool AddPicture(const char* pcName, float fX0, float fY0, float fX1, float fY1, uint32_t uiW, uint32_t uiH,
                    const std::vector<uint32_t>& kArgb);
    // Adds a named rectangle node over [x0, x1) x [y0, y1) with two texture coordinate sets both
    // spanning the rectangle and a texturing property whose dark map is the mask picture (ARGB,
    // side x side values): a shape the mask cuts out of whatever texture is later set on it. Its
    // triangles face the interface's camera (a window draws the geometry itself).
    // False when the pixels do not fill the side.
    bool AddMaskedRect(const char* pcName, float fX0, float fY0, float fX1, float fY1, uint32_t uiMaskSide,
                       const std::vector<uint32_t>& kMaskArgb);
    // Takes the named node out again (scenes that lack a node); false when there is none.
    bool Remove(const char* pcName);
    // Whether a node of the name was added.
    bool Has(const char* pcName) const;
    NiNode* GetRoot() const { return m_spRoot.get(); }
    // Writes the root as the file's only top-level object; false when the file cannot be written.
    bool Save(const std::string& kPath) const;

private:
    NiRefPtr<NiNode> m_spRoot;
};

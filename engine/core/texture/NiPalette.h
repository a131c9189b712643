#pragma once
// NiPalette: the colour table of palettized pixel data, 16 or 256 entries of {red, green, blue,
// alpha}, with the alpha flag and a revision that the renderer watches.
//
// Every palette is linked at the tail of one process-wide list from construction to destruction,
// so that the renderer can rebuild the palettes' renderer data; the list is changed only under its
// own lock. The renderer data is an object the current renderer makes (CreatePaletteRendererData)
// and the palette owns and deletes. Main thread, except reference counting.
#include "engine/core/object/NiObject.h"

#include <cstdint>
#include <memory>

class NiCriticalSection;

class NiPalette : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiPalette, NiObject)

public:
    struct PaletteEntry
    {
        uint8_t m_ucRed = 0;
        uint8_t m_ucGreen = 0;
        uint8_t m_ucBlue = 0;
        uint8_t m_ucAlpha = 0;
    };

    // The renderer's side of a palette; made by the renderer, owned by the palette.
    class RendererData
    {
    public:
        virtual ~RendererData() = default;
    };

    // Most entries a palette read from a scene file may have (an 8-bit index reaches 256).
    static constexpr uint32_t kMaxEntries = 256;

    // Each constructor sets revision 1, asks the current renderer (when there is one) for the
    // renderer data and links the palette into the global list.
    // No alpha, no entries.
    NiPalette();
    // A copy of uiEntries entries (none when the pointer is null).
    NiPalette(bool bHasAlpha, uint32_t uiEntries, const PaletteEntry* pkEntries);
    // Same alpha flag and a copy of the other's entries.
    NiPalette(const NiPalette& kOther);
    // Frees the entries, deletes the renderer data and unlinks the palette.
    ~NiPalette() override;
    NiPalette& operator=(const NiPalette&) = delete;

    static NiObject* CreateObject();

    // No effect for itself. Else deletes the renderer data, copies the alpha flag, sets revision
    // 1, reallocates the entries when the counts differ and copies them.
    void Assign(const NiPalette& kOther);

    bool GetHasAlpha() const { return m_bHasAlpha; }
    void SetHasAlpha(bool bHasAlpha) { m_bHasAlpha = bHasAlpha; }
    uint32_t GetNumEntries() const { return m_uiEntries; }
    PaletteEntry* GetEntries() { return m_spEntries.get(); }
    const PaletteEntry* GetEntries() const { return m_spEntries.get(); }
    uint32_t GetRevisionID() const { return m_uiRevID; }
    // Raises the revision by one after the entries changed.
    void MarkAsChanged() { ++m_uiRevID; }

    RendererData* GetRendererData() const { return m_pkRendererData; }
    // Stores the renderer's object without deleting the previous one (the renderer replaces and
    // frees its own objects); the palette deletes what it holds when it is destroyed or assigned.
    void SetRendererData(RendererData* pkData) { m_pkRendererData = pkData; }

    // The global palette list: first and last palette, and a palette's neighbours.
    static NiPalette* GetListHead();
    static NiPalette* GetListTail();
    NiPalette* GetListPrev() const { return m_pkPrev; }
    NiPalette* GetListNext() const { return m_pkNext; }
    static NiCriticalSection& GetListLock();

    // After the NiObject part: has alpha (1 byte), entry count (4), the entries (4 bytes each).
    // A count above 256 or beyond the file marks it malformed. Then the renderer data is asked for.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObject part, alpha flag, count and entry bytes equal.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // Revision 1, renderer data from the current renderer, linked at the list's tail.
    void Register();
    void DeleteRendererData();
    void SetEntries(uint32_t uiEntries, const PaletteEntry* pkEntries);

    bool m_bHasAlpha = false;
    uint32_t m_uiEntries = 0;
    uint32_t m_uiRevID = 1;
    std::unique_ptr<PaletteEntry[]> m_spEntries;
    RendererData* m_pkRendererData = nullptr;
    NiPalette* m_pkPrev = nullptr;
    NiPalette* m_pkNext = nullptr;
};

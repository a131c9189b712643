#pragma once
// NiStringPalette: a buffer of zero-terminated texts stored back to back; a text's handle is its
// byte offset. Controller sequences keep the texts of their ID tags here. Clones share the
// palette (NewCopy answers the object itself).
//
// Record: the NiObject part, the int32 byte length L, L bytes of texts and the int32 used length.
// On load the buffer is exactly L bytes; a negative length or a used length beyond L marks the
// file malformed. Offsets are checked before use: GetText answers null for an offset that does
// not start a terminated text inside the used bytes. Main thread only.
#include "engine/core/object/NiObject.h"

#include <cstdint>
#include <memory>

class NiStringPalette : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiStringPalette, NiObject)

public:
    // A zero-filled buffer of that many bytes, nothing in use.
    explicit NiStringPalette(uint32_t uiCapacity = 0);
    ~NiStringPalette() override;
    static NiObject* CreateObject();

    // True with the offset of the first stored text equal to the given one (exact comparison).
    bool FindString(const char* pcText, uint32_t& ruiOffset) const;
    // The offset of an equal stored text; otherwise the text and its terminator are appended (the
    // buffer doubles, or grows further when the text needs more, keeping its contents) and the
    // old end is answered. -1 for a null text.
    int32_t AddString(const char* pcText);
    // The text at the offset, or null when the offset is negative, at or beyond the used end, or
    // its text has no terminator inside the used bytes.
    const char* GetText(int32_t iOffset) const;
    // Whether the offset is -1 (no text) or starts a terminated text inside the used bytes.
    bool IsValidOffset(int32_t iOffset) const { return iOffset == -1 || GetText(iOffset) != nullptr; }

    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetEnd() const { return m_uiEnd; }
    const char* GetBuffer() const { return m_spBuffer.get(); }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Same used length and equal used bytes (the spare capacity is not compared: a loaded palette
    // has exactly its used length).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    std::unique_ptr<char[]> m_spBuffer;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiEnd = 0;
};

#pragma once
// Named areas of a zone's ground (circles and rotated rectangles), read from the zone's ".aid"
// file, so that game logic can ask whether a world position lies in the area of a given name.
// The file is outside input: it is read whole through the bounded reader; at most 256 areas are
// kept, an entry cut short ends the read, and an entry of an unknown kind stops the read (the
// rest of the file could not be placed). Owned by the world map; main thread only.
#include <array>
#include <cstdint>
#include <memory>

class Area
{
public:
    static constexpr uint32_t kNameBytes = 32;
    enum Kind : int32_t { CIRCLE = 0, RECT = 1 };

    virtual ~Area() = default;
    // Whether the world position (x, y) lies inside the area.
    virtual bool Contains(float fX, float fY) const = 0;

    // The stored name: a text of at most 32 characters, zero-padded to 32 bytes (bytes after its end
    // in the file are dropped; not necessarily terminated when it fills all 32).
    std::array<char, kNameBytes> m_acName{};
    int32_t m_iKind = CIRCLE;
};

class CircleArea final : public Area
{
public:
    // Strictly inside: a point on the edge is outside.
    bool Contains(float fX, float fY) const override;

    float m_fCenterX = 0.0f;
    float m_fCenterY = 0.0f;
    float m_fRadius = 0.0f;
};

class RectArea final : public Area
{
public:
    // Inside or on the edge of the rectangle turned by m_fRotationRadians about its centre.
    bool Contains(float fX, float fY) const override;

    float m_fCenterX = 0.0f;
    float m_fCenterY = 0.0f;
    float m_fHalfExtentX = 0.0f;
    float m_fHalfExtentY = 0.0f;
    float m_fRotationRadians = 0.0f;
};

class AreaTable
{
public:
    static constexpr uint32_t kMaxAreas = 256;

    AreaTable() = default;
    ~AreaTable() = default;
    AreaTable(const AreaTable&) = delete;
    AreaTable& operator=(const AreaTable&) = delete;

    // Clears the table, then reads the file. False only when it cannot be opened.
    bool Load(const char* pcPath);
    // As Load, over bytes already in memory (the file's whole content).
    void LoadFromBytes(const uint8_t* pucBytes, size_t uiSize);
    // The first area whose 32 name bytes equal pcName zero-padded to 32 bytes, searched in file
    // order up to the first empty slot; null when none (or pcName is null).
    const Area* Find(const char* pcName) const;
    // Whether (x, y) lies in the area of that name; false for an unknown name.
    bool IsInArea(const char* pcName, float fX, float fY) const;
    // Frees every area; count 0.
    void Clear();

    // The count the file gave (may exceed the areas kept).
    uint32_t GetCount() const { return m_uiCount; }
    const Area* GetAt(uint32_t uiIndex) const { return uiIndex < kMaxAreas ? m_aspAreas[uiIndex].get() : nullptr; }

private:
    std::array<std::unique_ptr<Area>, kMaxAreas> m_aspAreas;
    uint32_t m_uiCount = 0;
};

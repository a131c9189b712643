#pragma once
// A reference-counted object that owns a name text. Its lifetime follows its reference count;
// main thread only.
#include "engine/core/object/NiRefObject.h"

#include <string>

class NamedRefObject : public NiRefObject
{
public:
    // Empty name.
    NamedRefObject() = default;
    explicit NamedRefObject(const char* pcName) : m_kName(pcName ? pcName : "") {}
    ~NamedRefObject() override = default;

    // Replaces the name (null gives an empty name).
    void SetName(const char* pcName) { m_kName = pcName ? pcName : ""; }
    const char* GetName() const { return m_kName.c_str(); }

private:
    std::string m_kName;
};

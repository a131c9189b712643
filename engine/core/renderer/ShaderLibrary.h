#pragma once
// ShaderLibrary: the reference-counted base of a shader library the shader factory keeps by name
// (binary and text shader files, effect files). It holds only the library's name; the libraries
// derive from it. Main thread only.
#include "engine/core/object/NiRefObject.h"

#include <string>

class ShaderLibrary : public NiRefObject
{
public:
    // Keeps a copy of the name (none for null).
    explicit ShaderLibrary(const char* pcName) : m_kName(pcName ? pcName : "") {}
    ~ShaderLibrary() override = default;
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    const char* GetName() const { return m_kName.c_str(); }

private:
    std::string m_kName;
};

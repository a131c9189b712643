#pragma once
// NiShader: the reference-counted base of every shader. It carries the shader's name and
// implementation number, the two values by which geometry refers to a shader in scene files; a
// bare NiShader serves as the declaration a geometry reads from a file until a real shader is
// bound by name. Main thread only, except reference counting.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstdint>
#include <memory>

class NiGeometry;
class NiObjectStream;

class NiShader : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiShader)

public:
    // No name, implementation 0.
    NiShader();
    // Frees the name.
    ~NiShader() override;
    NiShader(const NiShader&) = delete;
    NiShader& operator=(const NiShader&) = delete;

    // Prepares the shader's per-geometry data; true and nothing else here.
    virtual bool SetupGeometry(NiGeometry* pkGeometry);

    // Frees the old name; null or an empty text leaves no name, otherwise a heap copy is kept.
    void SetName(const char* pcName);
    // The name, or null.
    const char* GetName() const { return m_spName.get(); }
    uint32_t GetImplementation() const { return m_uiImplementation; }
    void SetImplementation(uint32_t uiImplementation) { m_uiImplementation = uiImplementation; }

    // Writes the name as a counted text (length 0 for none) and the implementation as uint32.
    void SaveDeclaration(NiObjectStream& kStream) const;
    // Reads the name (a length below 1 gives none) and the implementation; false when the
    // stream reports a short or malformed body.
    bool LoadDeclaration(NiObjectStream& kStream);

private:
    std::unique_ptr<char[]> m_spName;
    uint32_t m_uiImplementation = 0;
};

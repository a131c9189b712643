#pragma once
// InputRendererRef: the input system's counted reference to the renderer. It keeps the header of
// the input system free of the renderer's declaration; the count is the renderer's own.
class NiRenderer;

class InputRendererRef
{
public:
    InputRendererRef() = default;
    // Releases the reference held.
    ~InputRendererRef();
    InputRendererRef(const InputRendererRef&) = delete;
    InputRendererRef& operator=(const InputRendererRef&) = delete;

    // Takes a reference on the new renderer first, then releases the old one (which may destroy
    // it); assigning the renderer already held changes nothing.
    void Assign(NiRenderer* pkRenderer);
    NiRenderer* Get() const { return m_pkRenderer; }

private:
    NiRenderer* m_pkRenderer = nullptr;
};

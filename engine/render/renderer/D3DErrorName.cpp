/*
 * Turns a result code into a fixed string through a single switch, keeping no state, so the
 * returned pointer refers to a literal that stays valid for the whole run and must not be freed.
 */
#include "engine/render/renderer/D3DErrorName.h"

using namespace d3d9;

const char* D3DErrorName(HRESULT hr)
{
    // Failure codes have the top bit set, so a signed HRESULT holds them as negative numbers; the
    // cast lets them match the unsigned labels. For example, 0x8876086C carries 0x086C, 2156, in
    // its low 16 bits.
    switch (static_cast<uint32_t>(hr))
    {
    case 0x80004005u: return "E_FAIL";
    case 0x8007000Eu: return "E_OUTOFMEMORY";
    case 0x80070057u: return "E_INVALIDARG";
    case 0x8876017Cu: return "D3DERR_OUTOFVIDEOMEMORY";
    case 0x88760818u: return "D3DERR_WRONGTEXTUREFORMAT";
    case 0x88760819u: return "D3DERR_UNSUPPORTEDCOLOROPERATION";
    case 0x8876081Au: return "D3DERR_UNSUPPORTEDCOLORARG";
    case 0x8876081Bu: return "D3DERR_UNSUPPORTEDALPHAOPERATION";
    case 0x8876081Cu: return "D3DERR_UNSUPPORTEDALPHAARG";
    case 0x8876081Du: return "D3DERR_TOOMANYOPERATIONS";
    case 0x8876081Eu: return "D3DERR_CONFLICTINGTEXTUREFILTER";
    case 0x8876081Fu: return "D3DERR_UNSUPPORTEDFACTORVALUE";
    case 0x88760821u: return "D3DERR_CONFLICTINGRENDERSTATE";
    case 0x88760822u: return "D3DERR_UNSUPPORTEDTEXTUREFILTER";
    case 0x88760826u: return "D3DERR_CONFLICTINGTEXTUREPALETTE";
    case 0x88760827u: return "D3DERR_DRIVERINTERNALERROR";
    case 0x88760866u: return "D3DERR_NOTFOUND";
    case 0x88760867u: return "D3DERR_MOREDATA";
    case 0x88760868u: return "D3DERR_DEVICELOST";
    case 0x88760869u: return "D3DERR_DEVICENOTRESET";
    case 0x8876086Au: return "D3DERR_NOTAVAILABLE";
    case 0x8876086Bu: return "D3DERR_INVALIDDEVICE";
    case 0x8876086Cu: return "D3DERR_INVALIDCALL";
    // Success codes land here too, 0 included, so the result is never null.
    default: return "UNKNOWN!";
    }
}

// Constant tables read from shader object code: the shape a table claims for a constant bounds
// what setting a value through it reads from the caller.
#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/shaders/D3DX9Shader.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/gfx/recording/RecordingMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace d3d9;

// The fixture puts a device on a recording machine, so a test can count the calls that a constant
// table sends. CodeWith writes a constant into shader object code, the test reads that code back
// as a table, and setting a value through the device leaves its trace in m_spMachine.
class D3DXConstantTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spMachine = std::make_shared<RecordingMachine>();
        // Installed before the library is loaded, so that the Direct3DCreate9 looked up below
        // makes recording objects.
        InstallRecordingDirect3D(m_spMachine);
        m_pvLibrary = LoadDirect3DLibrary("D3D9.DLL");
        m_kDirect3D.Reset(GetDirect3DFunction(m_pvLibrary, "Direct3DCreate9")(D3D_SDK_VERSION));
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        kParameters.Windowed = 1;
        ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &kParameters, m_kDevice.Out()),
                  D3D_OK);
    }
    void TearDown() override
    {
        // Device first, then Direct3D, then the library they came from. The null install keeps the
        // recording devices out of later tests.
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        FreeDirect3DLibrary(m_pvLibrary);
        InstallRecordingDirect3D(nullptr);
    }

    // Vertex shader object code holding only a table of the constant.
    static std::vector<uint32_t> CodeWith(const D3DXConstantRecord& kConstant)
    {
        const uint32_t uiVersion = 0xFFFE0200u;
        const std::vector<uint32_t> kTable = D3DXWriteConstantTable({kConstant}, uiVersion, "vs_2_0");
        // The comment token has 0xFFFE in its low half and the number of words that follow in its
        // high half. The "+ 1" counts the CTAB word: a table of 20 words gives 21 << 16 | 0xFFFE,
        // or 0x0015FFFE.
        std::vector<uint32_t> kCode = {uiVersion, 0xFFFEu | static_cast<uint32_t>(kTable.size() + 1) << 16,
                                       kShaderCtabFourCC};
        kCode.insert(kCode.end(), kTable.begin(), kTable.end());
        // The end token follows the comment directly, since the code has no instructions.
        kCode.push_back(0x0000FFFFu);
        return kCode;
    }

    std::shared_ptr<RecordingMachine> m_spMachine;
    void* m_pvLibrary = nullptr;
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
};

TEST_F(D3DXConstantTableTest, RowsAndColumnsAboveFourAreTakenAsFourSoAMatrixSetReadsOneMatrix)
{
    struct Case
    {
        const char* pcName;
        D3DXPARAMETER_CLASS eClass;
        uint32_t uiRows, uiColumns, uiRegisters, uiElements;
        uint32_t uiExpectedRows, uiExpectedColumns;
        const char* pcExpectedCall; // the registers one matrix set writes
    };
    // Rows and columns are limited separately: 4096 by 2 becomes 4 by 2. The claimed register
    // count does not widen a set either: 300 registers still give one call of four, and the 2 by 3
    // matrix writes two.
    const Case akCases[] = {
        {"rows past a matrix", D3DXPC_MATRIX_ROWS, 300, 4, 300, 1, 4, 4, "SetVertexShaderConstantF(0,4)"},
        {"columns past a matrix", D3DXPC_MATRIX_COLUMNS, 4, 65535, 65535, 1, 4, 4, "SetVertexShaderConstantF(0,4)"},
        {"an array of tall matrices", D3DXPC_MATRIX_ROWS, 4096, 2, 8192, 2, 4, 2, "SetVertexShaderConstantF(0,4)"},
        {"a small matrix stays as it is", D3DXPC_MATRIX_ROWS, 2, 3, 2, 1, 2, 3, "SetVertexShaderConstantF(0,2)"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        D3DXConstantRecord kConstant;
        kConstant.strName = "M";
        kConstant.eClass = kCase.eClass;
        kConstant.uiRows = kCase.uiRows;
        kConstant.uiColumns = kCase.uiColumns;
        kConstant.uiRegisterCount = kCase.uiRegisters;
        kConstant.uiElements = kCase.uiElements;
        const std::vector<uint32_t> kCode = CodeWith(kConstant);
        D3DRef<ID3DXConstantTable> kTable;
        ASSERT_EQ(D3DXGetShaderConstantTable(kCode.data(), static_cast<UINT>(kCode.size() * 4), kTable.Out()), D3D_OK);
        const D3DXHANDLE hMatrix = kTable->GetConstantByName(nullptr, "M");
        ASSERT_NE(hMatrix, nullptr);
        D3DXCONSTANT_DESC kDesc;
        ASSERT_EQ(kTable->GetConstantDesc(hMatrix, &kDesc, nullptr), D3D_OK);
        EXPECT_EQ(kDesc.Rows, kCase.uiExpectedRows);
        EXPECT_EQ(kDesc.Columns, kCase.uiExpectedColumns);
        // One matrix from the caller: only its own 16 values are read.
        const auto spMatrix = std::make_unique<D3DXMATRIX>();
        // Only the set below may be counted. If 300 rows of 4 were believed, it would read 1200
        // floats from a heap matrix of 16.
        m_spMachine->ClearCalls();
        EXPECT_EQ(kTable->SetMatrix(m_kDevice.Get(), hMatrix, spMatrix.get()), D3D_OK);
        EXPECT_EQ(m_spMachine->CountCalls(kCase.pcExpectedCall), 1u);
    }
}

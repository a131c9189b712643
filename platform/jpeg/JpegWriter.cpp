/*
 * Turns 24-bit pixel rows into a JPEG file and back, with libjpeg doing the coding. WriteJpeg
 * checks its input, encodes into a uniquely named temporary file through JpegEncode, and links
 * that file to its final name once the data is on disk. ReadJpeg decodes through JpegDecode and
 * hands back an empty result on failure. Both coding functions install the error manager and call
 * setjmp before creating the codec, so a library error lands in their cleanup branch and becomes
 * false. Files and buffers belong to the callers, which a jump does not skip.
 */
#include "platform/jpeg/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <jpeglib.h>
}

namespace
{
// libjpeg reports fatal errors through error_exit; ours jumps back to the caller instead of
// ending the program.
struct JpegErrorManager
{
    // Must stay the first member: JpegErrorExit casts the library's pointer to this base back to
    // the whole struct.
    jpeg_error_mgr kBase;
    std::jmp_buf kJump;
};

// libjpeg requires that error_exit does not return; the 1 makes setjmp answer nonzero in the
// coding function, which must still be running.
void JpegErrorExit(j_common_ptr pkInfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(pkInfo->err)->kJump, 1);
}

void JpegSilentMessage(j_common_ptr) {}

// Encodes into an open file. Only plain data lives between setjmp and the jumps.
bool JpegEncode(FILE* pkFile, const JpegWriteProperties& kProperties, const JpegImage& kImage, uint8_t* pucRow)
{
    jpeg_compress_struct kInfo;
    JpegErrorManager kError;
    kInfo.err = jpeg_std_error(&kError.kBase);
    kError.kBase.error_exit = JpegErrorExit;
    kError.kBase.output_message = JpegSilentMessage;
    if (setjmp(kError.kJump))
    {
        jpeg_destroy_compress(&kInfo);
        return false;
    }
    jpeg_create_compress(&kInfo);
    jpeg_stdio_dest(&kInfo, pkFile);
    kInfo.image_width = kImage.uiWidth;
    kInfo.image_height = kImage.uiHeight;
    kInfo.input_components = 3;
    kInfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&kInfo);
    jpeg_set_colorspace(&kInfo, JCS_YCbCr);
    // Clamped while still unsigned, so 0 becomes 1 and 4000000000 becomes 100 instead of turning
    // negative in the cast.
    const int iQuality = kProperties.uiQuality < 1 ? 1 : kProperties.uiQuality > 100 ? 100 : int(kProperties.uiQuality);
    jpeg_set_quality(&kInfo, iQuality, TRUE);
    // Set after the two calls above, which overwrite the factors. Chroma stays 1x1, so luma 2x2
    // means one chroma sample per four pixels; values above 2 act like 2.
    kInfo.comp_info[0].h_samp_factor = kProperties.uiSubsampling == 0 ? 1 : 2;
    kInfo.comp_info[0].v_samp_factor = kProperties.uiSubsampling == 1 ? 2 : 1;
    for (int i = 1; i < 3; ++i)
    {
        kInfo.comp_info[i].h_samp_factor = 1;
        kInfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&kInfo, TRUE);
    const bool bBlueFirst = kProperties.uiColorOrder == 2;
    while (kInfo.next_scanline < kInfo.image_height)
    {
        const uint8_t* pucSource = kImage.pucPixels + size_t(kInfo.next_scanline) * kImage.uiPitch;
        for (uint32_t x = 0; x < kImage.uiWidth; ++x)
        {
            pucRow[x * 3 + 0] = pucSource[x * 3 + (bBlueFirst ? 2 : 0)];
            pucRow[x * 3 + 1] = pucSource[x * 3 + 1];
            pucRow[x * 3 + 2] = pucSource[x * 3 + (bBlueFirst ? 0 : 2)];
        }
        JSAMPROW pkRow = pucRow;
        jpeg_write_scanlines(&kInfo, &pkRow, 1);
    }
    jpeg_finish_compress(&kInfo);
    jpeg_destroy_compress(&kInfo);
    return true;
}

bool JpegDecode(FILE* pkFile, JpegPixels& kOut)
{
    jpeg_decompress_struct kInfo;
    JpegErrorManager kError;
    kInfo.err = jpeg_std_error(&kError.kBase);
    kError.kBase.error_exit = JpegErrorExit;
    kError.kBase.output_message = JpegSilentMessage;
    if (setjmp(kError.kJump))
    {
        jpeg_destroy_decompress(&kInfo);
        return false;
    }
    jpeg_create_decompress(&kInfo);
    jpeg_stdio_src(&kInfo, pkFile);
    jpeg_read_header(&kInfo, TRUE);
    kOut.uiLumaHorizontalSampling = static_cast<uint32_t>(kInfo.comp_info[0].h_samp_factor);
    kOut.uiLumaVerticalSampling = static_cast<uint32_t>(kInfo.comp_info[0].v_samp_factor);
    kOut.bYCbCr = kInfo.jpeg_color_space == JCS_YCbCr;
    kOut.bBaseline = !kInfo.progressive_mode && kInfo.data_precision == 8 && !kInfo.arith_code;
    // Has to come after the header is read, which picks a default output colour, and before
    // decompression starts.
    kInfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&kInfo);
    kOut.uiWidth = kInfo.output_width;
    kOut.uiHeight = kInfo.output_height;
    kOut.kRgb.resize(size_t(kOut.uiWidth) * kOut.uiHeight * 3);
    while (kInfo.output_scanline < kInfo.output_height)
    {
        JSAMPROW pkRow = kOut.kRgb.data() + size_t(kInfo.output_scanline) * kOut.uiWidth * 3;
        jpeg_read_scanlines(&kInfo, &pkRow, 1);
    }
    jpeg_finish_decompress(&kInfo);
    jpeg_destroy_decompress(&kInfo);
    return true;
}
} // namespace

bool WriteJpeg(const JpegWriteProperties& kProperties, const char* pcHostPath, const JpegImage& kImage)
{
    // The size limit keeps uiWidth * 3 within 32 bits (65500 gives 196500). The access check only
    // saves work; link() below decides.
    if (pcHostPath == nullptr || pcHostPath[0] == '\0' || kImage.pucPixels == nullptr || kImage.uiWidth == 0 ||
        kImage.uiHeight == 0 || kImage.uiWidth > 65500 || kImage.uiHeight > 65500 ||
        kImage.uiPitch < kImage.uiWidth * 3 || access(pcHostPath, F_OK) == 0)
        return false;
    // In the target's folder because link() cannot cross file systems.
    std::string kTemporary = std::string(pcHostPath) + ".XXXXXX";
    const int iFile = mkstemp(kTemporary.data());
    if (iFile < 0)
        return false;
    FILE* pkFile = fdopen(iFile, "wb");
    if (pkFile == nullptr)
    {
        close(iFile);
        unlink(kTemporary.c_str());
        return false;
    }
    // Allocated here, since a longjmp out of JpegEncode would skip a vector's destructor there.
    std::vector<uint8_t> kRow(size_t(kImage.uiWidth) * 3);
    bool bWritten = JpegEncode(pkFile, kProperties, kImage, kRow.data());
    // Each call stands left of bWritten so that it runs even after an earlier failure; the file is
    // closed in every case.
    bWritten = std::fflush(pkFile) == 0 && !std::ferror(pkFile) && bWritten;
    bWritten = fsync(fileno(pkFile)) == 0 && bWritten;
    bWritten = std::fclose(pkFile) == 0 && bWritten;
    // link() refuses an existing name, so a file made meanwhile is never replaced.
    if (bWritten)
        bWritten = link(kTemporary.c_str(), pcHostPath) == 0;
    // After a successful link the data keeps its final name; otherwise this deletes it.
    unlink(kTemporary.c_str());
    return bWritten;
}

bool ReadJpeg(const char* pcHostPath, JpegPixels& kOut)
{
    kOut = JpegPixels();
    FILE* pkFile = pcHostPath ? std::fopen(pcHostPath, "rb") : nullptr;
    if (pkFile == nullptr)
        return false;
    const bool bRead = JpegDecode(pkFile, kOut);
    std::fclose(pkFile);
    if (!bRead)
        kOut = JpegPixels();
    return bRead;
}

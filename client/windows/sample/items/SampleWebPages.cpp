#include "client/windows/sample/items/SampleWebPages.h"

#include "client/app/options/RegistrySettings.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

namespace
{
constexpr char kGuidePage[] =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Beginner's Guide</title></head>\n"
    "<body><h1>Beginner's Guide</h1>\n"
    "<p>Move with the arrow keys or click on the ground. Talk to a character by clicking on it.</p>\n"
    "<p>Open the bag with I, the skills with K and the map with the full-map key.</p>\n"
    "</body></html>\n";
constexpr char kMallPage[] =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Item Mall</title></head>\n"
    "<body><h1>Item Mall</h1>\n<p>The sample mall sells nothing: this page stands in for the store.</p>\n"
    "</body></html>\n";

// The path goes into the address without percent-encoding, so a space, colon, backslash or
// non-ASCII byte is refused, as are an empty path and one without a leading slash: "/opt/game"
// passes, "/opt/my game" does not.
bool IsPlain(const std::string& kPath)
{
    for (char c : kPath)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == '/'))
            return false;
    return !kPath.empty() && kPath.front() == '/';
}

bool WriteText(const std::string& kPath, const std::string& kText)
{
    return os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size());
}
}  // namespace

std::string SampleMallAddress(const std::string& kProgramFolder)
{
    const std::string kFolder = os::AbsoluteHostFolder(kProgramFolder);
    return IsPlain(kFolder) ? "file://" + kFolder + "/Web/mall.html" : std::string();
}

bool WriteSampleWebPages(const std::string& kProgramFolder)
{
    const std::string kFolder = os::AbsoluteHostFolder(kProgramFolder);
    if (!IsPlain(kFolder))
        return false;
    const std::string kWeb = kFolder + "/Web";
    if (!os::CreateDirectories((kWeb + "/swf").c_str()))
        return false;
    // The folder has passed IsPlain by now, so the mall address cannot come back empty.
    const std::string kSettings = std::string("[") + kRegistryKeyPath + "]\r\n" + kRegistryWebRoot + "=file://" + kWeb +
                                  "\r\n" + kRegistryShopUrl + "=" + SampleMallAddress(kProgramFolder) + "\r\n";
    // && stops at the first failure, so the settings are written only once both pages are there.
    return WriteText(kWeb + "/swf/beginners_guide.html", kGuidePage) && WriteText(kWeb + "/mall.html", kMallPage) &&
           WriteText(kFolder + "/" + kRegistryFileName, kSettings);
}

#pragma once
// The program's registry values, kept in the settings file "Registry.ini" beside the program: a
// section named after the registry key ("SOFTWARE\Pelmor Networks\MarovaDovera") holding
// "name=value" lines. "Shop Url" is the separate item-mall page's address (read when that page is
// opened); "Web Root" is where the game's web pages come from: "https://" and the publisher's
// host, or "file://" and a local folder of pages (the beginner's guide is its
// "/swf/beginners_guide.html"). Main thread only.
#include <string>

constexpr char kRegistryKeyPath[] = "SOFTWARE\\Pelmor Networks\\MarovaDovera";
constexpr char kRegistryFileName[] = "Registry.ini";
constexpr char kRegistryShopUrl[] = "Shop Url";
constexpr char kRegistryWebRoot[] = "Web Root";

// The value of the name under the program's key; "" when the file, the key or the name is missing.
std::string ReadRegistryValue(const char* pcName);
// Hands the "Web Root" value to the browser layer; false (nothing allowed) when the value is
// missing or is no root the browser takes.
bool ApplyWebRootSetting();

#pragma once
// Web pages in the user's own browser. Only addresses under the configured web root are opened:
// https addresses on its host, or the files of its local folder (no root configured: none). A page requested with form data is sent as a POST: a temporary
// page, readable by the user only, holds a form with the data that submits itself to the address
// when the browser loads it; such pages are removed by RemovePostPages (the next request, the
// web control's end, and the program's end call it), once the browser has had them.
//
// The opener that hands an address to the browser is installable: by default it runs the
// desktop's "xdg-open" with the address as its one argument (no shell) and answers whether it
// exited successfully; tests install a fake. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace browser
{
// Hands an address (an https address or a file:// address of a temporary page) to the browser;
// true when the browser took it.
using Opener = std::function<bool(const std::string& kAddress)>;
// Installs an opener; an empty one restores the desktop's.
void SetOpener(Opener kOpener);
bool OpenWithDesktop(const std::string& kAddress);

// The one host pages may come from ("www.example.com", letters, digits, '.' and '-'); empty
// refuses every address. False (nothing changed) for a host name with other characters. The web
// root becomes "https://" and the host.
bool SetAllowedHost(std::string_view kHost);
const std::string& GetAllowedHost();
// The web root: "https://" and a host (as SetAllowedHost), or "file://" and an absolute local
// folder (letters, digits, '/', '.', '_' and '-'; no "." or ".." part) whose files may be opened;
// empty refuses every address. False (nothing changed) for any other text.
bool SetWebRoot(std::string_view kRoot);
// The root as set, without a trailing '/' ("" when none).
const std::string& GetWebRoot();
// https, the allowed host (letter case ignored) with an optional port, no user part; or a file
// of the root's local folder (below it, no "." or ".." part, no '%', '?' or '#'); and no control
// characters, spaces, quotes, backslashes or angle brackets anywhere.
bool IsAllowedAddress(std::string_view kAddress);

enum class OpenResult
{
    Opened,
    Refused,  // not an allowed address
    Failed,   // the page could not be written or the browser did not take it
};
// A GET of the address.
OpenResult OpenPage(std::string_view kAddress);
// A POST of the form data ("name=value&name=value", URL-encoded) to the address.
OpenResult PostPage(std::string_view kAddress, std::string_view kFormData);
// Removes the temporary POST pages written so far; false when one could not be removed.
bool RemovePostPages();
// The temporary POST pages that exist now (paths).
const std::vector<std::string>& GetPostPages();

// The self-submitting page for a POST (exposed for tests): the form's fields are the decoded
// name/value pairs, written HTML-escaped; the page's text is in the game's code page.
std::string BuildPostPage(std::string_view kAddress, std::string_view kFormData);
}  // namespace browser

/*
 * Fetches the device id once, at construction, hands a link to the page only if isWebAddress
 * accepts it, and quits by reloading; openUrl returns false for a refused link.
 */
#include "WebPlatform.h"

#include "engine/Log.h"

extern "C" {
int vantor_open_url(const char* url);
void vantor_reload();
}

namespace webfront {

WebPlatform::WebPlatform(const std::filesystem::path& dataDir, engine::Log& log)
    : log_(log), id_(engine::loadOrCreateDeviceId(dataDir, log)) {}

bool WebPlatform::openUrl(const std::string& url) {
    if (!engine::isWebAddress(url)) {
        log_.warning("not opening '" + url + "': not a web address");
        return false;
    }
    return vantor_open_url(url.c_str()) != 0;
}

void WebPlatform::quit() {
    vantor_reload();
}

}  // namespace webfront

/*
 * Loads the HTTP module at run time and asks its factory function for a transport, handing back
 * either the transport or the reason there is none.
 */
#include "HttpTransport.h"

#include <dlfcn.h>

namespace backend::client {

namespace {

struct Module {
    MakeHttpTransport make = nullptr;
    std::string error;
};

// The library is never closed, since the factory and the code of each transport it makes live in
// it.
Module loadModule() {
    Module m;
    // The module's file, as the build placed it.
    void* library = dlopen(VANTOR_HTTP_TRANSPORT_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        m.error = std::string("HTTP is not available: ") + (why ? why : "the module is missing");
        return m;
    }
    m.make = reinterpret_cast<MakeHttpTransport>(dlsym(library, kMakeHttpTransport));
    if (!m.make) m.error = "HTTP is not available: the module has no transport";
    return m;
}

}  // namespace

std::unique_ptr<HttpTransport> openHttpTransport(const HttpTransportSettings& settings,
                                                 std::string& error) {
    // Initialised once, even with several threads calling; a failed load is remembered too and
    // gives the same error each time.
    static const Module module = loadModule();
    if (!module.make) {
        error = module.error;
        return nullptr;
    }
    return std::unique_ptr<HttpTransport>(module.make(settings, error));
}

}  // namespace backend::client

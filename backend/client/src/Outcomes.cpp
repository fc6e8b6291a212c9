/*
 * Builds the one-line report of a failed call, beside separate fields that can be tested without
 * parsing it.
 */
#include "Outcomes.h"

namespace backend::client {

Failure failure(const std::string& method, const std::string& endpoint, int httpStatus,
                const std::string& code, const std::string& message) {
    Failure f;
    f.apiEndpoint = endpoint;
    f.errorCode = code;
    f.httpStatus = httpStatus;
    f.report = method + " " + endpoint + ": ";
    // Status 0 means no answer came, so no HTTP part.
    if (httpStatus > 0) f.report += "HTTP " + std::to_string(httpStatus) + " ";
    if (!code.empty()) f.report += code + ": ";
    f.report += message;
    return f;
}

}  // namespace backend::client

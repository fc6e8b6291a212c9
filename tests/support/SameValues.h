#pragma once
// Whether two preference maps hold exactly the same values. Floats compare by their bits, so
// NaN payloads and -0.0 must survive exactly and a changed payload counts as a change.

#include <bit>
#include <cstdint>
#include <map>
#include <string>

#include "engine/PreferenceStore.h"

namespace testsupport {

using PreferenceValues = std::map<std::string, engine::PreferenceStore::Value>;

inline bool sameValues(const PreferenceValues& a, const PreferenceValues& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        if (auto* f = std::get_if<float>(&ia->second)) {
            if (std::bit_cast<std::uint32_t>(*f) !=
                std::bit_cast<std::uint32_t>(std::get<float>(ib->second)))
                return false;
        } else if (ia->second != ib->second) {
            return false;
        }
    }
    return true;
}

}  // namespace testsupport

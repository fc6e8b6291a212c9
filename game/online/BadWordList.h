#pragma once
// The words a chosen username may not contain anywhere (an exact, case-sensitive substring
// test). Built once, the first time it is used.

#include <string>
#include <vector>

namespace vantor {

class BadWordList {
public:
    static const std::vector<std::string>& BAD_WORD_LIST();
    // The first entry found inside `text`, or nullptr.
    static const std::string* firstFoundIn(const std::string& text);
};

}  // namespace vantor

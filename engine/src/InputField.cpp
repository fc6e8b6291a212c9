#include "engine/InputField.h"

#include <cstddef>

namespace engine {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes in the UTF-8 sequence that starts with `lead`, or 0 for a byte no sequence starts with.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Length of the well-formed sequence at `at`, or 0 when it is broken or cut short.
std::size_t validSequenceAt(const std::string& s, std::size_t at) {
    std::size_t length = sequenceLength(static_cast<unsigned char>(s[at]));
    if (length == 0 || at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(s[at + i]))) return 0;
    return length;
}

// One line of text: control characters (new lines, tabs, escapes) are not typed.
bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

void InputField::select() {
    if (selected_) return;
    selected_ = true;
    auto listeners = selectListeners_;
    for (auto& listener : listeners)
        if (listener) listener(text);
}

int InputField::length() const {
    int count = 0;
    for (char c : text)
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    return count;
}

void InputField::type(const std::string& utf8) {
    int count = length();
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t size = validSequenceAt(utf8, at);
        // Broken bytes are skipped one at a time so the field never holds invalid UTF-8.
        if (size == 0) {
            ++at;
            continue;
        }
        if (size == 1 && isControl(static_cast<unsigned char>(utf8[at]))) {
            ++at;
            continue;
        }
        if (characterLimit > 0 && count >= characterLimit) return;
        text.append(utf8, at, size);
        ++count;
        at += size;
    }
}

void InputField::backspace() {
    if (text.empty()) return;
    std::size_t end = text.size() - 1;
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end]))) --end;
    text.erase(end);
}

void InputField::submit() {
    // Listeners get their own copy: a submit handler commonly clears the field.
    std::string submitted = text;
    deselect();
    auto listeners = submitListeners_;
    for (auto& listener : listeners)
        if (listener) listener(submitted);
}

}  // namespace engine

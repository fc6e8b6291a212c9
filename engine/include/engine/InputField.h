#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A one-line text entry, laid out by its object's UiRect. The front end sends typed text to the
// selected field; return submits it.
class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit (in UTF-8 code points)

    // Selecting a field that was not selected runs the select listeners with its text.
    void select();
    void deselect() { selected_ = false; }
    bool selected() const { return selected_; }
    // Appends typed UTF-8 text, respecting the limit.
    void type(const std::string& utf8);
    void backspace();
    // Runs the submit listeners with the text and deselects.
    void submit();
    void addSubmitListener(std::function<void(const std::string&)> listener) {
        submitListeners_.push_back(std::move(listener));
    }
    void addSelectListener(std::function<void(const std::string&)> listener) {
        selectListeners_.push_back(std::move(listener));
    }
    void removeAllListeners() {
        submitListeners_.clear();
        selectListeners_.clear();
    }
    // Code points in `text`.
    int length() const;

protected:
    // A hidden field lets go of the keyboard: showing it again takes a new press to select it.
    void onDisable() override { deselect(); }

private:
    bool selected_ = false;
    std::vector<std::function<void(const std::string&)>> submitListeners_;
    std::vector<std::function<void(const std::string&)>> selectListeners_;
};

}  // namespace engine

/*
 * Checks an InputField's text editing and its selection state. Typing filters the input and adds
 * whole UTF-8 code points up to the limit, and backspace removes one at a time. Submitting passes
 * the text to the listeners and then leaves the field deselected; selecting notifies only on the
 * change from unselected to selected. The last test adds a World, because hiding the owning object
 * also deselects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/InputField.h"
#include "engine/World.h"

namespace engine {
namespace {

// One call of type() on a field holding start; a limit of 0 means no limit.
struct TypeCase {
    const char* name;
    std::string start;
    int limit;
    std::string typed;
    std::string expected;
};

TEST(InputField, TypesWholeCodePointsUpToTheLimit) {
    // In the code point case, three characters of two, three and four bytes fill a limit of 3 with
    // 9 bytes, and the z is left out. In the broken bytes case, the incomplete sequence before c
    // is dropped but c itself is kept.
    const TypeCase cases[] = {
        {"plain", "", 0, "abc", "abc"},
        {"limit cuts ascii", "ab", 4, "cdef", "abcd"},
        {"limit counts code points, not bytes", "", 3, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"full field takes nothing", "abcd", 4, "e", "abcd"},
        {"new lines and tabs are not typed", "", 0, "a\nb\tc\r", "abc"},
        {"broken bytes are dropped", "", 0,
         "a\xff"
         "b\xe2\x82"
         "c\xc3",
         "abc"},
        {"a cut sequence never half enters", "", 2, "a\xe2\x82\xac\xe2\x82\xac", "a\xe2\x82\xac"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        InputField field;
        field.text = c.start;
        field.characterLimit = c.limit;
        field.type(c.typed);
        EXPECT_EQ(field.text, c.expected);
    }
}

TEST(InputField, BackspaceRemovesOneWholeCodePoint) {
    InputField field;
    field.type("a\xc3\xa9\xf0\x9f\x98\x80");
    // 1 + 2 + 4 = 7 bytes, yet the length is 3; the first backspace must take four bytes at once.
    EXPECT_EQ(field.length(), 3);
    field.backspace();
    EXPECT_EQ(field.text, "a\xc3\xa9");
    field.backspace();
    EXPECT_EQ(field.text, "a");
    field.backspace();
    field.backspace();  // empty: nothing happens
    EXPECT_EQ(field.text, "");
}

TEST(InputField, SubmitHandsListenersTheTextAndDeselects) {
    InputField field;
    std::vector<std::string> seen;
    // The first listener clears the field, as a name popup does; the second still gets the text.
    field.addSubmitListener([&](const std::string& t) {
        seen.push_back("1:" + t);
        field.text.clear();
    });
    field.addSubmitListener([&](const std::string& t) { seen.push_back("2:" + t); });
    field.select();
    field.type("Vera");
    field.submit();
    // The second entry still has the name, so clearing the field in one listener does not change
    // what the next receives.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:Vera", "2:Vera"}));
    EXPECT_FALSE(field.selected());
    EXPECT_EQ(field.text, "");
}

TEST(InputField, SelectRunsTheSelectListenersOncePerSelection) {
    InputField field;
    field.text = "old";
    int selects = 0;
    std::string seen;
    field.addSelectListener([&](const std::string& t) {
        ++selects;
        seen = t;
    });
    field.select();
    field.select();  // already selected
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(seen, "old");
    field.deselect();
    field.select();
    EXPECT_EQ(selects, 2);
    // The field can still be selected afterwards, but nobody is told, so the count stays at 2.
    field.removeAllListeners();
    field.deselect();
    field.select();
    EXPECT_EQ(selects, 2);
}

TEST(InputField, HidingAFieldDeselectsItSoShowingItAgainNeedsANewSelect) {
    World world;
    InputField* field = nullptr;
    Object& popup = world.create("popup", [&](Object& o) { field = &o.add<InputField>(); });
    int selects = 0;
    field->addSelectListener([&](const std::string&) { ++selects; });
    field->select();
    popup.setActive(false);
    EXPECT_FALSE(field->selected());
    popup.setActive(true);
    // Notifies a second time only because hiding cleared the selection; a field still selected
    // would ignore this call.
    field->select();
    EXPECT_EQ(selects, 2);
}

}  // namespace
}  // namespace engine

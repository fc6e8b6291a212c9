#include "PageProbe.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace webfront {

namespace {

engine::World* probedWorld = nullptr;
std::string canvas;

// The first object of that name that shows, else the first of that name at all.
engine::Object* named(std::string_view name) {
    engine::Object* any = nullptr;
    for (engine::Object* object : probedWorld->objects()) {
        if (object->name() != name) continue;
        if (object->activeInHierarchy()) return object;
        if (!any) any = object;
    }
    return any;
}

// The middle of the object's UI box in CSS pixels from the canvas's top left. The box is laid
// out on the drawing buffer, whose rows count from the bottom.
nlohmann::json centreOf(const engine::Object& object) {
    const auto* rect = object.get<engine::UiRect>();
    int pixelWidth = 0, pixelHeight = 0;
    double cssWidth = 0, cssHeight = 0;
    if (!rect || emscripten_get_canvas_element_size(canvas.c_str(), &pixelWidth, &pixelHeight) != 0 ||
        emscripten_get_element_css_size(canvas.c_str(), &cssWidth, &cssHeight) != 0 ||
        pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    const engine::Rect box = rect->pixelRect(pixelWidth, pixelHeight);
    return {{"x", (box.x + box.width / 2) * cssWidth / pixelWidth},
            {"y", (pixelHeight - (box.y + box.height / 2)) * cssHeight / pixelHeight}};
}

nlohmann::json answer(std::string_view query, std::string_view name) {
    if (query == "gameTime") return probedWorld->time().time;
    engine::Object* object = named(name);
    if (query == "shown") return object && object->activeInHierarchy();
    if (!object) return nullptr;
    if (query == "centre") return centreOf(*object);
    if (query == "position") {
        const engine::Vec3 p = object->transform().position();
        return {{"x", p.x}, {"y", p.y}, {"z", p.z}};
    }
    if (query == "text") {
        const auto* text = object->get<engine::Text>();
        return text ? nlohmann::json(text->text) : nlohmann::json(nullptr);
    }
    return nullptr;
}

}  // namespace

void exposeToPage(engine::World& world, const char* canvasSelector) {
    probedWorld = &world;
    canvas = canvasSelector;
}

}  // namespace webfront

// The answer as JSON text, valid until the next call; null for an unknown query or object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vantor_probe(const char* query, const char* name) {
    static std::string text;
    text = webfront::probedWorld ? webfront::answer(query, name).dump() : "null";
    return text.c_str();
}

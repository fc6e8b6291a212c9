#pragma once
// A template (prefab): a named build function plus the template's own transform.
// World::spawn makes a fresh object from it.

#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

class Object;

struct Template {
    std::string name;
    // Adds the components (and child objects) of one copy; the world sets the transform.
    std::function<void(Object&)> build;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef makeTemplate(std::string name, std::function<void(Object&)> build,
                                Vec3 position = {}, Quat rotation = {}, Vec3 scale = {1, 1, 1}) {
    return std::make_shared<const Template>(
        Template{std::move(name), std::move(build), position, rotation, scale});
}

}  // namespace engine

#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/resources/JsonReader.h"

namespace testassets {

// Asset types shaped like the game's configuration assets, for the loader's own tests.
struct TestColor {
    float r = 0;
    float g = 0;
    float b = 0;

    static TestColor FromJson(const engine::JsonReader& reader) {
        reader.RejectUnknownFields({"r", "g", "b"});
        return {reader.Get<float>("r"), reader.Get<float>("g"), reader.Get<float>("b")};
    }
};

struct TestCraftDefine {
    std::string name;
    float speed = 0;
    int32_t seats = 0;
    bool armoured = false;
    std::vector<TestColor> colors;
    std::array<int32_t, 3> gears{};
    std::string callSign;

    static TestCraftDefine FromJson(const engine::JsonReader& reader) {
        TestCraftDefine define;
        define.name = reader.Get<std::string>("name");
        define.speed = reader.Get<float>("speed");
        define.seats = reader.GetInRange<int32_t>("seats", 1, 12);
        define.armoured = reader.Get<bool>("armoured");
        define.colors = reader.Get<std::vector<TestColor>>("colors");
        define.gears = reader.Get<std::array<int32_t, 3>>("gears");
        define.callSign = reader.GetOr<std::string>("callSign", "none");
        return define;
    }
};

// A list of other assets by resource path, as a stage catalogue names its stages.
struct TestCatalogue {
    std::vector<std::string> crafts;

    static TestCatalogue FromJson(const engine::JsonReader& reader) {
        return {reader.Get<std::vector<std::string>>("crafts")};
    }
};

}  // namespace testassets

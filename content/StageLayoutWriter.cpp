/*
 * Turns a stage layout into JSON text, laid out by hand around entries the JSON library
 * serialises. ToJson appends the fields to one growing string; for a list, Entries converts the
 * items to JSON values and WriteList puts each on its own line. Floats pass through Num, directly
 * or by way of Vec. The ordered JSON type keeps an entry's keys in the order written here.
 */
#include "content/StageLayoutWriter.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <string>

namespace content {
namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float ("0.1", not 0.10000000149).
Json Num(float value) {
    // fmt gives the shortest text that identifies the float, and the double parsed from it prints
    // the same way: 0.1f becomes "0.1", then the double 0.1. Passing the float directly would
    // widen it first.
    return Json(std::stod(fmt::format("{}", value)));
}

Json Vec(const engine::Vec3& value) {
    return Json::array({Num(value.x), Num(value.y), Num(value.z)});
}

Json Placed(const PlacedDesc& placed, bool withWidth = false) {
    Json entry = {{"position", Vec(placed.position)}, {"template", placed.templateName}};
    // Asked for by obstacles only: the layout format lists no width for other placed entries, and
    // unknown fields are errors there.
    if (withWidth) entry["width"] = Num(placed.width);
    return entry;
}

// A list with one entry a line, indented under its key.
void WriteList(std::string& out, const char* key, const std::vector<Json>& entries) {
    // Adds no comma or newline after the bracket: the caller does, as only it knows whether
    // another field follows. An empty list stays on its key's line as [].
    out += std::string("  \"") + key + "\": [";
    for (size_t i = 0; i < entries.size(); ++i) out += (i == 0 ? "\n    " : ",\n    ") + entries[i].dump();
    out += entries.empty() ? "]" : "\n  ]";
}

template <typename T, typename F>
std::vector<Json> Entries(const std::vector<T>& items, F toJson) {
    std::vector<Json> entries;
    entries.reserve(items.size());
    for (const T& item : items) entries.push_back(toJson(item));
    return entries;
}

}  // namespace

std::string StageLayoutWriter::ToJson(const StageLayout& layout) {
    std::string out = "{\n  \"length\": " + Num(layout.length).dump() + ",\n";
    WriteList(out, "floor", Entries(layout.floor, [](const FloorBoxDesc& box) {
                  return Json{{"centre", Vec(box.centre)}, {"size", Vec(box.size)}};
              }));
    out += ",\n  \"goal\": " + Placed(layout.goal).dump() + ",\n";
    // An absent start gate leaves out the whole key instead of writing null.
    if (layout.startGate) out += "  \"startGate\": " + Placed(*layout.startGate).dump() + ",\n";
    out += "  \"enemiesOnCourse\": " + Json(layout.enemiesOnCourse).dump() + ",\n";
    const auto placed = [](const PlacedDesc& item) { return Placed(item); };
    WriteList(out, "people", Entries(layout.people, placed));
    out += ",\n";
    WriteList(out, "enemies", Entries(layout.enemies, placed));
    out += ",\n";
    WriteList(out, "gates", Entries(layout.gates, placed));
    out += ",\n";
    WriteList(out, "obstacles",
              Entries(layout.obstacles, [](const PlacedDesc& item) { return Placed(item, true); }));
    out += ",\n";
    WriteList(out, "clouds", Entries(layout.clouds, [](const CloudDesc& cloud) {
                  return Json{{"position", Vec(cloud.position)},
                              {"scale", Vec(cloud.scale)},
                              {"template", cloud.templateName}};
              }));
    out += ",\n";
    WriteList(out, "cameras", Entries(layout.cameras, [](const StageCameraDesc& camera) {
                  return Json{{"switchPosition", Vec(camera.switchPosition)},
                              {"switchSize", Vec(camera.switchSize)},
                              {"cameraPosition", Vec(camera.cameraPosition)},
                              {"cameraRotation", Vec(camera.cameraRotation)},
                              {"blendTime", Num(camera.blendTime)},
                              {"finalBattle", camera.finalBattle},
                              {"followPlayer", camera.followPlayer}};
              }));
    // The cameras are the last field, so no comma goes before the closing brace.
    out += "\n}\n";
    return out;
}

}  // namespace content

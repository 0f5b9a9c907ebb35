/*
 * Reads the tuning from JSON, checks it and hands out one shared copy. FromJson refuses unknown
 * fields but does not judge the tuning numbers; Validate does that as a separate step and gathers
 * all problems it finds instead of stopping at the first. The static instance method gives access
 * to the result and falls back to a default-built object when there is nothing to load.
 */
#include "game/stage/MainGameDefine.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/resources/Resources.h"

namespace Zephra {
namespace {

engine::Color ReadColor(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"r", "g", "b", "a"});
    return {reader.GetInRange<float>("r", 0.0f, 1.0f), reader.GetInRange<float>("g", 0.0f, 1.0f),
            reader.GetInRange<float>("b", 0.0f, 1.0f), reader.GetInRange<float>("a", 0.0f, 1.0f)};
}

}  // namespace

engine::MaterialPtr MainGameDefine::BackGroundInfo::FindCloudMaterial(engine::Engine& engine) const {
    if (cloudMaterial.empty()) return nullptr;
    return engine.Get<engine::MaterialLibrary>().Find(cloudMaterial);
}

MainGameDefine::BackGroundInfo MainGameDefine::BackGroundInfo::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"color", "cloudMaterial"});
    BackGroundInfo info;
    info.color = ReadColor(reader.Field("color"));
    info.cloudMaterial = reader.Get<std::string>("cloudMaterial");
    return info;
}

MainGameDefine MainGameDefine::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"m_playerXsensitivity", "m_playerSpeed", "m_escapeSpeed", "m_bgInfo"});
    MainGameDefine define;
    // The freshly built object supplies the fallback, so the defaults are written down only in the
    // header.
    define.m_playerXsensitivity = reader.GetOr<int32_t>("m_playerXsensitivity", define.m_playerXsensitivity);
    define.m_playerSpeed = reader.GetOr<float>("m_playerSpeed", define.m_playerSpeed);
    define.m_escapeSpeed = reader.GetOr<float>("m_escapeSpeed", define.m_escapeSpeed);
    define.m_bgInfo = reader.GetOr<std::vector<BackGroundInfo>>("m_bgInfo", define.m_bgInfo);
    return define;
}

std::vector<engine::AssetError> MainGameDefine::Validate(const MainGameDefine& define) {
    std::vector<engine::AssetError> errors;
    // Widened to 64 bits because the absolute value of the lowest 32-bit integer does not fit in
    // 32 bits.
    const int64_t sensitivity = define.m_playerXsensitivity;
    // The sign is free: -300 passes just as 300 does, while 0 and 1001 are reported.
    if (sensitivity == 0 || std::abs(sensitivity) > kMaxSensitivity) {
        errors.push_back({{},
                          "m_playerXsensitivity",
                          fmt::format("expected 1 to {} either way (the steering divides by it), found {}",
                                      kMaxSensitivity, sensitivity)});
    }
    // Written as a negated range test so that NaN, which fails every comparison, is reported too.
    if (!(define.m_playerSpeed >= kSlowestPlayerSpeed && define.m_playerSpeed <= kFastestPlayerSpeed)) {
        errors.push_back({{},
                          "m_playerSpeed",
                          fmt::format("expected a value from {} to {}, found {}", kSlowestPlayerSpeed,
                                      kFastestPlayerSpeed, define.m_playerSpeed)});
    }
    if (!(define.m_escapeSpeed >= 0.0f && define.m_escapeSpeed <= kFastestEscapeSpeed)) {
        errors.push_back({{},
                          "m_escapeSpeed",
                          fmt::format("expected a value from 0 to {}, found {}", kFastestEscapeSpeed,
                                      define.m_escapeSpeed)});
    }
    // Max counts the looks because the enum values start at 0; a new look must go before it.
    const size_t looks = static_cast<size_t>(BackGround::Max);
    if (define.m_bgInfo.size() != looks) {
        errors.push_back(
            {{},
             "m_bgInfo",
             fmt::format("expected {} entries (Blue, Red), found {}", looks, define.m_bgInfo.size())});
    }
    // Without an active engine there is no library to ask, so the material names go unchecked.
    engine::Engine* active = engine::Engine::Active();
    for (size_t i = 0; active && i < define.m_bgInfo.size(); ++i) {
        // An empty name also yields null and is reported, so a file that leaves out m_bgInfo fails
        // here while an engine runs.
        if (!define.m_bgInfo[i].FindCloudMaterial(*active)) {
            errors.push_back({{},
                              fmt::format("m_bgInfo[{}].cloudMaterial", i),
                              fmt::format("no material named \"{}\"", define.m_bgInfo[i].cloudMaterial)});
        }
    }
    return errors;
}

const MainGameDefine& MainGameDefine::instance() {
    engine::Engine* active = engine::Engine::Active();
    // A failed load leaves the cache empty, so the next call tries again.
    if (!s_instance && active)
        s_instance = active->Get<engine::Resources>().Load<MainGameDefine>(kResourcePath);
    static const MainGameDefine s_defaults;
    // The reference may point into the cached asset, so fetch it anew rather than keeping it
    // across an unload.
    return s_instance ? *s_instance : s_defaults;
}

}  // namespace Zephra

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/resources/Asset.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"

namespace engine {
class Engine;
}

namespace Zephra {

// The game's tuning numbers and the two background looks, read from "MainGame/MainGameDefine"
// and cached for the process. The asset is immutable designer data; fields left out of the file
// keep the defaults below.
class MainGameDefine {
public:
    static constexpr std::string_view kResourcePath = "MainGame/MainGameDefine";

    // Index into bgInfo; the stage runtime picks Blue or Red at random for every placed stage.
    enum class BackGround : int32_t { Blue = 0, Red = 1, Max = 2 };
    // The craft's body level, raised at gates.
    enum class PlayerType : int32_t { LV1 = 0, LV2 = 1, LV3 = 2, Max = 3 };

    // One background look: the main camera's background colour and the clouds' material. The
    // material is named; MaterialLibrary resolves it in the engine that uses it.
    struct BackGroundInfo {
        engine::Color color{0.0f, 0.0f, 0.0f, 0.0f};
        std::string cloudMaterial;

        // The cloud material from the engine's MaterialLibrary; null when unnamed or unknown.
        engine::MaterialPtr FindCloudMaterial(engine::Engine& engine) const;

        static BackGroundInfo FromJson(const engine::JsonReader& reader);
    };

    // The ranges of the tuning, checked at launch: a craft so slow the stage never ends or so fast
    // it passes a gate between two physics steps, or steering that divides by zero, never starts.
    static constexpr int32_t kMaxSensitivity = 1000;       // |m_playerXsensitivity| from 1 to this
    static constexpr float kSlowestPlayerSpeed = 100.0f;   // 2 units a second
    static constexpr float kFastestPlayerSpeed = 1000.0f;  // 20 units a second
    static constexpr float kFastestEscapeSpeed = 1000.0f;  // m_escapeSpeed from 0 to this

    static MainGameDefine FromJson(const engine::JsonReader& reader);
    // What the game cannot run with: a number outside the ranges above (the people's placement
    // divides by the craft's speed, the steering by the sensitivity), not exactly one look per
    // BackGround, an unknown cloud material (checked against the active engine's
    // MaterialLibrary). Registered with Resources::Require by content.
    static std::vector<engine::AssetError> Validate(const MainGameDefine& define);

    // The tuning: loaded on first use from the active engine's Resources, and again whenever the
    // cached copy was destroyed (an unload, that engine's end). When the asset cannot be loaded
    // (Resources logs why) or no engine runs, the defaults stand in, so nothing reads garbage.
    static const MainGameDefine& instance();
    // Tests: forgets the cached asset.
    static void Reset() { s_instance.reset(); }

    int32_t playerXsensitivity() const { return m_playerXsensitivity; }
    float playerSpeed() const { return m_playerSpeed; }
    float escapeSpeed() const { return m_escapeSpeed; }
    const std::vector<BackGroundInfo>& bgInfo() const { return m_bgInfo; }

private:
    int32_t m_playerXsensitivity = 300;
    float m_playerSpeed = 250.0f;
    float m_escapeSpeed = 100.0f;
    std::vector<BackGroundInfo> m_bgInfo = std::vector<BackGroundInfo>(static_cast<size_t>(BackGround::Max));

    static inline engine::Asset<MainGameDefine> s_instance;
};

}  // namespace Zephra

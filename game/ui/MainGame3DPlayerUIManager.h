#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Zephra {

// The rescued-people counter above the craft: a running count of the people hanging plus those
// stored, and a pop-up that shows the size of every rise, floats up 1 unit and fades out (an
// optional dark plate behind it follows it and fades with it, so it reads on a pale sky). Reads
// WorkMainGame's counts every frame and writes nothing shared. The engine runs it; nothing calls it.
class MainGame3DPlayerUIManager : public engine::Component {
public:
    // Where the pop-up starts and how it moves and fades.
    static constexpr float kPopUpStartY = 0.3f;
    static constexpr float kPopUpEndY = 1.3f;
    static constexpr float kPopUpRiseTime = 1.0f;
    static constexpr float kPopUpFadeAt = 0.5f;
    static constexpr float kPopUpFadeTime = 0.5f;

    struct Settings {
        engine::Ref<engine::Text> increaseAvatarNum;  // the pop-up
        engine::Ref<engine::Text> charactersNum;      // the running count
        engine::Ref<engine::Image> increasePlate;     // optional: drawn just behind the pop-up
    };

    // How far behind the pop-up its plate sits (towards -z, away from the camera).
    static constexpr float kPlateBehind = 0.02f;

    explicit MainGame3DPlayerUIManager(Settings settings)
        : m_increaseAvatarNum(settings.increaseAvatarNum),
          m_charactersNum(settings.charactersNum),
          m_increasePlate(settings.increasePlate),
          m_plateAlpha(m_increasePlate ? m_increasePlate->color().a : 0.0f) {}

    int32_t localNum() const { return m_localNum; }
    bool popUpRunning() const { return m_increaseSequence.IsActive(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static int32_t Total();
    void ShowCount();
    void addAvatar(int32_t addNum);

    engine::Ref<engine::Text> m_increaseAvatarNum;
    engine::Ref<engine::Text> m_charactersNum;
    engine::Ref<engine::Image> m_increasePlate;
    float m_plateAlpha;  // the plate's alpha while the pop-up is opaque
    engine::SequenceHandle m_increaseSequence;
    int32_t m_localNum = 0;
};

}  // namespace Zephra

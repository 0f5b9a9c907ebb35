#pragma once

namespace engine {

// The mixer's buses. Every voice plays on one; each bus has its own gain under the master gain.
// Effects pause while the game's time scale is 0; UI and music play on.
enum class AudioBus : int { Effects = 0, UI = 1, Music = 2 };
inline constexpr int kAudioBusCount = 3;

}  // namespace engine

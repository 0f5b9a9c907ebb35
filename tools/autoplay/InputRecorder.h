#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
struct FedInput;
}  // namespace engine

namespace autoplay {

// Writes every input fed to engine::Input while it lives as an input script (InputScript.h): the
// header lines first, each as a '#' comment, then one line per change, timed on the frame clock
// (the engine's unscaled time when the change is fed). Each line is flushed as it is written, so a
// crash leaves everything up to it. Main thread only.
class InputRecorder {
public:
    // Null, with the reason in error, when the file cannot be written.
    static std::unique_ptr<InputRecorder> Open(engine::Engine& engine, const std::string& path,
                                               const std::vector<std::string>& header, std::string* error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

private:
    InputRecorder(engine::Engine& engine, std::FILE* file);
    void Record(const engine::FedInput& fed);

    engine::Engine& m_engine;
    std::FILE* m_file;
};

}  // namespace autoplay

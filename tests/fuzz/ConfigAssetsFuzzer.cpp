// Configuration assets are files a designer (or a damaged install) hands the game: every loader
// must refuse a bad one with an error naming the file and field, never crash. Each input is
// read as every configuration asset type, so one corpus serves them all.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/CountryDefine.h"
#include "framework/initial_settings/GlossaryDefine.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageDefine.h"
#include "tests/fuzz/AssetFuzzing.h"

namespace {

const std::string kFile = "fuzz/ConfigAsset.json";
// Tables named by UserInitialSettingsDefine load through Resources and stay cached; names made
// up by the fuzzer are cached as errors, so the cache is dropped now and then to bound memory.
constexpr int kRunsBetweenUnloads = 4096;

template <typename T>
std::vector<engine::AssetError> NoChecks(const T&) {
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    // The engine whose resources the tables an asset names are read from; lives for the run.
    static engine::Engine s_engine;
    s_engine.Get<engine::Resources>().SetRoot(ZEPHRA_SOURCE_DIR "/assets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using fuzzcheck::LoadAs;
    static int s_runs = 0;
    if (++s_runs % kRunsBetweenUnloads == 0) engine::Engine::Active()->Get<engine::Resources>().UnloadAll();

    const auto document = fuzzcheck::ParseAsset(fuzzcheck::AsText(data, size), kFile);
    if (!document) return 0;
    LoadAs<Zephra::MainGameDefine>(*document, kFile, &Zephra::MainGameDefine::Validate);
    LoadAs<Zephra::MainGameStageDefine>(*document, kFile, &Zephra::MainGameStageDefine::Validate);
    LoadAs<Tollvane::TollvaneDefine>(*document, kFile, &Tollvane::TollvaneDefine::Validate);
    LoadAs<Tollvane::UserInitialSettingsDefine>(*document, kFile,
                                                &Tollvane::UserInitialSettingsDefine::Validate);
    LoadAs<Tollvane::GlossaryDefine>(*document, kFile, &Tollvane::GlossaryDefine::Validate);
    LoadAs<Tollvane::CountryDefine>(*document, kFile, &Tollvane::CountryDefine::Validate);
    return 0;
}

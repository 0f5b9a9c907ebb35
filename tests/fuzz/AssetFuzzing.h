#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fuzzcheck {

// A loader may only refuse its input with an AssetError that names the file and a reason; any
// other exception escapes the fuzz target and is reported as a finding.
inline void CheckAssetError(const engine::AssetError& error, std::string_view file) {
    Check(error.file == file, "the error names the file");
    Check(!error.reason.empty(), "the error gives a reason");
}

// The document as Resources parses an asset file, or nullopt after checking its error.
inline std::optional<nlohmann::json> ParseAsset(std::string_view text, const std::string& file) {
    try {
        return engine::Resources::ParseDocument(text, file);
    } catch (const engine::AssetException& failure) {
        CheckAssetError(failure.error(), file);
        return std::nullopt;
    }
}

// Reads the document as T the way Resources does, then runs the asset's own checks.
template <typename T, typename Validate>
void LoadAs(const nlohmann::json& document, const std::string& file, Validate validate) {
    try {
        const T asset = engine::JsonReader(document, file).As<T>();
        for (engine::AssetError& error : validate(asset)) {
            if (error.file.empty()) error.file = file;
            CheckAssetError(error, file);
        }
    } catch (const engine::AssetException& failure) {
        CheckAssetError(failure.error(), file);
    }
}

}  // namespace fuzzcheck

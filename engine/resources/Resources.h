#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Asset.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"

namespace engine {

// Configuration assets by resource path: "MainGame/MainGameDefine" is <root>/MainGame/MainGameDefine.json,
// read into a T through T::FromJson(const JsonReader&). An engine service (Engine::Get<Resources>());
// the static holders of the game reach it through Engine::Active(). Each (path, type) is loaded
// once and cached for the engine's life; Unload destroys a cached copy (its handles read empty)
// so the next Load reads the file again, and so does the end of the engine. Required assets are
// registered at start-up and checked all at once by the launcher before any scene loads. Main
// thread only; loading reads files, so never per frame.
class Resources {
public:
    Resources() = default;
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    template <typename T>
    struct LoadResult {
        Asset<T> asset;
        std::optional<AssetError> error;  // set exactly when asset is empty
    };
    // Checks a loaded asset beyond its own fields (cross-field rules, other assets it names); an
    // error's file may stay empty, the asset's file is filled in. It may Require further assets.
    template <typename T>
    using Validator = std::function<std::vector<AssetError>(const T&)>;

    // The folder of the assets. Set at start-up (the launcher) or by a test, before any load.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const;
    // ZEPHRA_ASSETS_DIR when set, else builtIn (the launcher passes the source tree's assets/).
    static std::filesystem::path DefaultRoot(std::filesystem::path builtIn);
    // The file a resource path names, as errors show it.
    std::string FileName(std::string_view path) const;

    // The cached asset, loading it first when needed; empty (with one log line naming the file,
    // the field and the reason) when it cannot be loaded. A second call returns the same object.
    template <typename T>
    Asset<T> Load(std::string_view path);
    // As Load, but returns the error instead of logging it.
    template <typename T>
    LoadResult<T> TryLoad(std::string_view path);

    // Destroys the cached copies at the path (every type), or all of them.
    void Unload(std::string_view path);
    void UnloadAll();

    // Registers an asset the game cannot run without. Registering the same path and type again
    // is ignored. Called at start-up while the content is registered.
    template <typename T>
    void Require(std::string path, Validator<T> validate = {});
    // Registers a plain text file (relative to the root, with its extension: "Legal/Licenses.txt")
    // the game cannot run without: checked with the assets, through ReadTextFile, and not empty.
    void RequireText(std::string file, uintmax_t maxBytes);
    // Loads and validates every required asset and returns every error (empty: all good).
    std::vector<AssetError> CheckRequiredAssets();
    // The resource paths of the required configuration assets (not the text files).
    std::vector<std::string> RequiredPaths() const;

    // The bytes of a file under the root (relative, with its extension), read as every asset is
    // read: a regular file only (never a FIFO or a device, so it cannot block or run endless), of
    // at most maxBytes. Throws AssetException naming the file and the reason.
    std::string ReadTextFile(std::string_view file, uintmax_t maxBytes) const;

    // Forgets every cached asset and every requirement (the root stays).
    void Reset();

    // The parsed document at a resource path; throws AssetException naming the file and reason.
    nlohmann::json ReadDocument(std::string_view path) const;
    // The text of an asset file parsed as ReadDocument parses it (nesting limit, JSON errors with
    // line and column); throws AssetException naming fileName. Pure: reads no file.
    static nlohmann::json ParseDocument(std::string_view text, const std::string& fileName);

private:
    struct Entry {
        std::shared_ptr<const void> asset;
        std::shared_ptr<LifeToken> life;
        std::optional<AssetError> error;
    };

    const Entry* Cached(std::string_view path, std::type_index type) const;
    const Entry& Cache(std::string_view path, std::type_index type, Entry entry);
    void AddRequirement(std::string path, std::type_index type,
                        std::function<std::vector<AssetError>()> check, bool document = true);
    std::vector<AssetError> CompleteFileNames(std::string_view path, std::vector<AssetError> errors) const;

    template <typename T>
    LoadResult<T> FromEntry(const Entry& entry) {
        if (entry.error) return {Asset<T>(), entry.error};
        return {Asset<T>(std::static_pointer_cast<const T>(entry.asset), entry.life), std::nullopt};
    }
    template <typename T>
    Entry Read(std::string_view path) const;

    struct Requirement {
        std::string path;
        std::type_index type;
        std::function<std::vector<AssetError>()> check;
        bool document = true;  // a JSON asset, else a plain text file
    };

    std::filesystem::path m_root = DefaultRoot("assets");
    std::map<std::pair<std::string, std::type_index>, Entry> m_entries;
    std::vector<Requirement> m_required;
};

template <typename T>
Resources::Entry Resources::Read(std::string_view path) const {
    Entry entry;
    try {
        const nlohmann::json document = ReadDocument(path);
        entry.asset = std::make_shared<const T>(JsonReader(document, FileName(path)).As<T>());
        entry.life = std::make_shared<LifeToken>();
    } catch (const AssetException& failure) {
        entry.error = failure.error();
    } catch (const std::exception& failure) {
        entry.error = AssetError{FileName(path), {}, failure.what()};
    }
    return entry;
}

template <typename T>
Resources::LoadResult<T> Resources::TryLoad(std::string_view path) {
    if (const Entry* cached = Cached(path, std::type_index(typeid(T)))) return FromEntry<T>(*cached);
    return FromEntry<T>(Cache(path, std::type_index(typeid(T)), Read<T>(path)));
}

template <typename T>
Asset<T> Resources::Load(std::string_view path) {
    if (const Entry* cached = Cached(path, std::type_index(typeid(T)))) return FromEntry<T>(*cached).asset;
    LoadResult<T> result = FromEntry<T>(Cache(path, std::type_index(typeid(T)), Read<T>(path)));
    if (result.error) Log::Error("assets: {}", result.error->Message());
    return result.asset;
}

template <typename T>
void Resources::Require(std::string path, Validator<T> validate) {
    auto check = [this, path, validate = std::move(validate)]() -> std::vector<AssetError> {
        LoadResult<T> result = TryLoad<T>(path);
        if (result.error) return {*result.error};
        if (!validate) return {};
        return CompleteFileNames(path, validate(*result.asset));
    };
    AddRequirement(std::move(path), std::type_index(typeid(T)), std::move(check));
}

}  // namespace engine

#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace engine {

class Resources;

// A loaded configuration asset, shared with the cache of Resources. It reads as empty once the
// engine has destroyed that copy (Resources::Unload), so a holder that caches it can tell and load
// again. The asset is never written: every access is const.
template <typename T>
class Asset {
public:
    Asset() = default;

    const T* get() const { return alive() ? m_asset.get() : nullptr; }
    const T* operator->() const { return get(); }
    const T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Whether this handle held a copy that has been destroyed since.
    bool destroyed() const { return m_asset && !alive(); }
    void reset() {
        m_asset.reset();
        m_life.reset();
    }

    friend bool operator==(const Asset& a, const Asset& b) { return a.get() == b.get(); }

private:
    friend class Resources;
    Asset(std::shared_ptr<const T> asset, std::shared_ptr<LifeToken> life)
        : m_asset(std::move(asset)), m_life(std::move(life)) {}

    bool alive() const { return m_life && m_life->alive; }

    std::shared_ptr<const T> m_asset;
    std::shared_ptr<LifeToken> m_life;
};

}  // namespace engine

/*
 * Turns lists of walkable boxes into descriptions with a byte key, and resolves each description
 * to a finished build through one map shared by the whole process. FromBoxes filters the boxes and
 * makes the key; ResolveBuild looks that key up under the mutex and runs the builder on a miss.
 * Build and SharesBuildWith go through ResolveBuild, while tileCount and buildMilliseconds only
 * read the pointer it leaves in m_build and give zero while that is null.
 */
#include "engine/navigation/NavMeshData.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuild.h"

namespace engine {
namespace {

struct BuildCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const NavMeshBuild>> builds;
    size_t buildCount = 0;
};

BuildCache& Cache() {
    static BuildCache s_cache;
    return s_cache;
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The rotation need not be of unit length, but one close to zero describes no turn: (0, 0, 0, 0)
// has length 0 and is refused.
bool BoxUsable(const NavMeshBox& box) {
    const bool finite = Finite(box.centre) && Finite(box.size) && std::isfinite(box.rotation.w) &&
                        std::isfinite(box.rotation.x) && std::isfinite(box.rotation.y) &&
                        std::isfinite(box.rotation.z);
    return finite && box.size.x > 0.0f && box.size.y > 0.0f && box.size.z > 0.0f &&
           glm::length(box.rotation) > 1e-6f;
}

template <typename T>
void AppendBytes(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

// Values are appended one by one, so no struct padding gets into the key. Keys compare bit by bit
// and in box order: the same two boxes swapped make a different key and get their own build.
std::string MakeKey(const std::vector<NavMeshBox>& boxes, const NavMeshBuildSettings& s) {
    std::string key;
    // With four-byte values the settings take 28 bytes (six floats and an int) and a box takes 40
    // (ten floats), so this reserve covers the whole key.
    key.reserve(32 + boxes.size() * 40);
    for (const float value :
         {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope})
        AppendBytes(key, value);
    AppendBytes(key, s.tileSize);
    for (const NavMeshBox& box : boxes) {
        for (const float value : {box.centre.x, box.centre.y, box.centre.z, box.size.x, box.size.y,
                                  box.size.z, box.rotation.w, box.rotation.x, box.rotation.y, box.rotation.z})
            AppendBytes(key, value);
    }
    return key;
}

// The accessors return references, so the fallbacks for a value without a description must outlive
// the call.
const NavMeshBuildSettings kDefaultSettings{};
const std::vector<NavMeshBox> kNoBoxes;

}  // namespace

NavMeshData NavMeshData::FromBoxes(std::vector<NavMeshBox> boxes, const NavMeshBuildSettings& settings) {
    auto description = std::make_shared<Description>();
    description->settings = settings;
    description->boxes.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (BoxUsable(boxes[i])) {
            description->boxes.push_back(boxes[i]);
        } else {
            Log::Warn("navigation: walkable box {} skipped (size must be positive and every value finite)",
                      i);
        }
    }
    // Made from the kept boxes only, so a list with one skipped box shares its build with the same
    // list without that box.
    description->key = MakeKey(description->boxes, settings);
    NavMeshData data;
    data.m_description = std::move(description);
    return data;
}

bool NavMeshData::empty() const {
    return !m_description || m_description->boxes.empty();
}

const std::vector<NavMeshBox>& NavMeshData::boxes() const {
    return m_description ? m_description->boxes : kNoBoxes;
}

const NavMeshBuildSettings& NavMeshData::settings() const {
    return m_description ? m_description->settings : kDefaultSettings;
}

std::shared_ptr<const NavMeshBuild> NavMeshData::ResolveBuild() const {
    if (m_build || empty()) return m_build;
    BuildCache& cache = Cache();
    // Held through the build itself: a second thread asking for the same key waits and then finds
    // the entry instead of building it again. Requests for other keys wait too.
    std::lock_guard lock(cache.mutex);
    auto found = cache.builds.find(m_description->key);
    if (found == cache.builds.end()) {
        ++cache.buildCount;
        found = cache.builds
                    .emplace(m_description->key, BuildNavMesh(m_description->boxes, m_description->settings))
                    .first;
    }
    m_build = found->second;
    return m_build;
}

bool NavMeshData::Build() const {
    const auto build = ResolveBuild();
    return build && !build->empty();
}

int NavMeshData::tileCount() const {
    return m_build ? static_cast<int>(m_build->surface.size()) : 0;
}

double NavMeshData::buildMilliseconds() const {
    return m_build ? m_build->buildMilliseconds : 0.0;
}

bool NavMeshData::SharesBuildWith(const NavMeshData& other) const {
    const auto build = ResolveBuild();
    // Compares pointers, not content. Two empty values share nothing, because the first one
    // already resolves to null.
    return build && build == other.ResolveBuild();
}

size_t NavMeshData::BuildCount() {
    BuildCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.buildCount;
}

void NavMeshData::ClearCache() {
    BuildCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // Values that have resolved keep their build alive through m_build. The build counter is not
    // reset.
    cache.builds.clear();
}

}  // namespace engine

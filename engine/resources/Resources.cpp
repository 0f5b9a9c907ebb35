/*
 * Loads JSON assets from below a root folder and caches the outcome, failures included, by path
 * and type. A load checks the path, reads the file under a size cap, checks the nesting depth and
 * only then parses; a failure travels as an AssetException until Read in the header stores it in
 * the entry. Handles share a life token with their entry, so unloading marks the token dead before
 * dropping the entry. Requirements are kept as closures that run later, in order of registration,
 * and their errors are gathered instead of stopping at the first.
 */
#include "engine/resources/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Larger than any configuration asset could sensibly be; a bigger file is a mistake.
constexpr uintmax_t kMaxAssetBytes = 16u << 20;
// nlohmann's parser recurses per level: a document nested deeper is refused before parsing.
constexpr int kMaxNesting = 128;

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// Names separated by '/', each of letters, digits, '_', '-' and '.', never "." or "..": a path
// that names a stage in data can never reach outside the assets folder.
bool IsResourcePath(std::string_view path) {
    if (path.empty() || path.size() > 256) return false;
    size_t start = 0;
    // With <= the loop runs once more after a trailing '/': for "a/" start becomes 2, the size,
    // and the empty last name is refused. For "a/b" the second slash is clamped to 3, start
    // becomes 4 and the loop ends.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, slash - start);
        // A leading '/' gives an empty first name, so an absolute path, which operator/ would put
        // in place of the root, is refused too.
        if (name.empty() || name == "." || name == "..") return false;
        for (char c : name) {
            if (!IsNameCharacter(c)) return false;
        }
        start = slash + 1;
    }
    return true;
}

// Counts open brackets outside strings in one flat loop, so the depth of the text costs no stack
// here. [[1],{}] gives 2. Whether brackets match is left to the parser.
int NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The parser's message without its id: "[json.exception.parse_error.101] parse error at line 2,
// column 1: ..." → "at line 2, ...", "[json.exception.out_of_range.406] number overflow ..." →
// "number overflow ...".
std::string ParseReason(const nlohmann::json::exception& error) {
    std::string message = error.what();
    const size_t idEnd = message.find("] ");
    if (message.starts_with("[json.exception.") && idEnd != std::string::npos) message.erase(0, idEnd + 2);
    if (message.starts_with("parse error ")) message.erase(0, 12);
    return "not valid JSON: " + message;
}

void RequireResourcePath(std::string_view path, const std::string& fileName) {
    if (!IsResourcePath(path)) {
        throw AssetException({fileName,
                              {},
                              "not a valid resource path (names of letters, digits, '_', '-' "
                              "and '.' between '/')"});
    }
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    // Negative when the open failed; there is nothing to close then.
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opened without blocking (a FIFO would wait for a writer) and checked on the open descriptor, so
// the file read is the file checked.
std::string ReadGuarded(const std::filesystem::path& file, const std::string& fileName, uintmax_t maxBytes) {
    const FileDescriptor opened{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (opened.fd < 0) {
        if (errno == ENOENT) throw AssetException({fileName, {}, "missing: there is no such file"});
        throw AssetException({fileName, {}, std::string("cannot be read: ") + std::strerror(errno)});
    }
    struct stat status {};
    if (::fstat(opened.fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw AssetException({fileName, {}, "not a regular file"});
    // Refuses by the reported size before reading anything; a file of exactly maxBytes passes.
    if (static_cast<uintmax_t>(status.st_size) > maxBytes)
        throw AssetException({fileName, {}, fmt::format("too large: more than {} bytes", maxBytes)});
    std::string text;
    char buffer[1 << 16];
    for (ssize_t got; (got = ::read(opened.fd, buffer, sizeof(buffer))) != 0;) {
        // A signal can interrupt read before any byte arrives; that is no failure, so it is tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw AssetException({fileName, {}, std::string("cannot be read: ") + std::strerror(errno)});
        // A file that grows while it is read stops at the cap all the same.
        if (text.size() + static_cast<size_t>(got) > maxBytes)
            throw AssetException({fileName, {}, fmt::format("too large: more than {} bytes", maxBytes)});
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

}  // namespace

// A handle shares ownership of its asset and may outlive this object; UnloadAll makes it read
// empty from then on.
Resources::~Resources() {
    UnloadAll();
}

void Resources::SetRoot(std::filesystem::path root) {
    m_root = std::move(root);
}

const std::filesystem::path& Resources::Root() const {
    return m_root;
}

std::filesystem::path Resources::DefaultRoot(std::filesystem::path builtIn) {
    const char* fromEnvironment = std::getenv("ZEPHRA_ASSETS_DIR");
    // A variable that is set but empty counts as unset.
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    return builtIn;
}

std::string Resources::FileName(std::string_view path) const {
    // Appending keeps dots in the name: level.1 becomes level.1.json, where replace_extension
    // would give level.json.
    return (Root() / (std::string(path) + ".json")).string();
}

std::string Resources::ReadTextFile(std::string_view file, uintmax_t maxBytes) const {
    const std::string fileName = (Root() / file).string();
    // The full name is built first only for the error text; nothing is opened until the path has
    // passed.
    RequireResourcePath(file, fileName);
    return ReadGuarded(Root() / file, fileName, maxBytes);
}

nlohmann::json Resources::ReadDocument(std::string_view path) const {
    const std::string fileName = FileName(path);
    RequireResourcePath(path, fileName);
    return ParseDocument(ReadGuarded(Root() / (std::string(path) + ".json"), fileName, kMaxAssetBytes),
                         fileName);
}

nlohmann::json Resources::ParseDocument(std::string_view text, const std::string& fileName) {
    if (NestingDepth(text) > kMaxNesting) {
        throw AssetException({fileName, {}, fmt::format("nested deeper than {} levels", kMaxNesting)});
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // Not only parse_error: a number too large for a double is an out_of_range.
        throw AssetException({fileName, {}, ParseReason(error)});
    }
}

// Finds stored failures as well, so a file that failed is not read again until its path is
// unloaded. The pointer leads into the map: inserting other entries leaves it valid, unloading
// this one does not.
const Resources::Entry* Resources::Cached(std::string_view path, std::type_index type) const {
    const auto& cache = m_entries;
    const auto found = cache.find({std::string(path), type});
    return found == cache.end() ? nullptr : &found->second;
}

const Resources::Entry& Resources::Cache(std::string_view path, std::type_index type, Entry entry) {
    auto& cache = m_entries;
    return cache.insert_or_assign({std::string(path), type}, std::move(entry)).first->second;
}

void Resources::Unload(std::string_view path) {
    auto& cache = m_entries;
    for (auto entry = cache.begin(); entry != cache.end();) {
        // The type half of the key is ignored, so the copies of every type at this path go.
        if (entry->first.first != path) {
            ++entry;
            continue;
        }
        // An entry that holds an error has no token. Handles still keep the data in memory, but
        // read empty once the shared token is dead.
        if (entry->second.life) entry->second.life->alive = false;
        // erase invalidates this iterator and returns the next one to go on from.
        entry = cache.erase(entry);
    }
}

void Resources::UnloadAll() {
    auto& cache = m_entries;
    for (auto& [key, entry] : cache) {
        if (entry.life) entry.life->alive = false;
    }
    cache.clear();
}

void Resources::AddRequirement(std::string path, std::type_index type,
                               std::function<std::vector<AssetError>()> check, bool document) {
    auto& required = m_required;
    for (const Requirement& existing : required) {
        // The first registration wins: a later one for the same path and type is dropped together
        // with its check, even if its validator differs.
        if (existing.path == path && existing.type == type) return;
    }
    required.push_back({std::move(path), type, std::move(check), document});
}

void Resources::RequireText(std::string file, uintmax_t maxBytes) {
    // Copies file, since the parameter is moved from below, and holds this, so the closure must
    // not outlive the object.
    auto check = [this, file, maxBytes]() -> std::vector<AssetError> {
        try {
            if (ReadTextFile(file, maxBytes).empty()) return {{(Root() / file).string(), {}, "empty"}};
        } catch (const AssetException& failure) {
            return {failure.error()};
        }
        return {};
    };
    // Registered under the type std::string, with document false to keep it out of RequiredPaths.
    AddRequirement(std::move(file), std::type_index(typeid(std::string)), std::move(check), false);
}

std::vector<AssetError> Resources::CheckRequiredAssets() {
    std::vector<AssetError> errors;
    auto& required = m_required;
    // By index: a validator may require further assets (the stages a catalogue names).
    for (size_t i = 0; i < required.size(); ++i) {
        // Copied because a check that adds a requirement may reallocate the vector and destroy the
        // stored function while it runs. What it adds is checked in this same call, as size() is
        // read again on each pass.
        const std::function<std::vector<AssetError>()> check = required[i].check;
        std::vector<AssetError> found = check();
        errors.insert(errors.end(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    }
    return errors;
}

std::vector<std::string> Resources::RequiredPaths() const {
    std::vector<std::string> paths;
    for (const Requirement& requirement : m_required) {
        if (requirement.document) paths.push_back(requirement.path);
    }
    return paths;
}

std::vector<AssetError> Resources::CompleteFileNames(std::string_view path,
                                                     std::vector<AssetError> errors) const {
    for (AssetError& error : errors) {
        // An error that already names a file keeps it, as a validator may report on another asset.
        if (error.file.empty()) error.file = FileName(path);
    }
    return errors;
}

void Resources::Reset() {
    UnloadAll();
    m_required.clear();
}

}  // namespace engine

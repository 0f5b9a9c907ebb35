/*
 * Builds the one-line text that AssetException keeps for its what().
 */
#include "engine/resources/AssetError.h"

namespace engine {

std::string AssetError::Message() const {
    if (field.empty()) return file + ": " + reason;
    return file + ": field " + field + ": " + reason;
}

}  // namespace engine

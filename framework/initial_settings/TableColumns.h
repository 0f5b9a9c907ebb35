#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/resources/JsonReader.h"

namespace Tollvane {

// Fails on the first key of a table row that is not one of its columns (a misspelt column would
// otherwise read as missing). Used by the readers of the settings tables.
template <size_t N>
void RejectUnknownColumns(const engine::JsonReader& reader, const std::array<std::string_view, N>& columns) {
    reader.RequireObject();
    for (const auto& item : reader.json().items()) {
        bool listed = false;
        for (std::string_view name : columns) listed = listed || name == item.key();
        if (!listed) reader.Field(item.key()).Fail("not a field of this asset (misspelt?)");
    }
}

}  // namespace Tollvane

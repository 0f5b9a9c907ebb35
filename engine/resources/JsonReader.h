#pragma once

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/resources/AssetError.h"

namespace engine {

class JsonReader;

template <typename T>
concept ReadableFromJson = requires(const JsonReader& reader) {
    { T::FromJson(reader) } -> std::convertible_to<T>;
};

// Reads one node of a JSON document and knows where it is: the file and the field path
// ("m_bgInfo[1].color.r"). Every failure throws an AssetException naming both, with the reason
// ("expected a number, found a string"). Used by the FromJson of asset types while Resources loads
// them; nothing else should catch what it throws.
//
//   static MyDefine FromJson(const engine::JsonReader& reader) {
//       MyDefine define;
//       define.speed = reader.Get<float>("speed");
//       define.stages = reader.Get<std::vector<StageEntry>>("stages");  // StageEntry::FromJson
//       define.title = reader.GetOr<std::string>("title", "Zephra");
//       return define;
//   }
class JsonReader {
public:
    JsonReader(const nlohmann::json& value, std::string file, std::string field = {});

    const std::string& file() const { return m_file; }
    // The field path of this node; empty for the document itself.
    const std::string& field() const { return m_field; }
    const nlohmann::json& json() const { return *m_value; }

    // Whether this node is an object with the key (fails when it is not an object).
    bool Has(std::string_view key) const;
    // The member with the key; fails when this is not an object or the key is missing.
    JsonReader Field(std::string_view key) const;
    // The element at the index; fails when this is not an array or the index is past its end.
    JsonReader Element(size_t index) const;
    // The number of elements; fails when this is not an array.
    size_t Size() const;

    // This node as T: bool, an integer type (whole numbers in T's range only), float or double,
    // std::string, std::vector<U>, std::array<U, N> (exactly N elements), or a type with a static
    // T::FromJson(const JsonReader&).
    template <typename T>
    T As() const;

    template <typename T>
    T Get(std::string_view key) const {
        return Field(key).As<T>();
    }
    // The member as T, or the fallback when the key is missing (a present but wrong value fails).
    template <typename T>
    T GetOr(std::string_view key, T fallback) const {
        return Has(key) ? Get<T>(key) : fallback;
    }
    // A number member that must lie in [minimum, maximum].
    template <typename T>
    T GetInRange(std::string_view key, T minimum, T maximum) const {
        JsonReader member = Field(key);
        const T value = member.As<T>();
        if (value < minimum || value > maximum) {
            member.Fail(fmt::format("expected a value from {} to {}, found {}", minimum, maximum, value));
        }
        return value;
    }

    // Fails when this node is not an object.
    void RequireObject() const;
    // Fails on the first member whose key is not listed (a misspelt field would otherwise be
    // silently ignored and its default used).
    void RejectUnknownFields(std::initializer_list<std::string_view> known) const;
    // Throws the AssetException for this node with the reason.
    [[noreturn]] void Fail(std::string reason) const;

private:
    [[noreturn]] void FailType(std::string_view expected) const;
    bool IsWholeNumber() const;
    template <typename T>
    T AsInteger() const;
    template <typename T>
    T AsFloating() const;

    const nlohmann::json* m_value;
    std::string m_file;
    std::string m_field;
};

namespace detail {
template <typename T>
struct IsVector : std::false_type {};
template <typename U>
struct IsVector<std::vector<U>> : std::true_type {
    using Element = U;
};
template <typename T>
struct IsArray : std::false_type {};
template <typename U, size_t N>
struct IsArray<std::array<U, N>> : std::true_type {
    using Element = U;
    static constexpr size_t kSize = N;
};
}  // namespace detail

template <typename T>
T JsonReader::AsInteger() const {
    if (!IsWholeNumber()) FailType("a whole number");
    if (m_value->is_number_unsigned()) {
        const auto value = m_value->get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<T>::max())) Fail("the number is too large");
        return static_cast<T>(value);
    }
    const auto value = m_value->get<int64_t>();
    if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (value > 0 && static_cast<uint64_t>(value) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
        Fail(value < 0 ? "the number is too small" : "the number is too large");
    }
    return static_cast<T>(value);
}

template <typename T>
T JsonReader::AsFloating() const {
    if (!m_value->is_number()) FailType("a number");
    const auto value = m_value->get<double>();
    if (value > std::numeric_limits<T>::max() || value < std::numeric_limits<T>::lowest()) {
        Fail("the number is out of range");
    }
    return static_cast<T>(value);
}

template <typename T>
T JsonReader::As() const {
    if constexpr (std::is_same_v<T, bool>) {
        if (!m_value->is_boolean()) FailType("true or false");
        return m_value->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return AsInteger<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        return AsFloating<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!m_value->is_string()) FailType("a string");
        return m_value->get<std::string>();
    } else if constexpr (detail::IsVector<T>::value) {
        T result;
        const size_t size = Size();
        result.reserve(size);
        for (size_t i = 0; i < size; ++i) {
            result.push_back(Element(i).As<typename detail::IsVector<T>::Element>());
        }
        return result;
    } else if constexpr (detail::IsArray<T>::value) {
        T result{};
        if (Size() != detail::IsArray<T>::kSize) {
            Fail(fmt::format("expected {} elements, found {}", detail::IsArray<T>::kSize, Size()));
        }
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = Element(i).As<typename detail::IsArray<T>::Element>();
        return result;
    } else {
        static_assert(ReadableFromJson<T>, "JsonReader::As<T> needs a static T::FromJson(const JsonReader&)");
        return T::FromJson(*this);
    }
}

}  // namespace engine

/*
 * Walks a parsed JSON document node by node, extending the field path at each step so that a
 * failure names the exact spot. Field and Element hand out child readers that point into the same
 * document, which must therefore outlive them. A node's kind is checked before it is used, and a
 * mismatch ends in Fail, which the typed reads in the header share.
 */
#include "engine/resources/JsonReader.h"

#include <cctype>

namespace engine {
namespace {

bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        // isalnum is undefined for negative values, which non-ASCII bytes have where char is
        // signed.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

std::string Found(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
            return fmt::format("the number {}", value.get<double>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        default:
            return "a value of another kind";
    }
}

}  // namespace

JsonReader::JsonReader(const nlohmann::json& value, std::string file, std::string field)
    : m_value(&value), m_file(std::move(file)), m_field(std::move(field)) {}

bool JsonReader::Has(std::string_view key) const {
    RequireObject();
    return m_value->find(key) != m_value->end();
}

JsonReader JsonReader::Field(std::string_view key) const {
    RequireObject();
    std::string path = m_field;
    if (IsPlainKey(key)) {
        if (!path.empty()) path += '.';
        path += key;
    } else {
        path += '[';
        // dump() adds quotes and escapes: the key "a b" under m_x gives m_x["a b"].
        path += nlohmann::json(std::string(key)).dump();
        path += ']';
    }
    const auto found = m_value->find(key);
    // The path already includes the key here, so the error names the missing member, not its
    // parent.
    if (found == m_value->end()) throw AssetException({m_file, path, "missing"});
    return JsonReader(*found, m_file, std::move(path));
}

JsonReader JsonReader::Element(size_t index) const {
    const size_t size = Size();
    std::string path = fmt::format("{}[{}]", m_field, index);
    if (index >= size)
        throw AssetException({m_file, path, fmt::format("missing (the array has {} elements)", size)});
    return JsonReader((*m_value)[index], m_file, std::move(path));
}

size_t JsonReader::Size() const {
    if (!m_value->is_array()) FailType("an array");
    return m_value->size();
}

void JsonReader::RequireObject() const {
    if (!m_value->is_object()) FailType("an object");
}

void JsonReader::RejectUnknownFields(std::initializer_list<std::string_view> known) const {
    // items() walks arrays too, with indexes as keys, so the kind is checked first.
    RequireObject();
    for (const auto& [key, value] : m_value->items()) {
        bool listed = false;
        for (std::string_view name : known) listed = listed || name == key;
        // Field(key) puts the unlisted key into the error's path.
        if (!listed) Field(key).Fail("not a field of this asset (misspelt?)");
    }
}

void JsonReader::Fail(std::string reason) const {
    throw AssetException({m_file, m_field, std::move(reason)});
}

void JsonReader::FailType(std::string_view expected) const {
    Fail(fmt::format("expected {}, found {}", expected, Found(*m_value)));
}

bool JsonReader::IsWholeNumber() const {
    // Goes by how the parser stored the number: 3 passes, while 3.0 is a float and is refused.
    return m_value->is_number_integer() || m_value->is_number_unsigned();
}

}  // namespace engine

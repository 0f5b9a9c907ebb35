#pragma once

#include <exception>
#include <string>

namespace engine {

// What is wrong with an asset: the file, the field (empty for the whole file) and the reason.
struct AssetError {
    std::string file;
    std::string field;
    std::string reason;

    // "<file>: field <field>: <reason>", or "<file>: <reason>" without a field.
    std::string Message() const;
};

// Thrown by JsonReader while an asset is read; Resources turns it into an AssetError. It never
// leaves the loader.
class AssetException : public std::exception {
public:
    explicit AssetException(AssetError error) : m_error(std::move(error)), m_message(m_error.Message()) {}

    const AssetError& error() const { return m_error; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    AssetError m_error;
    std::string m_message;
};

}  // namespace engine

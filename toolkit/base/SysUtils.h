#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The base of every error the component layer raises; carries a message for people.
class Exception : public std::exception {
public:
    explicit Exception(std::string message)
        : m_message(std::move(message))
    { }
    const std::string& Message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

/// Text that does not convert to a number.
class EConvertError : public Exception {
    using Exception::Exception;
};

/// An operation that the object's current state does not allow.
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

/// Reads a signed 32-bit integer: leading spaces, one sign, then decimal digits or a hexadecimal
/// prefix ("$", "x", "X", "0x", "0X") and up to 8 significant hex digits, and nothing after.
/// Throws EConvertError "'text' is not a valid integer value" otherwise.
int32_t StrToInt(std::string_view text);

} // namespace vorn
VORN_EXPORTS_END

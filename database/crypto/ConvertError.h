#pragma once
#include <QString>
#include <stdexcept>

// Raised when a text cannot be turned into the bytes it should stand for (a machine identifier
// that is not hexadecimal). Carries the system's message text.
class TConvertError : public std::runtime_error {
public:
    explicit TConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), Text(message) {}
    const QString& Message() const { return Text; }

private:
    QString Text;
};

#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <exception>
#include <execinfo.h>

// The program's own exceptions. Every one carries a message for the user and the class name
// that the error log and the exception report print. Callers catch EError (or
// std::exception) where they can treat a failure; the rest reaches the application handler.
class EError : public std::exception {
public:
    // The call stack is taken when the error is made, so the report shows where it was raised.
    explicit EError(const QString& message) : Text(message), Bytes(message.toLocal8Bit()) {
        Depth = backtrace(Frames.data(), int(Frames.size()));
    }
    const QString& Message() const { return Text; }
    const std::array<void*, 48>& StackFrames() const { return Frames; }
    int StackDepth() const { return Depth; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return Bytes.constData(); }

private:
    QString Text;
    QByteArray Bytes;
    std::array<void*, 48> Frames{};
    int Depth = 0;
};

// A settings file could not be written ("Unable to write to <file>").
class EIniFileException : public EError {
public:
    using EError::EError;
    QString ClassName() const override { return QStringLiteral("EIniFileException"); }
};

// A text did not convert to the number or date asked for.
class EConvertError : public EError {
public:
    using EError::EError;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

// A file could not be opened, read or written.
class EInOutError : public EError {
public:
    using EError::EError;
    QString ClassName() const override { return QStringLiteral("EInOutError"); }
};

#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>

// What the program knows of one unexpected exception when it reaches the application handler.
class TExceptionInfo {
public:
    QString ClassName;   // the exception's class ("EIniFileException", "std::out_of_range", ...)
    QString Message;
    QString SenderClass; // class of the object that handed it on (the control, form or application)
    QString ThreadName;  // set when a worker thread handed it to the main thread
    quintptr Address = 0;
    QList<quintptr> Stack; // return addresses, innermost first
    QDateTime StackTime;

    // Describes the exception being handled (call inside a catch block); sender may be null.
    static TExceptionInfo FromCurrent(const QString& senderClass);
    static TExceptionInfo FromException(const std::exception& e, const QString& senderClass);

    // Return addresses of the calling thread now (glibc backtrace), without this function.
    static QList<quintptr> CaptureStack();

    // A compiler symbol name as written in C++ (the name itself when it is not mangled).
    static QString Demangle(const char* name);
};

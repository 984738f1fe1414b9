/*
 * Builds the description of an exception: class name, message, stack and time. FromCurrent
 * recovers the exception's type by rethrowing it and leaves std::exception types to FromException;
 * anything else is described by its type name. An EError brings the stack of the place it was
 * made, while for others the stack is captured here.
 */
#include "shell/ExceptionInfo.h"
#include "shell/Errors.h"

#include "platform/Clock.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <typeinfo>

QList<quintptr> TExceptionInfo::CaptureStack() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    QList<quintptr> stack;
    // Frame 0 is this function itself.
    for (int i = 1; i < count; ++i)
        stack << reinterpret_cast<quintptr>(frames[i]);
    return stack;
}

TExceptionInfo TExceptionInfo::FromException(const std::exception& e, const QString& senderClass) {
    TExceptionInfo info;
    info.SenderClass = senderClass;
    // EError knows its own class name and keeps the message as a QString; what() offers only the
    // local 8-bit form.
    if (const auto* error = dynamic_cast<const EError*>(&e)) {
        info.ClassName = error->ClassName();
        info.Message = error->Message();
        for (int i = 1; i < error->StackDepth(); ++i)
            info.Stack << reinterpret_cast<quintptr>(error->StackFrames()[i]);
    } else {
        info.ClassName = Demangle(typeid(e).name());
        info.Message = QString::fromLocal8Bit(e.what());
    }
    // For other exceptions the stack is already unwound to the catch block, so these frames show
    // who handled the exception, not who threw it.
    if (info.Stack.isEmpty())
        info.Stack = CaptureStack();
    info.StackTime = TClock::Instance().Now();
    info.Address = info.Stack.isEmpty() ? 0 : info.Stack.front();
    return info;
}

TExceptionInfo TExceptionInfo::FromCurrent(const QString& senderClass) {
    try {
        // Without an exception in progress this statement ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        return FromException(e, senderClass);
    } catch (...) {
        TExceptionInfo info;
        info.SenderClass = senderClass;
        // Gives the type of a thrown non-exception too: throw 5 is reported with class "int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        info.ClassName = type ? Demangle(type->name()) : QStringLiteral("Unknown exception");
        info.Message = QStringLiteral("Unknown exception");
        info.Stack = CaptureStack();
        info.StackTime = TClock::Instance().Now();
        return info;
    }
}

QString TExceptionInfo::Demangle(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // "St12out_of_range" becomes "std::out_of_range"; a name that does not demangle is returned
    // unchanged.
    const QString text = QString::fromLatin1(status == 0 && plain ? plain : name);
    // The demangler allocates its result with malloc; on failure it is null, which free accepts.
    std::free(plain);
    return text;
}

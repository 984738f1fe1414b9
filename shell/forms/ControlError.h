#pragma once
#include <QString>
#include <functional>

class QObject;

// Where the program's own controls send an error that the user must see (an invalid date, a
// printer whose settings cannot be read). The application plugs in its error handler; until it
// does, the error is shown as an error box through TMessages. Never throws.
class TControlError {
public:
    using THandler = std::function<void(QObject* sender, const QString& className, const QString& message)>;

    static void Raise(QObject* sender, const QString& className, const QString& message);
    // Installs handler and returns the previous one; an empty handler restores the error box.
    static THandler SetHandler(THandler handler);
};

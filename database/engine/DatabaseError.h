#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// The one error of the storage layer. Every failure of a database, table, query, transaction
// or upkeep call raises it with a text a user can read; Kind tells the callers that treat some
// failures apart (a busy database, a key violation, a missing table, damage) from the rest.
class EDatabaseError : public std::exception {
public:
    enum class TKind {
        General,        // anything not listed below
        Busy,           // another connection held the database longer than the busy timeout
        KeyViolation,   // a unique or primary index refused the row
        RequiredField,  // a required field had no value at post
        NotFound,       // a table, field or index named by the caller does not exist
        AlreadyExists,  // the target table of a copy or rename exists
        BadFilter,      // a filter text could not be read
        BadValue,       // a value did not convert to the field's type
        State,          // the operation does not fit the cursor's state (closed, not editing, ...)
        Corrupt,        // the database file is damaged or not a database
        Io,             // the file could not be opened, read or written
    };

    explicit EDatabaseError(const QString& message, TKind kind = TKind::General)
        : Text(message), Bytes(message.toLocal8Bit()), ErrorKind(kind) {}

    const QString& Message() const { return Text; }
    TKind Kind() const { return ErrorKind; }
    QString ClassName() const { return QStringLiteral("EDatabaseError"); }
    const char* what() const noexcept override { return Bytes.constData(); }

private:
    QString Text;
    QByteArray Bytes;
    TKind ErrorKind;
};

#pragma once
#include <QString>
#include <stdexcept>

class TEncTable;

// A recovery row posted without a control number.
class EControlNumberRequired : public std::runtime_error {
public:
    EControlNumberRequired() : std::runtime_error("Control number required for recovery") {}
    static inline const QString Text = QStringLiteral("Control number required for recovery");
};

// The writes of "Recover Registration Record" to its two communication tables: the recovery
// request of a control number (QzRegtCm) and its companion row (QzRegt2Cm), kept in pairs.
// Installs the tables' row rules: a new request row gets the recovery request's values (RCVR,
// "Unsent"), and a row of either table without a control number is refused
// (EControlNumberRequired, the row not written). The tables stay the caller's and must be open;
// each write posts at once and raises EDatabaseError when the database refuses it.
class TRecoverStore {
public:
    TRecoverStore(TEncTable& requests, TEncTable& companions);

    // The request of control, and its companion unless one is there already.
    void Add(const QString& control);
    // Both rows of old take the number control; false when no request has old.
    bool Rename(const QString& old, const QString& control);
    // Both rows of control go (each only when there).
    void Remove(const QString& control);

private:
    TEncTable& Requests;
    TEncTable& Companions;
};

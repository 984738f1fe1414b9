#pragma once
#include <QString>

// Turns a column's plain value into its stored form and back. A table or query is given one
// codec and the list of columns it applies to (TDataSet::SetCodec); the field encryption plugs
// its cipher in here. Encode runs on every write of a listed column (at post), Decode on every
// read of a non-null stored value. Encode may raise (the cipher failed): the post is then
// refused, naming the field, and nothing is written. Decode may raise (a stored value that is not valid cipher
// text); the read then fails with that exception. Implementations must be usable from several
// threads at once when the datasets using them live on several threads.
class TColumnCodec {
public:
    virtual ~TColumnCodec() = default;
    virtual QString Encode(const QString& plain) const = 0;
    virtual QString Decode(const QString& stored) const = 0;
    // The characters of plain the stored form cannot carry (empty: all of them). A post whose
    // coded column holds any is refused, naming the field, before anything is written.
    virtual QString Unstorable(const QString& plain) const {
        Q_UNUSED(plain);
        return QString();
    }
};

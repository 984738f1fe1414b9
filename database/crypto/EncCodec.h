#pragma once
#include "database/engine/ColumnCodec.h"

class TEncBase;

// The column codec of the encrypting datasets: writes the stored form of the shared cipher,
// reads the plain text back trimmed of blanks and control characters. A stored value this
// station cannot read, or a plain value left by an older layout, is read as it is (trimmed).
// The cipher is not owned and must outlive the codec.
class TEncCodec : public TColumnCodec {
public:
    explicit TEncCodec(const TEncBase& encBase) : Base(encBase) {}
    QString Encode(const QString& plain) const override;
    QString Decode(const QString& stored) const override;
    // The cipher works on 8-bit text: characters outside Latin-1 would come back as "?".
    QString Unstorable(const QString& plain) const override;

    // Trim as the old runtime did: every character at or below the blank is white space.
    static QString TrimControl(const QString& text);

private:
    const TEncBase& Base;
};

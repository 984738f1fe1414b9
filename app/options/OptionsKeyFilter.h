#pragma once
#include <QChar>
#include <QString>
#include <optional>

// The options dialog's rule for typed characters. Fields that hold names, codes and ids are
// kept to letters, digits, blank, '#' and '&', in upper case; the folder fields take what is
// typed (a path changed in case is another path here); the accounting frames' option boxes and
// the web-suite address and log-in fields are left alone.
class TOptionsKeyFilter {
public:
    enum TZone { kzFiltered, kzFolder, kzPassThrough };

    // Whether the dialog drops this character in a filtered field.
    static bool Dropped(QChar c);
    // The text to deliver for a typed text in a zone; nothing when the key is dropped. Control
    // characters (backspace, return, tab) always pass.
    static std::optional<QString> Filter(const QString& typed, TZone zone);
};

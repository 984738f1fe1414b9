#pragma once
#include <QObject>
#include <QString>

class QWidget;

// The character rules of the editors' fields: a rejected set of characters, or every character
// but digits (DigitsOnly), or no letters (NoLetters), and capitals (UpperCase). The rules judge
// everything that comes into the field, typed, pasted or dropped (see TTypingLimit); a value the
// program loads is never refused. Put it on an edit or an editable combo box; it is owned by the
// control it rules.
class TEntryFilter : public QObject {
    Q_OBJECT
public:
    // The characters every editor form rejects; "@" joins them for the fields written to the
    // favourites files, where it separates the fields.
    static inline const QString FormRejects = QStringLiteral("!\"$%*+-:;<=>?[]\\^_`{}|");

    TEntryFilter(QWidget* control, const QString& rejects, bool upperCase = false, bool digitsOnly = false,
                 bool noLetters = false);
    static TEntryFilter* Apply(QWidget* control, const QString& rejects, bool upperCase = false,
                               bool digitsOnly = false, bool noLetters = false);

    // Whether the character may come in.
    bool Accepts(QChar c) const;

protected:
    // Only for an edit whose own validator cannot take the rules: typed keys are judged.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FRejects;
    bool FUpperCase;
    bool FDigitsOnly;
    bool FNoLetters;
};

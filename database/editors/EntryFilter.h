#pragma once
#include <QObject>
#include <QString>

class QWidget;

// The key filter of the editors: drops typed characters of a rejected set, or every character
// but digits (DigitsOnly), and turns a to z into capitals (UpperCase). Control keys, Backspace
// and pasted text by code pass unchanged. Install it on an edit (or an editable combo box);
// it is owned by the control it filters.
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

    // Whether the character may be typed.
    bool Accepts(QChar c) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FRejects;
    bool FUpperCase;
    bool FDigitsOnly;
    bool FNoLetters;
};

#pragma once
#include <QPointer>
#include <QValidator>
#include <functional>

class QLineEdit;

// The typing rules of a one-line edit (or an editable combo box's edit), judged on the whole new
// text so that paste and drop obey them as typing does:
// - at most MaxLength characters: what a change brings in is cut to the room left (a paste
//   keeps its head, and the edit shows what was kept, and a message says it was cut), a change
//   of which nothing fits is refused; deleting from an over-long value is allowed;
// - only characters the character rule accepts may come in (the change is refused otherwise);
// - line breaks never come in: a run of them inside pasted text becomes one blank, at its ends
//   it is dropped;
// - upper case, one character at a time: a character whose capital is not one Latin-1
//   character ("ß", "ÿ") stays as it is, so length and cursor stay right.
// Only what comes in is judged. A value the program itself puts in (setText, a combo box's
// choice) is upper-cased as typing would be (unless the limit upper-cases typing only), but never
// refused nor cut.
class TTypingLimit : public QValidator {
    Q_OBJECT
public:
    using TCharRule = std::function<bool(QChar)>;

    TTypingLimit(QLineEdit* edit, int maxLength, bool upperCase = false);

    // Puts the limit on edit; an edit that already has one keeps it (and its character rule)
    // with the new length and case. Returns it.
    static TTypingLimit* Apply(QLineEdit* edit, int maxLength, bool upperCase = false);
    // The limit of edit, put on without a length limit when it has none (nullptr for an edit
    // with an input mask, whose mask rules its characters).
    static TTypingLimit* Of(QLineEdit* edit);

    int MaxLength() const { return FMaxLength; }
    bool UpperCase() const { return FUpperCase; }
    void SetMaxLength(int maxLength) { FMaxLength = maxLength; }
    // alsoLoaded: values the program puts in are upper-cased too (else only what is typed).
    void SetUpperCase(bool upperCase, bool alsoLoaded = true) {
        FUpperCase = upperCase;
        FUpperCaseLoaded = upperCase && alsoLoaded;
    }
    // Which characters may come in; none set: all but line breaks.
    void SetCharRule(TCharRule rule) { FCharRule = std::move(rule); }

    // The capital of c when it is one Latin-1 character, else c itself.
    static QChar UpperOf(QChar c);

    State validate(QString& input, int& pos) const override;
    // What the clerk is told when text brought in at once (pasted, dropped) was cut.
    QString CutText() const;

private:
    void TellCut() const;

    QPointer<QLineEdit> FEdit;
    int FMaxLength;
    bool FUpperCase;
    bool FUpperCaseLoaded;
    TCharRule FCharRule;
    QString FAccepted; // the text before the change being judged
    mutable bool FCutTold = false; // a cut is being told
};

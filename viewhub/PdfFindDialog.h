#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The view's find dialog: a text, "Match case", "Find Next" and "Close". It only asks; the window
// that opens it searches on FindNextRequested and stays in charge of the result.
class TPdfFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPdfFindDialog(QWidget* parent = nullptr);

    QLineEdit* TextEdit() const { return FText; }
    QCheckBox* MatchCase() const { return FMatchCase; }
    QPushButton* FindNextButton() const { return FFindNext; }

signals:
    void FindNextRequested(const QString& text, bool caseSensitive);

private:
    QLineEdit* FText;
    QCheckBox* FMatchCase;
    QPushButton* FFindNext;
};

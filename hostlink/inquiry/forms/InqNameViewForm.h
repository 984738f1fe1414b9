#pragma once
#include <QDialog>
#include <QList>
#include <functional>

#include "hostlink/inquiry/OwnRec.h"

class QAction;
class QPlainTextEdit;
class QTreeWidget;

// "Name Search Results": the names of one name-inquiry answer (its Section9 list); the user
// selects one and the form ends with OK, or closes it (Cancel). Entries without a last name
// are not listed; every row stays tied to its own entry. Print produces the inquiry report of
// the answer row through the print function given.
class TInqNameViewForm : public QDialog {
    Q_OBJECT
public:
    TInqNameViewForm(const QString& section9, std::function<void()> print, QWidget* parent = nullptr);

    // The picker as TInquiryServices::PickName wants it.
    static bool Pick(const QString& section9, std::function<void()> print, TOwnRec& chosen, QWidget* parent = nullptr);

    // The entry behind the selection (valid after OK).
    const TOwnRec& SelectedRecord() const { return FSelected; }

    QTreeWidget* NameList() const { return FNameList; }
    QPlainTextEdit* Detail() const { return FDetail; }
    QAction* SelectAction() const { return FSelect; }
    QAction* PrintAction() const { return FPrint; }
    QAction* CopyAction() const { return FCopy; }
    void SelectClick();
    void CopyToClipboard();

private:
    void SelectionChanged();
    const TOwnRec* Current() const;

    QList<TOwnRec> Records;
    TOwnRec FSelected;
    std::function<void()> FPrintReport;
    QTreeWidget* FNameList;
    QPlainTextEdit* FDetail;
    QAction *FSelect, *FPrint, *FCopy;
};

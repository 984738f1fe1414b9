#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;

// "Messages": a modal list of message lines with an OK button (the host's messages of a
// failed preload and the like).
class TfrmMsgList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMsgList(const QStringList& lines, QWidget* parent = nullptr);
    QListWidget* List = nullptr;

    // Shows the lines modally.
    static void Show(const QStringList& lines, QWidget* parent = nullptr);
};

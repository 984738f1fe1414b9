#pragma once
#include <QDialog>

#include <functional>

#include "dealersys/import/KWSRecover.h"

class QAction;
class QLabel;
class QTableWidget;
class TdmdKWS;

// "KPX Recover Deal Records": the deal numbers to recover from the dealer system and their
// recovery status. Typed deal numbers are upper case and hold no punctuation but "#" and "&".
// "&Send" recovers every listed deal (TKWSRecover).
class TdlgKWSRecover : public QDialog {
public:
    TdlgKWSRecover(TdmdKWS& module, TKWSRecover::TFolders folders, TKWSRecover::TLink link,
                   std::function<void(const QString&)> errorLog, QWidget* parent = nullptr);

    // Opens the module; when the recovery is enabled shows the dialog; closes the module.
    static void ExecuteKWSRecover(TdmdKWS& module, const TKWSRecover::TFolders& folders, const TKWSRecover::TLink& link,
                                  const std::function<void(const QString&)>& errorLog, QWidget* parent = nullptr);

    // What a typed character becomes in a deal number; a null character when it is dropped.
    static QChar FilterKey(QChar c);
    // A text as typing it would leave it.
    static QString FilterText(const QString& text);

    void SetRecoverList(const QStringList& deals);
    void NewDeal();
    void DeleteDeal();
    void Send();
    void Reload();

    QTableWidget* Grid() const { return FGrid; }
    QAction* NewAction() const { return ActNew; }
    QAction* DeleteAction() const { return ActDelete; }
    QAction* SendAction() const { return ActSend; }

private:
    void UpdateActions();
    void CellEdited(int row, int column);

    TdmdKWS& Module;
    TKWSRecover::TFolders Folders;
    TKWSRecover::TLink Link;
    std::function<void(const QString&)> ErrorLog;
    QTableWidget* FGrid;
    QLabel* StatusPanel;
    QAction* ActNew;
    QAction* ActDelete;
    QAction* ActSend;
    QAction* ActExit;
    QList<qint64> Rows;
    bool Loading = false;
};

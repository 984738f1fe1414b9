#pragma once
#include <QWidget>

class QLineEdit;
class QListWidget;
class TdmdKWS;

// The web-suite page of the options dialog: the connection (login, host address, time-out; the
// product values shown as asterisks until Ctrl+Alt+E) and the dealer-system groups to search.
// Opens the module when created; posts pending edits and closes it when destroyed.
class TfraKWSOptions : public QWidget {
public:
    explicit TfraKWSOptions(TdmdKWS& module, QWidget* parent = nullptr);
    ~TfraKWSOptions() override;

    // Ctrl+Alt+E: shows the stored product values or hides them again.
    void ToggleProductValues();
    void AddGroup();
    void DeleteGroup();
    // Writes the edits of the connection and the groups.
    void Post();

    QLineEdit* LoginName() const { return EdLoginName; }
    QLineEdit* LoginPassword() const { return EdLoginPassword; }
    QLineEdit* HostAddress() const { return EdHost; }
    QLineEdit* TimeOut() const { return EdTimeOut; }
    QLineEdit* ProductName() const { return EdProduct; }
    QLineEdit* ProductServerPassword() const { return EdServerPassword; }
    QListWidget* GroupList() const { return LstGroups; }

private:
    void Load();

    TdmdKWS& Module;
    QLineEdit* EdLoginName;
    QLineEdit* EdLoginPassword;
    QLineEdit* EdHost;
    QLineEdit* EdTimeOut;
    QLineEdit* EdProduct;
    QLineEdit* EdServer;
    QLineEdit* EdServerPassword;
    QLineEdit* EdPort;
    QListWidget* LstGroups;
    QList<qint64> GroupCodes;
};

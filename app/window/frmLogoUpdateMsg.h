#pragma once
#include <QDialog>

class QLabel;

// "Logo Update": the small note shown while the temporary-tag logos are fetched.
class TfrmLogoUpdateMsg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogoUpdateMsg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
};

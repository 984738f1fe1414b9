#pragma once
#include <QDialog>

#include "external/Hublink32/HublinkSettings.h"

class QCheckBox;
class QLineEdit;

// The library's set-up dialog: state host address and port, region, jurisdiction, proxy and
// the served folder. OK writes the settings (an empty proxy password keeps the stored one);
// a port that is no number from 1 to 65535 is refused with a message and nothing is written.
class THublinkConfigDialog : public QDialog {
    Q_OBJECT
public:
    explicit THublinkConfigDialog(const THublinkSettings& settings, QWidget* parent = nullptr);
    // Checks and writes the fields; the error text when refused.
    QString Save();
    void accept() override;

    QLineEdit *HostAddress, *HostPort, *Region, *Jurisdiction, *ProxyServer, *ProxyPort, *ProxyUser, *ProxyPassword,
        *ServedFolder;
    QCheckBox* UseProxy;

private:
    THublinkSettings Settings;
};

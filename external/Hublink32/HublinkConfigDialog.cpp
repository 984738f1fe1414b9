/*
 * Edits the library's settings in a form and writes them back when OK is pressed. The constructor
 * fills the fields from the dialog's own copy of the settings object, accept calls Save, and Save
 * checks the ports and the host address before its first write. An error text from Save keeps the
 * dialog open for correction; an empty text means success.
 */
#include "external/Hublink32/HublinkConfigDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

THublinkConfigDialog::THublinkConfigDialog(const THublinkSettings& settings, QWidget* parent)
    : QDialog(parent), Settings(settings) {
    setWindowTitle("Hublink32 Communication Setup");
    auto* form = new QFormLayout(this);
    // Adds its row at once, so the order of the calls below is the order of the fields on screen.
    // The dialog is the parent and frees the edits.
    auto edit = [&](const QString& caption, const QString& value) {
        auto* e = new QLineEdit(value, this);
        form->addRow(caption, e);
        return e;
    };
    HostAddress = edit("State host address:", Settings.HostAddress());
    HostPort = edit("State host port:", QString::number(Settings.HostPort()));
    Region = edit("Region:", Settings.Region());
    Jurisdiction = edit("Jurisdiction:", Settings.Jurisdiction());
    UseProxy = new QCheckBox("Use a proxy server", this);
    UseProxy->setChecked(Settings.UseProxy());
    form->addRow(QString(), UseProxy);
    ProxyServer = edit("Proxy server:", Settings.ProxyServer());
    // Port 0 stands for no proxy port and is shown as a blank field; Save turns the blank back
    // into 0.
    ProxyPort = edit("Proxy port:", Settings.ProxyPort() ? QString::number(Settings.ProxyPort()) : QString());
    ProxyUser = edit("Proxy user:", Settings.ProxyUser());
    // Starts empty rather than with the stored password, so Save can tell a new entry from an
    // untouched field.
    ProxyPassword = edit("Proxy password:", QString());
    ProxyPassword->setEchoMode(QLineEdit::Password);
    ProxyPassword->setPlaceholderText("unchanged");
    ServedFolder = edit("Served folder:", Settings.ServedFolder());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString THublinkConfigDialog::Save() {
    bool ok = false;
    // toInt clears ok for text that is no number, such as "80a"; the range test then refuses 0 and
    // 65536.
    const int port = HostPort->text().trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return "The state host port must be a number from 1 to 65535.";
    int proxyPort = 0;
    if (!ProxyPort->text().trimmed().isEmpty()) {
        proxyPort = ProxyPort->text().trimmed().toInt(&ok);
        if (!ok || proxyPort < 1 || proxyPort > 65535)
            return "The proxy port must be a number from 1 to 65535.";
    }
    if (HostAddress->text().trimmed().isEmpty())
        return "The state host address is required.";
    // The && chain stops at the first write that fails, and the values before it stay written.
    bool written = Settings.SetValue("Host/Address", HostAddress->text().trimmed()) &&
                   Settings.SetValue("Host/Port", port) && Settings.SetValue("Station/Region", Region->text().trimmed()) &&
                   Settings.SetValue("Station/Jurisdiction", Jurisdiction->text().trimmed()) &&
                   Settings.SetValue("Proxy/Use", UseProxy->isChecked() ? 1 : 0) &&
                   Settings.SetValue("Proxy/Server", ProxyServer->text().trimmed()) &&
                   Settings.SetValue("Proxy/Port", proxyPort) &&
                   Settings.SetValue("Proxy/User", ProxyUser->text().trimmed()) &&
                   Settings.SetValue("Files/ServedFolder", ServedFolder->text().trimmed());
    if (written && !ProxyPassword->text().isEmpty())
        written = Settings.SetProxyPassword(ProxyPassword->text());
    return written ? QString() : "Cannot write " + Settings.FilePath();
}

void THublinkConfigDialog::accept() {
    const QString error = Save();
    if (!error.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    QDialog::accept();
}

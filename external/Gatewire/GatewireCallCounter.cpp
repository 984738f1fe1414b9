#include "external/Gatewire/GatewireCallCounter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <sys/stat.h>

#include "external/Gatewire/GatewireSettings.h"

namespace {
// How long a count may be held in memory at most while calls keep coming.
constexpr qint64 HoldMs = 1000;
} // namespace

TGatewireCallCounter& TGatewireCallCounter::Instance() {
    static TGatewireCallCounter counter;
    return counter;
}

// Opening the file here makes Qt's own settings state before this object, so it is still there
// when this object writes what it holds at exit.
TGatewireCallCounter::TGatewireCallCounter() {
    Current();
}

TGatewireCallCounter::~TGatewireCallCounter() {
    Flush();
}

TGatewireCallCounter::TStamp TGatewireCallCounter::OnDisk() const {
    struct stat info {};
    if (::stat(QFile::encodeName(Path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_size, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QSettings& TGatewireCallCounter::Current() {
    const QString path = TGatewireSettings::DefaultPath();
    if (!Settings || path != Path) {
        // A new data root: what the old one's file holds is written there first.
        Flush();
        Path = path;
        QDir().mkpath(QFileInfo(Path).absolutePath());
        // Owner-only from the start: the settings' own writes keep the file's permissions.
        if (QFile file(Path); !file.exists() && file.open(QIODevice::WriteOnly))
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Settings = std::make_unique<QSettings>(Path, QSettings::IniFormat);
        Seen = OnDisk();
        Held = false;
        SinceWrite.start();
    } else if (OnDisk() != Seen || (Held && SinceWrite.elapsed() >= HoldMs)) {
        Flush();
    }
    return *Settings;
}

void TGatewireCallCounter::Flush() {
    if (!Settings)
        return;
    // Reads what others wrote into the file, then writes what is held.
    Settings->sync();
    if (Held && Settings->status() == QSettings::NoError)
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
    Seen = OnDisk();
    Held = false;
    SinceWrite.restart();
}

int TGatewireCallCounter::Number(const QString& key) {
    bool ok = false;
    const int n = Current().value(key).toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

void TGatewireCallCounter::Set(const QString& key, int value) {
    Current().setValue(key, value);
    Held = true;
}

void TGatewireCallCounter::Count(const QString& service) {
    const QString key = "Calls/" + service;
    Set(key, Number(key) + 1);
}

bool TGatewireCallCounter::Switch(const QString& service, const QString& name) {
    return Number(service + "/" + name) != 0;
}

bool TGatewireCallCounter::Consume(const QString& service, const QString& name) {
    const QString key = service + "/" + name;
    const int left = Number(key);
    if (left == 0)
        return false;
    if (left > 0)
        Set(key, left - 1);
    return true;
}

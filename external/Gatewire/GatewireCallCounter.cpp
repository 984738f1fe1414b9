#include "external/Gatewire/GatewireCallCounter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEvent>
#include <QSettings>
#include <QTimerEvent>
#include <functional>
#include <sys/stat.h>

#include "external/Gatewire/GatewireSettings.h"

namespace {

// How long a count may be held in memory at most.
constexpr qint64 HoldMs = 1000;

// The open settings file. Qt writes pending values whenever the event loop runs, and a deal
// import lets pending events run for every deal: that write comes to due instead, which writes
// now or asks again later. A timer of the object's own, never a functor that could outlive the
// library's code.
class THeldSettings : public QSettings {
public:
    THeldSettings(const QString& path, std::function<void()> due)
        : QSettings(path, QSettings::IniFormat), Due(std::move(due)) {}
    void Later(qint64 ms) {
        if (Timer == 0)
            Timer = startTimer(int(ms));
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest)
            return QSettings::event(e);
        Due();
        return true;
    }
    void timerEvent(QTimerEvent*) override {
        killTimer(Timer);
        Timer = 0;
        Due();
    }

private:
    std::function<void()> Due;
    int Timer = 0;
};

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
        Settings = std::make_unique<THeldSettings>(Path, [this] { WriteWhenDue(); });
        Seen = OnDisk();
        Held = false;
        SinceWrite.start();
    } else if (OnDisk() != Seen || (Held && SinceWrite.elapsed() >= HoldMs)) {
        Flush();
    }
    return *Settings;
}

void TGatewireCallCounter::WriteWhenDue() {
    const qint64 left = HoldMs - SinceWrite.elapsed();
    if (left <= 0)
        Flush();
    else
        static_cast<THeldSettings&>(*Settings).Later(left);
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

#pragma once
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <sys/types.h>

class QSettings;

// The settings a counted call reads and writes, kept open on the library's settings file for
// the library's life. A call's count is held by that one open file, not written and synced to
// disk per call: any other QSettings of the file in this process reads it at once (and writes it
// out as it opens), a change another process wrote into the file is read before the next call,
// and what is held is written a second after the write before it at the latest (at the next call,
// or from the event loop), when the data root changes and when the library is unloaded or the
// process ends. One thread at a time, as every export of the library.
class TGatewireCallCounter {
public:
    static TGatewireCallCounter& Instance();
    ~TGatewireCallCounter();

    // Counts a call of service ("Calls/<service>").
    void Count(const QString& service);
    bool Switch(const QString& service, const QString& name);
    // True when the counter service/name is not zero; a positive counter is counted down.
    bool Consume(const QString& service, const QString& name);
    // Writes what is held into the file.
    void Flush();

private:
    TGatewireCallCounter();
    // The open file of the current data root, its changes from elsewhere read in.
    QSettings& Current();
    // The event loop would write what is held: now when it was held long enough, else later.
    void WriteWhenDue();
    int Number(const QString& key);
    void Set(const QString& key, int value);
    // The file as it stands on disk: an atomic rewrite gives it a new inode.
    struct TStamp {
        ino_t Inode = 0;
        off_t Size = -1;
        qint64 ModifiedNs = -1;
        bool operator==(const TStamp&) const = default;
    };
    TStamp OnDisk() const;

    QString Path;
    std::unique_ptr<QSettings> Settings;
    TStamp Seen;
    bool Held = false;
    QElapsedTimer SinceWrite;
};

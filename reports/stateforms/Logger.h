#pragma once
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

// The writer of the state-forms log "DMVForms.log": one time-stamped Latin-1 line per message,
// CR LF ended. Opened at creation (a log of 8192 bytes or more is first cut to its last 120
// lines through a temporary file) and closed at destruction. A log that cannot be opened or
// trimmed stops nothing: messages then only reach the display hook.
class TLogger {
public:
    using TNotifyMsg = std::function<void(const QString&)>;
    static constexpr qint64 TrimSize = 8192;
    static constexpr int KeepLines = 120;
    static inline const QString FileName = QStringLiteral("DMVForms.log");

    // path ends with a delimiter; the logger owns lock.
    TLogger(const QString& path, TNotifyMsg show, std::unique_ptr<std::mutex> lock);
    ~TLogger();
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    void LogMsg(const QString& msg);
    QString LogFileName() const { return m_lfn; }
    bool IsOpen() const { return m_hndl.isOpen(); }

private:
    void Trim(const QString& path);

    TNotifyMsg m_show;
    std::unique_ptr<std::mutex> m_lock;
    QString m_lfn;
    QFile m_hndl;
};

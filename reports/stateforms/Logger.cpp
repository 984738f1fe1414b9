/*
 * Appends time-stamped lines to a log file held open for the object's life and passes each message
 * to a display hook. The constructor looks at the file's size to start, continue or trim the log.
 * From then on LogMsg writes, flushes and calls the hook under one lock.
 */
#include "reports/stateforms/Logger.h"

#include <QSaveFile>

#include "platform/Clock.h"
#include "reports/stateforms/StateFormsText.h"

// A null lock is replaced by a new mutex, so LogMsg can lock without a test. m_hndl is built from
// m_lfn, which therefore has to stay declared before it.
TLogger::TLogger(const QString& path, TNotifyMsg show, std::unique_ptr<std::mutex> lock)
    : m_show(std::move(show)), m_lock(lock ? std::move(lock) : std::make_unique<std::mutex>()),
      m_lfn(path + FileName), m_hndl(m_lfn) {
    if (!m_hndl.open(QIODevice::ReadWrite)) {
        LogMsg(QStringLiteral("--- Log Started ---"));
        return;
    }
    const qint64 size = m_hndl.size();
    // A file opened for reading and writing starts at position 0; without this seek new lines
    // would overwrite the oldest ones.
    m_hndl.seek(size);
    if (size == 0) {
        LogMsg(QStringLiteral("--- Log Started ---"));
        LogMsg(QStringLiteral("Path = ") + path);
        LogMsg(QStringLiteral("Lfn  = ") + m_lfn);
    } else if (size < TrimSize) {
        LogMsg(QStringLiteral("--- Log Continued ---"));
    } else {
        Trim(path);
    }
}

// The new log is written beside the old one and renamed over it, so a failure keeps the old log.
void TLogger::Trim(const QString& path) {
    m_hndl.seek(0);
    QStringList old = TStateFormsText::SplitLines(m_hndl.readAll());
    // Closed before the replacement, because Windows does not let an open file be renamed over.
    m_hndl.close();
    if (old.size() > KeepLines)
        old = old.mid(old.size() - KeepLines);
    {
        QSaveFile fresh(m_lfn);
        if (fresh.open(QIODevice::WriteOnly)) {
            // These lines are stamped here and not through LogMsg, since m_hndl is closed at this
            // point; they do not reach the display hook.
            auto stamp = [](const QString& msg) {
                return TStateFormsText::Encode(TClock::Instance().Now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) +
                                               QStringLiteral(" - ") + msg) + "\r\n";
            };
            QByteArray bytes = stamp(QStringLiteral("--- Log Trimmed ---")) + stamp(QStringLiteral("Path = ") + path) +
                               stamp(QStringLiteral("Lfn  = ") + m_lfn);
            for (const QString& line : old)
                bytes += TStateFormsText::Encode(line) + "\r\n";
            bytes += stamp(QStringLiteral("--- Log Resumed ---"));
            fresh.write(bytes);
            fresh.commit();
        }
    }
    // Reopened whether or not the trimmed log was written, so logging goes on at the end of
    // whichever file is there.
    if (m_hndl.open(QIODevice::ReadWrite))
        m_hndl.seek(m_hndl.size());
}

TLogger::~TLogger() {
    LogMsg(QStringLiteral("--- Log stopped ---"));
    m_hndl.close();
}

void TLogger::LogMsg(const QString& msg) {
    // The hook below runs while this lock is held, and the mutex is not recursive, so a hook must
    // not call LogMsg.
    std::lock_guard<std::mutex> guard(*m_lock);
    const QString line = TClock::Instance().Now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QStringLiteral(" - ") + msg;
    if (m_hndl.isOpen()) {
        m_hndl.write(TStateFormsText::Encode(line) + "\r\n");
        m_hndl.flush();
    }
    if (m_show)
        m_show(msg);
}

#pragma once
#include <QString>
#include <memory>

class QLockFile;

// The station's data root is worked on by one program at a time: a lock file in the folder,
// held for the life of this object and given up when the holder ends or dies (a lock whose
// process is gone is taken over). Programs started from other folders or by other session
// names still meet here, since the lock lies with the data, not with the program.
class TDataRootLock {
public:
    explicit TDataRootLock(const QString& folder);
    ~TDataRootLock();
    TDataRootLock(const TDataRootLock&) = delete;
    TDataRootLock& operator=(const TDataRootLock&) = delete;

    // False while another process holds the folder's lock, or when the lock file cannot be made.
    bool Acquire();
    bool IsHeld() const;
    void Release();

    QString Folder() const { return FFolder; }
    QString LockPath() const;
    // The holder of the lock as it recorded itself ("process 1234 on host"); empty when unknown.
    QString Holder() const;

private:
    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
};

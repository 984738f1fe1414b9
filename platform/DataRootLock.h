#pragma once
#include <QString>

// The station's data root is worked on by one program at a time. The kernel lock is taken on the
// data folder itself (flock), so it holds whatever becomes of the lock file, and it frees itself
// when its process ends or dies. The lock file (Platewell.lock) only records the holder, for the
// refusal to name it. Programs started from other folders or by other session names still meet
// here, since the lock lies with the data, not with the program.
class TDataRootLock {
public:
    // Why Acquire answered false.
    enum TProblem {
        lpNone,
        lpInUse,        // another process holds the folder
        lpNotAFile,     // something other than a plain file lies where the lock file goes
        lpCannotOpen,   // the folder or the lock file cannot be opened
    };

    explicit TDataRootLock(const QString& folder);
    ~TDataRootLock();
    TDataRootLock(const TDataRootLock&) = delete;
    TDataRootLock& operator=(const TDataRootLock&) = delete;

    // False while another process holds the folder's lock, when the lock file's place holds a
    // folder, link, pipe or device, or when the folder cannot be opened; Problem() tells which.
    // Never waits.
    bool Acquire();
    bool IsHeld() const;
    void Release();

    QString Folder() const { return FFolder; }
    QString LockPath() const;
    TProblem Problem() const { return FProblem; }
    // What lies in the lock file's place after lpNotAFile ("a folder", "a symbolic link", ...),
    // or the system's reason after lpCannotOpen.
    QString ProblemDetail() const { return FDetail; }
    // The live holder of the folder's lock ("process 1234 on host"); empty when none is known.
    QString Holder() const;

private:
    bool WriteRecord();
    QString FFolder;
    int FFolderFd = -1;
    int FRecordFd = -1;
    TProblem FProblem = lpNone;
    QString FDetail;
};

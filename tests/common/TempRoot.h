#pragma once
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "platform/Clock.h"
#include "platform/Messages.h"

// Gives each test its own data root, program folder and runtime folder (removed afterwards),
// a scripted message service and a fixed clock, so no test touches the user's folders or
// shows a box.
class TTempRootTest : public ::testing::Test {
public:
    // A file of tests/fixtures.
    static QString Fixture(const QString& relative);
    // The build's bin folder (the program and everything beside it).
    static QString BinFolder();
    // The folder holding the test executables and pw_testhelper.
    static QString TestsFolder();

protected:
    void SetUp() override;
    void TearDown() override;

    QString DataRoot() const { return Root + "/data"; }
    QString ProgramFolder() const { return Root + "/program"; }
    QString RuntimeFolder() const { return Root + "/run"; }
    // A path inside the temporary root.
    QString TempPath(const QString& relative) const { return Root + "/" + relative; }

    TScriptedMessages Messages;
    TFixedClock Clock{QDateTime(QDate(2026, 12, 17), QTime(9, 0))};

private:
    std::unique_ptr<QTemporaryDir> Dir;
    QString Root;
    QByteArray OldDataRoot, OldRuntime;
    TMessages* OldMessages = nullptr;
    TClock* OldClock = nullptr;
};

#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/ChildServer.h"
#include "external/Hublink32/HublinkSettings.h"
#include "hostlink/HostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/HostLink.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/MapHostRow.h"

// The stand-in communications library with one user, the state-host simulator on demand and
// the host link over both: what every test against the simulator sets up. A fixture takes it
// in beside its own base; its steps assert, so call them inside ASSERT_NO_FATAL_FAILURE.
class THostSessionFixture {
public:
    // Adds the user to the library's settings under the data root and loads the library from
    // the build.
    void LoadLibrary(const QString& dataRoot, const QString& user = QStringLiteral("CLERK"),
                     const QString& password = QStringLiteral("secret1"));
    // LoadLibrary, then the reply time-out and the user signed in (company CMF01).
    void SignIn(const QString& dataRoot, const QString& user = QStringLiteral("CLERK"),
                const QString& password = QStringLiteral("secret1"), int replyTimeoutSeconds = 1);
    // A host-link context over the loaded library for a company's host code.
    THostLinkContext LinkContext(const QString& companyCode, const QString& commVer,
                                 const QString& user = QStringLiteral("CLERK"),
                                 const QString& productCode = QStringLiteral("QZ PLATEWELL 1.0"));
    // Starts the simulator on a free port with these further arguments and points the library
    // at it.
    void StartSimulator(const QStringList& args = {});
    // Writes a simulator script to path: {"--script", path}, or nothing for an empty script.
    static QStringList ScriptArgs(const QString& path, const QString& script);
    // Closes the link, forgets its context and stops the simulator.
    void EndSession();

    THublinkSettings Settings;
    THublinkLibrary Lib;
    TChildServer Host;
};

// Rows in memory with every column of a record type: deals sent to the simulator, its replies
// and the transaction list.
class TMemoryDataset : public THostDataset {
public:
    explicit TMemoryDataset(int type) : Type(type) { Append(); }
    THostRow& Row() override { return Rows.back(); }
    void Append() override { Rows.emplace_back(THostFieldTables::FieldNames(Type), TMapHostRow::DefaultMemoFields()); }
    void Edit() override {}
    bool Post(QString*) override { return ++Posts, true; }
    void DeleteAll() override { Rows.clear(); }
    int Type, Posts = 0;
    std::vector<TMapHostRow> Rows;
};

// A reply as the state host writes one, for a test that answers in place of the host link: the
// record code QZ01 and the build row's control number with these fields (a name "2:<column>"
// is a companion column), stored into the reply rows as an exchange stores it (HostStoreReply).
int StoreHostReply(QString& errText, THostDataset* build, THostDataset* reply, THostDataset* build2,
                   THostDataset* reply2, const QMap<QString, QString>& fields);

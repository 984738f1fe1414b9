/*
 * Lets the editor rules run without the application by answering their service calls from the
 * fixture's own fields. A test sets ActiveId before a save and reads CurrentId or DealerIds after
 * it. SetUp needs the base station before it can add the insurer table, and a test that changes a
 * callback passes Services to Set again.
 */
#pragma once
#include "database/editors/EditorServices.h"
#include "database/modules/ModulesFixture.h"

#include <QFile>

// The station of the data-module tests plus the insurer table, with editor services that
// record what the editors ask of the application.
class TEditorsTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        Create(Env.DataPath, {ttInsco});
        Services.ActiveCompanyId = [this] { return ActiveId; };
        Services.SetActiveCompanyId = [this](int id) { ActiveId = id; };
        Services.MakeCompanyCurrent = [this](int id) { CurrentId = id; };
        Services.GetOstrelDealerID = [this](const QString& cmf) { return DealerIds.value(cmf); };
        Services.SetOstrelDealerID = [this](const QString& cmf, const QString& v) { DealerIds[cmf] = v; };
        Services.CodeTable = [](const QString& table, int, bool) {
            if (table == "STATESTBL")
                return QStringList{"AL", "QZ", "TX"};
            if (table == "QZCOMPTYPETBL")
                return QStringList{"DEALER|D", "SALVAGE|S", "FLEET|F"};
            return QStringList();
        };
        TEditorServices::Set(Services);
    }

    void TearDown() override {
        // The installed lambdas hold this, so empty services replace them before the fixture goes.
        TEditorServices::Set(TEditorServices());
        TModulesTest::TearDown();
    }

    QStringList FileLines(const QString& name) {
        QFile f(QDir(Env.DataPath).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
        // Text that ends in CRLF splits into one extra empty entry: "a\r\nb\r\n" gives a, b and an
        // empty string.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    TEditorServices Services;
    int ActiveId = 0;
    int CurrentId = -1;
    QMap<QString, QString> DealerIds;
};

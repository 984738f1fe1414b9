// The registration record a send builds and the reply it parses: rtTitle records of a filled
// deal (main and companion row) built and parsed back. Absolute targets
// (TBenchPairs::Absolute), printed beside the yardstick:
// - over rows held in memory: at least 100,000 records a second (10,000 within 100 ms);
// - over the storage engine's rows of the registration tables, as the sender uses them: the
//   figure is reported beside; its limit (10,000 a second) only guards against the builder and
//   parser looking every column up by name again (they ran at ~8,600 a second so).
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "BenchPairs.h"

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/MapHostRow.h"
#include "hostlink/Parse.h"

namespace {

constexpr int Records = 10000;

// A value for every column the record carries: the widths of a busy deal.
QString ValueOf(const QString& name, int i) {
    if (name.compare("Section9", Qt::CaseInsensitive) == 0)
        return QStringLiteral("TTL|33.00;REG|45.00@@QAQ|20261217|20261217|A|300@");
    return (name.left(3).toUpper() + QString::number(i)).left(6);
}

void Fill(THostRow& main, THostRow& companion) {
    int i = 0;
    for (const QString& f : THostFieldTables::FieldNames(rtTitle)) {
        THostRow& row = main.HasField(f) ? main : companion;
        if (row.HasField(f))
            row.SetText(f, ValueOf(f, i++));
    }
}

// Builds and parses `Records` records; stops the program when a record fails to build, so a
// figure is never read off work that was not done.
void RoundTrips(const THostRow& main, const THostRow& companion, THostRow& replyMain, THostRow& replyCompanion,
                QString& text) {
    for (int i = 0; i < Records; ++i) {
        QString error;
        if (!TParse::HublinkBuildOutgoing(&main, &companion, text, rtTitle, &error))
            qFatal("the record did not build: %s", qPrintable(error));
        TParse::HublinkParseIncoming(&replyMain, &replyCompanion, text, rtTitle);
    }
}

QStringList CompanionFields() {
    QStringList f{"Control"};
    for (int i = 1; i <= 10; ++i)
        f << QString("Own_misc%1").arg(i) << QString("Lsr_misc%1").arg(i);
    return f;
}

QStringList MainFields() {
    QStringList f;
    for (const QString& name : THostFieldTables::FieldNames(rtTitle))
        if (!name.startsWith("Own_misc", Qt::CaseInsensitive) && !name.startsWith("Lsr_misc", Qt::CaseInsensitive))
            f << name;
    return f;
}

// The four registration tables of one company, a new row open in each.
struct TEngineRows {
    QTemporaryDir Dir;
    QString Folder = Dir.filePath("Company 1");
    TTable Reg, Reg2, Comm, Comm2;
    std::unique_ptr<TEngineHostRow> Main, Companion, ReplyMain, ReplyCompanion;

    TEngineRows() {
        TDatabase& db = CreateLayoutTables(Folder, {ttReg, ttReg2, ttRegComm, ttReg2Comm});
        for (auto [t, name] : {std::pair{&Reg, "QzRegt"}, {&Reg2, "QzRegt2"}, {&Comm, "QzRegtCm"}, {&Comm2, "QzRegt2Cm"}}) {
            t->SetDatabase(&db);
            t->SetTableName(name);
            t->Open();
            t->Append();
        }
        Main = std::make_unique<TEngineHostRow>(Reg);
        Companion = std::make_unique<TEngineHostRow>(Reg2);
        ReplyMain = std::make_unique<TEngineHostRow>(Comm);
        ReplyCompanion = std::make_unique<TEngineHostRow>(Comm2);
        Fill(*Main, *Companion);
    }
    ~TEngineRows() {
        for (TTable* t : {&Reg, &Reg2, &Comm, &Comm2}) {
            t->Cancel();
            t->Close();
        }
        TDatabase::Release(Folder);
    }
};

} // namespace

int main(int argc, char** argv) {
    TBenchPairs pairs;
    QString text;

    TMapHostRow main(MainFields()), companion(CompanionFields());
    TMapHostRow replyMain(MainFields()), replyCompanion(CompanionFields());
    Fill(main, companion);
    pairs.Add(TBenchPairs::Absolute("title records: 10,000 in memory", 100,
                                    [&] { RoundTrips(main, companion, replyMain, replyCompanion, text); }));

    TEngineRows engine;
    pairs.Add(TBenchPairs::Absolute("title records: 10,000 over engine rows", 1000, [&] {
        RoundTrips(*engine.Main, *engine.Companion, *engine.ReplyMain, *engine.ReplyCompanion, text);
    }));
    return pairs.Run(argc, argv);
}

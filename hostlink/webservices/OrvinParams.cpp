/*
 * Runs a deal import through the OrvinDealImport export, whose results come back partly in the
 * record and partly in two text files in the current folder. The constructor deletes old copies of
 * those files, and RequestOrvinDealImport loads them into the lists once RunOuter has returned.
 * CallOrvinDealImport uses RunInner and leaves the lists alone.
 */
#include "hostlink/webservices/OrvinParams.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/GatewireRecord.h"

namespace {

const char* ResultFile = "RESULTLIST.TXT";
const char* MessageFile = "OrvinMESSAGE.TXT";

void LoadLines(const QString& name, QStringList& list) {
    QFile file(QDir::current().filePath(name));
    // A file that cannot be opened leaves the list as it was, which is empty after construction.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The two-character line end is tried first, so it counts as one break. "a\r\nb\r\n" splits
    // into "a", "b" and an empty text, which is dropped below.
    list = QString::fromUtf8(file.readAll()).split(QRegularExpression("\r\n|\n|\r"));
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
}

} // namespace

TOrvinParams::TOrvinParams(TCacheValues& cache) : TAuthenticatedParams(cache) {
    ShowXML = "0";
    Messages.clear();
    Result = false;
    QFile::remove(QDir::current().filePath(ResultFile));
    QFile::remove(QDir::current().filePath(MessageFile));
    Reconcile(false);
    FillHead();
    ResultList.clear();
    DealExceptionList.clear();
}

TAuthenticatedParams::TCallRules TOrvinParams::Rules() {
    return {&Messages, "FAILED TO AUTHENTICATE", &Messages, "FAILED TO AUTHENTICATE", true, QString()};
}

void TOrvinParams::CallExport() {
    GwOrvinParams rec{};
    rec.ClassName = GW_CLASS_ORVIN;
    TGatewireRecordGuard guard(
        [&rec] { GW_HEAD_TEXTS(PW_GW_FREE) GW_CREDENTIAL_TEXTS(PW_GW_FREE) GW_ORVIN_TEXTS(PW_GW_FREE) });
    GW_HEAD_TEXTS(PW_GW_PUT)
    GW_CREDENTIAL_TEXTS(PW_GW_PUT)
    GW_ORVIN_TEXTS(PW_GW_PUT)
    rec.Result = Result;
    Gatewire().Call("OrvinDealImport", &rec);
    GW_HEAD_TEXTS(PW_GW_GET)
    GW_CREDENTIAL_TEXTS(PW_GW_GET)
    GW_ORVIN_TEXTS(PW_GW_GET)
    Result = rec.Result != 0;
}

void RequestOrvinDealImport(TOrvinParams& params) {
    params.RunOuter(params.Rules());
    LoadLines(ResultFile, params.ResultList);
    LoadLines(MessageFile, params.DealExceptionList);
}

void CallOrvinDealImport(TOrvinParams& params) { params.RunInner(params.Rules()); }

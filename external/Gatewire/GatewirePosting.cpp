/*
 * Turns a posting request file into a reply file in one pass: it collects four values from the
 * XML, compares the two amounts, asks the caller for a scripted case and writes the matching
 * reply. The reply goes through QSaveFile, so a return before commit leaves an existing reply file
 * as it was. A refused voucher is still a successful call: the refusal stands in the reply, and
 * the return value tells just whether the files could be read and written.
 */
#include "external/Gatewire/GatewirePosting.h"

#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

bool TGatewirePosting::Reply(const QString& requestPath, const QString& responsePath, QString& error,
                             const std::function<QString(const QString& key)>& caseOf) {
    QFile request(requestPath);
    if (requestPath.isEmpty() || !request.open(QIODevice::ReadOnly)) {
        error = "Posting request not found: " + requestPath;
        return false;
    }
    QMap<QString, QString> values;
    QXmlStreamReader xml(&request);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            // The elements count at whatever depth they stand, and when one occurs twice the later
            // text replaces the earlier.
            if (name == "StoreNo" || name == "DMSRecKey" || name == "CreditAmt" || name == "DebitAmt")
                values[name] = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        }
    }
    // A syntax error ends the loop above as the end of the document does, so it has to be told
    // apart here, before any value is used.
    if (xml.hasError()) {
        error = "Posting request is not valid XML: " + xml.errorString();
        return false;
    }
    const QString key = values.value("DMSRecKey");
    const double credit = values.value("CreditAmt").toDouble(), debit = values.value("DebitAmt").toDouble();
    // Half a cent of tolerance absorbs the rounding of doubles: credit -100.00 and debit 100.00
    // balance, 100.00 and 100.01 do not. A missing or non-numeric amount counts as 0.
    const bool balanced = qAbs(qAbs(credit) - qAbs(debit)) < 0.005;
    // A scripted case wins over the balance check. An unknown case name falls through to the
    // normal reply.
    const QString scripted = caseOf ? caseOf(key).trimmed().toLower() : QString();

    QSaveFile reply(responsePath);
    if (responsePath.isEmpty() || !reply.open(QIODevice::WriteOnly)) {
        error = "Unable to write posting reply " + responsePath;
        return false;
    }
    if (scripted == "notxml") {
        reply.write("Service unavailable - try again later\r\n");
        if (!reply.commit()) {
            error = "Unable to write posting reply " + responsePath;
            return false;
        }
        return true;
    }
    QXmlStreamWriter out(&reply);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeDTD("<!DOCTYPE PostingReply>");
    out.writeStartElement("PostingReply");
    out.writeTextElement("StoreNo", values.value("StoreNo"));
    // StatusCode and Status are left out altogether here, not written empty, so the caller meets a
    // reply without these elements.
    if (scripted == "nostatus") {
        out.writeTextElement("GenTransStatus", "");
        out.writeTextElement("Error", "Journal voucher " + key + " could not be read");
        out.writeTextElement("Severity", "Fatal");
    } else if (scripted == "700") {
        out.writeTextElement("StatusCode", "700");
        out.writeTextElement("Status", "Warning");
        out.writeTextElement("GenTransStatus", "Journal voucher " + key + " posted; account 4000 is inactive");
        out.writeTextElement("Error", "");
        out.writeTextElement("Severity", "Warning");
    } else {
        // A posted voucher has an empty StatusCode, not a zero. Debit 100 against credit 90 gives
        // 710, "Failure" and "Debits 100.00 and credits 90.00 differ".
        out.writeTextElement("StatusCode", balanced ? "" : "710");
        out.writeTextElement("Status", balanced ? "Success" : "Failure");
        out.writeTextElement("GenTransStatus", balanced ? "Journal voucher " + key + " posted"
                                                        : "Journal voucher " + key + " is out of balance");
        out.writeTextElement("Error", balanced ? "" : QString("Debits %1 and credits %2 differ")
                                                          .arg(debit, 0, 'f', 2).arg(credit, 0, 'f', 2));
        out.writeTextElement("Severity", balanced ? "" : "Fatal");
    }
    out.writeEndElement();
    out.writeEndDocument();
    if (!reply.commit()) {
        error = "Unable to write posting reply " + responsePath;
        return false;
    }
    return true;
}

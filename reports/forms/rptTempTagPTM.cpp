/*
 * Prints one temporary plate per record on a single landscape band. The constructor places the
 * controls of both layouts, PT and MC, on top of each other in that band, and the band's
 * BeforePrint hook then switches on one set and fills it from the current record's fields. A
 * second hook, on the report itself, shifts the page by the margins stored for printer group 3.
 * The dealer name and the logo path come from the company database, and a failed look-up yields a
 * fallback or an empty value instead of stopping the print.
 */
#include "reports/forms/rptTempTagPTM.h"

#include <QPainter>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Filter.h"
#include "database/engine/Query.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/forms/ReportFormat.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/Helpers.h"

namespace {

// The standard logo: the state's name in a frame (the edition ships no picture).
QImage StandardLogo(int width, int height) {
    // Drawn at twice the control's size and shrunk by Stretch, so the print stays sharp: 200 x 80
    // gives a picture of 400 x 160 pixels.
    QImage image(width * 2, height * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 4));
    // The pen is 4 pixels wide and straddles the line, so the inset keeps the whole frame inside
    // the picture: at 400 pixels wide the sides run at x = 2 and x = 397.
    p.drawRect(image.rect().adjusted(2, 2, -3, -3));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(image.height() / 3);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("EASTMOOR"));
    return image;
}

} // namespace

// The comparison is case-sensitive, and an empty vehicle type gives the MC layout. "PA" is PT with
// an ordinary plate type but MC with "E45T".
bool TrptTempTagPTM::IsPTLayout(const QString& vehType, const QString& plateType) {
    const QString first = vehType.left(1);
    return (first == "C" || first == "L" || first == "P" || first == "T") && plateType != "E45T";
}

TrptTempTagPTM::TrptTempTagPTM(TReportContext& context) : TReportForm(context, QStringLiteral("Temporary Plate")) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    r.Orientation = QPageLayout::Landscape;
    // The margins are read inside the hook, not at construction, so a change saved in between
    // still counts. The stored values are hundredths: 25 shifts the page by 0.25.
    r.BeforePrint = [this](bool&) {
        TQuorPrinterSetting& group = GetPrinterSetting(3);
        Report().PageOffsetTop = group.TopMargin() / 100.0;
        Report().PageOffsetLeft = group.LeftMargin() / 100.0;
    };
    TReportBand* band = r.AddBand(TBandKind::Detail, 690);
    band->ForceNewPage = true;

    qriLogoPT = band->AddImage(60, 60, 200, 80);
    qriLogoPT->Stretch = true;
    qriLogoPT->Picture = StandardLogo(200, 80);
    // These bounds equal the ones BandBeforePrint works out from the standard logo and the dealer
    // label (45, 20, 700, 130), so a change to either control has to be made in both places.
    qriCustomLogoPT = band->AddImage(45, 20, 200 + 420 + 80, 130);
    qriCustomLogoPT->Stretch = true;
    qriCustomLogoPT->KeepAspect = true;
    lblDealerPT = Value(band, 270, 80, 420, "lblDealerPT", 40);
    lblDealerPT->Font.setPointSize(20);
    lblDealerPT->Font.setBold(true);
    lblSerialPT = Value(band, 60, 180, 700, "lblSerialPT", 200);
    lblSerialPT->Font.setPointSize(110);
    lblSerialPT->Font.setBold(true);
    lblYearPT = Value(band, 800, 80, 150, "lblYearPT", 60);
    lblYearPT->Font.setPointSize(36);
    lblYearPT->Font.setBold(true);

    qriLogoMC = band->AddImage(60, 60, 150, 60);
    qriLogoMC->Stretch = true;
    qriLogoMC->Picture = StandardLogo(150, 60);
    qriCustomLogoMC = band->AddImage(29, 38, 150 + 300 + 46, 82);
    qriCustomLogoMC->Stretch = true;
    qriCustomLogoMC->KeepAspect = true;
    lblDealerMC = Value(band, 220, 70, 300, "lblDealerMC", 30);
    lblDealerMC->Font.setPointSize(14);
    lblDealerMC->Font.setBold(true);
    lblSerialMC = Value(band, 60, 140, 500, "lblSerialMC", 130);
    lblSerialMC->Font.setPointSize(72);
    lblSerialMC->Font.setBold(true);
    lblYearMC = Value(band, 560, 70, 120, "lblYearMC", 40);
    lblYearMC->Font.setPointSize(24);
    lblYearMC->Font.setBold(true);

    // The last line starts at 400 + 18 * 15 = 670 and ends at 685, just inside the band's height
    // of 690; another line would not fit. The names run from qrlRegistration00 to
    // qrlRegistration18.
    for (int i = 0; i < 19; ++i) {
        qrlRegistration[i] = Value(band, 60, 400 + i * 15, 880, QStringLiteral("qrlRegistration%1").arg(i, 2, 10, QLatin1Char('0')), 15);
        qrlRegistration[i]->Font.setPointSize(8);
    }
    band->BeforePrint = [this](bool&) { BandBeforePrint(); };
}

// A consolidated dealer prints the name found under the record's Dealer2 number. With no number,
// no matching row or a database error, the name is taken from the '|'-separated MarlowL1 field
// instead.
QString TrptTempTagPTM::DealerName() {
    const TCompanyRec& company = Context().Company();
    if (!company.IsConsolidatedDealer)
        return company.Name;
    const QString dealer2 = Field("Dealer2").trimmed();
    if (!dealer2.isEmpty()) {
        try {
            TQuery q;
            q.SetDatabase(&Context().CompanyDatabase());
            q.SetSQL("SELECT DealerName FROM " + MarlowTableName(ttConsDealer) + " WHERE DealerNo = :no");
            q.SetParam(QStringLiteral("no"), dealer2);
            q.Open();
            if (!q.Eof())
                return q.FieldByName("DealerName").AsString();
        } catch (const std::exception&) {
        }
    }
    return GetField(Field("MarlowL1"), 1, QLatin1Char('|'));
}

// Gives an empty path both when no row matches the current logo and when the query fails; the
// caller treats the two alike.
QString TrptTempTagPTM::LogoPath() {
    try {
        TQuery q;
        q.SetDatabase(&Context().CompanyDatabase());
        q.SetSQL("SELECT Path FROM " + MarlowTableName(ttLogo) + " WHERE LogoId = :id");
        q.SetParam(QStringLiteral("id"), Context().Services().CurrentLogoId());
        q.Open();
        return q.Eof() ? QString() : q.FieldByName("Path").AsString();
    } catch (const std::exception&) {
        return QString();
    }
}

void TrptTempTagPTM::BandBeforePrint() {
    const bool pt = IsPTLayout(Field("VehType"), Field("PlateType"));
    // The controls keep their state from record to record, and the next record may need the other
    // layout, so all ten go off before the chosen ones come on.
    for (TReportControl* c : std::initializer_list<TReportControl*>{qriLogoPT, qriCustomLogoPT, lblDealerPT, lblSerialPT,
                                                                   lblYearPT, qriLogoMC, qriCustomLogoMC, lblDealerMC,
                                                                   lblSerialMC, lblYearMC})
        c->Enabled = false;
    TReportImage* logo = pt ? qriLogoPT : qriLogoMC;
    TReportImage* custom = pt ? qriCustomLogoPT : qriCustomLogoMC;
    TReportLabel* dealer = pt ? lblDealerPT : lblDealerMC;
    TReportLabel* serial = pt ? lblSerialPT : lblSerialMC;
    TReportLabel* year = pt ? lblYearPT : lblYearMC;
    // Any value other than 0, 1 or 2 leaves all ten controls off, and only the registration lines
    // show.
    switch (Context().Services().CurrentPrintLogo()) {
    case 0:
        logo->Enabled = dealer->Enabled = serial->Enabled = year->Enabled = true;
        break;
    case 1: {
        custom->Enabled = true;
        if (pt)
            custom->SetBounds(logo->Left - 15, logo->Top - 40, logo->Width + dealer->Width + 80, logo->Height + 50);
        else
            custom->SetBounds(logo->Left - 31, logo->Top - 22, logo->Width + dealer->Width + 46, logo->Height + 22);
        // Without a loadable file the picture is emptied, otherwise the logo of an earlier record
        // could stay on this tag.
        const QString path = LogoPath();
        if (path.isEmpty() || !custom->LoadFromFile(path))
            custom->Picture = QImage();  // no logo: the tag still prints
        serial->Enabled = year->Enabled = true;
        break;
    }
    case 2:
        serial->Enabled = year->Enabled = true;
        break;
    default:
        break;
    }
    // Cleared first because a record with fewer lines than the one before would otherwise keep the
    // tail of the old text.
    for (TReportLabel* line : qrlRegistration)
        line->Caption.clear();
    // The name is looked up only when it will be printed, which spares the query for the other two
    // settings.
    if (dealer->Enabled)
        dealer->Caption = DealerName();
    serial->Caption = Field("Plate");
    const QDate expiry = TReportFormat::MarlowDate(Field("PlateExpDate"));
    year->Caption = expiry.isValid() ? expiry.toString(QStringLiteral("yyyy")) : QString();
    const QStringList lines = TReportFormat::TempRegLines(Field("Section9"));
    // Lines beyond the nineteenth are dropped.
    for (int i = 0; i < 19 && i < lines.size(); ++i)
        qrlRegistration[i]->Caption = lines.at(i);
}

/*
 * Writes a set of four fictional forms below a program folder: the settings file, the deal and
 * form lists, and three source files for each form. One function per form fills a TForm with its
 * fields and report rows, and Pdf, Flds and Rptd each turn that same TForm into one file, so
 * drawing, field descriptors and report definition share names and positions. Write makes the
 * folders first, then the lists, then the sources, and stops at the first failure.
 */
#include "reports/stateforms/formset/FormSetWriter.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <vector>

#include "reports/stateforms/FldDefs.h"
#include "reports/stateforms/StateFormsText.h"

namespace {
// One fillable field of a fictional form; kids are the buttons of a radio group.
struct TKid {
    QString Cap;
    double Left, Top;
};
// Positions and sizes are in points, measured from the top left of the page. A radio group leaves
// its own bounds at 0 and takes its places from Kids. Label is only drawn in the PDF; Flds does
// not store it.
struct TField {
    int Kind;  // 1 text, 2 round mark, 3 check box, 4 radio group
    int Page;
    QString Name, Label;
    double Left, Top, Width, Height, Size;
    std::vector<TKid> Kids;
};
// One row of a report-field definition.
struct TRow {
    // The order of these texts is the column order Rptd writes, and the rows below are filled by
    // position, so a member moved here would shift the data of every form.
    QString Group, Field, SubGroup, Caption, Table, Data, Static, Code;
};
// Pages are counted from 1, and a field whose Page is above Pages would not be drawn.
struct TForm {
    QString FileName, Title;
    int Pages;
    std::vector<TField> Fields;
    std::vector<TRow> Rows;
};

// Counts a short write or a failed commit as failure, and puts the path before the error text so
// the caller can tell which file it was. An earlier file stays in place until the commit succeeds.
bool Save(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// Adds one header row that carries the code and data name, then a text field and a row for each
// box, tied to the header by its name in SubGroup. The header has a row but no field of its own.
void Boxes(std::vector<TField>& fields, std::vector<TRow>& rows, const QString& group, const QString& head,
           const QString& code, const QString& data, int count, double left, double top, int page) {
    rows.push_back(TRow{group, head, QString(), QString(), QString(), data, QString(), code});
    for (int i = 1; i <= count; ++i) {
        const QString name = head + QString::number(i);
        // Boxes are 15 wide at a step of 16, which leaves a gap of one point. For 17 boxes from
        // left 72 the last one starts at 72 + 16 * 16 = 328. Only the first box shows the label,
        // so it is not repeated over the row.
        fields.push_back(TField{1, page, name, i == 1 ? head : QString(), left + (i - 1) * 16, top, 15, 16, 10, {}});
        rows.push_back(TRow{group, name, head, QString(), QString(), QString(), QString(), QStringLiteral("Normal")});
    }
}

TForm Uta() {
    TForm f{QStringLiteral("UTA"), QStringLiteral("OS-SS-UTA-Universal Title Application"), 2, {}, {}};
    // Adds the field and its report row together, so neither can be left out. The name is given
    // twice, once for the field and once inside the row, and the two must be the same.
    auto text = [&](int page, const QString& name, const QString& label, double left, double top, double width,
                    const TRow& row) {
        f.Fields.push_back(TField{1, page, name, label, left, top, width, 16, 10, {}});
        f.Rows.push_back(row);
    };
    text(1, "OwnerName", "Owner name", 72, 110, 300, {"Owner", "OwnerName", "", "", "", "", "", "FullName"});
    text(1, "OwnerAddress", "Owner address", 72, 150, 400, {"Owner", "OwnerAddress", "", "", "", "", "", "FullAddr"});
    text(1, "OwnerLicense", "Licence, state and birth date", 72, 190, 300,
         {"Owner", "OwnerLicense", "", "", "", "", "", "DecryptDLGDOB"});
    text(1, "CoOwnerName", "Co-owner", 72, 230, 300, {"Owner", "CoOwnerName", "", "", "", "", "", "FullName3"});
    Boxes(f.Fields, f.Rows, "Vehicle", "VIN", "ParseVIN", "VehVIN", 17, 72, 280, 1);
    text(1, "YearMake", "Year / make", 72, 320, 160, {"Vehicle", "YearMake", "", "", "", "VehYear", "VehMake", "YearMake"});
    text(1, "BodyName", "Body", 260, 320, 160, {"Vehicle", "BodyName", "", "", "", "VehBody", "", "VehBody"});
    Boxes(f.Fields, f.Rows, "Vehicle", "Odo", "ParseODO", "VehOdom", 6, 72, 360, 1);
    // Fuel: one radio button per fuel kind.
    f.Fields.push_back(TField{4, 1, "Fuel", "Fuel: gas / diesel / electric", 0, 0, 0, 0, 10,
                              {{"G", 72, 400}, {"D", 120, 400}, {"E", 168, 400}}});
    f.Rows.push_back({"Vehicle", "Fuel", "", "", "", "VehFuel", "", "RadioGrp"});
    // FuelG, FuelD and FuelE are rows without fields of those names: the PDF has one field, Fuel,
    // and the captions G, D and E here equal the captions of its buttons.
    f.Rows.push_back({"Vehicle", "FuelG", "Fuel", "G", "", "VehFuel", "G", "Normal"});
    f.Rows.push_back({"Vehicle", "FuelD", "Fuel", "D", "", "VehFuel", "D", "Normal"});
    f.Rows.push_back({"Vehicle", "FuelE", "Fuel", "E", "", "VehFuel", "E|H", "Normal"});
    // Title and registration both requested: a check group.
    f.Fields.push_back(TField{3, 1, "WantTitle", "Title", 72, 440, 14, 14, 10, {}});
    f.Fields.push_back(TField{3, 1, "WantPlates", "Registration", 160, 440, 14, 14, 10, {}});
    // Wants is only a header row; the two check boxes added above are its members and name it in
    // SubGroup.
    f.Rows.push_back({"Request", "Wants", "", "", "", "", "", "CheckGrp"});
    f.Rows.push_back({"Request", "WantTitle", "Wants", "", "", "", "", "Normal"});
    f.Rows.push_back({"Request", "WantPlates", "Wants", "", "", "", "", "Normal"});
    f.Fields.push_back(TField{3, 1, "HasLien", "Lien", 260, 440, 14, 14, 10, {}});
    f.Rows.push_back({"Request", "HasLien", "", "", "", "", "", "CheckIfLiens"});
    text(2, "LienHolder", "First lienholder", 72, 110, 400, {"Lien", "LienHolder", "", "", "", "", "Y", "FullLienAddr"});
    text(2, "SalePrice", "Sale price", 72, 150, 120, {"Sale", "SalePrice", "", "", "", "Cost", "", "Money"});
    text(2, "SaleDate", "Sale date", 260, 150, 120, {"Sale", "SaleDate", "", "", "", "NotaryDate", "", "DateStd"});
    text(2, "DealerName", "Dealer", 72, 190, 300, {"Dealer", "DealerName", "", "", "", "", "N", "CompanyFld"});
    text(2, "DealerAddress", "Dealer address", 72, 230, 400, {"Dealer", "DealerAddress", "", "", "", "", "", "CompAddr"});
    text(2, "Location", "Vehicle location", 72, 270, 400,
         {"Dealer", "Location", "", "", "", "OwnLocAddress1|OwnLocCity|OwnLocState", "", "Combineflds"});
    f.Fields.push_back(TField{2, 2, "SignHere", "Sign here", 72, 320, 14, 14, 10, {}});
    f.Rows.push_back({"Sign", "SignHere", "", "", "", "", "On", "Static"});
    text(2, "SignDate", "Date", 260, 320, 120, {"Sign", "SignDate", "", "", "", "", "", "CurrentDate"});
    return f;
}

TForm Reg101() {
    TForm f{QStringLiteral("REG101"), QStringLiteral("REG-101 Application for Registration"), 1, {}, {}};
    // Every field made here starts at 72, is 360 wide and sits on page 1, so only the top differs
    // between them.
    auto text = [&](const QString& name, const QString& label, double top, const TRow& row) {
        f.Fields.push_back(TField{1, 1, name, label, 72, top, 360, 16, 10, {}});
        f.Rows.push_back(row);
    };
    text("Owner", "Registered owner", 110, {"Owner", "Owner", "", "", "", "", "", "FullName"});
    // The owner's name rule leaves the suffix out: it has a box of its own.
    f.Fields.push_back(TField{1, 1, "Suffix", "Suffix", 440, 110, 60, 16, 10, {}});
    f.Rows.push_back({"Owner", "Suffix", "", "", "", "Own1Character", "", "Normal"});
    text("Address", "Address", 150, {"Owner", "Address", "", "", "", "", "", "FullAddr"});
    text("County", "County", 190, {"Owner", "County", "", "", "", "OwnCounty", "", "County"});
    text("Vin", "Vehicle identification number", 230, {"Vehicle", "Vin", "", "", "", "VehVIN", "", "Normal"});
    text("Make", "Make", 270, {"Vehicle", "Make", "", "", "", "VehMake", "", "Normal"});
    text("Plate", "Plate", 310, {"Vehicle", "Plate", "", "", "", "Plate", "", "Normal"});
    text("NewUsed", "New or used", 350, {"Vehicle", "NewUsed", "", "", "", "VehicleStatus", "", "VehType"});
    return f;
}

TForm Odo7() {
    TForm f{QStringLiteral("ODO7"), QStringLiteral("ODO-7 Odometer Disclosure Statement"), 1, {}, {}};
    f.Fields.push_back(TField{1, 1, "Vin", "Vehicle identification number", 72, 110, 300, 16, 10, {}});
    f.Rows.push_back({"Vehicle", "Vin", "", "", "", "VehVIN", "", "Normal"});
    // Gives the fields Miles1 to Miles6, with left edges from 72 to 152, under the header row
    // Miles.
    Boxes(f.Fields, f.Rows, "Vehicle", "Miles", "ParseODO", "VehOdom", 6, 72, 150, 1);
    f.Fields.push_back(TField{3, 1, "Exempt", "Exempt", 72, 190, 14, 14, 10, {}});
    f.Rows.push_back({"Vehicle", "Exempt", "", "", "", "VehOdomStatus", "X", "CheckBox"});
    f.Fields.push_back(TField{1, 1, "Transferor", "Transferor", 72, 230, 300, 16, 10, {}});
    f.Rows.push_back({"Dealer", "Transferor", "", "", "", "", "N", "CompanyFld"});
    return f;
}

// Fields and rows are added in pairs here, and each pair must carry the same name.
TForm Sot2() {
    TForm f{QStringLiteral("SOT2"), QStringLiteral("SOT-2 Statement of Transfer"), 1, {}, {}};
    f.Fields.push_back(TField{1, 1, "Buyer", "Buyer", 72, 110, 300, 16, 10, {}});
    f.Rows.push_back({"Sale", "Buyer", "", "", "", "", "", "FullName"});
    f.Fields.push_back(TField{1, 1, "Price", "Price", 72, 150, 120, 16, 10, {}});
    f.Rows.push_back({"Sale", "Price", "", "", "", "Cost", "", "Money"});
    f.Fields.push_back(TField{1, 1, "Sold", "Date sold", 72, 190, 120, 16, 10, {}});
    f.Rows.push_back({"Sale", "Sold", "", "", "", "NotaryDate", "", "PurchaseDate"});
    return f;
}

// Draws the blank form into memory: title, page line, and an outline and label for each field.
// Text drawing in Qt needs a running QGuiApplication.
QByteArray Pdf(const TForm& form) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so with zero margins the field positions
    // are used unchanged, and Flds can store the same numbers.
    writer.setResolution(72);
    writer.setTitle(form.Title);
    writer.setCreator(QStringLiteral("Platewell"));
    QPainter painter(&writer);
    for (int page = 1; page <= form.Pages; ++page) {
        // The writer already starts on its first page; a new page is asked for only from the
        // second on, or the file would open with an empty one.
        if (page > 1)
            writer.newPage();
        painter.setPen(Qt::black);
        // The fonts are set again on each page because the previous page ends with the small one.
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14, QFont::Bold));
        painter.drawText(QPointF(72, 60), form.Title);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
        painter.drawText(QPointF(72, 76), QStringLiteral("Fictional form - page %1 of %2").arg(page).arg(form.Pages));
        for (const TField& field : form.Fields) {
            if (field.Kind == 4) {
                // The group has no bounds to draw, so its buttons are drawn instead. Their size of
                // 14 must match the bounds Flds stores for them, and the caption starts 4 points
                // right of the circle.
                for (const TKid& kid : field.Kids)
                    if (field.Page == page) {
                        painter.drawEllipse(QRectF(kid.Left, kid.Top, 14, 14));
                        painter.drawText(QPointF(kid.Left + 18, kid.Top + 11), kid.Cap);
                    }
                if (field.Page == page)
                    painter.drawText(QPointF(field.Kids.front().Left, field.Kids.front().Top - 3), field.Label);
                continue;
            }
            if (field.Page != page)
                continue;
            painter.drawRect(QRectF(field.Left, field.Top, field.Width, field.Height));
            if (!field.Label.isEmpty())
                painter.drawText(QPointF(field.Left, field.Top - 3), field.Label);
        }
    }
    // Ending the painter completes the PDF in the buffer; without it the returned bytes would lack
    // the end of the document.
    painter.end();
    return data;
}

QByteArray Flds(const TForm& form) {
    TFldDefs defs;
    // One counter serves fields and radio buttons alike. In UTA, 29 fields come before Fuel, so
    // the group gets 30, its buttons 31 to 33 and WantTitle 34.
    int tab = 0;
    for (const TField& field : form.Fields) {
        TFldDef& def = defs.AddFldDef();
        def.SetTyp(field.Kind);
        // A radio group gets page 0, and each of its buttons carries the real page instead.
        def.SetPag(field.Kind == 4 ? 0 : field.Page);
        def.SetTab(++tab);
        def.SetNam(field.Name);
        def.SetSiz(field.Size);
        def.SetBounds(TFldBnds{field.Left, field.Top, field.Width, field.Height});
        for (const TKid& k : field.Kids) {
            TKidFld kid;
            kid.SetTyp(4);
            kid.SetPag(field.Page);
            kid.SetTab(++tab);
            // All buttons share the group's name and differ by caption and bounds.
            kid.SetNam(field.Name);
            kid.SetCap(k.Cap);
            kid.SetBounds(TFldBnds{k.Left, k.Top, 14, 14});
            def.AddKidFld(kid);
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    defs.SaveToStream(buffer);
    return buffer.data();
}

// Writes the column names, a line with the title, and then one line per row. The owner name row of
// UTA becomes "Owner,OwnerName,,,,,,FullName,1".
QStringList Rptd(const TForm& form) {
    QStringList lines{"GroupName,EFormFieldName,SubGroupName,Caption,TableName,DataName,StaticVal,FieldCode,Checked",
                      "// " + form.Title};
    // The texts are joined without quoting, so none may contain a comma, which would push the
    // later columns along. The last column, Checked, is 1 for every row.
    for (const TRow& r : form.Rows)
        lines << QStringList{r.Group, r.Field, r.SubGroup, r.Caption, r.Table, r.Data, r.Static, r.Code, "1"}.join(',');
    return lines;
}
}  // namespace

// Files written before a failure stay in the folder, and error then describes the write that
// failed.
bool TFormSetWriter::Write(const QString& programFolder, QString* error) {
    const QString root = QDir(programFolder).absolutePath() + QLatin1Char('/');
    const QString configs = root + QStringLiteral("DMVForms/Configs/");
    const QString sources = root + QStringLiteral("DMVForms/Sources/");
    if (!QDir().mkpath(configs) || !QDir().mkpath(sources)) {
        if (error)
            *error = QStringLiteral("Unable to create ") + configs;
        return false;
    }
    // The order here is fixed by the table of selected forms below, which is read by position: a
    // new form needs one more value in each of its rows, and a new deal type one more row.
    const std::vector<TForm> forms{Uta(), Reg101(), Odo7(), Sot2()};
    // The deal types are the plate tag codes a deal carries (DealKey=PlateTagCode), each named
    // for the kind of deal the code stands for.
    const std::vector<std::pair<QString, QString>> deals{{"N", "New Issue"},      {"S", "Renewal"},
                                                         {"L", "Title Only"},     {"LS", "Salvage Title"},
                                                         {"X", "Temporary Tag"},  {"T", "Transfer"}};
    // Which forms (UTA, REG-101, ODO-7, SOT-2) each deal type prints unless the user changes it
    // (UTA only on request).
    const std::vector<std::vector<bool>> selected{
        {false, true, true, false}, {false, true, false, false}, {false, false, true, true},
        {false, true, true, false}, {false, false, false, false}, {false, true, false, true}};

    QStringList ini{"[Configuration]", "DMVDebug=0", "UseAcrobat=0", "DealKey=PlateTagCode"};
    QStringList dealTypes{"DealKey,DealText"};
    QStringList formList{"FileName,Title"};
    QStringList configLines{QString::number(deals.size())};
    for (const TForm& form : forms)
        formList << form.FileName + QLatin1Char(',') + form.Title;
    for (size_t d = 0; d < deals.size(); ++d) {
        dealTypes << deals[d].first + QLatin1Char(',') + deals[d].second;
        // Each deal adds its own line, the number of forms and one line per form, so the file has
        // 1 + 6 * (2 + 4) = 37 lines. The counts must agree with the lines that follow them. The
        // first form line of deal N is "0,0,OS-SS-UTA-Universal Title Application,UTA,,,1,0".
        configLines << deals[d].first + QLatin1Char(',') + deals[d].second << QString::number(forms.size());
        for (size_t j = 0; j < forms.size(); ++j)
            configLines << QStringList{QString::number(j), selected[d][j] ? "1" : "0", forms[j].Title, forms[j].FileName,
                                       QString(), QString(), "1", "0"}
                               .join(',');
    }
    // The chain ends at the first write that fails, so a later one cannot overwrite its error
    // text.
    bool ok = TStateFormsText::WriteLines(root + QStringLiteral("DMVForms.ini"), ini, error) &&
              TStateFormsText::WriteLines(configs + QStringLiteral("DealTypes.csv"), dealTypes, error) &&
              TStateFormsText::WriteLines(configs + QStringLiteral("Forms.csv"), formList, error) &&
              TStateFormsText::WriteLines(configs + QStringLiteral("Configs.csv"), configLines, error);
    for (const TForm& form : forms) {
        // Also skips all form files when one of the lists could not be written.
        if (!ok)
            break;
        ok = Save(sources + form.FileName + QStringLiteral(".pdx"), Pdf(form), error) &&
             Save(sources + form.FileName + QStringLiteral(".flds"), Flds(form), error) &&
             TStateFormsText::WriteLines(sources + form.FileName + QStringLiteral(".rptd"), Rptd(form), error);
    }
    return ok;
}

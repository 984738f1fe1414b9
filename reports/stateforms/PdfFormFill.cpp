/*
 * Turns a plain PDF and a list of field definitions into a filled, saved form. FillPdfForm drives
 * the work: it reads the form, has LoadFormFields parse the definitions and CreateFormFields add
 * them to an in-memory copy, then reopens that copy as a TPdfDocument, sets the values from the
 * key/value list and saves it. The two halves are joined by names: a field's title is matched
 * against the keys, and the kind in its definition decides how the value is applied. The helpers
 * at the top build the PDF objects and drawing operators that CreateFormFields puts together.
 */
#include "reports/stateforms/PdfFormFill.h"

#include <QFile>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/Buffer.hh>

#include "platform/Messages.h"
#include "reports/stateforms/KVList.h"
#include "viewhub/PdfDocument.h"

namespace {
using QH = QPDFObjectHandle;

QH Real(double value) { return QH::newReal(value, 3); }

// Fixed notation matters here, because numbers in a PDF content stream may not use an exponent.
QString Num(double v) { return QString::number(v, 'f', 3); }

// The "on" appearance of a check box (a tick) or a round button (a filled circle), drawn as
// paths so no symbol font is needed.
QByteArray OnAppearance(bool circle, double w, double h) {
    // The drawing is wrapped in q and Q so that its colour and line settings do not leak out of
    // the appearance.
    QString s = QStringLiteral("q 0 g 0 G ");
    if (circle) {
        // Four Bezier curves approximate the circle, and 0.5523 times the radius is the usual
        // control point distance for a quarter arc. A 20 by 10 box gives r = 3 and centre (10, 5),
        // so the path starts and ends at (13, 5).
        const double r = 0.3 * std::min(w, h), cx = w / 2, cy = h / 2, k = 0.5523 * r;
        s += Num(cx + r) + " " + Num(cy) + " m ";
        s += Num(cx + r) + " " + Num(cy + k) + " " + Num(cx + k) + " " + Num(cy + r) + " " + Num(cx) + " " + Num(cy + r) + " c ";
        s += Num(cx - k) + " " + Num(cy + r) + " " + Num(cx - r) + " " + Num(cy + k) + " " + Num(cx - r) + " " + Num(cy) + " c ";
        s += Num(cx - r) + " " + Num(cy - k) + " " + Num(cx - k) + " " + Num(cy - r) + " " + Num(cx) + " " + Num(cy - r) + " c ";
        s += Num(cx + k) + " " + Num(cy - r) + " " + Num(cx + r) + " " + Num(cy - k) + " " + Num(cx + r) + " " + Num(cy) + " c f ";
    } else {
        // The pen is a tenth of the shorter side but at least 1 point, so tiny boxes still show a
        // visible tick: 30 by 30 gives 3, 8 by 8 gives 1.
        s += Num(std::max(1.0, std::min(w, h) * 0.1)) + " w 1 J 1 j ";
        // The y axis points up, so the middle point is the lowest. In a 10 by 10 box the tick runs
        // (2, 5), (4.2, 2.5), (8, 7.8).
        s += Num(w * 0.2) + " " + Num(h * 0.5) + " m " + Num(w * 0.42) + " " + Num(h * 0.25) + " l " + Num(w * 0.8) + " " +
             Num(h * 0.78) + " l S ";
    }
    s += QStringLiteral("Q");
    return s.toLatin1();
}

QH AppearanceStream(QPDF& pdf, const QByteArray& content, double w, double h) {
    QH stream = QH::newStream(&pdf, content.toStdString());
    QH dict = stream.getDict();
    dict.replaceKey("/Type", QH::newName("/XObject"));
    dict.replaceKey("/Subtype", QH::newName("/Form"));
    // The box starts at 0, 0 because OnAppearance draws relative to the widget's own corner; the
    // viewer maps this box onto the widget's /Rect.
    QH box = QH::newArray();
    box.appendItem(Real(0));
    box.appendItem(Real(0));
    box.appendItem(Real(w));
    box.appendItem(Real(h));
    dict.replaceKey("/BBox", box);
    return stream;
}

std::string PdfName(const QString& name) {
    // Name characters outside the regular set are written as #xx.
    std::string out = "/";
    // The bytes must be taken as unsigned, or those above 127 could turn negative and print as
    // more than two hex digits. "A B" becomes "/A#20B".
    for (unsigned char c : name.toLatin1()) {
        if (c > 32 && c < 127 && !strchr("/#()<>[]{}%", c))
            out += char(c);
        else {
            char buf[4];
            snprintf(buf, sizeof buf, "#%02X", c);
            out += buf;
        }
    }
    return out;
}

QH RectArray(const QRectF& r) {
    QH a = QH::newArray();
    a.appendItem(Real(r.left()));
    a.appendItem(Real(r.top()));
    a.appendItem(Real(r.right()));
    a.appendItem(Real(r.bottom()));
    return a;
}

// /Helv has to match the font key that CreateFormFields puts into /DR. A size of 0 asks the viewer
// to fit the text to the field, and 10 gives "/Helv 10 Tf 0 g".
std::string Da(double size) { return QStringLiteral("/Helv %1 Tf 0 g").arg(QString::number(size, 'g', 6)).toStdString(); }

struct TPageRef {
    QH Page;
    double Height = 792;
};

void AddAnnot(TPageRef& page, const QH& widget) {
    // The handle refers to the page's own array, so appending to it changes the page; a new array
    // must first be attached to the page.
    QH annots = page.Page.getKey("/Annots");
    if (!annots.isArray()) {
        annots = QH::newArray();
        page.Page.replaceKey("/Annots", annots);
    }
    annots.appendItem(widget);
}
}  // namespace

// On a page 792 high, a field at Left 72, Top 100, Width 200, Height 20 becomes (72, 672) - (272,
// 692). The smaller y lands in top(), so height() stays positive and RectArray can write the
// corners in PDF order.
QRectF TPdfFormFill::PdfRect(const TFldBnds& b, double pageHeight) {
    // left, bottom, right, top in PDF space, kept in a QRectF as (x1, y1) - (x2, y2).
    QRectF r;
    r.setCoords(b.Left, pageHeight - b.Top - b.Height, b.Left + b.Width, pageHeight - b.Top);
    return r;
}

bool TPdfFormFill::LoadFormFields(const QString& flds, TFldDefs& defs, bool dbg) {
    QFile file(flds);
    if (!file.open(QIODevice::ReadOnly)) {
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to read field descriptors: ") + flds, TMsgKind::Error,
                                         TMsgButtons::Ok);
        return false;
    }
    try {
        defs.LoadFromStream(file);
    } catch (const EFldDefsRead& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()) + QStringLiteral(": ") + flds, TMsgKind::Error,
                                         TMsgButtons::Ok);
        return false;
    }
    if (dbg)
        TMessages::Instance().ShowMessage(QStringLiteral("There were %1 field descriptors loaded.").arg(defs.Count()));
    return true;
}

QByteArray TPdfFormFill::CreateFormFields(const QByteArray& form, const TFldDefs& defs, bool autoSize, QString& error) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from the caller's buffer instead of copying it, so form must stay alive and
        // unchanged as long as pdf is in use.
        pdf.processMemoryFile("form", form.constData(), size_t(form.size()));
        std::vector<TPageRef> pages;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            pages.push_back(TPageRef{page.getObjectHandle(), box.ury - box.lly});
        }
        QH fields = QH::newArray();
        QH helv = QH::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        // Page numbers in the definitions start at 1, so page 1 is pages[0]. Numbers outside the
        // document give nullptr and the callers skip that widget. The pointers stay valid because
        // pages no longer grows.
        auto onPage = [&](int pag) -> TPageRef* { return pag >= 1 && pag <= int(pages.size()) ? &pages[size_t(pag - 1)] : nullptr; };
        auto widgetOn = [&](TPageRef& page, QH dict, const TFldBnds& bounds, double size) {
            // Fills in the keys shared by all widgets. dict is a handle passed by value, yet the
            // keys land in the caller's object. The rectangle is returned because the button
            // drawings need its size.
            const QRectF r = PdfRect(bounds, page.Height);
            dict.replaceKey("/Type", QH::newName("/Annot"));
            dict.replaceKey("/Subtype", QH::newName("/Widget"));
            dict.replaceKey("/Rect", RectArray(r));
            dict.replaceKey("/P", page.Page);
            // Annotation flag 4 is Print; without it the widget would show on screen but be left
            // off paper.
            dict.replaceKey("/F", QH::newInteger(4));
            dict.replaceKey("/DA", QH::newString(Da(autoSize ? 0 : size)));
            return r;
        };
        auto buttonStates = [&](QH dict, const QString& onName, bool circle, const QRectF& r) {
            QH normal = QH::newDictionary();
            // The key under /N is the state name that turns the button on, so it must be the same
            // name that FillPdfForm later compares with the value. /Off gets an empty drawing.
            normal.replaceKey(PdfName(onName), AppearanceStream(pdf, OnAppearance(circle, r.width(), r.height()), r.width(), r.height()));
            normal.replaceKey("/Off", AppearanceStream(pdf, QByteArray(), r.width(), r.height()));
            QH ap = QH::newDictionary();
            ap.replaceKey("/N", normal);
            dict.replaceKey("/AP", ap);
            // /AS picks which of the drawings under /N is shown, so each button starts out off.
            dict.replaceKey("/AS", QH::newName("/Off"));
            QH mk = QH::newDictionary();
            // These are ZapfDingbats codes, "l" for a filled circle and "4" for a tick, so a
            // viewer that redraws the button picks the matching mark.
            mk.replaceKey("/CA", QH::newString(circle ? "l" : "4"));
            dict.replaceKey("/MK", mk);
        };
        for (int i = 0; i < defs.Count(); ++i) {
            const TFldDef& def = defs.GetFldDef(i);
            const int kind = def.Typ();
            if (kind < 1 || kind > 4)
                continue;
            // The field must be an indirect object because it is referred to from several places:
            // /Fields, a page's /Annots or the /Parent of its kids. One that is skipped below is
            // left unreferenced and is not written out.
            QH field = pdf.makeIndirectObject(QH::newDictionary());
            field.replaceKey("/T", QH::newUnicodeString(def.Nam().toStdString()));
            if (kind == 4) {
                field.replaceKey("/FT", QH::newName("/Btn"));
                // Bit 15 marks a radio group and bit 14 forbids clicking the chosen button off,
                // together 32768 + 16384 = 49152.
                field.replaceKey("/Ff", QH::newInteger((1 << 15) | (1 << 14)));
                field.replaceKey("/V", QH::newName("/Off"));
                field.replaceKey("/DA", QH::newString(Da(autoSize ? 0 : def.Siz())));
                QH kids = QH::newArray();
                // The group itself has no place on a page; each kid is a widget of its own and may
                // be on a different page. A kid with a bad page number is dropped while the rest
                // of the group is kept.
                for (int k = 0; k < def.KidNum(); ++k) {
                    const TKidFld& kid = def.GetKidField(k);
                    TPageRef* page = onPage(kid.Pag());
                    if (!page)
                        continue;
                    QH widget = pdf.makeIndirectObject(QH::newDictionary());
                    widget.replaceKey("/Parent", field);
                    const QRectF r = widgetOn(*page, widget, kid.Bounds(), def.Siz());
                    // The kid's caption serves as its on state, which lets a value select one
                    // button of the group.
                    buttonStates(widget, kid.Cap(), false, r);
                    kids.appendItem(widget);
                    AddAnnot(*page, widget);
                }
                field.replaceKey("/Kids", kids);
                fields.appendItem(field);
                continue;
            }
            TPageRef* page = onPage(def.Pag());
            if (!page)
                continue;
            // For kinds 1 to 3 the field and its single widget share one dictionary, so the same
            // object goes into both /Annots and /Fields.
            const QRectF r = widgetOn(*page, field, def.Bounds(), def.Siz());
            if (kind == 1) {
                field.replaceKey("/FT", QH::newName("/Tx"));
                field.replaceKey("/V", QH::newUnicodeString(""));
            } else {
                field.replaceKey("/FT", QH::newName("/Btn"));
                field.replaceKey("/V", QH::newName("/Off"));
                // Kind 2 is drawn as a filled circle and kind 3 as a tick; both use "Yes" as the
                // on state.
                buttonStates(field, QStringLiteral("Yes"), kind == 2, r);
            }
            AddAnnot(*page, field);
            fields.appendItem(field);
        }
        QH acro = QH::newDictionary();
        acro.replaceKey("/Fields", fields);
        // False tells viewers to use the stored appearances instead of generating their own.
        acro.replaceKey("/NeedAppearances", QH::newBool(false));
        QH fonts = QH::newDictionary();
        fonts.replaceKey("/Helv", pdf.makeIndirectObject(helv));
        QH dr = QH::newDictionary();
        dr.replaceKey("/Font", fonts);
        acro.replaceKey("/DR", dr);
        acro.replaceKey("/DA", QH::newString(Da(0)));
        // This replaces any form dictionary the input already had.
        pdf.getRoot().replaceKey("/AcroForm", acro);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        // getBuffer hands over ownership and may only be called after write. The bytes are copied
        // into the result before the buffer is freed.
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return QByteArray();
    }
}

bool TPdfFormFill::FillPdfForm(const QString& frm, const QString& flds, const QString& pdf, const TKVList& kvl, bool dbg,
                               bool, bool autoSize) {
    TMessages& msg = TMessages::Instance();
    QFile formFile(frm);
    // A file that cannot be opened and an empty one both give empty bytes, and both end in the
    // load error below.
    const QByteArray form = formFile.open(QIODevice::ReadOnly) ? formFile.readAll() : QByteArray();
    TFldDefs defs;
    QString error;
    QByteArray withFields;
    if (!form.isEmpty() && LoadFormFields(flds, defs, dbg))
        withFields = CreateFormFields(form, defs, autoSize, error);
    TPdfDocument doc;
    if (withFields.isEmpty() || !doc.LoadFromData(withFields, error)) {
        msg.MessageDlg(QStringLiteral("Unable to load PDF form file: ") + frm, TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }

    // Each field of the document in order, with its widgets and the kind its definition gave.
    std::map<QString, int> kindOf;
    // emplace keeps the first definition when names differ only in case, and the lower-case key
    // makes the later look-up ignore case.
    for (int i = 0; i < defs.Count(); ++i)
        kindOf.emplace(defs.GetFldDef(i).Nam().toLower(), defs.GetFldDef(i).Typ());
    struct TWidget {
        int Page;
        TPdfField Field;
    };
    struct TDocField {
        QString Title;
        int Kind = 0;
        std::vector<TWidget> Widgets;
    };
    std::vector<TDocField> docFields;
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TPdfField& f : doc.Fields(p)) {
            // Widgets with exactly the same name are gathered under one entry, so a field repeated
            // on several pages, or a radio group, is handled as a unit.
            auto it = std::find_if(docFields.begin(), docFields.end(), [&](const TDocField& d) { return d.Title == f.Name; });
            if (it == docFields.end()) {
                const auto kind = kindOf.find(f.Name.toLower());
                docFields.push_back(TDocField{f.Name, kind == kindOf.end() ? 0 : kind->second, {}});
                // push_back may move the vector's storage, so the iterator has to be taken again.
                it = docFields.end() - 1;
            }
            it->Widgets.push_back(TWidget{p, f});
        }

    bool result = true;
    int missing = 0, processed = 0;
    for (int i = 0; i < kvl.Count(); ++i) {
        const TKVPair& pair = kvl.GetItem(i);
        const QString key = pair.Key(), value = pair.Value();
        auto it = std::find_if(docFields.begin(), docFields.end(),
                               [&](const TDocField& d) { return d.Title.compare(key, Qt::CaseInsensitive) == 0; });
        if (it == docFields.end()) {
            msg.MessageDlg(QStringLiteral("Field not found: ") + key, TMsgKind::Error, TMsgButtons::Ok);
            result = false;
            // The tenth missing key ends the loop after its own box and the abort box. Values set
            // so far are kept and the file is still saved, but the result is false.
            if (++missing == MaxMissing) {
                msg.MessageDlg(QStringLiteral("Too many fields not found - aborting!"), TMsgKind::Error, TMsgButtons::Ok);
                break;
            }
            continue;
        }
        switch (it->Kind) {
        case 1:
            for (const TWidget& w : it->Widgets)
                doc.SetFieldText(w.Page, w.Field.Id, value);
            break;
        case 2:
            // Every state that is not "Off" is set in turn, whatever the pair's value.
            for (const TWidget& w : it->Widgets)
                if (w.Field.OnState != QStringLiteral("Off"))
                    doc.SetFieldChecked(w.Page, w.Field.Id, true);
            break;
        case 3:
            // Only the exact text "On" checks the box; with another value it keeps the off state
            // it was created with.
            if (value == QStringLiteral("On"))
                for (const TWidget& w : it->Widgets)
                    doc.SetFieldChecked(w.Page, w.Field.Id, true);
            break;
        case 4:
            // The value must equal a button's on state, case included. The first match is set and
            // the inner break leaves only this loop.
            for (const TWidget& w : it->Widgets)
                if (w.Field.OnState != QStringLiteral("Off") && w.Field.OnState == value) {
                    doc.SetFieldChecked(w.Page, w.Field.Id, true);
                    break;
                }
            break;
        default:
            break;
        }
        // Counts each key that found a field, even if its kind is 0 or its value selected nothing.
        ++processed;
    }
    if (dbg)
        msg.ShowMessage(QStringLiteral("Fields processed: %1").arg(processed));

    // Saving is tried again as long as the user answers Retry; any other answer gives up and
    // returns false.
    while (!doc.SaveToFile(pdf, error)) {
        const int answer = msg.MessageDlg(QStringLiteral("Unable to save PDF report file: ") + pdf +
                                              QStringLiteral("\rFILE IN USE. Please close viewer and Retry, or Cancel"),
                                          TMsgKind::Error, TMsgButtons::RetryCancel);
        if (answer != mrRetry)
            return false;
    }
    // Only the owner may read or write the finished form, which holds the filled-in data.
    QFile::setPermissions(pdf, QFile::ReadOwner | QFile::WriteOwner);
    return result;
}

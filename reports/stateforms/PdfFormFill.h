#pragma once
#include <QByteArray>
#include <QRectF>
#include <QString>

#include "reports/stateforms/FldDefs.h"

class TKVList;

// Filling a state PDF form: the plain form (no fields) gets the fields of its ".flds" file
// (qpdf: kind, page, bounds, Helvetica at the field's size or automatic, radio buttons as kids,
// check marks and circles drawn as paths), then poppler sets the values by kind and writes
// their appearances, and the result is saved under a temporary name and renamed.
class TPdfFormFill {
public:
    static constexpr int MaxMissing = 10;

    // True when every key was found and the file was saved; missing keys are reported one box
    // each (ten at most), and the partly filled file is still saved. direct is not used.
    static bool FillPdfForm(const QString& frm, const QString& flds, const QString& pdf, const TKVList& kvl, bool dbg,
                            bool direct, bool autoSize);

    // The field definitions of a ".flds" file; false (after the error box) when it cannot be read.
    static bool LoadFormFields(const QString& flds, TFldDefs& defs, bool dbg);
    // The form with the defined fields added; empty, with the reason, when the form cannot be read.
    static QByteArray CreateFormFields(const QByteArray& form, const TFldDefs& defs, bool autoSize, QString& error);

    // Field bounds are points measured from the page's top left; PDF rectangles count from the
    // bottom left. The one place that turns one into the other.
    static QRectF PdfRect(const TFldBnds& bounds, double pageHeight);
};
